/*
 * Hashes a zero-terminated text byte by byte, upper-casing each one; key must not be null.
 */
#include "platform/CCTypeInfo.h"

#include <cctype>

NS_CC_BEGIN

unsigned int getHashCodeByString(const char* key)
{
    unsigned int h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
    {
        h *= 16777619u;
        h ^= static_cast<unsigned char>(std::toupper(*p));
    }
    return h;
}

NS_CC_END
