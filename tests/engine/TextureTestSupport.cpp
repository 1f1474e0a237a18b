/*
 * Supplies the texture tests with input files and a GL fixture. The builders return whole files as
 * byte vectors, with header fields that can deliberately disagree with the data, and the writers
 * put them into the scratch directory. The fixture creates a fresh GL context for each test and,
 * before dropping it, purges the shared caches whose objects live in it.
 */
#include "TextureTestSupport.h"

#include <QBuffer>
#include <QImageWriter>

#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ScratchHome.h"
#include "WidgetFixture.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTextureCache.h"

namespace velmora::test {

std::string scratchFile(const std::string& name)
{
    return scratchDir() + "/" + name;
}

// Replaces any earlier content. A failed assertion returns from this function only, so the calling
// test carries on and fails again later.
void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take every byte as it is, whitespace included. A file that cannot be
    // opened gives an empty result.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    // The buffer must be open before the writer uses it; the encoded bytes collect in the array it
    // wraps.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return Bytes(encoded.begin(), encoded.end());
}

Bytes encodeWebP(const Bytes& rgba, int width, int height)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    // A failed encode returns size 0 and leaves the pointer null, giving an empty vector. The
    // library allocated the output, so it must be freed with the library's own function.
    Bytes bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

Bytes truncated(const Bytes& bytes, size_t keep)
{
    // Keeping more than there is returns the whole input instead of reading past its end.
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes.size())));
}

namespace {

// Overwrites four existing bytes, low byte first: 52 becomes 34 00 00 00 in hex. The vector must
// already reach offset + 4.
void putLE32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// The declared length is written as given and never checked against the data, so tests can build
// files that claim too much.
Bytes pvrV2(uint32_t width, uint32_t height, uint32_t formatCode, uint32_t alphaMask,
            const Bytes& data, uint32_t declaredLength)
{
    Bytes file(52, 0);
    putLE32(file, 0, 52);
    // Height comes before width in both header versions, the reverse of the parameter order.
    putLE32(file, 4, height);
    putLE32(file, 8, width);
    putLE32(file, 16, formatCode);
    putLE32(file, 20, declaredLength);
    putLE32(file, 40, alphaMask);
    std::memcpy(file.data() + 44, "PVR!", 4);
    putLE32(file, 48, 1);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The header is 52 bytes here too, but metadata may follow it, so pixels start at 52 plus the
// metadata's size.
Bytes pvrV3(uint32_t width, uint32_t height, const unsigned char pixelFormat[8], uint32_t flags,
            uint32_t mipmaps, const Bytes& metadata, const Bytes& data)
{
    Bytes file(52, 0);
    file[0] = 'P';
    file[1] = 'V';
    file[2] = 'R';
    file[3] = 3;
    putLE32(file, 4, flags);
    std::memcpy(file.data() + 8, pixelFormat, 8);
    putLE32(file, 24, height);
    putLE32(file, 28, width);
    putLE32(file, 32, 1);
    putLE32(file, 36, 1);
    putLE32(file, 40, 1);
    putLE32(file, 44, mipmaps);
    putLE32(file, 48, static_cast<uint32_t>(metadata.size()));
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

void writeGzipFile(const std::string& path, const Bytes& bytes)
{
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // gzwrite reports the uncompressed bytes it took, so a full write equals the input size.
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    // Closing flushes the remaining data and the gzip trailer; until then the file is incomplete.
    gzclose(file);
}

void writeCCZFile(const std::string& path, const Bytes& bytes)
{
    // Room for the worst case; compress then stores the real size in the same variable, and the
    // vector is cut to it.
    uLongf compressedSize = compressBound(bytes.size());
    Bytes compressed(compressedSize);
    ASSERT_EQ(compress(compressed.data(), &compressedSize, bytes.data(), bytes.size()), Z_OK);
    compressed.resize(compressedSize);
    // "CCZ!", compression 0 (zlib), version 2, reserved, length; big-endian.
    Bytes file = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // The uncompressed length completes a 16-byte header: 68 bytes are written as 00 00 00 44 in
    // hex.
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(length >> shift));
    file.insert(file.end(), compressed.begin(), compressed.end());
    writeFile(path, file);
}

void ensureGuiApplication()
{
    guiApplication();
}

void TextureGLTest::SetUp()
{
    m_gl = std::make_unique<GLContext>(64, 64);
    ASSERT_TRUE(m_gl->valid());
    // The state cache may still remember bindings from an earlier context, and would then skip
    // calls that the new one needs.
    cocos2d::ccGLInvalidateStateCache();
}

void TextureGLTest::TearDown()
{
    // Both purges delete GL objects, so they must come before the context is reset.
    cocos2d::CCTextureCache::purgeSharedTextureCache();
    cocos2d::CCShaderCache::purgeSharedShaderCache();
    cocos2d::ccGLInvalidateStateCache();
    m_gl.reset();
}

Bytes TextureGLTest::textureLevel(unsigned int name, int level, int* width, int* height)
{
    // Binding through the state cache keeps it in step with GL. The texture stays bound
    // afterwards.
    cocos2d::ccGLBindTexture2D(name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (width) *width = w;
    if (height) *height = h;
    Bytes pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A level that does not exist reports 0 x 0, so the result is empty and no read is made.
    // Otherwise pixels come back as RGBA whatever the stored format, so a 2 x 2 level gives 16
    // bytes.
    if (!pixels.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace velmora::test
