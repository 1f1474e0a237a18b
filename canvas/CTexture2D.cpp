/*
 * Creates, fills and draws one GL texture, and guards the caller's blend state with a small scope
 * object. The constructors all go through CreateTexture, which allocates storage and takes a share
 * of the default opacity filter; UpdateData then uploads pixels. SetImageFilter picks the program
 * that DrawAt and DrawInRect use by way of DrawStrip, whereas Draw goes to the screen with a stock
 * cocos2d program and its own blending. An empty texture keeps the name 0, which turns the upload
 * and the quad draws into no-ops. Binding goes through the cocos2d state cache so that the cache
 * and GL agree.
 */
#include "CTexture2D.h"

#include <cstdio>
#include <vector>

#include "CCDirector.h"
#include "CImageFilter.h"
#include "FileImageUtils.h"
#include "TextStylePrograms.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

PremultipliedBlend::PremultipliedBlend()
{
    // The state is asked from GL itself, because the cocos2d cache holds neither the enable flag
    // nor separate alpha factors.
    m_bEnabled = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_nSourceRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_nDestRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_nSourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &m_nDestAlpha);
}

void PremultipliedBlend::Set(bool blend)
{
    if (blend)
    {
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The cache does not track the enable flag: blending may have been
        // turned off behind a cached (ONE, ONE_MINUS_SRC_ALPHA).
        glEnable(GL_BLEND);
    }
    else
    {
        glDisable(GL_BLEND);
    }
}

