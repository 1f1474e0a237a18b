/*
 * Feeds CCImage with encoded bytes, raw pixels, files and text, and checks the size, flags and
 * pixels that come out. Most tests go through decode() or renderText(), which create an image, run
 * one init call and pass image and result to fromImage(); that copies the state into a Decoded and
 * releases the image. Tests that need several calls on one image, or that must avoid the pixel
 * copy, hold a CCImage themselves and release it at the end. Pixels are compared as groups of four
 * bytes in RGBA order, top row first.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScratchHome.h"
#include "TextureTestSupport.h"
#include "platform/CCImage.h"

using cocos2d::CCImage;
using namespace velmora::test;

namespace {

// A 3 x 2 picture with distinct, partly transparent pixels.
QImage smallPicture()
{
    // This format stores straight alpha, so any premultiplied colour in a decoded result comes
    // from the decoder and not from the source.
    QImage image(3, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128));
    image.setPixelColor(2, 0, QColor(0, 0, 255, 0));
    image.setPixelColor(0, 1, QColor(10, 20, 30, 255));
    image.setPixelColor(1, 1, QColor(200, 100, 50, 255));
    image.setPixelColor(2, 1, QColor(255, 255, 255, 64));
    return image;
}

// Holds a copy of what an image reported, so a test can look at it after the image is gone.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bits = 0;
    bool hasAlpha = false;
    bool premultiplied = false;
    Bytes pixels;

    // Rows are packed without padding, so at width 3 the pixel (1, 1) starts at (1 * 3 + 1) * 4 =
    // 16 and ends before byte 20. There is no bounds check: the coordinates must lie inside the
    // picture and pixels must be filled.
    Bytes at(int x, int y) const
    {
        const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
        return Bytes(pixels.begin() + offset, pixels.begin() + offset + 4);
    }
};

// Takes over the caller's reference: the image is released here and must not be used afterwards.
// The init result is kept apart from the pixels, so a test can check that a failed call also left
// no data behind.
Decoded fromImage(CCImage* image, bool ok)
{
    Decoded result;
    result.ok = ok;
    result.width = image->getWidth();
    result.height = image->getHeight();
    result.bits = image->getBitsPerComponent();
    result.hasAlpha = image->hasAlpha();
    result.premultiplied = image->isPremultipliedAlpha();
    // Without a buffer, pixels stays empty, which is what the tests for bad input look for.
    if (image->getData()) {
        // The copy has to be made before the release below, which may free the buffer. The cast
        // makes the whole product a size_t.
        result.pixels.assign(image->getData(),
                             image->getData() + static_cast<size_t>(result.width) * result.height * 4);
    }
    image->release();
    return result;
}

// The bytes come by value because initWithImageData takes a pointer to mutable data; the caller's
// array cannot be changed by the call.
Decoded decode(Bytes bytes, CCImage::EImageFormat format, unsigned int maxSide = 0)
{
    CCImage* image = new CCImage();
    // The limit is applied while decoding, so it must be set before the init call. Zero means that
    // the image keeps its own default.
    if (maxSide) image->setMaxImageSide(maxSide);
    const bool ok = image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
    return fromImage(image, ok);
}

Decoded renderText(const char* text, int width, int height, CCImage::ETextAlign align,
                   const char* font = "Helvetica", int size = 20)
{
    // Qt's font classes need a GUI application object, so this comes before the image draws
    // anything. Decoding has no such step.
    ensureGuiApplication();
    CCImage* image = new CCImage();
    const bool ok = image->initWithString(text, width, height, align, font, size);
    return fromImage(image, ok);
}

// Rows [first, last] that hold any ink.
std::pair<int, int> inkRows(const Decoded& d)
{
    // Any alpha above zero counts as ink. The first inked pixel settles a row, hence the break,
    // and last moves down with each such row. A blank bitmap gives {-1, -1}.
    int first = -1, last = -1;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            if (d.at(x, y)[3] != 0) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

TEST(ImageDecoding, PngIsPremultipliedTopRowFirst)
{
    const Decoded d = decode(encodeImage(smallPicture(), "PNG"), CCImage::kFmtPng);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.bits, 8);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_TRUE(d.premultiplied);
    EXPECT_EQ(d.at(0, 0), (Bytes{255, 0, 0, 255}));
    // Green 255 at alpha 128 becomes 255 * 128 / 255 = 128. At alpha 0 the blue below vanishes
    // altogether, and the opaque pixel keeps its colour.
    EXPECT_EQ(d.at(1, 0), (Bytes{0, 128, 0, 128}));
    EXPECT_EQ(d.at(2, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(d.at(1, 1), (Bytes{200, 100, 50, 255}));
}

TEST(ImageDecoding, JpegKeepsStraightColourAndOpaqueAlpha)
{
    QImage opaque(8, 8, QImage::Format_RGB32);
    // One flat colour keeps the loss from JPEG coding small, which is why a tolerance of 3 is
    // enough below.
    opaque.fill(QColor(40, 160, 220));
    const Decoded d = decode(encodeImage(opaque, "JPEG"), CCImage::kFmtJpg);
    ASSERT_TRUE(d.ok);
    // The source has no alpha, but the result is widened to four bytes with alpha 255, so the
    // image reports an alpha channel. With full opacity, straight and premultiplied colour are the
    // same, and the flag stays off.
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_FALSE(d.premultiplied);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Bytes p = d.at(x, y);
            EXPECT_EQ(p[3], 255);
            EXPECT_NEAR(p[0], 40, 3);
            EXPECT_NEAR(p[2], 220, 3);
        }
    }
}

// Grey, paletted and one-bit sources would decode to fewer than four bytes
// per pixel; every reader of an image expects four.
TEST(ImageDecoding, NarrowSourcesDecodeToFourBytesPerPixel)
{
    struct Case {
        const char* name;
        QImage::Format format;
        int bits;
    };
    // The last column is the depth the image must report. It follows the encoded file, not the
    // result: mono reports 1 although its pixels also come out as four full bytes.
    const Case cases[] = {
        {"grey8", QImage::Format_Grayscale8, 8},
        {"grey16", QImage::Format_Grayscale16, 16},
        {"mono", QImage::Format_Mono, 1},
        {"indexed", QImage::Format_Indexed8, 8},
        {"rgb565", QImage::Format_RGB16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage source = QImage(5, 3, QImage::Format_RGB32);
        source.fill(Qt::white);
        // A single black pixel off the diagonal, in the last row, shows up mistakes in row length
        // or in unpacking. In the result it must sit at byte (2 * 5 + 1) * 4 = 44.
        source.setPixelColor(1, 2, Qt::black);
        const QImage narrow = source.convertToFormat(c.format);
        const Decoded d = decode(encodeImage(narrow, "PNG"), CCImage::kFmtPng);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.pixels.size(), 5u * 3u * 4u);
        EXPECT_EQ(d.at(0, 0), (Bytes{255, 255, 255, 255}));
        EXPECT_EQ(d.at(1, 2), (Bytes{0, 0, 0, 255}));
        EXPECT_TRUE(d.hasAlpha);
        // PNG writers store 16-bit only for 16-bit sources; 565 becomes 8.
        EXPECT_EQ(d.bits, c.bits);
    }
}

TEST(ImageDecoding, WebpDecodesExactPixelsWithStraightAlpha)
{
    // Four pixels in two rows. The second one is green at alpha 128 and must keep its 255, where
    // the PNG test expects 128.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 255};
    const Decoded d = decode(encodeWebP(rgba, 2, 2), CCImage::kFmtWebp);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.bits, 8);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_FALSE(d.premultiplied);
    EXPECT_EQ(d.at(1, 0), (Bytes{0, 255, 0, 128}));
    EXPECT_EQ(d.at(1, 1), (Bytes{9, 8, 7, 255}));
}

TEST(ImageDecoding, OtherFormatsGoThroughThePlatformReader)
{
    QImage opaque(5, 4, QImage::Format_RGB32);
    opaque.fill(QColor(200, 10, 60));
    Bytes rgba;
    // Twenty opaque pixels of the same colour as the QImage, so that all the cases can share one
    // expected value.
    for (int i = 0; i < 5 * 4; ++i) rgba.insert(rgba.end(), {200, 10, 60, 255});
    struct Case {
        const char* name;
        Bytes bytes;
        CCImage::EImageFormat format;
    };
    // Two cases name no format, so the decoder has to recognise them from their content.
    const Case cases[] = {
        {"tiff", encodeImage(opaque, "TIFF"), CCImage::kFmtTiff},
        {"bmp", encodeImage(opaque, "BMP"), CCImage::kFmtUnKnown},
        {"webp by content", encodeWebP(rgba, 5, 4), CCImage::kFmtUnKnown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes, c.format);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, 5);
        EXPECT_EQ(d.height, 4);
        // The last pixel of the picture, bytes 76 to 79 of 80, so a result that stops early is
        // noticed.
        EXPECT_EQ(d.at(4, 3), (Bytes{200, 10, 60, 255}));
    }
}

// The platform has readers for more formats; the engine decodes none of
// them, whatever format the caller names, from bytes or from a file.
TEST(ImageDecoding, OnlyTheSixFormatsAreDecoded)
{
    QImage opaque(5, 4, QImage::Format_RGB32);
    opaque.fill(QColor(200, 10, 60));
    for (const char* format : {"PPM", "XPM", "ICNS", "ICO", "WBMP"}) {
        SCOPED_TRACE(format);
        const Bytes bytes = encodeImage(opaque, format);
        // Guards the checks below: if the writer produced nothing, they would pass because of
        // empty input and not because the format is refused.
        ASSERT_FALSE(bytes.empty());
        for (CCImage::EImageFormat kind : {CCImage::kFmtPng, CCImage::kFmtJpg, CCImage::kFmtUnKnown}) {
            EXPECT_FALSE(decode(bytes, kind).ok);
        }
        const std::string path = scratchFile(std::string("other.") + format);
        writeFile(path, bytes);
        CCImage* image = new CCImage();
        // The file route is tried on its own, since it reads the bytes itself before decoding.
        // Naming PNG must not let the content through.
        EXPECT_FALSE(image->initWithImageFileThreadSafe(path.c_str(), CCImage::kFmtPng));
        image->release();
    }
}

TEST(ImageDecoding, BadInputFailsCleanly)
{
    const Bytes png = encodeImage(smallPicture(), "PNG");
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(90, 30, 200));
    const Bytes jpeg = encodeImage(photo, "JPEG");
    Bytes rgba(16 * 16 * 4, 200);
    const Bytes webp = encodeWebP(rgba, 16, 16);
    // One repeated byte, so the data starts with no known image signature.
    const Bytes garbage(100, 0x5A);

    struct Case {
        const char* name;
        Bytes bytes;
        CCImage::EImageFormat format;
    };
    // The short cuts end inside the headers. A PNG has 8 bytes of signature, then the length and
    // type of its first chunk, so 20 bytes end right after the width. A WebP has 12 bytes of RIFF
    // header and 8 of chunk header, so 20 bytes hold no picture data. There is no half JPEG here
    // because such a file does decode; the next test covers it.
    const Case cases[] = {
        {"png header only", truncated(png, 20), CCImage::kFmtPng},
        {"png half", truncated(png, png.size() / 2), CCImage::kFmtPng},
        {"jpeg header only", truncated(jpeg, 30), CCImage::kFmtJpg},
        {"webp header only", truncated(webp, 20), CCImage::kFmtWebp},
        {"webp half", truncated(webp, webp.size() / 2), CCImage::kFmtWebp},
        {"garbage", garbage, CCImage::kFmtPng},
        {"garbage as webp", garbage, CCImage::kFmtWebp},
        {"png bytes as webp", png, CCImage::kFmtWebp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes, c.format);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.pixels.empty());
    }

    // Nothing is asked of a decoder for empty data.
    CCImage* image = new CCImage();
    // Each call has one bad argument only: a valid pointer with length 0, then a null pointer with
    // length 10. Either must be enough for a refusal.
    Bytes one = {0};
    EXPECT_FALSE(image->initWithImageData(one.data(), 0, CCImage::kFmtPng));
    EXPECT_FALSE(image->initWithImageData(nullptr, 10, CCImage::kFmtPng));
    image->release();
}

TEST(ImageDecoding, TruncatedJpegDecodesItsTopOrFailsBeforeTheScan)
{
    // Solid top rows over a noisy body, so that most of the file is scan
    // data: cut inside the scan, the reader warns, fills the missing tail
    // and the rows that arrived keep their colour; cut inside the headers,
    // there is no picture at all.
    QImage photo(128, 96, QImage::Format_RGB32);
    // Rows 0 to 15 keep this colour. The noise starts at row 16, a multiple of both usual JPEG
    // block heights, 8 and 16, so no block mixes noise with the solid part.
    photo.fill(QColor(90, 30, 200));
    // The seed is constant, so every run builds the same noise and the cut falls at the same place
    // in the file.
    unsigned int seed = 7;
    for (int y = 16; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            // The unsigned product wraps around by definition. The channels take the upper three
            // bytes, because the lowest bits of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            photo.setPixel(x, y, qRgb(seed >> 24, (seed >> 16) & 0xff, (seed >> 8) & 0xff));
        }
    }
    const Bytes jpeg = encodeImage(photo, "JPEG");

    // Two thirds of the file ends far inside the scan, since the noisy rows take up most of the
    // bytes.
    const Decoded cutInScan = decode(truncated(jpeg, jpeg.size() * 2 / 3), CCImage::kFmtJpg);
    ASSERT_TRUE(cutInScan.ok);
    EXPECT_EQ(cutInScan.width, 128);
    EXPECT_EQ(cutInScan.height, 96);
    // A cut file must still give a buffer of the full size, 128 * 96 * 4 = 49152 bytes, with the
    // missing rows filled in.
    ASSERT_EQ(cutInScan.pixels.size(), 128u * 96u * 4u);
    // This pixel lies in the first block, whose data arrives long before the cut.
    const Bytes top = cutInScan.at(4, 4);
    EXPECT_NEAR(top[0], 90, 8);
    EXPECT_NEAR(top[1], 30, 8);
    EXPECT_NEAR(top[2], 200, 8);
    EXPECT_EQ(top[3], 255);

    const Decoded cutInHeaders = decode(truncated(jpeg, 100), CCImage::kFmtJpg);
    EXPECT_FALSE(cutInHeaders.ok);
    EXPECT_TRUE(cutInHeaders.pixels.empty());
}

// One image is initialised twice, because the flag left by the PNG must not survive into the WebP
// result.
TEST(ImageDecoding, WebpAfterPngInTheSameImageIsNotPremultiplied)
{
    CCImage* image = new CCImage();
    Bytes png = encodeImage(smallPicture(), "PNG");
    ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<int>(png.size()), CCImage::kFmtPng));
    // Without this check the later one would prove little: the flag has to be on before it can be
    // seen to go off.
    ASSERT_TRUE(image->isPremultipliedAlpha());

    const Bytes rgba = {255, 0, 0, 128, 0, 255, 0, 128, 0, 0, 255, 128, 9, 8, 7, 128};
    Bytes webp = encodeWebP(rgba, 2, 2);
    ASSERT_TRUE(image->initWithImageData(webp.data(), static_cast<int>(webp.size()), CCImage::kFmtWebp));
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // Red is 255 at alpha 128 and must stay 255; premultiplied it would be 128.
    EXPECT_EQ(image->getData()[0], 255);
    image->release();
}

// Sides above the limit are refused from the header: a 70000-wide picture
// would otherwise come back with its width cut to 16 bits.
TEST(ImageDecoding, OversizedImagesAreRefusedNotTruncated)
{
    // Cut to 16 bits, the width would read 70000 - 65536 = 4464. No limit is passed here, so the
    // image's own default has to refuse it.
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    EXPECT_FALSE(decode(encodeImage(wide, "PNG"), CCImage::kFmtPng).ok);

    // The limit is inclusive: a side of 101 fails at 100 and passes at 101. The height of 2 is far
    // below both, so the width alone decides.
    QImage small(101, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    const Bytes png = encodeImage(small, "PNG");
    EXPECT_FALSE(decode(png, CCImage::kFmtPng, 100).ok);
    EXPECT_TRUE(decode(png, CCImage::kFmtPng, 101).ok);

    // The same pair of limits is tried on WebP, so that the check is shown to hold for that format
    // too.
    Bytes rgba(101 * 2 * 4, 255);
    const Bytes webp = encodeWebP(rgba, 101, 2);
    EXPECT_FALSE(decode(webp, CCImage::kFmtWebp, 100).ok);
    EXPECT_TRUE(decode(webp, CCImage::kFmtWebp, 101).ok);
}

TEST(ImageDecoding, LargePngDecodes)
{
    // The decoded picture takes 9000 * 9000 * 4 = 324,000,000 bytes.
    QImage big(9000, 9000, QImage::Format_RGB32);
    big.fill(QColor(10, 20, 30));
    big.setPixelColor(8999, 8999, QColor(250, 240, 230));
    const Bytes png = encodeImage(big, "PNG", 0);
    // Frees the source pixels before decoding, so that two buffers of this size are not held at
    // once.
    big = QImage();

    // The image is used directly, because decode() would copy both the file and the pixels.
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageData(const_cast<unsigned char*>(png.data()), static_cast<int>(png.size()),
                                         CCImage::kFmtPng));
    EXPECT_EQ(image->getWidth(), 9000);
    EXPECT_EQ(image->getHeight(), 9000);
    // The last pixel starts at byte 323,999,996. It is the only one with its own colour, so
    // finding it there shows that the buffer is filled to its end and that no row has shifted.
    const unsigned char* last = image->getData() + (9000ull * 9000ull - 1) * 4;
    EXPECT_EQ(Bytes(last, last + 4), (Bytes{250, 240, 230, 255}));
    EXPECT_EQ(Bytes(image->getData(), image->getData() + 4), (Bytes{10, 20, 30, 255}));
    image->release();
}

TEST(ImageDecoding, RawPixelsAreTakenOver)
{
    Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    CCImage* image = new CCImage();
    // The length must fit the stated size: 2 x 2 pixels need 16 bytes and only 8 are given, while
    // 2 x 1 needs exactly 8.
    EXPECT_FALSE(image->initWithImageData(rgba.data(), 8, CCImage::kFmtRawData, 2, 2, 8));
    ASSERT_TRUE(image->initWithImageData(rgba.data(), 8, CCImage::kFmtRawData, 2, 1, 8));
    EXPECT_EQ(image->getWidth(), 2);
    // Raw pixels come out byte for byte as they went in, with no premultiplying.
    EXPECT_EQ(Bytes(image->getData(), image->getData() + 8), rgba);
    image->release();
}

TEST(ImageFiles, ReadsFilesAndFallsBackToTheDoubleResolutionName)
{
    const Bytes png = encodeImage(smallPicture(), "PNG");
    // There is deliberately no tile.png, so reading that name can only succeed through the @2x
    // file.
    writeFile(scratchFile("tile@2x.png"), png);
    writeFile(scratchFile("plain.png"), png);

    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageFile(scratchFile("tile.png").c_str(), CCImage::kFmtPng));
    EXPECT_EQ(image->getWidth(), 3);
    // A name that already carries the suffix and has no file simply fails.
    EXPECT_FALSE(image->initWithImageFile(scratchFile("gone@2x.png").c_str(), CCImage::kFmtPng));
    // The thread-safe reader takes the path exactly as given.
    EXPECT_FALSE(image->initWithImageFileThreadSafe(scratchFile("tile.png").c_str(), CCImage::kFmtPng));
    EXPECT_TRUE(image->initWithImageFileThreadSafe(scratchFile("plain.png").c_str(), CCImage::kFmtPng));
    // A path that exists but is a directory must fail as well.
    EXPECT_FALSE(image->initWithImageFileThreadSafe(scratchDir().c_str(), CCImage::kFmtPng));
    image->release();

    EXPECT_TRUE(CCImage::isFileExists(scratchFile("plain.png").c_str()));
    EXPECT_FALSE(CCImage::isFileExists(scratchFile("nothing.png").c_str()));
}

TEST(TextBitmap, TakesTheTextSizeAndIsWhitePremultiplied)
{
    // Zero for width and height lets the bitmap take its size from the text.
    const Decoded d = renderText("ab", 0, 0, CCImage::kAlignCenter);
    ASSERT_TRUE(d.ok);
    // The bounds are loose because font metrics differ between machines; they only require one
    // line of about 20 units.
    EXPECT_GT(d.width, 10);
    EXPECT_GT(d.height, 15);
    EXPECT_LT(d.height, 40);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_TRUE(d.premultiplied);
    EXPECT_EQ(d.bits, 8);
    int inked = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const Bytes p = d.at(x, y);
            // White text: every channel equals the coverage.
            ASSERT_EQ(p[0], p[3]);
            ASSERT_EQ(p[1], p[3]);
            // Adds one for each pixel that is more than half covered.
            inked += p[3] > 128;
        }
    }
    // A blank bitmap would pass all the equality checks above, so some real ink is required.
    EXPECT_GT(inked, 20);

    // A box with a width keeps it and takes the text's height.
    const Decoded boxed = renderText("ab", 200, 0, CCImage::kAlignCenter);
    ASSERT_TRUE(boxed.ok);
    EXPECT_EQ(boxed.width, 200);
    EXPECT_EQ(boxed.height, d.height);
}

TEST(TextBitmap, VerticalAlignmentPlacesTextAtTheNamedEdge)
{
    // The box is 200 rows high, far more than one line needs, so the three positions cannot
    // overlap. Top ink must end before row 40, bottom ink must start after row 160, and centred
    // ink must stay within rows 61 to 139.
    const Decoded top = renderText("Xy", 120, 200, CCImage::kAlignTopLeft);
    const Decoded bottom = renderText("Xy", 120, 200, CCImage::kAlignBottomLeft);
    // This value names a side but no vertical edge, which puts the text in the middle.
    const Decoded centre = renderText("Xy", 120, 200, CCImage::kAlignLeft);
    ASSERT_TRUE(top.ok && bottom.ok && centre.ok);
    ASSERT_EQ(top.height, 200);
    const auto topInk = inkRows(top);
    const auto bottomInk = inkRows(bottom);
    const auto centreInk = inkRows(centre);
    EXPECT_LT(topInk.second, 40);
    EXPECT_GT(bottomInk.first, 160);
    EXPECT_GT(centreInk.first, 60);
    EXPECT_LT(centreInk.second, 140);
}

TEST(TextBitmap, HorizontalAlignmentPlacesTextAtTheNamedSide)
{
    const Decoded left = renderText("ab", 300, 0, CCImage::kAlignTopLeft);
    const Decoded right = renderText("ab", 300, 0, CCImage::kAlignTopRight);
    ASSERT_TRUE(left.ok && right.ok);
    // Walks column by column, so the first hit is the leftmost ink; -1 means that there is none.
    auto firstInkColumn = [](const Decoded& d) {
        for (int x = 0; x < d.width; ++x)
            for (int y = 0; y < d.height; ++y)
                if (d.at(x, y)[3]) return x;
        return -1;
    };
    EXPECT_LT(firstInkColumn(left), 10);
    // In a box of 300 this leaves the text fewer than 50 columns at the right edge.
    EXPECT_GT(firstInkColumn(right), 250);
}

TEST(TextBitmap, WrapsToTheBoxWidth)
{
    // Measures one letter without a box; the checks below count lines in units of this height.
    const Decoded one = renderText("W", 0, 0, CCImage::kAlignTopLeft);
    ASSERT_TRUE(one.ok);
    // A box narrower than one character breaks before every character, the
    // first included: "WWW" becomes an empty line and three lines of one.
    const Decoded narrow = renderText("WWW", 1, 0, CCImage::kAlignTopLeft);
    ASSERT_TRUE(narrow.ok);
    EXPECT_EQ(narrow.width, 1);
    // One empty line and three letters make four lines. The tolerance allows one row of rounding
    // for each.
    EXPECT_NEAR(narrow.height, 4 * one.height, 4);

    // A box for two characters gives two lines.
    const Decoded two = renderText("WWWW", one.width * 2 + 1, 0, CCImage::kAlignTopLeft);
    ASSERT_TRUE(two.ok);
    EXPECT_NEAR(two.height, 2 * one.height, 2);
}

TEST(TextBitmap, FontFallbackAndFailures)
{
    // The unknown family must give the very same pixels as Arial, so both names have to end at the
    // same face.
    const Decoded arial = renderText("Sample", 0, 0, CCImage::kAlignCenter, "Arial");
    const Decoded missing = renderText("Sample", 0, 0, CCImage::kAlignCenter, "No Such Family 42");
    ASSERT_TRUE(arial.ok);
    ASSERT_TRUE(missing.ok);
    EXPECT_EQ(missing.width, arial.width);
    EXPECT_EQ(missing.pixels, arial.pixels);

    // Each call has one thing wrong: no text, a line break only, a font size of 0, and a width
    // that does not fit in 16 bits.
    EXPECT_FALSE(renderText("", 0, 0, CCImage::kAlignCenter).ok);
    EXPECT_FALSE(renderText("\n", 0, 0, CCImage::kAlignCenter).ok);
    EXPECT_FALSE(renderText("x", 0, 0, CCImage::kAlignCenter, "Arial", 0).ok);
    EXPECT_FALSE(renderText("x", 70000, 10, CCImage::kAlignCenter).ok);
}
