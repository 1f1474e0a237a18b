#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

namespace velmora::test {

// A Mesa OpenGL context that needs no display: EGL on the surfaceless
// platform, compatibility profile, drawing into an off-screen framebuffer.
class GLContext {
public:
    GLContext(int width = 256, int height = 256);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool valid() const { return m_valid; }
    void makeCurrent();
    GLuint framebuffer() const { return m_fbo; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // RGBA bytes of the framebuffer, bottom row first (GL order).
    std::vector<uint8_t> readPixels() const;
    // RGBA of one pixel in GL coordinates (origin bottom-left).
    uint32_t pixel(int x, int y) const;

private:
    void* m_display = nullptr;
    void* m_context = nullptr;
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width;
    int m_height;
    bool m_valid = false;
};

// Packs RGBA bytes as 0xRRGGBBAA for readable comparisons.
constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

}  // namespace velmora::test
