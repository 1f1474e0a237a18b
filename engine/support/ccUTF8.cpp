/*
 * Converts text between UTF-8 and 16-bit units, and trims vectors of such units. Walking UTF-8
 * rests on stepLength, which the counter and the converter both use to advance, so the count that
 * sizes an output array matches the characters written to it. Encoding to UTF-8 makes two passes,
 * the first to validate and measure, the second to write.
 */
#include "support/ccUTF8.h"

NS_CC_BEGIN

namespace {

// Length of the sequence that a lead byte starts.
int sequenceLength(unsigned char lead)
{
    // Stray continuation bytes (0x80 to 0xBF), like 0xFE and 0xFF below, count as one byte, so a
    // walk still moves forward over malformed text.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    if (lead < 0xFE) return 6;
    return 1;
}

// Bytes to step over for the character at p. A sequence cut short by the
// terminator ends at it, so a walk never runs past the end of the text.
int stepLength(const char* p)
{
    // For the bytes E2 82 00 the lead promises 3, but the zero at index 2 cuts the step to 2. A
    // zero byte at p itself gives 1, so callers must stop before stepping from the terminator.
    const int length = sequenceLength((unsigned char)*p);
    for (int i = 1; i < length; ++i)
        if (p[i] == 0) return i;
    return length;
}

// Bytes of the character at p that lie within the first max bytes of text.
bool characterFits(const char* text, const char* p, int max)
{
    return (p - text) + stepLength(p) <= max;
}

}  // namespace

int cc_wcslen(const unsigned short* str)
{
    int i = 0;
    while (str[i]) ++i;
    return i;
}

std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str)
{
    const int len = cc_wcslen(str);
    return std::vector<unsigned short>(str, str + len);
}

long cc_utf8_strlen(const char* p, int max)
{
    if (!p) return 0;
    long count = 0;
    if (max < 0) {
        while (*p) {
            p += stepLength(p);
            ++count;
        }
        return count;
    }
    if (max == 0 || !*p) return 0;

    const char* start = p;
    while (p - start < max && *p) {
        // With max 3 and a one-byte character followed by a three-byte one, the second would end
        // at byte 4, so the count stays 1.
        if (!characterFits(start, p, max)) break;
        p += stepLength(p);
        ++count;
    }
    return count;
}

int cc_utf8_get_char(const char* p)
{
    const unsigned char lead = (unsigned char)*p;
    int length, mask;
    if (lead < 0x80) {
        length = 1;
        mask = 0x7F;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        mask = 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        mask = 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        mask = 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        length = 5;
        mask = 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        length = 6;
        mask = 0x01;
    } else {
        return -1;
    }

    // The lead supplies the top bits and each continuation byte six more: E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    int result = lead & mask;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = (unsigned char)p[i];
        // A zero byte is not a continuation byte, so this stops at the end.
        if ((next & 0xC0) != 0x80) return -1;
        result = (result << 6) | (next & 0x3F);
    }
    return result;
}

unsigned short* cc_utf8_to_utf16(const char* str_old, int length, int* rUtf16Size)
{
    // A null str_old counts as 0 characters, so the result is a lone terminator and the loop never
    // reads the pointer.
    const long count = cc_utf8_strlen(str_old, length);
    if (rUtf16Size) *rUtf16Size = (int)count;

    unsigned short* str_new = new unsigned short[count + 1];
    const char* p = str_old;
    for (long i = 0; i < count; ++i) {
        const int c = cc_utf8_get_char(p);
        str_new[i] = (unsigned short)(c < 0 ? 0xFFFF : c);
        p += stepLength(p);
    }
    str_new[count] = 0;
    return str_new;
}

