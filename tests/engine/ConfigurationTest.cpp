/*
 * Checks the GL limits and extension flags that the shared configuration object reports, both with
 * and without a current GL context. The object keeps what it recorded until it is purged, so the
 * order of purge, context creation and fetch decides what a test sees. The fixture purges before
 * and after each test, so no test inherits values recorded in another.
 */
#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "GLContext.h"

using namespace cocos2d;

namespace {

class ConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override { CCConfiguration::purgeConfiguration(); }
    void TearDown() override { CCConfiguration::purgeConfiguration(); }
};

TEST_F(ConfigurationTest, ReadsLimitsAndFlagsFromTheCurrentContext)
{
    // The context has to be current before the object is fetched. The limits are then asked of the
    // GL directly, so the comparison holds whatever numbers the driver gives.
    velmora::test::GLContext gl(16, 16);
    ASSERT_TRUE(gl.valid());
    GLint maxSize = 0, maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);

    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    EXPECT_EQ(conf, CCConfiguration::sharedConfiguration());
    EXPECT_EQ(maxSize, conf->getMaxTextureSize());
    EXPECT_GE(conf->getMaxTextureSize(), 2048);
    EXPECT_EQ(maxUnits, conf->getMaxTextureUnits());
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_TRUE(conf->supportsShareableVAO()); // Mesa lists GL_ARB_vertex_array_object
    EXPECT_FALSE(conf->supportsPVRTC());
    EXPECT_FALSE(conf->supportsBGRA8888());
    EXPECT_FALSE(conf->supportsDiscardFramebuffer());

    // Plain substring search: prefixes match, unknown names do not.
    EXPECT_TRUE(conf->checkForGLExtension("GL_ARB_"));
    EXPECT_TRUE(conf->checkForGLExtension("vertex_array_object"));
    EXPECT_FALSE(conf->checkForGLExtension("GL_QCOM"));
}

TEST_F(ConfigurationTest, WithoutAContextEveryExtensionTestIsFalse)
{
    // No context is current here: the GL gives no extension string.
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    EXPECT_FALSE(conf->checkForGLExtension("GL_"));
    EXPECT_FALSE(conf->checkForGLExtension(""));
    EXPECT_FALSE(conf->supportsShareableVAO());
    EXPECT_FALSE(conf->supportsPVRTC());
    // Stays true with no extension string to search, unlike the flags above.
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_EQ(0, conf->getMaxTextureSize());
}

TEST_F(ConfigurationTest, PurgeReadsTheGLAgainAndOutlivesTheContext)
{
    CCConfiguration* early = CCConfiguration::sharedConfiguration(); // no context yet
    EXPECT_EQ(0, early->getMaxTextureSize());
    // Without this purge the fetch below would return the same object, still holding the 0 it
    // recorded with no context.
    CCConfiguration::purgeConfiguration();

    // Declared outside the block because gl is destroyed at the closing brace while conf is still
    // used after it.
    CCConfiguration* conf = nullptr;
    {
        velmora::test::GLContext gl(16, 16);
        ASSERT_TRUE(gl.valid());
        conf = CCConfiguration::sharedConfiguration();
        EXPECT_GT(conf->getMaxTextureSize(), 0);
    }
    // The context and its strings are gone; the recorded values stay.
    EXPECT_TRUE(conf->checkForGLExtension("vertex_array_object"));
    EXPECT_GT(conf->getMaxTextureSize(), 0);
}

} // namespace