PremultipliedBlend::~PremultipliedBlend()
{
    const GLenum source = static_cast<GLenum>(m_nSourceRGB);
    const GLenum dest = static_cast<GLenum>(m_nDestRGB);
    // The cached call comes first so that the cache records the caller's colour pair; the direct
    // GL calls after it then put right what the cache cannot express.
    ccGLBlendFunc(source, dest);
    // (ONE, ZERO) makes the cache switch blending off without setting the
    // factors, and the cache knows no separate alpha factors: put all four
    // back so an enabled caller gets its own function.
    glBlendFuncSeparate(source, dest, static_cast<GLenum>(m_nSourceAlpha), static_cast<GLenum>(m_nDestAlpha));
    if (m_bEnabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

CTexture2D::CTexture2D(int w, int h)
    : m_uName(0), m_nWidth(0), m_nHeight(0), m_pProgram(nullptr), m_pDefaultFilter(nullptr)
{
    CreateTexture(w, h);
}

CTexture2D::CTexture2D(unsigned char* data, int w, int h)
    : m_uName(0), m_nWidth(0), m_nHeight(0), m_pProgram(nullptr), m_pDefaultFilter(nullptr)
{
    CreateTexture(w, h);
    // Null data is refused here, which leaves a texture of the right size with undefined pixels.
    UpdateData(data, w, h);
}

CTexture2D::CTexture2D(char* path, bool fromResource)
    : m_uName(0), m_nWidth(0), m_nHeight(0), m_pProgram(nullptr), m_pDefaultFilter(nullptr)
{
    int w = 0;
    int h = 0;
    std::vector<unsigned char> pixels;
    // The image is read in two passes: this call, without a buffer, only asks for the size, and
    // the second fills a buffer made to fit. A failure in either ends in the empty-texture branch.
    if (path && GetImageInfo(path, fromResource, &w, &h, nullptr, 1) == 0 && w > 0 && h > 0)
    {
        // The cast makes the product size_t from the start; 30000 x 30000 x 4 is 3,600,000,000,
        // too much for an int. A 100 x 50 image takes 20,000 bytes.
        pixels.resize(static_cast<size_t>(w) * h * 4);
        if (GetImageInfo(path, fromResource, &w, &h, pixels.data(), 1) != 0)
            pixels.clear();
    }
    if (pixels.empty())
    {
        // An unreadable image gives an empty texture rather than garbage.
        printf("CTexture2D: cannot read image %s\n", path ? path : "(null)");
        CreateTexture(0, 0);
        return;
    }
    CreateTexture(w, h);
    UpdateData(pixels.data(), w, h);
}

CTexture2D::~CTexture2D()
{
    // The cached delete also forgets the binding, so a later texture that gets the same name is
    // not mistaken for one already bound.
    if (m_uName)
        ccGLDeleteTexture(m_uName);
}

void CTexture2D::CreateTexture(int w, int h)
{
    // RGBA rows are a multiple of 4 bytes at any width, so this alignment never implies padding.
    // It is set again here because the value is global GL state that other code may change.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (m_uName)
    {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    if (w > 0 && h > 0)
    {
        glGenTextures(1, &m_uName);
        ccGLBindTexture2D(m_uName);
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete; linear needs only this one level. Clamping to the edge is what OpenGL ES 2
        // demands of sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    m_nWidth = w;
    m_nHeight = h;
    // Also gives the current canvas its text-style programs when missing.
    InitMyProgram();
    // The share must be in place before the next line, where the null filter falls back to it.
    m_pDefaultFilter = AcquireSharedOpacityFilter();
    SetImageFilter(nullptr, 1.0f);
}

int CTexture2D::UpdateData(unsigned char* data, int w, int h)
{
    // A larger rectangle would make GL refuse the upload silently.
    if (!data || !m_uName || w <= 0 || h <= 0 || w > m_nWidth || h > m_nHeight)
        return -1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ccGLBindTexture2D(m_uName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
    return 0;
}

void CTexture2D::SetImageFilter(CImageFilter* filter, float alpha)
{
    if (!filter)
        filter = m_pDefaultFilter.get();
    if (!filter || !filter->IsValid())
    {
        // Without a program nothing is drawn through this texture.
        m_pProgram = nullptr;
        return;
    }
    VARIABLE_VALUE value;
    value.fValue = alpha;
    // Alpha goes into the filter's parameter 0 and is not kept in this object. The default filter
    // is shared between textures, so set the opacity again before a draw that depends on it.
    filter->SetValue(0, value);
    m_pProgram = filter->GetProgram();
}

// Draws one quad as a strip of two triangles, with the corners in the order bottom left, bottom
// right, top left, top right. Both arrays hold four x, y pairs in that order.
void CTexture2D::DrawStrip(const float* vertices, const float* coordinates)
{
    if (!m_pProgram || !m_uName)
        return;
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    // The program must be in use before its uniforms are set, since GL writes uniforms to the
    // current program.
    m_pProgram->use();
    m_pProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    // The pointers refer to the caller's memory, which is read at glDrawArrays, so the arrays need
    // to live only until this method returns. It relies on no vertex buffer being bound.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

void CTexture2D::DrawAt(int x, int y)
{
    const float left = static_cast<float>(x);
    const float bottom = static_cast<float>(y);
    const float right = static_cast<float>(x + m_nWidth);
    const float top = static_cast<float>(y + m_nHeight);
    const float vertices[] = {left, bottom, right, bottom, left, top, right, top};
    // Texture t = 0 is the first row uploaded and lands on the lower edge, which is why images are
    // loaded bottom row first.
    const float coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
    DrawStrip(vertices, coordinates);
}

void CTexture2D::DrawInRect(float x, float y, float w, float h, float /*areaWidth*/, float areaHeight,
                            float s, float t)
{
    // The rectangle counts y downwards; the frame buffer counts it upwards.
    const float bottom = areaHeight - y - h;
    const float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    const float coordinates[] = {0, 0, s, 0, 0, t, s, t};
    DrawStrip(vertices, coordinates);
}

void CTexture2D::DrawInRect(STV_RECT rect, float areaWidth, float areaHeight)
{
    DrawInRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
               static_cast<float>(rect.height), areaWidth, areaHeight, 1.0f, 1.0f);
}

void CTexture2D::Draw(float x, float y, float w, float h, float s0, float s1, float t0, float t1)
{
    // This program is independent of m_pProgram, so the current filter and its opacity have no
    // effect here.
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    if (!program || !m_uName)
        return;
    const float bottom = CCDirector::sharedDirector()->getVisibleSize().height - y - h;
    const float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    // The caller counts t from the top and the texture from the bottom: the top quarter, t0 = 0
    // and t1 = 0.25, becomes 0.75 to 1.
    const float coordinates[] = {s0, 1 - t1, s1, 1 - t1, s0, 1 - t0, s1, 1 - t0};

    // Made after the early return and destroyed after the draw, so the caller's blending comes
    // back when the method ends.
    PremultipliedBlend blend;
    blend.Set(true);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    program->use();
    program->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

CCPoint CTexture2D::ScreenViewToCanvasView(int w, int h)
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // The halves of w and h are integer divisions: a visible width of 1024 and w = 801 give 512 -
    // 400 = 112.
    return CCPoint(visible.width * 0.5f - static_cast<float>(w / 2),
                   visible.height * 0.5f - static_cast<float>(h / 2));
}

void CTexture2D::DrawTransformController(lkpoint* points, int selected)
{
    if (!points)
        return;
    const ccColor4F green = {0.0f, 1.0f, 0.0f, 0.8f};
    const ccColor4F white = {1.0f, 1.0f, 1.0f, 0.8f};
    CCPoint corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = CCPoint(points[k].x, points[k].y);

    // This colour stays current for the frame, the handle outlines and the circle; the solid
    // squares are given their own.
    ccDrawColor4F(1.0f, 0.5f, 0.0f, 0.8f);
    ccDrawPoly(corners, 4, true);

    // Each handle is a 10 x 10 square around its centre, filled first so that the outline stays on
    // top.
    const auto handle = [](const CCPoint& centre, bool chosen, const ccColor4F& on, const ccColor4F& off) {
        const CCPoint low(centre.x - 5, centre.y - 5);
        const CCPoint high(centre.x + 5, centre.y + 5);
        ccDrawSolidRect(low, high, chosen ? on : off);
        ccDrawRect(low, high);
    };
    for (int k = 0; k < 4; ++k)
    {
        const CCPoint& a = corners[k];
        // The modulo closes the frame: for k = 3 the edge runs from corner 3 back to corner 0, and
        // its middle is handle 7. A selected of 3 lights the middle of edge 1 to 2, and -1 matches
        // no handle.
        const CCPoint& b = corners[(k + 1) % 4];
        handle(a, selected == 2 * k, green, white);
        handle(CCPoint((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), selected == 2 * k + 1, green, white);
    }
    // A full turn in 50 segments, without a line to the centre.
    ccDrawCircle(CCPoint(points[4].x, points[4].y), 8.0f, 6.283185f, 50, false);
}
