/*
 * Formats a hash table's fatal error, substituting "out of memory" for a null reason, then aborts.
 */
#include "support/data_support/uthash.h"

#include <cstdio>
#include <cstdlib>

NS_CC_BEGIN

void ccHashFatal(const char* reason)
{
    std::fprintf(stderr, "Cocos2d: hash table allocation failed: %s\n", reason ? reason : "out of memory");
    std::fflush(stderr);
    std::abort();
}

NS_CC_END
