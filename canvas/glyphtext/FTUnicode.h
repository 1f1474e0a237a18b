#pragma once

#include <cstdint>

// Reads a zero-terminated string one code point at a time: UTF-8 for byte
// strings, one code point per element for wide strings. Multi-byte sequences
// are not validated, but a sequence cut short by the terminating zero never
// reads past it: the broken character decodes to U+FFFD and the reader then
// stands on the terminator.
template <typename T>
class FTUnicodeStringItr {
public:
    explicit FTUnicodeStringItr(const T* string) : m_cur(string), m_next(string) { Read(); }

    FTUnicodeStringItr& operator++() {
        m_cur = m_next;
        Read();
        return *this;
    }
    FTUnicodeStringItr operator++(int) {
        FTUnicodeStringItr old(*this);
        ++*this;
        return old;
    }

    unsigned int operator*() const { return m_value; }
    // Position of the current character in the string.
    const T* getBufferFromHere() const { return m_cur; }
    bool operator==(const FTUnicodeStringItr& o) const { return m_cur == o.m_cur; }
    bool operator!=(const FTUnicodeStringItr& o) const { return m_cur != o.m_cur; }

    // Bytes of a UTF-8 character by its first byte.
    static int SequenceLength(unsigned char lead) {
        if (lead < 0xC0) return 1;
        if (lead < 0xE0) return 2;
        if (lead < 0xF0) return 3;
        if (lead < 0xF8) return 4;
        if (lead < 0xFC) return 5;
        return 6;
    }

private:
    void Read() {
        if (sizeof(T) != 1) {
            m_value = static_cast<unsigned int>(*m_cur);
            m_next = m_cur + (*m_cur ? 1 : 0);
            return;
        }
        static const uint32_t offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                            0x03C82080u, 0xFA082080u, 0x82082080u};
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_cur);
        const int len = SequenceLength(p[0]);
        uint32_t value = 0;
        for (int i = 0; i < len; ++i) {
            if (i > 0 && p[i] == 0) {
                // Truncated sequence: stop on the terminator.
                m_value = 0xFFFDu;
                m_next = m_cur + i;
                return;
            }
            value = value * 64u + p[i];
        }
        m_value = value - offsets[len - 1];
        m_next = m_cur + (p[0] ? len : 0);
    }

    const T* m_cur;
    const T* m_next;
    unsigned int m_value = 0;
};
