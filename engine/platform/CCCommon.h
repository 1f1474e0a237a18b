#ifndef CC_COMMON_H
#define CC_COMMON_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Size of the log buffer, terminator included; longer messages are cut.
static const int kMaxLogLen = 16 * 1024;

// Prints "Cocos2d: " + the formatted message + a newline to standard output.
void CC_DLL CCLog(const char* pszFormat, ...) CC_FORMAT_PRINTF(1, 2);

NS_CC_END

#endif // CC_COMMON_H