int cc_unichar_to_utf8(unsigned short c, char* outbuf)
{
    int len;
    int first;
    if (c < 0x80) {
        first = 0;
        len = 1;
    } else if (c < 0x800) {
        first = 0xC0;
        len = 2;
    } else {
        first = 0xE0;
        len = 3;
    }
    if (outbuf) {
        // Fills from the last byte back, six bits at a time, and leaves the top bits for the lead.
        // For 0xE9 the last byte is 0xA9, 3 remains, and the lead becomes 0xC3.
        unsigned int value = c;
        for (int i = len - 1; i > 0; --i) {
            outbuf[i] = (char)((value & 0x3F) | 0x80);
            value >>= 6;
        }
        outbuf[0] = (char)(value | first);
    }
    return len;
}

namespace {

bool isHighSurrogate(unsigned short c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(unsigned short c) { return c >= 0xDC00 && c < 0xE000; }

unsigned int surrogateToCodePoint(unsigned short high, unsigned short low)
{
    // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    return 0x10000u + (unsigned int)(high - 0xD800) * 0x400u + (unsigned int)(low - 0xDC00);
}

}  // namespace

char* cc_utf16_to_utf8(const unsigned short* str, long len, long* items_read, long* items_written)
{
    if (!str) return nullptr;

    // First pass: validate and size the output.
    long n_bytes = 0;
    unsigned short high = 0;
    const unsigned short* in = str;
    // A negative len reads up to the terminator; otherwise a zero unit still ends the text early.
    while ((len < 0 || in - str < len) && *in) {
        const unsigned short c = *in;
        if (high) {
            if (!isLowSurrogate(c)) {
                // Reports the index of the unit that broke the pair, one past the high surrogate.
                if (items_read) *items_read = in - str;
                return nullptr;
            }
            n_bytes += 4;
            high = 0;
        } else if (isHighSurrogate(c)) {
            high = c;
        } else if (isLowSurrogate(c)) {
            if (items_read) *items_read = in - str;
            return nullptr;
        } else {
            n_bytes += cc_unichar_to_utf8(c, nullptr);
        }
        ++in;
    }
    const long examined = in - str;
    if (high && !items_read) return nullptr;

    // Second pass: encode. A held trailing high surrogate is left out.
    char* result = new char[n_bytes + 1];
    char* out = result;
    high = 0;
    // Bounded by the byte count of the first pass rather than by len. That pass has already
    // checked the pairing, so a unit after a held high surrogate is known to be a low one.
    for (const unsigned short* p = str; out < result + n_bytes; ++p) {
        const unsigned short c = *p;
        if (high) {
            const unsigned int wc = surrogateToCodePoint(high, c);
            out[0] = (char)(0xF0 | (wc >> 18));
            out[1] = (char)(0x80 | ((wc >> 12) & 0x3F));
            out[2] = (char)(0x80 | ((wc >> 6) & 0x3F));
            out[3] = (char)(0x80 | (wc & 0x3F));
            out += 4;
            high = 0;
        } else if (isHighSurrogate(c)) {
            high = c;
        } else {
            out += cc_unichar_to_utf8(c, out);
        }
    }
    *out = 0;

    // The terminator is not included in this count.
    if (items_written) *items_written = n_bytes;
    if (items_read) *items_read = examined;
    return result;
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

int cc_utf8_find_last_not_char(std::vector<unsigned short> str, unsigned short c)
{
    // The cast to int matters for an empty vector: the index starts at -1 and the loop is skipped.
    for (int i = (int)str.size() - 1; i >= 0; --i)
        if (str[i] != c) return i;
    return -1;
}

void cc_utf8_trim_from(std::vector<unsigned short>* str, int index)
{
    if (index >= 0 && index < (int)str->size()) str->erase(str->begin() + index, str->end());
}

void cc_utf8_trim_ws(std::vector<unsigned short>* str)
{
    // Finds where the trailing run starts, then erases once. For a letter and two spaces, last
    // goes from 2 to 1 and the letter stays; text made only of white space reaches 0 and is
    // emptied.
    int len = (int)str->size();
    if (len <= 0) return;
    int last = len - 1;
    if (!isspace_unicode((*str)[last])) return;
    while (last > 0 && isspace_unicode((*str)[last - 1])) --last;
    cc_utf8_trim_from(str, last);
}

NS_CC_END
