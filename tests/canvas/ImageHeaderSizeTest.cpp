// The header rule: only the formats read are taken, by their signatures;
// the sizes agree with what the decoder makes of real files; damaged
// headers, and headers declaring far more pixels than their data could
// fill, are turned away without reading past the data.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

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

// The stream is a temporary, destroyed at the end of its statement, so the bytes are flushed and
// the file closed before the path is returned. Zero bytes inside the string are written too, since
// its length counts.
std::string writeBytes(const std::string& name, const std::string& bytes)
{
    const std::string path = scratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Stream buffer iterators copy raw bytes; formatted reading with >> would skip those that look
// like white space.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ImageHeaderResult headerOf(const std::string& bytes, int* w, int* h)
{
    return ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), w, h);
}

// The format serves as Qt's format name, the file's extension and the test's name. A quality of -1
// leaves the choice to Qt.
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
    // Width and height differ, so a reader that swaps them is caught. 37 pixels of 3 bytes make
    // 111 bytes, no multiple of 4, so a BMP with such rows has padding as well.
    QImage image(37, 23, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const std::string path = scratchPath(std::string("written.") + GetParam().format);
    ASSERT_TRUE(image.save(QString::fromStdString(path), GetParam().format, GetParam().quality));

    int w = 0;
    int h = 0;
    ASSERT_EQ(ReadImageFileHeaderSize(path.c_str(), &w, &h), IMAGE_HEADER_SIZE);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);

    // The buffer holds the whole picture at 4 bytes a pixel, 37 * 23 * 4 = 3404 bytes. Passing a
    // buffer instead of a null pointer turns the size query into a decode, and dw and dh must
    // describe that buffer.
    std::vector<unsigned char> pixels(37 * 23 * 4);
    int dw = 37;
    int dh = 23;
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &dw, &dh, pixels.data(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenImage,
                         ::testing::Values(Written{"png", -1}, Written{"jpg", 90}, Written{"bmp", -1},
                                           Written{"tiff", -1}, Written{"webp", 50}, Written{"webp", 100}),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             // Test names in a suite must be unique. WebP comes twice, so quality
                             // 100 gets a suffix: "webp" and "webpLossless".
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
        // QImage decodes the whole file, which gives a size that does not depend on the header
        // reader.
        const QImage decoded(QString::fromStdString(path));
        EXPECT_EQ(w, decoded.width()) << name;
        EXPECT_EQ(h, decoded.height()) << name;
    }
}

// The size query stops at the header: a photo whose pixels were cut off
// half way still tells its size, while decoding it fails. Cut to its
// header, its data could not fill the picture: the query refuses it too.
TEST(ImageHeaderSize, SizeQueryReadsOnlyTheHeader)
{
    // Half of the file keeps the header and a good part of the compressed data, enough for the
    // size to be believed but not for a full decode.
    const std::string whole = readBytes(velmora::test::sourceResource("photos/chelsea.png"));
    const std::string path = writeBytes("cut.png", whole.substr(0, whole.size() / 2));
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &w, &h, nullptr, 1), 0);
    EXPECT_EQ(w, 451);
    EXPECT_EQ(h, 300);
    std::vector<unsigned char> pixels(451 * 300 * 4);
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &w, &h, pixels.data(), 1), -1);

    // A PNG's signature and IHDR chunk take 8 + 25 = 33 bytes, which leaves 31 bytes of the 64 for
    // whatever follows, against 451 x 300 pixels.
    const std::string header = writeBytes("header.png", whole.substr(0, 64));
    // A refused query must not write its outputs, so the -1 set here has to survive the call.
    w = -1;
    EXPECT_EQ(GetImageInfo(header.c_str(), false, &w, &h, nullptr, 1), -1);
    EXPECT_EQ(w, -1);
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
    // The decode asks for a small 16 x 16 result, so its refusal comes from the file's header and
    // not from the size requested by the caller.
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
    // The frame's width and height are each the bytes 0x2C 0x2C, and 0x2C2C = 11308. At 4 bytes a
    // pixel that is 11308 * 11308 * 4 bytes, about 488 MB of 1024 * 1024 bytes.
    const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0,         // screen 0 x 0
                                   0, 0, 0, 0xFF, 0xFF, 0xFF,                                   // two colours
                                   0x2C, 0, 0, 0, 0, 0x2C, 0x2C, 0x2C, 0x2C, 0,                 // frame 11308 x 11308
                                   0x02, 0x03, 0x44, 0x01, 0x00, 0x00, 0x3B};                   // codes, end
    static_assert(sizeof bytes == 36, "the reported file's size");
    // The length is passed explicitly because the zero bytes in the array would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The process's resident size now and at its peak, in KB. The peak is its
