// Animations, animation frames and the animation cache with its two file
// versions. Frames come from the sprite-frame cache, filled by hand or from
// a sheet written into the scratch folder.

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "TextureTestSupport.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Wraps the body in the root dictionary, so callers pass bare key and value pairs.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// Returns the full path, which a test can hand to a loader or embed in another file, as the sprite
// sheet test does.
std::string writeText(const std::string& name, const std::string& text)
{
    const std::string path = scratchFile(name);
    writeFile(path, Bytes(text.begin(), text.end()));
    return path;
}

// The frame is autoreleased, so it lasts until the pool is popped unless an array retains it.
// Leaving out info gives a frame without user info.
CCAnimationFrame* animationFrame(CCSpriteFrame* spriteFrame, float units, CCDictionary* info = nullptr)
{
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, units, info);
    frame->autorelease();
    return frame;
}

// No test here writes frames.png. The frame keeps a file name and a rectangle, and these tests
// never ask for its texture.
CCSpriteFrame* spriteFrame(float x)
{
    return CCSpriteFrame::create("frames.png", CCRect(x, 0, 4, 4));
}

// Does no bounds check, so a test asserts the frame count before calling it.
float units(CCArray* frames, unsigned int i)
{
    return static_cast<CCAnimationFrame*>(frames->objectAtIndex(i))->getDelayUnits();
}

// The animation cache finds sprite frames by name in a second shared cache. SetUp puts "a" and "b"
// there, so any other name in a test file stands for an unknown frame.
class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFrame(spriteFrame(0), "a");
        frames->addSpriteFrame(spriteFrame(4), "b");
    }

    void TearDown() override
    {
        // Autoreleased objects go first, then the two caches. Both are process-wide, so without
        // the purge an animation loaded by one test would be found by the next, and checks for
        // absent names would depend on test order.
        CCPoolManager::sharedPoolManager()->pop();
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }

    // Fetches the cache anew on each call instead of keeping a pointer, so it is still valid after
    // a test purges the shared instance.
    CCAnimationCache* cache() { return CCAnimationCache::sharedAnimationCache(); }

    void load(const std::string& name, const std::string& body)
    {
        // The temporary path string lives until the end of this statement, so its c_str() stays
        // valid throughout the load.
        cache()->addAnimationsWithFile(writeText(name, plist(body)).c_str());
    }
};

class AnimationGL : public TextureGLTest
{
protected:
    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        // The base class is torn down last, because the cached frames and animations may still
        // hold textures that need its GL context.
        TextureGLTest::TearDown();
    }
};

} // namespace

TEST_F(AnimationTest, DurationIsTotalDelayUnitsTimesDelayPerUnit)
{
    CCArray* sprites = CCArray::create();
    for (int i = 0; i < 3; ++i) sprites->addObject(spriteFrame(4.0f * i));
    // Plain sprite frames count one unit each, so three of them at 0.1 s give 0.3 s.
    CCAnimation* even = CCAnimation::createWithSpriteFrames(sprites, 0.1f);
    EXPECT_FLOAT_EQ(even->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(even->getLoops(), 1u);
    EXPECT_FLOAT_EQ(even->getDuration(), 0.3f);

    CCArray* frames = CCArray::create();
    frames->addObject(animationFrame(spriteFrame(0), 1));
    frames->addObject(animationFrame(spriteFrame(4), 2));
    frames->addObject(animationFrame(spriteFrame(8), 0.5f));
    // 1 + 2 + 0.5 = 3.5 units of 0.2 s make 0.7 s. The four loops do not enter this duration,
    // which is that of a single pass.
    CCAnimation* uneven = CCAnimation::create(frames, 0.2f, 4);
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(uneven->getDuration(), 0.7f);
    EXPECT_EQ(uneven->getLoops(), 4u);
    EXPECT_EQ(uneven->getFrames()->objectAtIndex(1), frames->objectAtIndex(1));

    // Adding frames adds one unit each; replacing the list recounts it.
    uneven->addSpriteFrame(spriteFrame(12));
    // The new frame adds one unit to the total, 3.5 + 1 = 4.5, without a change to the delay per
    // unit.
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 4.5f);
    CCArray* shorter = CCArray::create();
    shorter->addObject(animationFrame(spriteFrame(0), 2.5f));
    // The total is kept beside the list, so it has to be recounted here: 2.5 units of 0.2 s are
    // 0.5 s.
    uneven->setFrames(shorter);
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 2.5f);
    EXPECT_FLOAT_EQ(uneven->getDuration(), 0.5f);

    CCAnimation* empty = CCAnimation::create();
    // An empty animation still has a list, so callers may count its frames without a null check.
    EXPECT_EQ(empty->getFrames()->count(), 0u);
    EXPECT_EQ(empty->getDuration(), 0.0f);
}

