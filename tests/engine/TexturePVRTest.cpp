/*
 * Checks the PVR loader with files assembled byte by byte in memory, covering both header
 * versions, the gzip and CCZ wrappers, and malformed input. Each file is written to the scratch
 * directory and loaded, then its mip levels are read back from GL and compared with slices of the
 * source data. Ownership matters throughout: a successful CCTexturePVR is released by the test,
 * while one whose initialisation failed must not be touched again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScratchHome.h"
#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTexturePVR.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Four channel names followed by the bit width of each, as a version 3 header stores its pixel
// format.
const unsigned char kV3RGBA8888[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};

// Bytes 0, 1, 2, ... so that every level's data is recognisable.
Bytes counting(size_t count, unsigned char start = 0)
{
    // Values wrap after 255, so data longer than 256 bytes would repeat; the sizes used here stay
    // below that.
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(start + i);
    return bytes;
}

// The range is not checked: from + count must not exceed the size of the bytes.
Bytes slice(const Bytes& bytes, size_t from, size_t count)
{
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

// A repeated name overwrites the earlier file, which lets the loops below reuse one name for all
// their cases.
std::string writePVR(const std::string& name, const Bytes& file)
{
    const std::string path = scratchFile(name);
    writeFile(path, file);
    return path;
}

}  // namespace

using TexturePVRGL = TextureGLTest;

TEST_F(TexturePVRGL, Version2LevelsFollowTheDataLength)
{
    // 4 x 4 RGBA8888 with 84 bytes: levels of 64, 16 and 4 bytes, the
    // 1 x 1 level counted as 2 x 2 but taking only what remains.
    const Bytes data = counting(84);
    CCTexturePVR* pvr = new CCTexturePVR();
    ASSERT_TRUE(pvr->initWithContentsOfFile(writePVR("mips.pvr", pvrV2(4, 4, 0x12, 0xFF000000, data, 84)).c_str()));
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(pvr->getWidth(), 4u);
    EXPECT_EQ(pvr->getFormat(), kCCTexture2DPixelFormat_RGBA8888);
    // Alpha is reported from the header's mask, not from the format: the row below has the same
    // format code with a mask of 0 and reports none.
    EXPECT_TRUE(pvr->hasAlpha());
    int w = 0, h = 0;
    EXPECT_EQ(textureLevel(pvr->getName(), 0), slice(data, 0, 64));
    EXPECT_EQ(textureLevel(pvr->getName(), 1, &w, &h), slice(data, 64, 16));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(textureLevel(pvr->getName(), 2, &w, &h), slice(data, 80, 4));
    EXPECT_EQ(w, 1);
    // Saved before the release, which destroys the object and must delete its GL texture too.
    const GLuint name = pvr->getName();
    pvr->release();
    EXPECT_FALSE(glIsTexture(name));

    // 4 x 1 with 28 bytes: one level that takes all 28.
    CCTexturePVR* single = new CCTexturePVR();
    // The row's pixels need 4 x 4 = 16 bytes; the other 12 must not be turned into a second level.
    ASSERT_TRUE(single->initWithContentsOfFile(writePVR("row.pvr", pvrV2(4, 1, 0x12, 0, counting(28), 28)).c_str()));
    EXPECT_EQ(single->getNumberOfMipmaps(), 1u);
    EXPECT_FALSE(single->hasAlpha());
    single->release();

    // The declared length never reaches past the file.
    CCTexturePVR* clipped = new CCTexturePVR();
    // 1000 bytes are declared but 64 are present, exactly one 4 x 4 level, so looking for a second
    // one would run past the end.
    ASSERT_TRUE(clipped->initWithContentsOfFile(writePVR("clip.pvr", pvrV2(4, 4, 0x12, 0, counting(64), 1000)).c_str()));
    EXPECT_EQ(clipped->getNumberOfMipmaps(), 1u);
    clipped->release();
}

TEST_F(TexturePVRGL, Version2FormatTable)
{
    struct Case {
        uint32_t code;
        CCTexture2DPixelFormat format;
        unsigned int bytesPerPixel;
    };
    const Case cases[] = {
        {0x12, kCCTexture2DPixelFormat_RGBA8888, 4}, {0x10, kCCTexture2DPixelFormat_RGBA4444, 2},
        {0x11, kCCTexture2DPixelFormat_RGB5A1, 2},   {0x13, kCCTexture2DPixelFormat_RGB565, 2},
        {0x15, kCCTexture2DPixelFormat_RGB888, 3},   {0x1B, kCCTexture2DPixelFormat_A8, 1},
        {0x16, kCCTexture2DPixelFormat_I8, 1},       {0x17, kCCTexture2DPixelFormat_AI88, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // 3 x 2: rows that are not whole words for most formats.
        const uint32_t length = 6 * c.bytesPerPixel;
        // With RGB565 a row is 6 bytes and the level 12; with RGB888 a row is 9 and the level 18.
        // An upload that assumed rows padded to 4 bytes would read beyond these.
        CCTexturePVR* pvr = new CCTexturePVR();
        // The extra bit turns 0x12 into 0x8012, for example, and the same format is still
        // expected, so bits above the code must not disturb the lookup.
        ASSERT_TRUE(pvr->initWithContentsOfFile(
            writePVR("fmt.pvr", pvrV2(3, 2, 0x8000 | c.code, 0, counting(length), length)).c_str()));
        EXPECT_EQ(pvr->getFormat(), c.format);
        EXPECT_EQ(pvr->getNumberOfMipmaps(), 1u);
        EXPECT_NE(pvr->getName(), 0u);
        pvr->release();
    }
    // BGRA needs an extension Mesa does not list; PVRTC and unknown codes
    // are refused.
    for (uint32_t code : {0x1Au, 0x18u, 0x0Cu, 0xFFu}) {
        CCTexturePVR* pvr = new CCTexturePVR();
        // There is no release after the refusal, because a failed initialisation has already
        // released the object.
        EXPECT_FALSE(pvr->initWithContentsOfFile(writePVR("bad.pvr", pvrV2(2, 2, code, 0, counting(16), 16)).c_str()))
            << code;
    }
}

TEST_F(TexturePVRGL, Version3SkipsMetadataAndRecordsFlags)
{
    // The metadata's filler differs from the data's first byte, 7, so a loader that started
    // reading too early would be caught by the level comparison.
    const Bytes metadata(16, 0xEE);
    const Bytes data = counting(64 + 16 + 4, 7);
    CCTexturePVR* pvr = new CCTexturePVR();
    ASSERT_TRUE(pvr->initWithContentsOfFile(
        writePVR("v3.pvr", pvrV3(4, 4, kV3RGBA8888, 2, 3, metadata, data)).c_str()));
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 3u);
    // The flags value of 2 sets both premultiplied answers; the file below with flags 0 reports no
    // premultiplied alpha.
    EXPECT_TRUE(pvr->hasPremultipliedAlpha());
    EXPECT_TRUE(pvr->isForcedPremultipliedAlpha());
    EXPECT_TRUE(pvr->hasAlpha());
    // Level 0 starts at byte 52 + 16 = 68.
    EXPECT_EQ(textureLevel(pvr->getName(), 0), slice(data, 0, 64));
    // Level 2 follows the 64 and 16 bytes of the larger levels, hence offset 80.
    EXPECT_EQ(textureLevel(pvr->getName(), 2), slice(data, 80, 4));
    pvr->release();

    // Two 8-bit channels make 2 bytes a pixel, so 2 x 2 pixels take the 8 bytes supplied. Unused
    // channels have a zero name and width.
    const unsigned char lumAlpha[8] = {'l', 'a', 0, 0, 8, 8, 0, 0};
    CCTexturePVR* la = new CCTexturePVR();
    ASSERT_TRUE(la->initWithContentsOfFile(writePVR("la.pvr", pvrV3(2, 2, lumAlpha, 0, 1, {}, counting(8))).c_str()));
    EXPECT_EQ(la->getFormat(), kCCTexture2DPixelFormat_AI88);
    EXPECT_FALSE(la->hasPremultipliedAlpha());
    la->release();

    // No levels: no GL texture, but a success.
    CCTexturePVR* none = new CCTexturePVR();
    ASSERT_TRUE(none->initWithContentsOfFile(writePVR("none.pvr", pvrV3(2, 2, kV3RGBA8888, 0, 0, {}, {})).c_str()));
    EXPECT_EQ(none->getName(), 0u);
    none->release();
}

TEST_F(TexturePVRGL, CompressedWrappersByLowerCasedName)
{
    const Bytes file = pvrV2(2, 2, 0x12, 0xFF, counting(16), 16);
    const std::string ccz = scratchFile("texture.pvr.ccz");
    // The upper-case ending must select the gzip path just as a lower-case one would.
    const std::string gz = scratchFile("texture.PVR.GZ");
    writeCCZFile(ccz, file);
    writeGzipFile(gz, file);
    for (const std::string& path : {ccz, gz}) {
        SCOPED_TRACE(path);
        CCTexturePVR* pvr = new CCTexturePVR();
        ASSERT_TRUE(pvr->initWithContentsOfFile(path.c_str()));
        // Comparing the pixels shows that the wrapper was really undone, not merely accepted.
        EXPECT_EQ(textureLevel(pvr->getName(), 0), counting(16));
        pvr->release();
    }
    // The same bytes unwrapped under a wrapper's name do not inflate.
    CCTexturePVR* pvr = new CCTexturePVR();
    EXPECT_FALSE(pvr->initWithContentsOfFile(writePVR("plain.pvr.ccz", file).c_str()));
}

// Every refusal releases the object itself; none reads past the data.
TEST_F(TexturePVRGL, BadFilesAreRefused)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const uint32_t tooBig = static_cast<uint32_t>(limit) + 1;
    Bytes badTag = pvrV2(2, 2, 0x12, 0, counting(16), 16);
    // Offset 44 is where the version 2 header's "PVR!" tag begins.
    badTag[44] = 'X';
    const Bytes wrapped = pvrV2(2, 2, 0x12, 0, counting(16), 16);
    Bytes hugeMetadata = pvrV3(2, 2, kV3RGBA8888, 0, 1, {}, counting(16));
    // Bytes 48 to 51 hold the metadata size, which becomes 0xFFFFFFFF. Added to the 52-byte header
    // in 32 bits it would wrap to 51, an offset that looks valid.
    for (int i = 48; i < 52; ++i) hugeMetadata[i] = 0xFF;

    struct Case {
        const char* name;
        Bytes file;
    };
    // Most cases fall short by a known amount. A 4 x 4 level needs 64 bytes and gets 40; 70 bytes
    // leave 6 for a second level of 16; 84 bytes hold three levels, not five; 8 x 8 pixels need
    // 256 bytes and get 100.
    const Case cases[] = {
        {"empty", {}},
        {"short header", truncated(wrapped, 51)},
        {"bad tag", badTag},
        {"level shorter than its pixels", pvrV2(4, 4, 0x12, 0, counting(40), 40)},
        {"second level short", pvrV2(4, 4, 0x12, 0, counting(70), 70)},
        {"wider than the texture limit", pvrV2(tooBig, 1, 0x12, 0, counting(64), 64)},
        {"zero width", pvrV2(0, 4, 0x12, 0, counting(64), 64)},
        {"v3 huge metadata", hugeMetadata},
        {"v3 more levels than data", pvrV3(4, 4, kV3RGBA8888, 0, 5, {}, counting(84))},
        {"v3 taller than the limit", pvrV3(1, tooBig, kV3RGBA8888, 0, 1, {}, counting(64))},
        {"v3 truncated level", pvrV3(8, 8, kV3RGBA8888, 0, 1, {}, counting(100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTexturePVR* pvr = new CCTexturePVR();
        EXPECT_FALSE(pvr->initWithContentsOfFile(writePVR("bad.pvr", c.file).c_str()));
    }
    CCTexturePVR* missing = new CCTexturePVR();
    EXPECT_FALSE(missing->initWithContentsOfFile(scratchFile("missing.pvr").c_str()));
    // The factory reports failure as null, so its callers have no half-built object to clean up.
    EXPECT_EQ(CCTexturePVR::create(scratchFile("missing.pvr").c_str()), nullptr);
}

TEST_F(TexturePVRGL, TextureTakesOverThePVRTexture)
{
    const std::string path = writePVR("tex.pvr", pvrV2(4, 4, 0x12, 0xFF, counting(84), 84));
    // This setting is static and affects later loads as well, so it is turned off again right
    // after the one that needs it.
    CCTexture2D::PVRImagesHavePremultipliedAlpha(true);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
    // The name must still be live once the load has returned, which shows that it now belongs to
    // the texture.
    EXPECT_TRUE(glIsTexture(texture->getName()));
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_EQ(texture->getPixelsHigh(), 4u);
    EXPECT_EQ(texture->getShaderProgram(), nullptr);
    EXPECT_EQ(textureLevel(texture->getName(), 1), slice(counting(84), 64, 16));

    // Loading again replaces the first GL texture.
    const GLuint first = texture->getName();
    // The second load must delete the GL texture of the first, or every reload would leak one.
    ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
    EXPECT_FALSE(glIsTexture(first));
    // Unlike CCTexturePVR, the texture survives a failed load, and the test still has to release
    // it.
    EXPECT_FALSE(texture->initWithPVRFile(scratchFile("missing.pvr").c_str()));
    texture->release();

    CCTexturePVR* pvr = CCTexturePVR::create(path.c_str());
    ASSERT_NE(pvr, nullptr);
    // The factory's object is autoreleased. This fixture does not empty the pool itself, so it is
    // done here, while the GL context needed to delete the texture still exists.
    CCPoolManager::sharedPoolManager()->pop();
}