// memory's own (a process started by exec does not inherit its parent's).
long statusKB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        // The colon is part of the match, so a field whose name merely begins with the one asked
        // for is passed over. atol then skips the blanks before the number and stops at the unit.
        // A field that is not found gives 0.
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

// Every way in to the decoders refuses it at once. Run in a process of its
// own, whose peak resident size tells what the refusals cost.
void refuseTinyGifEverywhere(const std::string& bytes, const std::string& path)
{
    // Taken before any decoder runs, so that the later peak minus this value bounds what the five
    // attempts added.
    const long before = statusKB("VmRSS");
    int refused = 0;
    CCImage* image = new CCImage();
    // Each refusal adds 1, as a bool converts to 0 or 1. The three CCImage entries share one
    // object, so a failed load must also leave it fit for the next attempt.
    refused += !image->initWithImageData(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    refused += !image->initWithImageFile(path.c_str());
    refused += !image->initWithImageFileThreadSafe(path.c_str());
    image->release();
    int w = 0;
    int h = 0;
    // == binds tighter than +=, so the comparison's result is what gets added.
    refused += GetImageInfo(path.c_str(), false, &w, &h, nullptr, 1) == -1;
    std::vector<unsigned char> pixels(16 * 16 * 4);
    w = 16;
    h = 16;
    refused += GetImageInfo(path.c_str(), false, &w, &h, pixels.data(), 1) == -1;
    const long grewMB = (statusKB("VmHWM") - before) / 1024;
    // The parent matches its expected text against the child's stderr, so this line is part of the
    // check and its wording must stay in step with the EXPECT_EXIT below.
    std::fprintf(stderr, "%d of 5 entries refused; the peak grew by %ld MB\n", refused, grewMB);
    // Exit code 0 needs all five refusals and a growth below 200 MB. Filling the frame's picture
    // once would take about 488 MB and so fail the test even if the call reported an error
    // afterwards.
    std::exit(refused == 5 && grewMB < 200 ? 0 : 1);
}

TEST(ImageHeaderSize, TinyGifOfAHugeFrameIsRefusedByEveryDecoder)
{
    // In this style the child starts the test program afresh and runs this test up to the
    // EXPECT_EXIT. It therefore has its own peak memory, untouched by earlier tests, and writes
    // the GIF again itself. GoogleTest restores the flag after the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string bytes = tinyGifOfAHugeFrame();
    const std::string path = writeBytes("huge-frame.gif", bytes);
    EXPECT_EXIT(refuseTinyGifEverywhere(bytes, path), ::testing::ExitedWithCode(0), "5 of 5 entries refused");
}

// Low byte first: 640 is 0x0280 and gives 80 02. The braces build the string from a list of
// characters, so a zero byte is kept and does not end it.
std::string le16(int v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(uint32_t v)
{
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

// High byte first, as PNG and JPEG store their numbers: 600 is 0x0258 and gives 02 58.
std::string be16(int v)
{
    return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

std::string be32(uint32_t v)
{
    return be16(static_cast<int>(v >> 16)) + be16(static_cast<int>(v & 0xFFFF));
}

// A chunk with a checksum of zeros (the rule does not read it).
std::string pngChunk(const std::string& type, const std::string& data)
{
    // The length field counts the data alone. Type, length and checksum add 12 bytes to a chunk,
    // which matter when a case cuts a chunk at a chosen byte: 8 + 233 ends right after the data of
    // idat(233).
    return be32(static_cast<uint32_t>(data.size())) + type + data + std::string(4, '\0');
}

// The signature and header of a PNG, without data.
std::string pngHeader(uint32_t w, uint32_t h, int depth = 8, int colourType = 6)
{
    // IHDR holds 13 bytes: width, height, depth, colour type, then compression, filter and
    // interlace methods, all zero here. With signature and chunk overhead the result is 33 bytes
    // long.
    const std::string ihdr = be32(w) + be32(h) + static_cast<char>(depth) + static_cast<char>(colourType) +
                             std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

std::string idat(size_t bytes)
{
    // The filler is no deflate stream. That is enough here because the header rule weighs the
    // amount of data and does not inflate it.
    return pngChunk("IDAT", std::string(bytes, '\x55'));
}

std::string pngEnd()
{
    return pngChunk("IEND", "");
}

// An 8-bit RGBA PNG with the least data its picture can inflate from
// (1032-fold, deflate's best).
std::string png(uint32_t w, uint32_t h)
{
    // The cast comes first so that the product is computed in 64 bits. Adding 1031 rounds the
    // division up: 300 x 200 gives 240000 bytes, 240000 / 1032 = 232.6, so 233 bytes of data are
    // needed and the case with 232 is refused. At 16 bits a sample the same picture needs 466, and
    // at one grey bit 8.
    const uint64_t pixelBytes = static_cast<uint64_t>(w) * h * 4;
    return pngHeader(w, h) + idat(static_cast<size_t>((pixelBytes + 1031) / 1032)) + pngEnd();
}

// The bytes, grown with zeros to the given length.
std::string padTo(std::string bytes, size_t length)
{
    // resize also cuts a string that is already longer, so the length must not be below that of
    // the header passed in. Cases use it to set the length of the whole file, header included.
    bytes.resize(length, '\0');
    return bytes;
}

std::string jpeg(const std::string& segments)
{
    // FF D8 opens a JPEG; the caller supplies the segments after it, in the order the reader will
    // meet them.
    return std::string("\xFF\xD8", 2) + segments;
}

std::string jpegFrame(int w, int h, char marker = '\xC0')
{
    // Height is stored before width. The marker names the coding: C0 is baseline, C2 progressive,
    // C9 arithmetic. The coding matters to the bound: at 20000 x 20000 and 48 bytes the arithmetic
    // case is accepted and the C0 case refused. For 800 x 600 the limit lies at 480000 / 512 =
    // 937.5, so 938 bytes pass and 937 do not.
    return std::string("\xFF", 1) + marker + be16(17) + "\x08" + be16(h) + be16(w) + std::string(12, '\0');
}

std::string gif(int w, int h)
{
    // Three zero bytes follow the screen size, the first being the flags that would announce a
    // colour table. The 13 bytes are enough for a 4096 x 4096 screen to be accepted, while 8000 x
    // 8000 needs a file of 17292.
    return std::string("GIF89a") + le16(w) + le16(h) + std::string(3, '\0');
}

std::string webpLossy(int w, int h)
{
    // Three bytes of frame tag precede the start code 9D 01 2A. Width and height use the low 14
    // bits of their fields and the top two are a scale, so 0x4000 | 320 must read as 320. The
    // bound for 16000 x 16000 is met at 256000000 / 16384 = 15625 bytes.
    return std::string("RIFF") + le32(30) + "WEBPVP8 " + le32(10) + std::string("\0\0\0\x9D\x01\x2A", 6) +
           le16(w) + le16(h);
}

std::string webpLossless(int w, int h)
{
    // After the 0x2F signature, width - 1 and height - 1 are packed into 14 bits each: 100 x 50
    // becomes 99 | 49 << 14 = 802915. Sizes up to 16384 fit.
    return std::string("RIFF") + le32(30) + "WEBPVP8L" + le32(10) + "\x2F" +
           le32(static_cast<uint32_t>(w - 1) | (static_cast<uint32_t>(h - 1) << 14)) + std::string(5, '\0');
}

// An extended WebP canvas; image, when given, is the fourcc of the chunk after it.
std::string webpExtended(uint32_t w, uint32_t h, const std::string& image = "")
{
    // The canvas stores width - 1 and height - 1 in three bytes each, low byte first, hence the
    // first three bytes of le32.
    const auto le24 = [](uint32_t v) { return le32(v).substr(0, 3); };
    std::string bytes = std::string("RIFF") + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') + le24(w - 1) +
                        le24(h - 1);
    // The chunk after the canvas decides how its size is judged: at 16000 x 16000 and the same
    // length, "VP8 " is refused and "VP8L" accepted.
    if (!image.empty())
        bytes += image + le32(10) + std::string(10, '\0');
    return bytes;
}

// A BMP with an info header of headerSize bytes and `pixels` bytes of data.
std::string bmp(uint32_t headerSize, int32_t w, int32_t h, int bits, uint32_t compression, size_t pixels)
{
    // Pixel data starts after the 14-byte file header and the info header. Rows are padded to 4
    // bytes, so 12 pixels of 24 bits take 36 bytes and 7 rows need 252; one byte less is refused.
    // A negative height means rows stored top-down and reads as its absolute value. For run-length
    // data, 8000 x 8000 passes from (64000000 - 4096 * 4096) / 128 = 368928 bytes.
    const uint32_t offset = 14 + headerSize;
    std::string info = le32(headerSize) + le32(static_cast<uint32_t>(w)) + le32(static_cast<uint32_t>(h)) + le16(1) +
                       le16(bits) + le32(compression);
    // The fields written above take 20 bytes; the rest of the header becomes zeros. A headerSize
    // below 20 would cut fields off.
    info.resize(headerSize, '\0');
    return std::string("BM") + le32(offset + static_cast<uint32_t>(pixels)) + le32(0) + le32(offset) + info +
           std::string(pixels, '\x55');
}

std::string bmpCore(int w, int h, int bits, size_t pixels)
{
    // The core header is 12 bytes long and stores its sizes in 16 bits, so the pixels begin at 14
    // + 12 = 26. Three pixels of 24 bits make 9 bytes, padded to 12 a row.
    return std::string("BM") + le32(26 + static_cast<uint32_t>(pixels)) + le32(0) + le32(26) + le32(12) + le16(w) +
           le16(h) + le16(1) + le16(bits) + std::string(pixels, '\x55');
}

std::string tiff(const std::string& entries, int count, uint32_t ifd = 8)
{
    // The directory follows the 8-byte header unless ifd says otherwise. Count is separate from
    // the entries, so a case can announce 5000 and supply one.
    return std::string("II*\0", 4) + le32(ifd) + le16(count) + entries;
}

std::string tiffEntry(int tag, int type, uint32_t value)
{
    // An entry has 12 bytes, with a single value stored in place. In little-endian order a 16-bit
    // value (type 3) lies in the first two bytes of the field, so the same layout serves types 3
    // and 4.
    return le16(tag) + le16(type) + le32(1) + le32(value);
}

std::string bigTiff(const std::string& entries, int count)
{
    // BigTIFF widens offsets and counts to 64 bits, written here as a low and a high half. Its
    // header is 16 bytes long, which is where the directory starts.
    return std::string("II+\0", 4) + le16(8) + le16(0) + le32(16) + le32(0) + le32(count) + le32(0) + entries;
}

std::string bigTiffEntry(int tag, int type, uint32_t value)
{
    return le16(tag) + le16(type) + le32(1) + le32(0) + le32(value) + le32(0);
}

// A TIFF of width x height with the given bits per sample and compression.
std::string tiffOf(int w, int h, int bits, int compression)
{
    // Tags 256 to 259 are width, height, bits per sample and compression. Uncompressed (1), 21 x
    // 34 at 8 bits needs 714 bytes; with deflate (8), 2100 x 3400 needs 7140000 / 1032, rounded up
    // to 6919. Cases compare these with the length of the whole file.
    return tiff(tiffEntry(256, 3, w) + tiffEntry(257, 3, h) + tiffEntry(258, 3, bits) + tiffEntry(259, 3, compression),
                4);
}

// The name becomes part of the file's name and is the test's name, so it must be unique and made
// of letters and digits. Width and height are compared just for IMAGE_HEADER_SIZE; refused cases
// fill them with 0.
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

// From the bytes, from the file, and from the file opened (read where it
// is: its offset stays), each case comes out the same.
TEST_P(HeaderBytes, GiveTheSizeOrTurnAway)
{
    const std::string path = writeBytes(std::string("case-") + GetParam().name, GetParam().bytes);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An offset other than 0 shows two things: the reader has to find the header at the file's
    // start regardless, and it must leave the offset as it was, which is checked after the loop.
    ASSERT_EQ(lseek(fd, 3, SEEK_SET), 3);
    for (const char* source : {"bytes", "file", "open file"})
    {
        SCOPED_TRACE(source);
        int w = -1;
        int h = -1;
        // The first letter of the source selects the entry point: b for bytes in memory, f for a
        // path, anything else for the open descriptor.
        const ImageHeaderResult result = source[0] == 'b'   ? headerOf(GetParam().bytes, &w, &h)
                                         : source[0] == 'f' ? ReadImageFileHeaderSize(path.c_str(), &w, &h)
                                                            : ReadOpenImageFileHeaderSize(fd, &w, &h);
        EXPECT_EQ(result, GetParam().result);
        if (GetParam().result == IMAGE_HEADER_SIZE)
        {
            EXPECT_EQ(w, GetParam().width);
            EXPECT_EQ(h, GetParam().height);
        }
        else
        {
            // Both outputs keep their starting value on a refusal, so a caller's size is not
            // overwritten by numbers from a rejected header.
            EXPECT_EQ(w, -1);
            EXPECT_EQ(h, -1);
        }
    }
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 3);
    close(fd);
}

// An APP0 segment to be skipped on the way to the frame. Its length of 16 includes the two length
// bytes, hence 14 bytes of filler.
const std::string kApp0 = std::string("\xFF\xE0", 2) + be16(16) + std::string(14, 'x');

// Each format's bound is met exactly by one case and missed by another
// where it is measured.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBytes,
    ::testing::Values(
        HeaderCase{"Png", png(300, 200), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngShortOfItsPicture", pngHeader(300, 200) + idat(232) + pngEnd(), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngDataInChunksAfterOthers",
                   pngHeader(300, 200) + pngChunk("tEXt", std::string(100000, 't')) + idat(100) +
                       pngChunk("tIME", std::string(7, '\0')) + idat(133) + pngEnd(),
                   IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngPaddedWithOtherChunks",
                   pngHeader(300, 200) + pngChunk("tEXt", std::string(100000, 't')) + idat(10) + pngEnd(),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngEndsBeforeItsData", pngHeader(300, 200) + pngEnd() + idat(233), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngLastChunkCutAfterItsData", pngHeader(300, 200) + idat(233).substr(0, 8 + 233),
                   IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngLastChunkCutInItsData", pngHeader(300, 200) + idat(233).substr(0, 8 + 232),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngSixteenBitsTakeTwice", pngHeader(300, 200, 16, 6) + idat(465) + pngEnd(),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngSixteenBits", pngHeader(300, 200, 16, 6) + idat(466) + pngEnd(), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngOneBitGrey", pngHeader(300, 200, 1, 0) + idat(8) + pngEnd(), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"PngPaletteOfSixteenBits", pngHeader(300, 200, 16, 3) + idat(1000) + pngEnd(),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngTooWide", pngHeader(70000, 2), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngZeroHigh", pngHeader(5, 0), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngOverTheAllocationLimit", pngHeader(40000, 30000), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"PngCutShort", pngHeader(5, 5).substr(0, 20), IMAGE_HEADER_INVALID, 0, 0},
        // Line ends rewritten in transfer: the signature's own check for it.
        HeaderCase{"PngSignatureDamagedInTransfer", std::string("\x89PNG\n\x1a\n", 7) + png(300, 200).substr(8),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"MngOverAPngsChunks", std::string("\x8AMNG\r\n\x1a\n", 8) + png(300, 200).substr(8),
                   IMAGE_HEADER_UNKNOWN, 0, 0},
        HeaderCase{"Gif", gif(640, 480), IMAGE_HEADER_SIZE, 640, 480},
        HeaderCase{"GifScreenOfBackgroundColour", gif(4096, 4096), IMAGE_HEADER_SIZE, 4096, 4096},
        HeaderCase{"GifScreenItsDataCanFill", padTo(gif(8000, 8000), 17292), IMAGE_HEADER_SIZE, 8000, 8000},
        HeaderCase{"GifScreenFarBeyondItsData", padTo(gif(8000, 8000), 17291), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"GifWithoutScreenSize", std::string("GIF87a") + le16(0) + le16(0), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"GifWithoutScreenWidth", gif(0, 480), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpInfoHeaderTopDown", bmp(40, 12, -7, 24, 0, 36 * 7), IMAGE_HEADER_SIZE, 12, 7},
        HeaderCase{"BmpCoreHeader", bmpCore(3, 4, 24, 12 * 4), IMAGE_HEADER_SIZE, 3, 4},
        HeaderCase{"BmpRunLengthMayLeavePixelsUnset", bmp(40, 300, 200, 8, 1, 10), IMAGE_HEADER_SIZE, 300, 200},
        HeaderCase{"BmpRunLengthItsDataCanFill", bmp(40, 8000, 8000, 8, 1, 368928), IMAGE_HEADER_SIZE, 8000, 8000},
        HeaderCase{"BmpRunLengthFarBeyondItsData", bmp(40, 8000, 8000, 8, 1, 368927), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpPixelsCutOff", bmp(40, 12, 7, 24, 0, 36 * 7 - 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpUnknownHeaderSize", bmp(41, 12, 7, 24, 0, 36 * 7), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"BmpUnknownDepth", bmp(40, 12, 7, 7, 0, 36 * 7), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegAfterOtherSegmentsAndFill",
                   padTo(jpeg(kApp0 + std::string("\xFF\xFF", 2) + jpegFrame(800, 600)), 938), IMAGE_HEADER_SIZE,
                   800, 600},
        HeaderCase{"JpegShortOfItsPicture", padTo(jpeg(kApp0 + jpegFrame(800, 600)), 937), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"JpegStrayBytesBeforeAMarker", jpeg(kApp0 + "\x01\x02" + jpegFrame(64, 48)), IMAGE_HEADER_SIZE,
                   64, 48},
        HeaderCase{"JpegProgressive", jpeg(jpegFrame(11, 9, '\xC2')), IMAGE_HEADER_SIZE, 11, 9},
        HeaderCase{"JpegArithmetic", padTo(jpeg(jpegFrame(20000, 20000, '\xC9')), 48), IMAGE_HEADER_SIZE, 20000,
                   20000},
        HeaderCase{"JpegHuffmanOfTheSameLength", padTo(jpeg(jpegFrame(20000, 20000)), 48), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"JpegHeightFromLater", jpeg(jpegFrame(10, 0)), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegSegmentPastTheEnd", jpeg(std::string("\xFF\xE1", 2) + be16(60000)), IMAGE_HEADER_INVALID,
                   0, 0},
        HeaderCase{"JpegShortSegmentLength", jpeg(std::string("\xFF\xE1", 2) + be16(1) + jpegFrame(3, 3)),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegScanBeforeFrame", jpeg(std::string("\xFF\xDA", 2) + be16(2)), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"JpegOnlyFill", jpeg(std::string(5000, '\xFF')), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"WebpLossy", webpLossy(0x4000 | 320, 240), IMAGE_HEADER_SIZE, 320, 240},
        HeaderCase{"WebpLossyItsDataCanFill", padTo(webpLossy(16000, 16000), 15625), IMAGE_HEADER_SIZE, 16000,
                   16000},
        HeaderCase{"WebpLossyFarBeyondItsData", padTo(webpLossy(16000, 16000), 15624), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"WebpLossless", webpLossless(100, 50), IMAGE_HEADER_SIZE, 100, 50},
        HeaderCase{"WebpLosslessOfOneColourCodesInNoBits", webpLossless(16000, 16000), IMAGE_HEADER_SIZE, 16000,
                   16000},
        HeaderCase{"WebpExtended", webpExtended(10000, 8), IMAGE_HEADER_SIZE, 10000, 8},
        HeaderCase{"WebpExtendedLossyFarBeyondItsData", webpExtended(16000, 16000, "VP8 "), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"WebpExtendedLossless", webpExtended(16000, 16000, "VP8L"), IMAGE_HEADER_SIZE, 16000, 16000},
        HeaderCase{"WebpUnknownChunk", std::string("RIFF") + le32(30) + "WEBPABCD" + std::string(12, '\0'),
                   IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffShortAndLong", padTo(tiff(tiffEntry(256, 3, 21) + tiffEntry(257, 4, 34), 2), 90),
                   IMAGE_HEADER_SIZE, 21, 34},
        HeaderCase{"TiffUncompressed", padTo(tiffOf(21, 34, 8, 1), 714), IMAGE_HEADER_SIZE, 21, 34},
        HeaderCase{"TiffUncompressedShortOfItsSamples", padTo(tiffOf(21, 34, 8, 1), 713), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffDeflate", padTo(tiffOf(2100, 3400, 8, 8), 6919), IMAGE_HEADER_SIZE, 2100, 3400},
        HeaderCase{"TiffDeflateShortOfItsSamples", padTo(tiffOf(2100, 3400, 8, 8), 6918), IMAGE_HEADER_INVALID, 0,
                   0},
        HeaderCase{"TiffBigEndian",
                   std::string("MM\0*", 4) + be32(8) + be16(2) + be16(257) + be16(3) + be32(1) + be16(5) +
                       be16(0) + be16(256) + be16(3) + be32(1) + be16(6) + be16(0),
                   IMAGE_HEADER_SIZE, 6, 5},
        HeaderCase{"BigTiff", padTo(bigTiff(bigTiffEntry(256, 3, 21) + bigTiffEntry(257, 4, 34), 2), 90),
                   IMAGE_HEADER_SIZE, 21, 34},
        HeaderCase{"TiffDirectoryPastTheEnd", tiff("", 0, 0x7FFFFFF0u), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffEntriesPastTheEnd", tiff(tiffEntry(256, 3, 21), 5000), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffWithoutHeight", tiff(tiffEntry(256, 3, 21), 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"TiffRationalWidth", tiff(tiffEntry(256, 5, 21), 1), IMAGE_HEADER_INVALID, 0, 0},
        HeaderCase{"OtherFormat", std::string("P6\n2 2\n255\n"), IMAGE_HEADER_UNKNOWN, 0, 0},
        HeaderCase{"Empty", std::string(), IMAGE_HEADER_UNKNOWN, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The signature alone tells the format, refused or not; other formats the
// platform has readers for are none of them.
TEST(ImageHeaderSize, SignaturesTellTheFormat)
{
    // Both kinds of refusal appear: a pngHeader without data is invalid yet still a PNG, while a
    // TGA or MNG has no format at all.
    const struct
    {
        std::string bytes;
        ImageFileFormat format;
        const char* name;
    } cases[] = {
        {png(30, 20), IMAGE_FILE_PNG, "png"},
        {pngHeader(30, 20), IMAGE_FILE_PNG, "png"},
        {std::string("\x89PNG\n\x1a\n", 7) + png(30, 20).substr(8), IMAGE_FILE_PNG, "png"},
        {padTo(jpeg(jpegFrame(30, 20)), 100), IMAGE_FILE_JPEG, "jpeg"},
        {gif(30, 20), IMAGE_FILE_GIF, "gif"},
        {bmp(40, 3, 2, 24, 0, 24), IMAGE_FILE_BMP, "bmp"},
        {webpLossless(30, 20), IMAGE_FILE_WEBP, "webp"},
        {tiff(tiffEntry(256, 3, 3), 1), IMAGE_FILE_TIFF, "tiff"},
        {std::string("MM\0+", 4) + be16(8) + be16(0), IMAGE_FILE_TIFF, "tiff"},
        {std::string("\x8AMNG\r\n\x1a\n", 8) + png(30, 20).substr(8), IMAGE_FILE_NONE, ""},
        {std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x1e\0\x14\0\x18\0", 18), IMAGE_FILE_NONE, ""},  // TGA
        {std::string("icns") + be32(8), IMAGE_FILE_NONE, ""},
        {std::string("P6\n2 2\n255\n"), IMAGE_FILE_NONE, ""},
    };
    for (const auto& c : cases)
    {
        // Starting from a real format makes sure that IMAGE_FILE_NONE was written by the call and
        // not just left over.
        ImageFileFormat format = IMAGE_FILE_PNG;
        int w = 0;
        int h = 0;
        const ImageHeaderResult result = headerOf(c.bytes, &w, &h);
        ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &w, &h, &format);
        EXPECT_EQ(format, c.format) << c.bytes.substr(0, 4);
        EXPECT_STREQ(ImageFileFormatName(format), c.name);
        // Ties the two answers together: the result is IMAGE_HEADER_UNKNOWN exactly when no format
        // is recognised. A known signature with a bad header gives IMAGE_HEADER_INVALID instead.
        EXPECT_EQ(result == IMAGE_HEADER_UNKNOWN, c.format == IMAGE_FILE_NONE) << c.bytes.substr(0, 4);
    }
}

// A pipe has no length to hold the data against: refused.
TEST(ImageHeaderSize, APipeIsRefused)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string bytes = png(30, 20);
    // The PNG has 33 + 15 + 12 = 60 bytes, little enough for the pipe to take without a reader, so
    // the write does not block.
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    int w = -1;
    int h = -1;
    ImageFileFormat format = IMAGE_FILE_PNG;
    // The writing end is still open here, so a reader that waited for the end of the data would
    // hang. The format comes back as none although the bytes carry a PNG signature.
    EXPECT_EQ(ReadOpenImageFileHeaderSize(ends[0], &w, &h, &format), IMAGE_HEADER_INVALID);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(format, IMAGE_FILE_NONE);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
