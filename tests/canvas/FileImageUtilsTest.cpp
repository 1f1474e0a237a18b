// Image decoding, resource lookup, file copying and UTF-8 conversion of the
// canvas's file utilities.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FileImageUtils.h"
#include "ScratchHome.h"
#include "TestPng.h"

namespace {

using canvastest::writePng;

// Writes the bytes unchanged into the scratch folder and returns the full path. The stream is a
// temporary, so it is flushed and closed before the function returns and the code under test sees
// the whole file.
std::string writeText(const std::string& name, const std::string& text)
{
    const std::string path = velmora::test::scratchDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Gives an empty string for a file that cannot be opened, so only a comparison with non-empty text
// proves that the file exists.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Packs the bytes with red on top and alpha lowest, so opaque red is 0xFF0000FF whatever the
// machine's byte order. Here y counts rows as they lie in the buffer, not from the top of the
// picture, and width must be the buffer's own row length.
uint32_t pixelAt(const std::vector<uint8_t>& buffer, int width, int x, int y)
{
    const uint8_t* p = &buffer[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// 4 x 2 picture in 2 x 1 blocks: top-left block red, top-right green,
// bottom-left blue, bottom-right white; one top-right pixel transparent and
// one bottom-left pixel half-transparent red.
class ImageFixture : public ::testing::Test
{
protected:
    // The pixels are written with straight alpha, top row first; the expected values below are
    // premultiplied.
    void SetUp() override
    {
        const uint8_t pixels[] = {
            255, 0, 0, 255,  255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 0, 0,
            0, 0, 255, 255,  255, 0, 0, 128,  255, 255, 255, 255,  255, 255, 255, 255,
        };
        path = writePng("blocks.png", 4, 2, std::vector<uint8_t>(pixels, pixels + sizeof(pixels)));
    }
    std::string path;
};

TEST_F(ImageFixture, SizeQueryAndFailuresLeaveOutputsAlone)
{
    int width = 0;
    int height = 0;
    // Without a buffer the call only reports the size, so width and height are pure outputs here;
    // with a buffer they are also the requested size.
    EXPECT_EQ(GetImageInfo(path.c_str(), false, &width, &height, nullptr, 1), 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);

    // Starts with a genuine PNG signature, so the failure has to come from decoding what follows
    // it.
    const std::string corrupt = writeText("corrupt.png", "\x89PNG\r\n\x1a\nnot really");
    for (const std::string& bad : {corrupt, velmora::test::scratchDir() + "/missing.png",
                                   velmora::test::scratchDir()})
    {
        // Set again for each path, to values no picture can have, so that any write by a failing
        // call shows.
        width = -7;
        height = -9;
        EXPECT_EQ(GetImageInfo(bad.c_str(), false, &width, &height, nullptr, 1), -1) << bad;
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -9);
    }
}

TEST_F(ImageFixture, DecodeIsPremultipliedWithEitherRowOrder)
{
    // The non-zero fill keeps an unwritten pixel from passing as the transparent one expected
    // below.
    std::vector<uint8_t> buffer(4 * 2 * 4, 0xCD);
    int width = 4;
    int height = 2;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &width, &height, buffer.data(), 1), 0);
    // Positive height: bottom row first.
    EXPECT_EQ(pixelAt(buffer, 4, 0, 0), 0x0000FFFFu);
    EXPECT_EQ(pixelAt(buffer, 4, 1, 0), 0x80000080u);  // half-transparent red, premultiplied
    EXPECT_EQ(pixelAt(buffer, 4, 3, 1), 0x00000000u);  // transparent
    EXPECT_EQ(pixelAt(buffer, 4, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(height, 2);

    // A negative height asks for the top row first. The call hands it back positive, so the sign
    // must be set again before every such decode.
    height = -2;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &width, &height, buffer.data(), 1), 0);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixelAt(buffer, 4, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(buffer, 4, 2, 0), 0x00FF00FFu);
    EXPECT_EQ(pixelAt(buffer, 4, 3, 1), 0xFFFFFFFFu);
}

TEST_F(ImageFixture, DecodeScalesToTheAskedSize)
{
    // Half width: each output pixel averages its 2 x 1 block.
    std::vector<uint8_t> half(2 * 2 * 4, 0xCD);
    int width = 2;
    int height = -2;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &width, &height, half.data(), 1), 0);
    EXPECT_EQ(pixelAt(half, 2, 0, 0), 0xFF0000FFu);
    // Opaque green averaged with a transparent pixel gives half of 255, rounded to 0x80, in both
    // green and alpha. Averaging straight colours and premultiplying afterwards would leave green
    // near 0x40.
    EXPECT_EQ(pixelAt(half, 2, 1, 0), 0x00800080u);

    // Double size keeps the corners' colours.
    std::vector<uint8_t> twice(8 * 4 * 4, 0xCD);
    width = 8;
    height = -4;
    ASSERT_EQ(GetImageInfo(path.c_str(), false, &width, &height, twice.data(), 1), 0);
    EXPECT_EQ(pixelAt(twice, 8, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(twice, 8, 7, 3), 0xFFFFFFFFu);
    for (size_t i = 0; i < twice.size(); i += 4)
    {
        // A premultiplied colour can never exceed its alpha, which also holds for the blended
        // pixels whose exact values depend on the scaling filter.
        for (int c = 0; c < 3; ++c) ASSERT_LE(twice[i + c], twice[i + 3]) << "not premultiplied at " << i;
    }

    // Sizes that are not positive fail.
    for (auto size : {std::pair<int, int>{0, 2}, {4, 0}, {-4, 2}})
    {
        // The buffer is valid, so the size alone causes the failure. Only height may be negative,
        // as its sign chooses the row order; a negative width is refused.
        width = size.first;
        height = size.second;
        EXPECT_EQ(GetImageInfo(path.c_str(), false, &width, &height, half.data(), 1), -1);
    }
}

