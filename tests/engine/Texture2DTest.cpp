/*
 * Checks pixel conversion, row alignment and the life of a CCTexture2D from upload to drawing. The
 * TexturePixels tests need no fixture, while the Texture2DGL tests run on a GL context and read
 * results back from the texture or the framebuffer. Image uploads depend on a default alpha format
 * shared by all textures, so a test sets it through a scope guard before it calls initWithImage.
 * Textures and images are made with new, and each test releases its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GLContext.h"
#include "TextureTestSupport.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// The caller owns the returned image and must release it. The pixels go in through a local mutable
// copy that dies on return, so callers rely on the image holding pixels of its own. A failed init
// is recorded as a test failure, but the image is still returned.
CCImage* rawImage(const Bytes& rgba, int width, int height)
{
    CCImage* image = new CCImage();
    Bytes copy = rgba;
    EXPECT_TRUE(image->initWithImageData(copy.data(), static_cast<int>(copy.size()),
                                         CCImage::kFmtRawData, width, height, 8));
    return image;
}

// Sets the default alpha format for one scope.
class DefaultAlphaFormat {
public:
    explicit DefaultAlphaFormat(CCTexture2DPixelFormat format)
        : m_previous(CCTexture2D::defaultAlphaPixelFormat())
    {
        // The old format is already saved by the initialiser list; setting the new one first would
        // lose it.
        CCTexture2D::setDefaultAlphaPixelFormat(format);
    }
    // Runs on an early return too, so a failed ASSERT in a test doesn't leak its format into later
    // tests.
    ~DefaultAlphaFormat() { CCTexture2D::setDefaultAlphaPixelFormat(m_previous); }

private:
    CCTexture2DPixelFormat m_previous;
};

// Reads the first two bytes in the host's byte order, the order in which GL takes packed 16-bit
// pixels. memcpy avoids an aliasing or misaligned access through a cast pointer.
uint16_t word(const unsigned char* converted)
{
    uint16_t value;
    std::memcpy(&value, converted, 2);
    return value;
}

}  // namespace

TEST(TexturePixels, ConversionsOfOneOrangePixel)
{
    const unsigned char rgba[] = {255, 128, 0, 255};
    const unsigned char rgb[] = {255, 128, 0};
    struct Case {
        CCTexture2DPixelFormat format;
        uint16_t expected;
    };
    // Each channel keeps its top bits. In RGBA4444, 255, 128, 0, 255 become F, 8, 0, F. In RGB565,
    // red is 31 << 11 = 0xF800 and green is (128 >> 2) << 5 = 0x0400, together 0xFC00. In RGB5A1,
    // green is (128 >> 3) << 6 = 0x0400 and the lowest bit is alpha, hence 0xFC01.
    const Case words[] = {
        {kCCTexture2DPixelFormat_RGBA4444, 0xF80F},
        {kCCTexture2DPixelFormat_RGB565, 0xFC00},
        {kCCTexture2DPixelFormat_RGB5A1, 0xFC01},
    };
    for (const Case& c : words) {
        SCOPED_TRACE(c.format);
        unsigned char* fromRgba = ccConvertPixels(rgba, 1, true, c.format);
        // A source without alpha counts as opaque, so it must give the same words as the RGBA
        // pixel with alpha 255.
        unsigned char* fromRgb = ccConvertPixels(rgb, 1, false, c.format);
        // The checks are fatal because word() would read through a null pointer.
        ASSERT_NE(fromRgba, nullptr);
        ASSERT_NE(fromRgb, nullptr);
        EXPECT_EQ(word(fromRgba), c.expected);
        EXPECT_EQ(word(fromRgb), c.expected);
        // A converted buffer belongs to the caller and is released with free, not delete[].
        std::free(fromRgba);
        std::free(fromRgb);
    }

    // Luminance, not the red byte: 0.299 * 255 + 0.587 * 128 = 151.
    const unsigned char halfOrange[] = {255, 128, 0, 100, 10, 20, 30, 40};
    // The second pixel gives 0.299 * 10 + 0.587 * 20 + 0.114 * 30 = 18.15, stored as 18. Its alpha
    // of 40 plays no part in the luminance.
    unsigned char* i8 = ccConvertPixels(halfOrange, 2, true, kCCTexture2DPixelFormat_I8);
    unsigned char* ai88 = ccConvertPixels(halfOrange, 2, true, kCCTexture2DPixelFormat_AI88);
    unsigned char* a8 = ccConvertPixels(halfOrange, 2, true, kCCTexture2DPixelFormat_A8);
    unsigned char* rgb888 = ccConvertPixels(halfOrange, 2, true, kCCTexture2DPixelFormat_RGB888);
    EXPECT_EQ(Bytes(i8, i8 + 2), (Bytes{151, 18}));
    // Luminance comes first in each pair, then alpha.
    EXPECT_EQ(Bytes(ai88, ai88 + 4), (Bytes{151, 100, 18, 40}));
    EXPECT_EQ(Bytes(a8, a8 + 2), (Bytes{100, 40}));
    EXPECT_EQ(Bytes(rgb888, rgb888 + 6), (Bytes{255, 128, 0, 10, 20, 30}));
    std::free(i8);
    std::free(ai88);
    std::free(a8);
    std::free(rgb888);

    // Formats that upload the source bytes as they are.
    EXPECT_EQ(ccConvertPixels(rgba, 1, true, kCCTexture2DPixelFormat_RGBA8888), nullptr);
    // RGB888 needs no conversion from an RGB source, but from RGBA, as above, it gets a new buffer
    // with the alpha bytes dropped.
    EXPECT_EQ(ccConvertPixels(rgb, 1, false, kCCTexture2DPixelFormat_RGB888), nullptr);
    EXPECT_EQ(ccConvertPixels(rgba, 1, true, kCCTexture2DPixelFormat_PVRTC4), nullptr);
}

TEST(TexturePixels, UnpackAlignment)
{
    struct Case {
        CCTexture2DPixelFormat format;
        unsigned int width, height;
        GLint alignment;
    };
    // RGBA8888 gets 4 at any size, as its rows are whole words. The other formats get 4 only when
    // both sides are powers of two and the row length divides by 4: RGB888 at width 64 has
    // 192-byte rows and gets 4, at width 2 it has 6-byte rows and gets 1. At 100 x 50 the answer
    // is 1 even though 300 divides by 4, which is still correct for GL because alignment 1 fits
    // tightly packed rows of any length.
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 100, 50, 4},
        {kCCTexture2DPixelFormat_RGB888, 100, 50, 1},
        {kCCTexture2DPixelFormat_RGB888, 64, 32, 4},
        {kCCTexture2DPixelFormat_RGB565, 100, 50, 1},
        {kCCTexture2DPixelFormat_RGB565, 2, 2, 4},
        // Powers of two whose rows are not whole words.
        {kCCTexture2DPixelFormat_RGB888, 2, 2, 1},
        {kCCTexture2DPixelFormat_A8, 2, 4, 1},
        {kCCTexture2DPixelFormat_AI88, 1, 8, 1},
        {kCCTexture2DPixelFormat_A8, 8, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ccUnpackAlignmentFor(c.format, c.width, c.height), c.alignment)
            << c.format << " " << c.width << "x" << c.height;
    }
}

TEST(TexturePixels, FormatNamesAndBits)
{
    CCTexture2D* texture = new CCTexture2D();
    // The answer is 32 although a source pixel takes 24 bits, so it can't be used to work out the
    // row length of RGB888 data.
    EXPECT_EQ(texture->bitsPerPixelForFormat(kCCTexture2DPixelFormat_RGB888), 32u);
    EXPECT_EQ(texture->bitsPerPixelForFormat(kCCTexture2DPixelFormat_PVRTC2), 2u);
    // A value outside the known formats yields -1 as an unsigned number, which callers have to
    // tell apart from a real bit count.
    EXPECT_EQ(texture->bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)), 0xFFFFFFFFu);
    EXPECT_STREQ(texture->stringForFormat(), "RGBA8888");
    texture->release();
}

using Texture2DGL = TextureGLTest;

TEST_F(Texture2DGL, ContentInsideALargerTexture)
{
    CCTexture2D* texture = new CCTexture2D();
    // Null data reserves storage without filling it. The content covers 100 of 128 columns and 50
    // of 64 rows, so both maximum coordinates are 0.78125, which the description rounds to 0.78.
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 128, 64, CCSize(100, 50)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_EQ(texture->getPixelsWide(), 128u);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 100.0f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    ASSERT_NE(texture->getShaderProgram(), nullptr);
    EXPECT_EQ(texture->getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    EXPECT_STREQ(texture->description(),
                 ("<CCTexture2D | Name = " + std::to_string(texture->getName()) +
                  " | Dimensions = 128 x 64 | Coordinates = (0.78, 0.78)>").c_str());
    texture->release();
}

TEST_F(Texture2DGL, SecondInitialisationReplacesTheGLTexture)
{
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
    const GLuint first = texture->getName();
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_A8, 8, 8, CCSize(8, 8)));
    // This holds only if the second texture got a name other than the first one's; with a reused
    // name, glIsTexture would answer true.
    EXPECT_FALSE(glIsTexture(first));
    const GLuint second = texture->getName();
    EXPECT_TRUE(glIsTexture(second));
    texture->release();
    EXPECT_FALSE(glIsTexture(second));
}

TEST_F(Texture2DGL, UploadsRowsOfEveryWidthIntact)
{
    // 2 x 2 and 3 x 2 RGB888 rows are 6 and 9 bytes: the pixels must come
    // back exactly, row by row.
    DefaultAlphaFormat format(kCCTexture2DPixelFormat_RGB888);
    // Width 4 has 12-byte rows, which suit an alignment of 4, and so covers the case without odd
    // row lengths.
    for (int width : {2, 3, 4}) {
        SCOPED_TRACE(width);
        Bytes rgba;
        for (int i = 0; i < width * 2; ++i) {
            // Every pixel differs from its neighbours, so a shifted row shows up. The largest
            // value is 10 * 8 + 2 = 82, well within a byte.
            const unsigned char v = static_cast<unsigned char>(10 * (i + 1));
            rgba.insert(rgba.end(), {v, static_cast<unsigned char>(v + 1), static_cast<unsigned char>(v + 2), 255});
        }
        CCImage* image = rawImage(rgba, width, 2);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGB888);
        // The level is read back as RGBA with alpha 255 for a format that stores none, so it can
        // be compared with the whole input.
        EXPECT_EQ(textureLevel(texture->getName(), 0), rgba);
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DGL, ImageConversionUsesTheDefaultAlphaFormat)
{
    const Bytes orange = {255, 128, 0, 255};
    struct Case {
        CCTexture2DPixelFormat format;
        Bytes readBack;
    };
    // Read-back expands the stored bits to 8 again: green 128 is kept as 8 of 15 in RGBA4444 and
    // returns as 136, and as 32 of 63 in RGB565, returning as about 130.
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, {255, 128, 0, 255}},
        {kCCTexture2DPixelFormat_RGBA4444, {255, 136, 0, 255}},
        {kCCTexture2DPixelFormat_RGB565, {255, 130, 0, 255}},
        // Reading luminance back as RGBA gives (L, 0, 0, 1).
        {kCCTexture2DPixelFormat_I8, {151, 0, 0, 255}},
        {kCCTexture2DPixelFormat_A8, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The guard must exist before initWithImage reads the default, and it restores the old
        // format at the end of each pass.
        DefaultAlphaFormat format(c.format);
        CCImage* image = rawImage(orange, 1, 1);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        const Bytes pixel = textureLevel(texture->getName(), 0);
        ASSERT_EQ(pixel.size(), 4u);
        // The tolerance of 2 allows for rounding differences between GL drivers.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.readBack[i], 2) << i;
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DGL, ImageSizeLimitAndEmptyImages)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GE(limit, 1024);
    CCTexture2D* texture = new CCTexture2D();

    // One pixel wider than the limit, at four bytes a pixel. The refusal must come before a GL
    // name is created, hence the check for name 0.
    Bytes row(static_cast<size_t>(limit + 1) * 4, 255);
    CCImage* tooWide = rawImage(row, limit + 1, 1);
    EXPECT_FALSE(texture->initWithImage(tooWide));
    EXPECT_EQ(texture->getName(), 0u);
    tooWide->release();

    row.resize(static_cast<size_t>(limit) * 4);
    CCImage* widest = rawImage(row, limit, 1);
    // The same object must still accept an image after a refused one, and the limit itself is
    // allowed.
    EXPECT_TRUE(texture->initWithImage(widest));
    EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(limit));
    widest->release();

    EXPECT_FALSE(texture->initWithImage(nullptr));
    CCImage* empty = new CCImage();
    EXPECT_FALSE(texture->initWithImage(empty));
    empty->release();

    // Compressed formats cannot come from raw data: an empty texture.
    EXPECT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_PVRTC4, 8, 8, CCSize(8, 8)));
    // Starts at -1 so that the 0 expected below can only come from the query.
    GLint width = -1;
    // Binding through the state cache keeps its record of the bound texture in step with GL.
    ccGLBindTexture2D(texture->getName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    texture->release();
}

TEST_F(Texture2DGL, TextTextures)
{
    // Text is drawn with the GUI toolkit's fonts, which need an application object first.
    ensureGuiApplication();
    CCTexture2D* texture = new CCTexture2D();
    // An alignment outside the enum is refused before a GL texture is made.
    EXPECT_FALSE(texture->initWithString("abc", "Helvetica", 16, CCSize(0, 0), kCCTextAlignmentLeft,
                                         static_cast<CCVerticalTextAlignment>(3)));
    EXPECT_EQ(texture->getName(), 0u);
    ASSERT_TRUE(texture->initWithString("abc", "Helvetica", 16.7f));
    // Without given dimensions the size follows the text and the font found on the machine, so no
    // exact width can be expected.
    EXPECT_GT(texture->getPixelsWide(), 0u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    ASSERT_TRUE(texture->initWithString("abc", "Helvetica", 16, CCSize(90, 40), kCCTextAlignmentRight,
                                        kCCVerticalTextAlignmentBottom));
    // Given dimensions are used as they are, not rounded up to powers of two.
    EXPECT_EQ(texture->getPixelsWide(), 90u);
    EXPECT_EQ(texture->getPixelsHigh(), 40u);
    EXPECT_FALSE(texture->initWithString("", "Helvetica", 16));
    texture->release();
}

TEST_F(Texture2DGL, DrawsTextureRowZeroAtTheTop)
{
    // Top row red, bottom row blue, drawn over the whole viewport.
    const Bytes pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2)));
    // Nearest filtering keeps the stretched texels from blending, so the sampled pixels are pure
    // red or blue.
    texture->setAliasTexParameters();

    // With both matrices at identity, the rectangle from (-1, -1) of size 2 x 2 is in clip space
    // and fills the viewport.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    glViewport(0, 0, m_gl->width(), m_gl->height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    // The draw counter is global and keeps running, so only its difference is meaningful.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    texture->drawInRect(CCRect(-1, -1, 2, 2));
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Framebuffer rows count from the bottom, so height - 5 is near the top edge.
    EXPECT_EQ(m_gl->pixel(10, m_gl->height() - 5), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(10, 5), rgba(0, 0, 255, 255));

    // drawAtPoint spans the content from the point.
    glClear(GL_COLOR_BUFFER_BIT);
    // The drawn width is 2 pixels * 0.5 = 1 unit, from x = -1 to 0. The right half must therefore
    // keep the clear colour.
    texture->setMaxS(0.5f);
    texture->drawAtPoint(CCPoint(-1, -1));
    EXPECT_EQ(m_gl->pixel(10, 10), rgba(0, 0, 255, 255));
    EXPECT_EQ(m_gl->pixel(m_gl->width() - 5, 5), 0u);
    texture->release();
}
