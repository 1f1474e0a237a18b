/*
 * Decodes UTF-8 to wide characters in one forward pass. The lead byte sets the sequence length and
 * the smallest value that length may carry, each continuation byte adds six bits, and the result
 * is checked before it is stored. The pointer overload wraps the string one and turns null into an
 * empty result.
 */
#include "Utf8ToWide.h"

std::wstring UTF8toWchar(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; least = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; least = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; least = 0x10000; }
        else
        {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j)
        {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80)
            {
                break;
            }
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        if (j <= static_cast<size_t>(extra))
        {
            // Truncated sequence: one replacement, resume at the byte that broke it.
            out.push_back(L'\uFFFD');
            // j is at least 1 here, so the loop moves forward even on broken input.
            i += j;
            continue;
        }
        // Overlong forms, surrogates and values past Unicode are refused: C0 80 decodes to 0,
        // below its least of 0x80, and both bytes become one U+FFFD.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            cp = 0xFFFD;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::wstring UTF8toWchar(const char* text)
{
    return text ? UTF8toWchar(std::string(text)) : std::wstring();
}
