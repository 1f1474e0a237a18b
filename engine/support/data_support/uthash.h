#ifndef CC_UTHASH_H
#define CC_UTHASH_H

// The engine's entry to the uthash macros. Include this instead of the
// library header: a failed allocation inside a table then stops the process
// with a message on standard error rather than a silent exit.

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Prints the reason and aborts.
[[noreturn]] void ccHashFatal(const char* reason);

NS_CC_END

#undef uthash_fatal
#define uthash_fatal(msg) cocos2d::ccHashFatal(msg)

#include <uthash.h>

#endif // CC_UTHASH_H
