// Image sizes read from the file header: the sizes agree with what the
// decoder makes of real files, and damaged headers are turned away without
// reading past the data.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FileImageUtils.h"
#include "ScratchHome.h"
#include "platform/CCImage.h"
#include "platform/CCImageHeaderSize.h"

using namespace cocos2d;

namespace {

std::string scratchPath(const std::string& name)
{
    return velmora::test::scratchDir() + "/" + name;
}

std::string writeBytes(const std::string& name, const std::string& bytes)
{
    const std::string path = scratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ImageHeaderResult headerOf(const std::string& bytes, int* w, int* h)
{
    return ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), w, h);
}

struct Written
{
    const char* format;
    int quality;
};

class WrittenImage : public ::testing::TestWithParam<Written>
{
};

// Files written by Qt's encoders: the header's size is the decoder's size.
TEST_P(WrittenImage, HeaderSizeIsTheDecodedSize)
{
    QImage image(37, 23, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const std::string path = scratchPath(std::string("written.") + GetParam().format);
    ASSERT_TRUE(image.save(QString::fromStdString(path), GetParam().format, GetParam().quality));

    int w = 0;
    int h = 0;
    ASSERT_EQ(ReadImageFileHeaderSize(path.c_str(), &w, &h), IMAGE_HEADER_SIZE);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);

    std::vector<unsigned char> pixels(37 * 23 * 4);
    int dw = 37;
    int dh = 23;
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &dw, &dh, pixels.data(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenImage,
                         ::testing::Values(Written{"png", -1}, Written{"jpg", 90}, Written{"bmp", -1},
                                           Written{"tiff", -1}, Written{"webp", 50}, Written{"webp", 100}),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             return std::string(info.param.format) +
                                    (info.param.quality == 100 ? "Lossless" : "");
                         });

TEST(ImageHeaderSize, RealPhotosAgreeWithTheDecoder)
{
    for (const char* name : {"photos/astronaut.png", "photos/chelsea.png", "photos/coffee.png"})
    {
        const std::string path = velmora::test::sourceResource(name);
        int w = 0;
        int h = 0;
        ASSERT_EQ(ReadImageFileHeaderSize(path.c_str(), &w, &h), IMAGE_HEADER_SIZE) << name;
        const QImage decoded(QString::fromStdString(path));
        EXPECT_EQ(w, decoded.width()) << name;
        EXPECT_EQ(h, decoded.height()) << name;
    }
}

// The size query stops at the header: a photo whose pixels were cut off
// still tells its size, while decoding it fails.
TEST(ImageHeaderSize, SizeQueryReadsOnlyTheHeader)
{
    const std::string whole = readBytes(velmora::test::sourceResource("photos/chelsea.png"));
    const std::string path = writeBytes("cut.png", whole.substr(0, 64));
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &w, &h, nullptr, 1), 0);
    EXPECT_EQ(w, 451);
    EXPECT_EQ(h, 300);
    std::vector<unsigned char> pixels(451 * 300 * 4);
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &w, &h, pixels.data(), 1), -1);
}

// Found by fuzzing: 60 bytes that a decoder took for a 17990 x 2304 bitmap
// and spent seconds filling with garbage. The damaged header is refused
// before any decoding, by the size query and the decode alike.
TEST(ImageHeaderSize, DamagedBitmapIsRefusedBeforeDecoding)
{
    const unsigned char reproducer[] = {
        0x42, 0x4d, 0x76, 0x0a, 0x00, 0x10, 0xff, 0x14, 0x00, 0x00, 0x00, 0xff, 0xff, 0x61, 0xc4, 0x00,
        0x4a, 0x2f, 0x46, 0x46, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0x64, 0x64, 0x00, 0x00, 0x01, 0x41,
        0x00, 0x4d, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x50, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x0a, 0x00, 0x10, 0xff, 0xff, 0x74};
    const std::string path =
        writeBytes("damaged.bmp", std::string(reinterpret_cast<const char*>(reproducer), sizeof reproducer));
    int w = -1;
    int h = -1;
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &w, &h, nullptr, 1), -1);
    EXPECT_EQ(w, -1);
    std::vector<unsigned char> pixels(16 * 16 * 4);
    w = 16;
    h = 16;
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &w, &h, pixels.data(), 1), -1);
}