TEST_F(AnimationTest, CopiesShareAnimationFramesButNotSpriteFrames)
{
    CCDictionary* info = CCDictionary::create();
    info->setObject(CCString::create("step"), "sound");
    CCArray* frames = CCArray::create();
    frames->addObject(animationFrame(spriteFrame(0), 2, info));
    CCAnimation* animation = CCAnimation::create(frames, 0.25f, 3);
    animation->setRestoreOriginalFrame(true);

    // The copied animation points to the same frame objects, so changing a frame's delay through
    // one would show in the other.
    CCAnimation* copy = static_cast<CCAnimation*>(animation->copy());
    EXPECT_EQ(copy->getFrames()->objectAtIndex(0), animation->getFrames()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    copy->release();

    CCAnimationFrame* original = static_cast<CCAnimationFrame*>(frames->objectAtIndex(0));
    // Copying a single frame goes deeper: the sprite frame and the user info become new objects
    // with equal contents.
    CCAnimationFrame* frameCopy = static_cast<CCAnimationFrame*>(original->copy());
    EXPECT_NE(frameCopy->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(original->getSpriteFrame()->getRect()));
    EXPECT_EQ(frameCopy->getDelayUnits(), 2.0f);
    ASSERT_NE(frameCopy->getUserInfo(), nullptr);
    EXPECT_NE(frameCopy->getUserInfo(), info);
    EXPECT_STREQ(frameCopy->getUserInfo()->valueForKey("sound")->getCString(), "step");
    frameCopy->release();
}

TEST_F(AnimationTest, VersionOneFilesSkipUnknownFramesAndEmptyAnimations)
{
    // Without a properties entry the file is read as version 1. "walk" keeps two of its three
    // frames, "ghost" names only an unknown one, and "broken" has no frame list, so the last two
    // are not stored.
    load("v1.plist", "<key>animations</key><dict>"
                     "<key>walk</key><dict><key>frames</key><array><string>a</string>"
                     "<string>missing</string><string>b</string></array>"
                     "<key>delay</key><real>0.1</real></dict>"
                     "<key>ghost</key><dict><key>frames</key><array><string>missing</string></array></dict>"
                     "<key>broken</key><dict><key>delay</key><real>1</real></dict>"
                     "</dict>");

    CCAnimation* walk = cache()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames()->count(), 2u);
    // The animation refers to the very sprite frame held by the cache, not to a copy.
    EXPECT_EQ(static_cast<CCAnimationFrame*>(walk->getFrames()->objectAtIndex(1))->getSpriteFrame(),
              CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("b"));
    // Version 1 frames count one unit each, so the two that were found give 2 * 0.1 s. The missing
    // one takes no time.
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.2f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_EQ(cache()->animationByName("ghost"), nullptr);
    EXPECT_EQ(cache()->animationByName("broken"), nullptr);
}

