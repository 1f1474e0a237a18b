/*
 * Reads encrypted brush files out of a zip archive into memory. OpenBrushPackage returns a minizip
 * handle as an opaque pointer, which ReadBrushPackageEntry works on until CloseBrushPackage
 * releases it. A read finds the entry, checks its directory fields, fetches the raw bytes,
 * decrypts them, unpacks them if deflated and compares the CRC. The handle remembers the current
 * entry, so reads through one handle must not overlap.
 */
#include "BrushPackage.h"

#include <unzip.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "ZipCrypto.h"

namespace {

// Brush files are a few kilobytes of text; anything near this is not one,
// and refusing it keeps a damaged size field from asking for gigabytes.
const uint64_t kMaxEntrySize = 1u << 20;
const size_t kMaxNameLength = 255;

const int kMethodStored = 0;
const int kMethodDeflated = 8;

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameNameIgnoringCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

int fail(int code, std::string* error, const std::string& message) {
    if (error) *error = message;
    return code;
}

// Makes the entry called `name` the current one; false when there is none.
bool locateEntry(unzFile zip, const char* name, unz_file_info64* info) {
    const size_t length = std::strlen(name);
    if (length == 0 || length > kMaxNameLength) return false;
    char entryName[kMaxNameLength + 1];
    // The search goes through the directory in order, so of names differing only in case the first
    // one wins. On success the found entry stays current, which the later opening relies on.
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        if (unzGetCurrentFileInfo64(zip, info, entryName, sizeof entryName, nullptr, 0, nullptr,
                                    0) != UNZ_OK) {
            return false;
        }
        // A name too long for the buffer arrives cut off, but `size_filename` holds its full
        // length and fails this test before the buffer is compared.
        if (info->size_filename != length) continue;
        if (sameNameIgnoringCase(entryName, name, length)) return true;
    }
    return false;
}

// Inflates a raw deflate stream into exactly `size` bytes.
bool inflateExactly(const std::vector<unsigned char>& in, size_t offset, uint64_t size,
                    std::string& out) {
    out.assign(static_cast<size_t>(size), '\0');
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits mean raw deflate data without a zlib header, the form zip entries use.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data() + offset);
    stream.avail_in = static_cast<uInt>(in.size() - offset);
    // One spare byte tells a stream that runs long from one that fits.
    unsigned char spare = 0;
    // For a size of 0 the spare byte serves as the output, since zlib needs a valid pointer; any
    // byte written to it makes the length check fail.
    stream.next_out = size ? reinterpret_cast<Bytef*>(&out[0]) : &spare;
    stream.avail_out = size ? static_cast<uInt>(size) : 1;
    int r = inflate(&stream, Z_FINISH);
    // The output is full but the end of the stream has not been seen. The second call either
    // reaches that end without output, or writes the spare byte and brings total_out to size + 1,
    // which is refused.
    if (r == Z_BUF_ERROR && stream.avail_out == 0 && size) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        r = inflate(&stream, Z_FINISH);
    }
    const bool ok = (r == Z_STREAM_END) && stream.total_out == size;
    inflateEnd(&stream);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

void* OpenBrushPackage(const char* path) {
    if (!path) return nullptr;
    unzFile zip = unzOpen64(path);
    if (!zip) return nullptr;
    // A cut-off archive can still show an end record; walk the whole
    // directory once so a damaged one is refused here, not entry by entry.
    unz_global_info64 global;
    // An archive without entries is refused too.
    bool ok = unzGetGlobalInfo64(zip, &global) == UNZ_OK && global.number_entry > 0;
    ZPOS64_T walked = 0;
    if (ok) {
        int r = unzGoToFirstFile(zip);
        while (r == UNZ_OK) {
            ++walked;
            r = unzGoToNextFile(zip);
        }
        // The walk must stop at the end of the list rather than on an error, and must have met as
        // many entries as the end record states.
        ok = (r == UNZ_END_OF_LIST_OF_FILE) && walked == global.number_entry;
    }
    if (!ok) {
        unzClose(zip);
        return nullptr;
    }
    // The caller owns the handle and must pass it to CloseBrushPackage.
    return zip;
}

int CloseBrushPackage(void* package) {
    if (!package) return 0;
    return unzClose(static_cast<unzFile>(package));
}

