// UTF-8 in its three readers: the canvas's conversion to wide text, the
// engine's UTF-16 helpers and the glyph text's code-point walk.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FTUnicode.h"
#include "FuzzSupport.h"
#include "Utf8ToWide.h"
#include "support/ccUTF8.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (wchar_t c : UTF8toWchar(bytes))
    {
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            velmora::fuzz::Fail("UTF8toWchar made a code point that is not one");
    }

    // The engine and the glyph text read up to the terminator.
    const char* text = bytes.c_str();
    cc_utf8_strlen(text, -1);
    int utf16Length = 0;
    unsigned short* utf16 = cc_utf8_to_utf16(text, -1, &utf16Length);
    if (utf16)
    {
        long read = 0;
        long written = 0;
        char* back = cc_utf16_to_utf8(utf16, utf16Length, &read, &written);
        delete[] back;
        std::vector<unsigned short> vec = cc_utf16_vec_from_utf16_str(utf16);
        cc_utf8_trim_from(&vec, cc_utf8_find_last_not_char(vec, ' ') + 1);
        delete[] utf16;
    }

    size_t steps = 0;
    for (FTUnicodeStringItr<unsigned char> it(reinterpret_cast<const unsigned char*>(text)); *it; ++it)
    {
        if (++steps > bytes.size()) velmora::fuzz::Fail("the glyph text's UTF-8 walk does not end");
    }
    return 0;
}
