/*
 * Keeps text in one std::string inside an engine object and builds conversions, formatting and
 * file loading around it. The static creators hand out autoreleased objects, so a caller that
 * wants to keep one must retain it. File loading passes through createWithData and then create,
 * which copy the bytes, so the buffers in between are freed here.
 */
#include "cocoa/CCString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

CCString::CCString()
    : m_sString("")
{
}

CCString::CCString(const char* str)
    : m_sString(str)
{
}

CCString::CCString(const std::string& str)
    : m_sString(str)
{
}

CCString::CCString(const CCString& str)
    : CCObject()
    , m_sString(str.getCString())
{
}

CCString::~CCString()
{
    m_sString.clear();
}

CCString& CCString::operator=(const CCString& other)
{
    // Copies the whole std::string, zero bytes included, where the copy constructor stops at the
    // first one.
    m_sString = other.m_sString;
    return *this;
}

bool CCString::initWithFormatAndValist(const char* format, va_list ap)
{
    char* pBuf = static_cast<char*>(std::malloc(kMaxStringLen));
    if (pBuf == 0)
    {
        return false;
    }
    // vsnprintf terminates within the given size, so the assignment below cannot run past the
    // buffer.
    vsnprintf(pBuf, kMaxStringLen, format, ap);
    m_sString = pBuf;
    std::free(pBuf);
    return true;
}

bool CCString::initWithFormat(const char* format, ...)
{
    // Cleared first, so a failed allocation leaves an empty text instead of the old one.
    m_sString.clear();

    va_list ap;
    va_start(ap, format);
    bool bRet = initWithFormatAndValist(format, ap);
    va_end(ap);

    return bRet;
}

int CCString::intValue() const
{
    if (length() == 0)
    {
        return 0;
    }
    // atoi stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0.
    return std::atoi(m_sString.c_str());
}

unsigned int CCString::uintValue() const
{
    // A negative text wraps around: "-1" gives the largest unsigned int.
    return static_cast<unsigned int>(intValue());
}

float CCString::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double CCString::doubleValue() const
{
    if (length() == 0)
    {
        return 0.0;
    }
    return std::atof(m_sString.c_str());
}

bool CCString::boolValue() const
{
    if (length() == 0)
    {
        return false;
    }
    // The match is exact, so "False", "no" and "0.0" count as true.
    return !(m_sString == "0" || m_sString == "false");
}

const char* CCString::getCString() const
{
    return m_sString.c_str();
}

unsigned int CCString::length() const
{
    return static_cast<unsigned int>(m_sString.length());
}

int CCString::compare(const char* pStr) const
{
    return std::strcmp(getCString(), pStr);
}

CCObject* CCString::copyWithZone(CCZone* pZone)
{
    CCAssert(pZone == 0, "CCString should not be inherited.");
    CC_UNUSED_PARAM(pZone);
    // Not autoreleased: the caller owns the copy.
    return new CCString(m_sString.c_str());
}

bool CCString::isEqual(const CCObject* pObject)
{
    // The cast yields null for a null pointer and for another type, so both compare unequal.
    const CCString* pStr = dynamic_cast<const CCString*>(pObject);
    return pStr != 0 && m_sString == pStr->m_sString;
}

CCString* CCString::create(const std::string& str)
{
    CCString* pRet = new CCString(str);
    pRet->autorelease();
    return pRet;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (pData == 0)
    {
        return 0;
    }

    char* pStr = static_cast<char*>(std::malloc(nLen + 1));
    if (pStr == 0)
    {
        return 0;
    }
    if (nLen > 0)
    {
        std::memcpy(pStr, pData, nLen);
    }
    // The terminator lets create read the buffer as a C string.
    pStr[nLen] = '\0';

    CCString* pRet = CCString::create(pStr);
    std::free(pStr);
    return pRet;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    CCString* pRet = CCString::create("");

    va_list ap;
    va_start(ap, format);
    pRet->initWithFormatAndValist(format, ap);
    va_end(ap);

    return pRet;
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName)
{
    unsigned long size = 0;
    unsigned char* pData = CCFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    if (pData == 0)
    {
        return 0;
    }
    CCString* pRet = CCString::createWithData(pData, size);
    delete[] pData;
    return pRet;
}

NS_CC_END
