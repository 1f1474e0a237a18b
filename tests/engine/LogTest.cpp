/*
 * Checks CCLog through captured standard output, and the angle conversion macros by comparing
 * their float results.
 */
#include <gtest/gtest.h>

#include <string>

#include "ccMacros.h"
#include "platform/CCCommon.h"

using namespace cocos2d;

namespace {

TEST(CCLogTest, PrefixesAndCutsMessages)
{
    testing::internal::CaptureStdout();
    CCLog("value %d of %s", 3, "x");
    EXPECT_EQ("Cocos2d: value 3 of x\n", testing::internal::GetCapturedStdout());

    // 20000 characters are over the limit: the first 16383 survive, and the prefix and newline
    // come on top.
    const std::string big(20000, 'm');
    testing::internal::CaptureStdout();
    CCLog("%s", big.c_str());
    EXPECT_EQ("Cocos2d: " + big.substr(0, 16383) + "\n", testing::internal::GetCapturedStdout());
}

TEST(CCLogTest, AngleMacrosUseSinglePrecision)
{
    EXPECT_EQ(0.0174532924f, CC_DEGREES_TO_RADIANS(1.0f));
    EXPECT_FLOAT_EQ(180.0f, CC_RADIANS_TO_DEGREES(3.14159265f));
}

} // namespace
