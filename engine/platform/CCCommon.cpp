#include "platform/CCCommon.h"

#include <cstdarg>
#include <cstdio>

#include "platform/linux/CCMessageBoxLinux.h"

NS_CC_BEGIN

void CCLog(const char* pszFormat, ...)
{
    // Longer messages are cut to kMaxLogLen - 1 characters.
    char szBuf[kMaxLogLen];

    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(szBuf, sizeof(szBuf), pszFormat, ap);
    va_end(ap);

    // One write per line keeps lines from different threads whole.
    std::printf("Cocos2d: %s\n", szBuf);
    std::fflush(stdout);
}

void CCLuaLog(const char* pszText)
{
    std::puts(pszText ? pszText : "");
    std::fflush(stdout);
}

void CCMessageBox(const char* pszMessage, const char* pszInformative)
{
    if (!ccShowMessageBox(pszMessage, pszInformative))
    {
        CCLog("%s: %s", pszMessage ? pszMessage : "", pszInformative ? pszInformative : "");
    }
}

NS_CC_END
