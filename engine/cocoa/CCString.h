#ifndef CC_STRING_H
#define CC_STRING_H

#include <cstdarg>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Engine string object: a byte string, UTF-8 by convention.
class CC_DLL CCString : public CCObject
{
public:
    CCString();
    CCString(const char* str);
    CCString(const std::string& str);
    // Copies the text up to its first zero byte.
    CCString(const CCString& str);

    virtual ~CCString();

    CCString& operator=(const CCString& other);

    // Formats printf-style; output beyond kMaxStringLen - 1 bytes is cut.
    bool initWithFormatAndValist(const char* format, va_list ap) CC_FORMAT_PRINTF(2, 0);
    bool initWithFormat(const char* format, ...) CC_FORMAT_PRINTF(2, 3);

    // Conversions; an empty text gives 0 or false.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for the texts "0" and "false" (and the empty text).
    bool boolValue() const;

    const char* getCString() const;
    unsigned int length() const;
    int compare(const char*) const;

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual bool isEqual(const CCObject* pObject);

    static CCString* create(const std::string& str);
    static CCString* createWithFormat(const char* format, ...) CC_FORMAT_PRINTF(1, 2);
    // The bytes up to the first zero among the first nLen; null for null data.
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The whole file's text; null when it cannot be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

public:
    std::string m_sString;
};

// Size of the formatting buffer, terminator included.
static const int kMaxStringLen = 1024 * 100;

#define CCStringMake(str) cocos2d::CCString::create(str)
#define ccs CCStringMake

NS_CC_END

#endif // CC_STRING_H