// A GIF whose screen is 0 x 0 with one frame that claims 11308 x 11308
// pixels, 36 bytes in all: the decoder would size its picture from the
// frame, half a gigabyte filled for seconds.
std::string tinyGifOfAHugeFrame()
{
    const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0,         // screen 0 x 0
                                   0, 0, 0, 0xFF, 0xFF, 0xFF,                                   // two colours
                                   0x2C, 0, 0, 0, 0, 0x2C, 0x2C, 0x2C, 0x2C, 0,                 // frame 11308 x 11308
                                   0x02, 0x03, 0x44, 0x01, 0x00, 0x00, 0x3B};                   // codes, end
    static_assert(sizeof bytes == 36, "the reported file's size");
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The process's resident size now and at its peak, in KB. The peak is its
// memory's own (a process started by exec does not inherit its parent's).
long statusKB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

// Every way in to the decoders refuses it at once. Run in a process of its
// own, whose peak resident size tells what the refusals cost.
void refuseTinyGifEverywhere(const std::string& bytes, const std::string& path)
{
    const long before = statusKB("VmRSS");
    int refused = 0;
    CCImage* image = new CCImage();
    refused += !image->initWithImageData(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    refused += !image->initWithImageFile(path.c_str());
    refused += !image->initWithImageFileThreadSafe(path.c_str());
    image->release();
    int w = 0;
    int h = 0;
    refused += GetImageInfo(path.c_str(), false, &w, &h, nullptr, 1) == -1;
    std::vector<unsigned char> pixels(16 * 16 * 4);
    w = 16;
    h = 16;
    refused += GetImageInfo(path.c_str(), false, &w, &h, pixels.data(), 1) == -1;
    const long grewMB = (statusKB("VmHWM") - before) / 1024;
    std::fprintf(stderr, "%d of 5 entries refused; the peak grew by %ld MB\n", refused, grewMB);
    std::exit(refused == 5 && grewMB < 200 ? 0 : 1);
}

TEST(ImageHeaderSize, TinyGifOfAHugeFrameIsRefusedByEveryDecoder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string bytes = tinyGifOfAHugeFrame();
    const std::string path = writeBytes("huge-frame.gif", bytes);
    EXPECT_EXIT(refuseTinyGifEverywhere(bytes, path), ::testing::ExitedWithCode(0), "5 of 5 entries refused");
}

std::string le16(int v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(uint32_t v)
{
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

std::string be16(int v)
{
    return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

std::string be32(uint32_t v)
{
    return be16(static_cast<int>(v >> 16)) + be16(static_cast<int>(v & 0xFFFF));
}

std::string png(uint32_t w, uint32_t h)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string(5, '\0');
}

std::string jpeg(const std::string& segments)
{
    return std::string("\xFF\xD8", 2) + segments;
}

std::string jpegFrame(int w, int h)
{
    return std::string("\xFF\xC0", 2) + be16(17) + "\x08" + be16(h) + be16(w) + std::string(12, '\0');
}

// A BMP with an info header of headerSize bytes and `pixels` bytes of data.
std::string bmp(uint32_t headerSize, int32_t w, int32_t h, int bits, uint32_t compression, size_t pixels)
{
    const uint32_t offset = 14 + headerSize;
    std::string info = le32(headerSize) + le32(static_cast<uint32_t>(w)) + le32(static_cast<uint32_t>(h)) + le16(1) +
                       le16(bits) + le32(compression);
    info.resize(headerSize, '\0');
    return std::string("BM") + le32(offset + static_cast<uint32_t>(pixels)) + le32(0) + le32(offset) + info +
           std::string(pixels, '\x55');
}

std::string bmpCore(int w, int h, int bits, size_t pixels)
{
    return std::string("BM") + le32(26 + static_cast<uint32_t>(pixels)) + le32(0) + le32(26) + le32(12) + le16(w) +
           le16(h) + le16(1) + le16(bits) + std::string(pixels, '\x55');
}

std::string tiff(const std::string& entries, int count, uint32_t ifd = 8)
{
    return std::string("II*\0", 4) + le32(ifd) + le16(count) + entries;
}

std::string tiffEntry(int tag, int type, uint32_t value)
{
    return le16(tag) + le16(type) + le32(1) + le32(value);
}

struct HeaderCase
{
    const char* name;
    std::string bytes;
    ImageHeaderResult result;
    int width;
    int height;
};

class HeaderBytes : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(HeaderBytes, GiveTheSizeOrTurnAway)
{
    int w = -1;
    int h = -1;
    EXPECT_EQ(headerOf(GetParam().bytes, &w, &h), GetParam().result);
    if (GetParam().result == IMAGE_HEADER_SIZE)
    {
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
    }
    else
    {
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }
}

const std::string kApp0 = std::string("\xFF\xE0", 2) + be16(16) + std::string(14, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBytes,
    ::testing::Values(
        HeaderCase{"Png", png(300, 200), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngTooWide", png(70000, 2), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngZeroHigh", png(5, 0), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngOverTheAllocationLimit", png(40000, 30000), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngCutShort", png(5, 5).substr(0, 20), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"Gif", std::string("GIF89a") + le16(640) + le16(480) + std::string(3, '\0'), IMAGE_HEADER_SIZE, 640, 480},
        HeaderCase{"GifWithoutScreenSize", std::string("GIF87a") + le16(0) + le16(0), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"GifWithoutScreenWidth", std::string("GIF89a") + le16(0) + le16(480) + std::string(3, '\0'),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpInfoHeaderTopDown", bmp(40, 12, -7, 24, 0, 36 * 7), IMAGE_HEADER_SIZE, 12, 7},
        HeaderCase{"BmpCoreHeader", bmpCore(3, 4, 24, 12 * 4), IMAGE_HEADER_SIZE, 3, 4},
        HeaderCase{"BmpRunLengthIsNotMeasured", bmp(40, 300, 200, 8, 1, 10), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"BmpPixelsCutOff", bmp(40, 12, 7, 24, 0, 36 * 7 - 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpUnknownHeaderSize", bmp(41, 12, 7, 24, 0, 36 * 7), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpUnknownDepth", bmp(40, 12, 7, 7, 0, 36 * 7), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegAfterOtherSegmentsAndFill",
                   jpeg(kApp0 + std::string("\xFF\xFF", 2) + jpegFrame(800, 600)), IMAGE_HEADER_SIZE, 800, 600},
        HeaderCase{"JpegStrayBytesBeforeAMarker", jpeg(kApp0 + "\x01\x02" + jpegFrame(64, 48)), IMAGE_HEADER_SIZE,
                   64, 48},
        HeaderCase{"JpegProgressive",
                   jpeg(std::string("\xFF\xC2", 2) + be16(17) + "\x08" + be16(9) + be16(11) + std::string(12, '\0')),
                   IMAGE_HEADER_SIZE, 11, 9},
        HeaderCase{"JpegHeightFromLater", jpeg(jpegFrame(10, 0)), IMAGE_HEADER_UNKNOWN, 0, 0},
        HeaderCase{"JpegSegmentPastTheEnd", jpeg(std::string("\xFF\xE1", 2) + be16(60000)), IMAGE_HEADER_INVALID,
                   0, 0},
        HeaderCase{"JpegShortSegmentLength", jpeg(std::string("\xFF\xE1", 2) + be16(1) + jpegFrame(3, 3)),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegScanBeforeFrame", jpeg(std::string("\xFF\xDA", 2) + be16(2)), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegOnlyFill", jpeg(std::string(5000, '\xFF')), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"WebpLossy",
                   std::string("RIFF") + le32(30) + "WEBPVP8 " + le32(10) + std::string("\0\0\0\x9D\x01\x2A", 6) +
                       le16(0x4000 | 320) + le16(240),
                   IMAGE_HEADER_SIZE, 320, 240},
        HeaderCase{"WebpLossless",
                   std::string("RIFF") + le32(30) + "WEBPVP8L" + le32(10) + "\x2F" +
                       le32((99u) | (49u << 14)) + std::string(5, '\0'),
                   IMAGE_HEADER_SIZE, 100, 50},
        HeaderCase{"WebpExtended",
                   std::string("RIFF") + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') +
                       std::string("\x0F\x27\x00\x07\x00\x00", 6) + std::string(2, '\0'),
                   IMAGE_HEADER_SIZE, 10000, 8},
        HeaderCase{"WebpUnknownChunk", std::string("RIFF") + le32(30) + "WEBPABCD" + std::string(12, '\0'),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffShortAndLong", tiff(tiffEntry(256, 3, 21) + tiffEntry(257, 4, 34), 2), IMAGE_HEADER_SIZE,
                   21, 34},
        HeaderCase{"TiffBigEndian",
                   std::string("MM\0*", 4) + be32(8) + be16(2) + be16(257) + be16(3) + be32(1) + be16(5) +
                       be16(0) + be16(256) + be16(3) + be32(1) + be16(6) + be16(0),
                   IMAGE_HEADER_SIZE, 6, 5},
        HeaderCase{"TiffDirectoryPastTheEnd", tiff("", 0, 0x7FFFFFF0u), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffEntriesPastTheEnd", tiff(tiffEntry(256, 3, 21), 5000), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffWithoutHeight", tiff(tiffEntry(256, 3, 21), 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffRationalWidth", tiff(tiffEntry(256, 5, 21), 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"OtherFormat", std::string("P6\n2 2\n255\n"), IMAGE_HEADER_UNKNOWN, 0, 0},
        HeaderCase{"Empty", std::string(), IMAGE_HEADER_UNKNOWN, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
