/*
 * Decrypts zip data with three running keys, seeded from the password and advanced by each plain
 * byte, so the data must arrive complete and in stream order.
 */
#include "ZipCrypto.h"

#include <zlib.h>

namespace {

// A bare CRC-32 table step, without the inversions zlib's crc32() applies before and after.
uint32_t crc32Byte(uint32_t crc, unsigned char c) {
    static const z_crc_t* table = get_crc_table();
    return static_cast<uint32_t>(table[(crc ^ c) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

ZipCrypto::ZipCrypto(const char* password) {
    m_keys[0] = 0x12345678u;
    m_keys[1] = 0x23456789u;
    m_keys[2] = 0x34567890u;
    if (!password) return;
    for (const char* p = password; *p; ++p) updateKeys(static_cast<unsigned char>(*p));
}

void ZipCrypto::updateKeys(unsigned char plain) {
    m_keys[0] = crc32Byte(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1u;
    m_keys[2] = crc32Byte(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

unsigned char ZipCrypto::streamByte() const {
    const uint32_t temp = (m_keys[2] & 0xFFFFu) | 2u;
    return static_cast<unsigned char>(((temp * (temp ^ 1u)) >> 8) & 0xFFu);
}

void ZipCrypto::decrypt(unsigned char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char plain = static_cast<unsigned char>(data[i] ^ streamByte());
        // The keys advance on the decrypted byte; feeding them the encrypted one would garble
        // everything after it.
        updateKeys(plain);
        data[i] = plain;
    }
}