int ReadBrushPackageEntry(void* package, const char* entryName, const char* password,
                          std::string& text, std::string* error) {
    text.clear();
    if (!package) return fail(BRUSH_PACKAGE_NOT_OPEN, error, "no brush package is open");
    if (!entryName) return fail(BRUSH_PACKAGE_NO_ENTRY, error, "no entry name given");
    const std::string name(entryName);
    unzFile zip = static_cast<unzFile>(package);

    unz_file_info64 info;
    if (!locateEntry(zip, entryName, &info)) {
        return fail(BRUSH_PACKAGE_NO_ENTRY, error, "the brush package has no entry \"" + name + "\"");
    }
    // Bit 0 of the flags marks an encrypted entry. Decrypting plain data would only scramble it.
    if ((info.flag & 1u) == 0) {
        return fail(BRUSH_PACKAGE_UNREADABLE, error,
                    "brush package entry \"" + name + "\" is not encrypted");
    }
    if (info.compression_method != kMethodStored && info.compression_method != kMethodDeflated) {
        return fail(BRUSH_PACKAGE_UNREADABLE, error,
                    "brush package entry \"" + name + "\" uses an unsupported compression method");
    }
    // Checked before the buffers are allocated from these sizes. The limits, 1 MiB unpacked and 2
    // MiB packed, also keep the later casts to 32-bit lengths lossless.
    if (info.uncompressed_size > kMaxEntrySize || info.compressed_size > 2 * kMaxEntrySize) {
        return fail(BRUSH_PACKAGE_UNREADABLE, error,
                    "brush package entry \"" + name + "\" is too large for a brush file");
    }
    // The compressed size includes the encryption header, which is subtracted from it further
    // down.
    if (info.compressed_size < ZipCrypto::HEADER_SIZE) {
        return fail(BRUSH_PACKAGE_DAMAGED, error,
                    "brush package entry \"" + name + "\" is too short to be encrypted");
    }

    // minizip here cannot decrypt: read the stored bytes as they are.
    int method = 0;
    int level = 0;
    // The final 1 selects raw reading, which delivers the bytes neither decrypted nor inflated.
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
        return fail(BRUSH_PACKAGE_UNREADABLE, error,
                    "brush package entry \"" + name + "\" cannot be opened");
    }
    std::vector<unsigned char> raw(static_cast<size_t>(info.compressed_size));
    size_t got = 0;
    // A read may deliver less than asked for, so it is repeated; the end of data (0) or an error
    // (negative) leaves `got` short, and that is reported as truncation.
    while (got < raw.size()) {
        const int r = unzReadCurrentFile(zip, raw.data() + got, static_cast<unsigned>(raw.size() - got));
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    unzCloseCurrentFile(zip);
    if (got != raw.size()) {
        return fail(BRUSH_PACKAGE_UNREADABLE, error,
                    "brush package entry \"" + name + "\" is truncated");
    }

    ZipCrypto crypto(password);
    // Decrypts in place, header included, because the check byte is the header's last one.
    crypto.decrypt(raw.data(), raw.size());
    // The header's last byte repeats the CRC's top byte (or, for entries
    // written with a data descriptor, the modification time's top byte).
    const unsigned char check = (info.flag & 8u)
                                    ? static_cast<unsigned char>((info.dosDate >> 8) & 0xFFu)
                                    : static_cast<unsigned char>((info.crc >> 24) & 0xFFu);
    // A wrong password matches this single byte about once in 256 tries. Such an entry goes on to
    // the checks below and is then normally reported as damaged.
    if (raw[ZipCrypto::HEADER_SIZE - 1] != check) {
        return fail(BRUSH_PACKAGE_WRONG_PASSWORD, error,
                    "brush package entry \"" + name +
                        "\" does not open with the package password (wrong password or damaged entry)");
    }

    if (info.compression_method == kMethodStored) {
        if (raw.size() - ZipCrypto::HEADER_SIZE != info.uncompressed_size) {
            return fail(BRUSH_PACKAGE_DAMAGED, error,
                        "brush package entry \"" + name + "\" has the wrong length");
        }
        text.assign(reinterpret_cast<const char*>(raw.data()) + ZipCrypto::HEADER_SIZE,
                    raw.size() - ZipCrypto::HEADER_SIZE);
    } else if (!inflateExactly(raw, ZipCrypto::HEADER_SIZE, info.uncompressed_size, text)) {
        return fail(BRUSH_PACKAGE_DAMAGED, error,
                    "brush package entry \"" + name + "\" is damaged (it does not inflate to its size)");
    }

    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                            static_cast<uInt>(text.size()));
    if (crc != info.crc) {
        // The text is already filled at this point and has to be emptied to keep the promise that
        // a failure returns none.
        text.clear();
        return fail(BRUSH_PACKAGE_DAMAGED, error,
                    "brush package entry \"" + name + "\" is damaged (CRC mismatch)");
    }
    return BRUSH_PACKAGE_OK;
}
