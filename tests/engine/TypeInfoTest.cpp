/*
 * Pins the string hash to fixed values and checks that a class's type number is this hash of its
 * typeid name, so that objects of one class share it and the two classes here differ.
 */
#include <gtest/gtest.h>

#include "platform/CCTypeInfo.h"

using namespace cocos2d;

namespace {

// A single character hashes to its upper-case code: "a" and "A" both give 65.
TEST(TypeInfoTest, HashIsCaseBlind)
{
    struct Case
    {
        const char* text;
        unsigned int hash;
    };
    const Case cases[] = {
        {"", 0u},
        {"a", 65u},
        {"A", 65u},
        {"abc", 0x64A0AC80u},
        {"ABC", 0x64A0AC80u},
        {"aBc", 0x64A0AC80u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.hash, getHashCodeByString(c.text)) << '"' << c.text << '"';
    }
    // Bytes above 127 are mixed in as they are.
    EXPECT_EQ(0xE9u, getHashCodeByString("\xE9"));
}

class First : public TypeInfo
{
public:
    CC_TYPE_INFO_IMPLEMENT(First)
};

class Second : public TypeInfo
{
public:
    CC_TYPE_INFO_IMPLEMENT(Second)
};

TEST(TypeInfoTest, ClassIdentityIsHashOfTypeName)
{
    First a, b;
    Second c;
    // Type names differ between compilers, so the expected number is computed, not written out.
    EXPECT_EQ(static_cast<long>(getHashCodeByString(typeid(First).name())), a.getClassTypeInfo());
    EXPECT_EQ(a.getClassTypeInfo(), b.getClassTypeInfo());
    EXPECT_NE(a.getClassTypeInfo(), c.getClassTypeInfo());
    EXPECT_GE(a.getClassTypeInfo(), 0); // an unsigned 32-bit value
}

} // namespace