TEST(FileImageUtilsTest, ResourcesAreFoundByNameAndExtension)
{
    const std::string photo = getFullPathForResource("photos/chelsea.png");
    // Two failed lookups would compare equal as empty strings, so the path must be non-empty
    // first.
    ASSERT_FALSE(photo.empty());
    EXPECT_EQ(photo, getFullPathForResource("photos/chelsea", "png"));
    int width = 0;
    int height = 0;
    // Passing true has the name looked up as a resource instead of being used as a path.
    EXPECT_EQ(GetImageInfo("photos/chelsea.png", true, &width, &height, nullptr, 1), 0);
    EXPECT_EQ(width, 451);
    EXPECT_EQ(height, 300);

    // The split is at the last dot.
    EXPECT_TRUE(getFullPathForResource("photos/chelsea.x.png").empty());
    // No extension, no such file, an empty name and a lone dot all end in an empty path.
    for (const char* name : {"photos/chelsea", "missing.png", "", "."})
    {
        EXPECT_TRUE(getFullPathForResource(name).empty()) << name;
    }
    // Longer than the 255 bytes that common file systems allow for one name.
    EXPECT_TRUE(getFullPathForResource((std::string(300, 'a') + ".png").c_str()).empty());
    EXPECT_EQ(GetImageInfo("missing.png", true, &width, &height, nullptr, 1), -1);
}

TEST(FileImageUtilsTest, CopyReplacesAndNeverLosesTheDestination)
{
    const std::string source = writeText("source.txt", "new content");
    const std::string destination = writeText("destination.txt", "old content");
    EXPECT_EQ(CopyFile(source.c_str(), destination.c_str()), 0);
    EXPECT_EQ(readText(destination), "new content");
    EXPECT_EQ(readText(source), "new content");

    // A file copied onto itself survives.
    EXPECT_EQ(CopyFile(source.c_str(), source.c_str()), 0);
    // The return value alone would not show a destination truncated before it was read as the
    // source.
    EXPECT_EQ(readText(source), "new content");

    // A failed copy reports -1 and keeps what was there.
    const std::string missing = velmora::test::scratchDir() + "/missing.txt";
    EXPECT_EQ(CopyFile(missing.c_str(), destination.c_str()), -1);
    EXPECT_EQ(readText(destination), "new content");
    // The parent folders do not exist, and the copy reports failure instead of making them.
    const std::string unwritable = velmora::test::scratchDir() + "/no/such/folder/file.txt";
    EXPECT_EQ(CopyFile(source.c_str(), unwritable.c_str()), -1);

    EXPECT_EQ(getContentOfFile(destination.c_str()), "new content");
    // A missing file reads as empty text, the same result as for an empty file.
    EXPECT_EQ(getContentOfFile(missing.c_str()), "");

    RemoveFile(destination.c_str());
    EXPECT_EQ(getContentOfFile(destination.c_str()), "");
    RemoveFile(destination.c_str());  // already gone: ignored
}

TEST(FileImageUtilsTest, Utf8BecomesOneWideCharacterPerCodePoint)
{
    // The expected strings need a wchar_t of 32 bits, since 0x1F600 does not fit in 16. As an
    // example, C3 A9 gives 3 * 64 + 0x29 = 0xE9. The truncated and the overlong sequence each
    // become a single U+FFFD, not one per byte.
    const struct {
        const char* utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"abc", L"abc"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::wstring{0xE9, 0x20AC, 0x1F600}},
        // Malformed input: stray continuation, truncated sequence, overlong form.
        {"a\x80z", std::wstring{L'a', 0xFFFD, L'z'}},
        {"\xE2\x82", std::wstring{0xFFFD}},
        {"\xC0\xAF", std::wstring{0xFFFD}},
    };
    for (const auto& c : cases) EXPECT_EQ(UTF8toWchar(c.utf8), c.wide) << c.utf8;
    // A null pointer counts as empty text.
    EXPECT_EQ(UTF8toWchar(static_cast<const char*>(nullptr)), L"");
}

}  // namespace
