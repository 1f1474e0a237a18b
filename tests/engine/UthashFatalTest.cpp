/*
 * Makes the first allocation of a hash table fail and expects the process to end with the engine's
 * message.
 */
#include <gtest/gtest.h>

#include <cstddef>

// Every allocation of the hash tables in this file fails.
static void* failingMalloc(size_t)
{
    return nullptr;
}
// Must precede the include: uthash defines its own allocator only if this macro is not set.
#define uthash_malloc(sz) failingMalloc(sz)
#include "support/data_support/uthash.h"

namespace {

struct Item
{
    int key;
    UT_hash_handle hh;
};

void addOne()
{
    Item item = {};
    item.key = 1;
    Item* table = nullptr;
    HASH_ADD_INT(table, key, &item);
}

TEST(UthashFatalTest, AllocationFailureAbortsWithMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(addOne(), "Cocos2d: hash table allocation failed");
}

} // namespace
