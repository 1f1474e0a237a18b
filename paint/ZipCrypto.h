#pragma once
#include <cstddef>
#include <cstdint>

// The zip format's traditional (PKWARE) stream cipher, decrypting side.
class ZipCrypto {
public:
    static const size_t HEADER_SIZE = 12;

    explicit ZipCrypto(const char* password);

    // Decrypts in place; the cipher's state runs on across calls.
    void decrypt(unsigned char* data, size_t size);

private:
    void updateKeys(unsigned char plain);
    unsigned char streamByte() const;

    uint32_t m_keys[3];
};
