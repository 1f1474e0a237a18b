/*
 * Builds password-protected zip archives for tests and moves whole files between disk and strings.
 * writeEncryptedZip deflates an entry, passes a 12-byte header and the compressed bytes through an
 * Encrypter, and gives minizip the finished bytes, so minizip supplies just the container. The CRC
 * of the plain text serves twice: in the header's last byte and in the entry's record.
 */
#include "TestPackage.h"

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace velmora::test {
namespace {

// Encrypting side of the traditional zip cipher, written out here on its own
// so the engine's decryption is checked against an independent copy.
class Encrypter {
public:
    explicit Encrypter(const std::string& password) {
        for (char c : password) update(static_cast<unsigned char>(c));
    }
    unsigned char encrypt(unsigned char plain) {
        const uint32_t t = (k[2] & 0xFFFF) | 2;
        // The keystream byte comes from the keys before they step. They then step with the plain
        // byte, so a reader has to decrypt one byte before it can go on to the next.
        const unsigned char cipher = plain ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8);
        update(plain);
        return cipher;
    }

private:
    void update(unsigned char c) {
        k[0] = crcByte(k[0], c);
        k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
        k[2] = crcByte(k[2], static_cast<unsigned char>(k[1] >> 24));
    }
    static uint32_t crcByte(uint32_t crc, unsigned char c) {
        crc ^= c;
        // 0u - 1u is all ones, so the polynomial is mixed in just when the low bit is set.
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        return crc;
    }
    uint32_t k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

std::string deflateRaw(const std::string& in) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    // Negative window bits give a bare deflate stream without the zlib header and trailer, as zip
    // entries hold it.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, in.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace

std::string builtBrushPackage() {
    return std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat";
}

bool writeEncryptedZip(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::string& password) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        const std::string& text = entry.second;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                                static_cast<uInt>(text.size()));
        std::string data = deflateRaw(text);

        // The keys start afresh for each entry, so one entry can be decrypted without the others.
        Encrypter enc(password);
        std::string sealed;
        // Eleven filler bytes, 0x5A to 0x64; the twelfth is the CRC's top byte, by which a reader
        // can tell a wrong password.
        for (int i = 0; i < 11; ++i) sealed.push_back(static_cast<char>(enc.encrypt(0x5A + i)));
        sealed.push_back(static_cast<char>(enc.encrypt(static_cast<unsigned char>(crc >> 24))));
        for (char c : data) sealed.push_back(static_cast<char>(enc.encrypt(static_cast<unsigned char>(c))));

        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // Raw entry, flagged as encrypted (bit 0).
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, Z_DEFLATED, 9, 1, -MAX_WBITS, 8,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, sealed.data(), static_cast<unsigned>(sealed.size())) == ZIP_OK;
        // A raw close has to be told the plain size and CRC, since minizip saw only sealed bytes.
        ok = ok && zipCloseFileInZipRaw(zip, text.size(), crc) == ZIP_OK;
    }
    // zipClose stands first so that the archive is closed even after an entry failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velmora::test