TEST_F(AnimationTest, VersionTwoFilesCarryLoopsRestoreAndUserInfo)
{
    // The middle frame is unknown and drops out together with its 9 units, leaving 2 + 0.5 = 2.5.
    // At 0.2 s per unit that makes 0.5 s, where counting it would make 2.3 s.
    const std::string frames = "<key>frames</key><array>"
                               "<dict><key>spriteframe</key><string>a</string><key>delayUnits</key><real>2</real>"
                               "<key>notification</key><dict><key>cue</key><string>hit</string></dict></dict>"
                               "<dict><key>spriteframe</key><string>nope</string><key>delayUnits</key><real>9</real></dict>"
                               "<dict><key>spriteframe</key><string>b</string><key>delayUnits</key><real>0.5</real></dict>"
                               "</array>";
    // "jump" has no loops entry and falls back to 1, while "spin" gives 0 explicitly, written as a
    // string.
    load("v2.plist", "<key>properties</key><dict><key>format</key><integer>2</integer></dict>"
                     "<key>animations</key><dict>"
                     "<key>jump</key><dict>" + frames + "<key>delayPerUnit</key><real>0.2</real>"
                     "<key>restoreOriginalFrame</key><true/></dict>"
                     "<key>spin</key><dict><key>frames</key><array/><key>loops</key><string>0</string></dict>"
                     "</dict>");

    CCAnimation* jump = cache()->animationByName("jump");
    ASSERT_NE(jump, nullptr);
    ASSERT_EQ(jump->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(units(jump->getFrames(), 0), 2.0f);
    EXPECT_FLOAT_EQ(units(jump->getFrames(), 1), 0.5f);
    EXPECT_FLOAT_EQ(jump->getDuration(), 0.5f);
    EXPECT_EQ(jump->getLoops(), 1u);
    EXPECT_TRUE(jump->getRestoreOriginalFrame());
    CCDictionary* info = static_cast<CCAnimationFrame*>(jump->getFrames()->objectAtIndex(0))->getUserInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->valueForKey("cue")->getCString(), "hit");

    // An empty version-2 animation is kept, with its own loop count.
    CCAnimation* spin = cache()->animationByName("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->getFrames()->count(), 0u);
    // The stored 0 must survive as it is, so that it is not mistaken for a missing entry and
    // turned into 1.
    EXPECT_EQ(spin->getLoops(), 0u);
    EXPECT_FALSE(spin->getRestoreOriginalFrame());
}

TEST_F(AnimationTest, FilesThatLoadNothing)
{
    // Properties without a format, an unknown version, no animations, no
    // file at all.
    const std::string anims = "<key>animations</key><dict><key>x</key><dict><key>frames</key>"
                              "<array><string>a</string></array></dict></dict>";
    // The same animation "x" is used in the files that have animations, so the single lookup after
    // the loads covers them together.
    load("no-format.plist", "<key>properties</key><dict/>" + anims);
    load("v9.plist", "<key>properties</key><dict><key>format</key><integer>9</integer></dict>" + anims);
    load("no-animations.plist", "<key>other</key><string>1</string>");
    cache()->addAnimationsWithFile(scratchFile("absent.plist").c_str());
    cache()->addAnimationsWithFile(nullptr);
    EXPECT_EQ(cache()->animationByName("x"), nullptr);

    // Version 1 when there are no properties.
    load("plain.plist", anims);
    // The same animations load once the properties are gone, which shows that the earlier files
    // failed because of their properties and not because of "x" itself.
    EXPECT_NE(cache()->animationByName("x"), nullptr);
}

TEST_F(AnimationTest, CacheStoresReplacesAndForgets)
{
    CCAnimation* first = CCAnimation::create();
    CCAnimation* second = CCAnimation::create();
    cache()->addAnimation(first, "idle");
    // Adding under a name already in use replaces the entry without an error.
    cache()->addAnimation(second, "idle");
    EXPECT_EQ(cache()->animationByName("idle"), second);
    EXPECT_EQ(cache()->animationByName("unknown"), nullptr);
    EXPECT_EQ(cache()->animationByName(nullptr), nullptr);

    // A null name must be accepted and do nothing.
    cache()->removeAnimationByName(nullptr);
    cache()->removeAnimationByName("idle");
    EXPECT_EQ(cache()->animationByName("idle"), nullptr);

    // Puts an entry back first, so the purge has something to lose. The next cache() call then
    // creates an empty cache.
    cache()->addAnimation(first, "idle");
    CCAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(cache()->animationByName("idle"), nullptr);
}

TEST_F(AnimationGL, FilesLoadTheirSpriteSheetsFirst)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    writeFile(scratchFile("walker.png"), encodeImage(image, "PNG"));
    // The sheet cuts the 8 x 8 image into two 4 x 8 halves, at x = 0 and x = 4. It names no
    // texture, so the image is found by replacing the sheet's extension with .png, and the two
    // base names must match.
    const std::string sheet = writeText(
        "walker.plist", plist("<key>frames</key><dict><key>w0</key><dict><key>x</key><real>0</real>"
                              "<key>width</key><real>4</real><key>height</key><real>8</real></dict>"
                              "<key>w1</key><dict><key>x</key><real>4</real>"
                              "<key>width</key><real>4</real><key>height</key><real>8</real></dict></dict>"));
    const std::string anims = writeText(
        "walker-anims.plist",
        plist("<key>properties</key><dict><key>format</key><integer>1</integer>"
              "<key>spritesheets</key><array><string>" + sheet + "</string></array></dict>"
              "<key>animations</key><dict><key>walk</key><dict><key>frames</key><array>"
              "<string>w0</string><string>w1</string></array><key>delay</key><real>0.25</real></dict></dict>"));

    // The sprite sheets have to be loaded before the animations are read, since w0 and w1 are not
    // in the sprite frame cache yet and unknown frames would be skipped.
    CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile(anims.c_str());
    CCAnimation* walk = CCAnimationCache::sharedAnimationCache()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.5f);

    // A frame from an image file covers the whole image.
    CCAnimation* single = CCAnimation::create();
    single->addSpriteFrameWithFileName(scratchFile("walker.png").c_str());
    // An image that cannot be loaded adds no frame, so the count stays at 1.
    single->addSpriteFrameWithFileName(scratchFile("absent.png").c_str());
    ASSERT_EQ(single->getFrames()->count(), 1u);
    CCSpriteFrame* whole = static_cast<CCAnimationFrame*>(single->getFrames()->objectAtIndex(0))->getSpriteFrame();
    EXPECT_TRUE(whole->getRect().equals(CCRect(0, 0, 8, 8)));
    EXPECT_FLOAT_EQ(single->getTotalDelayUnits(), 1.0f);
}
