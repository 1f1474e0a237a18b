#ifndef CC_COMMON_H
#define CC_COMMON_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Size of the log buffer, terminator included; longer messages are cut.
static const int kMaxLogLen = 16 * 1024;

// Prints "Cocos2d: " + the formatted message + a newline to standard output.
void CC_DLL CCLog(const char* pszFormat, ...) CC_FORMAT_PRINTF(1, 2);

// Prints the text and a newline to standard output.
void CC_DLL CCLuaLog(const char* pszText);

// A warning with an "OK" button over the GL view's window: the message,
// then the informative text below it (either may be null). Returns at
// once; the box closes when dismissed. Without a window to show it on,
// both texts go to the log instead.
void CC_DLL CCMessageBox(const char* pszMessage, const char* pszInformative);

NS_CC_END

#endif // CC_COMMON_H
