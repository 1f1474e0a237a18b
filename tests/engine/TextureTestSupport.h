#pragma once
// Fixtures shared by the image, texture, PVR, cache and atlas tests: files
// generated on the fly, and a GL fixture that gives each test a fresh
// context and fresh engine caches.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLContext.h"

namespace velmora::test {

using Bytes = std::vector<unsigned char>;

// A file in the scratch folder (path only; nothing is created).
std::string scratchFile(const std::string& name);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// Encoded images. format: "PNG", "JPEG", "BMP", "TIFF".
Bytes encodeImage(const QImage& image, const char* format, int quality = 100);
// Lossless WebP of RGBA pixels.
Bytes encodeWebP(const Bytes& rgba, int width, int height);
// The first `keep` bytes.
Bytes truncated(const Bytes& bytes, size_t keep);

// PVR containers around raw level data.
Bytes pvrV2(uint32_t width, uint32_t height, uint32_t formatCode, uint32_t alphaMask,
            const Bytes& data, uint32_t declaredLength);
Bytes pvrV3(uint32_t width, uint32_t height, const unsigned char pixelFormat[8], uint32_t flags,
            uint32_t mipmaps, const Bytes& metadata, const Bytes& data);
void writeGzipFile(const std::string& path, const Bytes& bytes);
void writeCCZFile(const std::string& path, const Bytes& bytes);

// The GUI application needed for text rendering; an off-screen one when
// there is no display.
void ensureGuiApplication();

// A fresh GL context per test, with the engine's GL caches reset before and
// purged after, since their objects belong to one context.
class TextureGLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // RGBA bytes of a texture level, rows top first as uploaded.
    static Bytes textureLevel(unsigned int name, int level, int* width = nullptr,
                              int* height = nullptr);

    std::unique_ptr<GLContext> m_gl;
};

}  // namespace velmora::test
