#ifndef CC_TYPE_INFO_H
#define CC_TYPE_INFO_H

#include <typeinfo>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Case-blind hash of a text: h = h * 16777619 (mod 2^32), then h ^= the
// upper-cased byte, starting from 0. "abc" and "ABC" both give 0x64A0AC80.
unsigned int getHashCodeByString(const char* key);

// A class that can name itself with a number: the hash of its run-time type
// name, computed on first request and kept per class.
class CC_DLL TypeInfo
{
public:
    virtual long getClassTypeInfo() = 0;

protected:
    TypeInfo() {}
    virtual ~TypeInfo() {}
};

// Defines getClassTypeInfo for the class it is written in.
#define CC_TYPE_INFO_IMPLEMENT(__class__) \
    virtual long getClassTypeInfo() \
    { \
        static const long id = cocos2d::getHashCodeByString(typeid(__class__).name()); \
        return id; \
    }

NS_CC_END

#endif // CC_TYPE_INFO_H
