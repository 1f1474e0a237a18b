#include "platform/CCCommon.h"

#include <cstdarg>
#include <cstdio>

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

NS_CC_END
