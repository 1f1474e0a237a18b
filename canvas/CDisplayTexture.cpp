/*
 * Keeps an off-screen picture in an engine render texture and moves pixels into it, between
 * pictures, onto the screen and back to memory. Drawing into the picture happens between begin and
 * end of the render texture, with a PremultipliedBlend living inside that span so the earlier
 * blending is back before the frame buffer is released. The filter set by SetImageFilter is kept
 * as the render texture's program and is read later, when another picture composes this one.
 * Callers count y downwards while the frame buffer counts upwards, so quads are flipped here
 * before they reach GL. IsValid and GetTextureName are the gates that turn a picture without frame
 * buffer into a no-op or -1.
 */
#include "CDisplayTexture.h"

#include <cstdio>

#include "CCDirector.h"
#include "CImageFilter.h"
#include "CLKContextInfo.h"
#include "CTexture2D.h"
#include "TextStylePrograms.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;

namespace {

// Doubles from 2 until n is reached: 1000 gives 1024, 1024 stays 1024, and zero or a negative n
// gives 2. The cap at 1 << 30 keeps the shift from overflowing int, so a larger n gets 1 << 30,
// which is below it.
int PowerOfTwoAtLeast(int n)
{
    int p = 2;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Vertices and coordinates are four x, y pairs in strip order: bottom left, bottom right, top
// left, top right. GL reads both arrays from client memory at glDrawArrays, so they must stay
// alive until then and no array buffer may be bound. The caller sets the blending and the target.
void DrawQuad(CCGLProgram* program, GLuint texture, const float* vertices, const float* coordinates)
{
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    program->use();
    // Uniforms go to the program in use, so this has to follow use(); it hands over the matrix
    // that begin() or the screen has set up.
    program->setUniformsForBuiltins();
    ccGLBindTexture2D(texture);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

// Moves the four corners in place. Callers run it after their flip, so the transform works on
// y-upward pixels, not on the top-left coordinates they were given.
void ApplyTransform(float* vertices, const LKAffineTransform* transform)
{
    if (!transform)
        return;
    for (int i = 0; i < 4; ++i)
    {
        lkpoint p = {vertices[2 * i], vertices[2 * i + 1]};
        p = LKPointApplyAffineTransform(p, *transform);
        vertices[2 * i] = p.x;
        vertices[2 * i + 1] = p.y;
    }
}

}  // namespace

CDisplayTexture::CDisplayTexture(int w, int h)
    : m_nValidWidth(w), m_nValidHeight(h), m_pRenderTexture(nullptr), m_pDefaultFilter(nullptr)
{
    m_pRenderTexture = new CCRenderTexture();
    // A size of zero or less skips the initialisation. The object still exists after a failure,
    // with a render texture that has no frame buffer, so callers find out through IsValid.
    if (w <= 0 || h <= 0 || !m_pRenderTexture->initWithWidthAndHeight(w, h, kCCTexture2DPixelFormat_RGBA8888, 0))
        printf("CDisplayTexture: no frame buffer for %d x %d\n", w, h);
    else
        m_pRenderTexture->clear(0, 0, 0, 0);
    // Also gives the current canvas its text-style programs when missing.
    InitMyProgram();
    m_pDefaultFilter = AcquireSharedOpacityFilter();
    // Null selects the default filter, so it must have been acquired by now; a new picture is then
    // composed at full opacity.
    SetImageFilter(nullptr, 1.0f);
}

// Drops the reference that new gave the constructor. The default filter is a shared pointer and
// lets go of its share by itself.
CDisplayTexture::~CDisplayTexture()
{
    if (m_pRenderTexture)
        m_pRenderTexture->release();
}

CDisplayTexture* CDisplayTexture::GetTempFBOTexture()
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    // Shared per canvas: without one there is nobody to own it.
    if (!registry->GetCurrentContext())
    {
        printf("CDisplayTexture: no canvas is current, so there is no scratch picture\n");
        return nullptr;
    }
    CDisplayTexture* temp =
        static_cast<CDisplayTexture*>(registry->GetObject(GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE));
    if (!temp)
    {
        temp = new CDisplayTexture(4096, 4096);
        // From here the registry holds the picture as a void pointer with FreeDisplay as its
        // deleter, so callers borrow it and must not delete it. Later calls on the same canvas get
        // this object back, with whatever was last drawn in it.
        OBJECT_INFO_SAVE info;
        info.nID = GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE;
        info.pObject = temp;
        info.pfnRelease = FreeDisplay;
        registry->Save(info);
    }
    return temp;
}

void CDisplayTexture::FreeDisplay(void* display)
{
    delete static_cast<CDisplayTexture*>(display);
}

int CDisplayTexture::GetWidth() const
{
    return PowerOfTwoAtLeast(m_nValidWidth);
}

int CDisplayTexture::GetHeight() const
{
    return PowerOfTwoAtLeast(m_nValidHeight);
}

bool CDisplayTexture::IsValid() const
{
    // Frame buffer 0 is the default one, not a picture of ours, so it counts as a failure.
    return m_pRenderTexture && m_pRenderTexture->getFramebuffer() != 0;
}

CCGLProgram* CDisplayTexture::GetProgram() const
{
    return m_pRenderTexture ? m_pRenderTexture->getShaderProgram() : nullptr;
}

unsigned int CDisplayTexture::GetTextureName() const
{
    // Callers take 0 as "nothing to draw", which lets them use the sprite and its texture
    // afterwards without checking again.
    if (!IsValid() || !m_pRenderTexture->getSprite() || !m_pRenderTexture->getSprite()->getTexture())
        return 0;
    return m_pRenderTexture->getSprite()->getTexture()->getName();
}

void CDisplayTexture::SetImageFilter(CImageFilter* filter, float alpha)
{
    if (!filter)
        filter = m_pDefaultFilter.get();
    // The default stands in for a null filter, not for an invalid one. With an invalid filter the
    // program becomes null, and composing this picture into another then returns -1.
    if (!filter || !filter->IsValid())
    {
        // Composing through no program would draw nothing useful.
        m_pRenderTexture->setShaderProgram(nullptr);
        return;
    }
    VARIABLE_VALUE value;
    value.fValue = alpha;
    filter->SetValue(0, value);
    m_pRenderTexture->setShaderProgram(filter->GetProgram());
}

void CDisplayTexture::ClearFBO(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    if (!IsValid())
        return;
    m_pRenderTexture->clear(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

int CDisplayTexture::UpdateTextureToFBOInRect(CTexture2D* source, float x, float y, float w, float h, float s,
                                              float t, bool blend)
{
    // Nothing can be drawn without our frame buffer: say so.
    if (!source || !IsValid())
        return -1;
    m_pRenderTexture->begin();
    {
        // The inner block ends the blend's life before end() is called, so the old blending is
        // restored while this frame buffer is still bound.
        PremultipliedBlend saved;
        saved.Set(blend);
        source->DrawInRect(x, y, w, h, static_cast<float>(m_nValidWidth), static_cast<float>(m_nValidHeight), s,
                           t);
    }
    m_pRenderTexture->end();
    return 0;
}

int CDisplayTexture::UpdateTextureToFBOInRect(CDisplayTexture* source, float x, float y, float w, float h,
                                              float s, float t, bool /*blend*/, LKAffineTransform* transform)
{
    if (!source || source == this)
        return -1;
    // The program comes from the source, so its own filter and opacity apply and those of this
    // picture play no part.
    CCGLProgram* program = source->GetProgram();
    const GLuint texture = source->GetTextureName();
    if (!IsValid() || !program || !texture)
        return -1;

    // In a picture 100 high, y = 10 and h = 20 give bottom = 70, so the quad covers rows 70 to 90
    // counted from below. Both pictures store their rows bottom-up, so t runs from 0 at the bottom
    // edge without a flip.
    const float bottom = m_nValidHeight - y - h;
    float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    const float coordinates[] = {0, 0, s, 0, 0, t, s, t};
    ApplyTransform(vertices, transform);

    m_pRenderTexture->begin();
    {
        PremultipliedBlend saved;
        saved.Set(true);
        DrawQuad(program, texture, vertices, coordinates);
    }
    m_pRenderTexture->end();
    return 0;
}

void CDisplayTexture::Draw(float x, float y, float w, float h, float s0, float s1, float t0, float t1,
                           LKAffineTransform* transform)
{
    // The screen draw uses the engine's plain texture program, so a filter set with SetImageFilter
    // has no effect here.
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    const GLuint texture = GetTextureName();
    if (!program || !texture)
        return;
    const float bottom = CCDirector::sharedDirector()->getVisibleSize().height - y - h;
    float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    // The part is given from the top, while texture rows start at the bottom, hence 1 - t. With t0
    // = 0 and t1 = 0.25 the quad samples 0.75 to 1, the top quarter of the picture.
    const float coordinates[] = {s0, 1 - t1, s1, 1 - t1, s0, 1 - t0, s1, 1 - t0};
    ApplyTransform(vertices, transform);

    PremultipliedBlend saved;
    saved.Set(true);
    DrawQuad(program, texture, vertices, coordinates);
}

void CDisplayTexture::DrawInRect(STV_RECT rect)
{
    // Goes through the virtual overload, so a subclass that overrides that one changes both.
    DrawInRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
               static_cast<float>(rect.height), 1.0f, 1.0f);
}

void CDisplayTexture::DrawInRect(float x, float y, float w, float h, float s, float t)
{
    if (!GetTextureName())
        return;
    CCTexture2D* texture = m_pRenderTexture->getSprite()->getTexture();
    const float bottom = CCDirector::sharedDirector()->getVisibleSize().height - y - h;
    PremultipliedBlend saved;
    saved.Set(true);
    texture->setMaxS(s);
    texture->setMaxT(t);
    // The engine texture puts its row 0 at the top, but the picture's rows
    // run bottom-up: draw the rectangle upside down so the picture is upright.
    texture->drawInRect(CCRect(x, bottom + h, w, -h));
}

void CDisplayTexture::DrawTransformController(lkpoint* corners, STV_RECT view)
{
    // An empty view has no scale to map through.
    if (!corners || view.width <= 0 || view.height <= 0 || !IsValid())
        return;
    CCPoint mapped[4];
    for (int k = 0; k < 4; ++k)
    {
        // Scales from the view to the picture and flips y. With a view at (100, 0) of 200 x 200
        // and a 400 x 400 picture, the corner (150, 50) lands on (100, 300).
        mapped[k] = CCPoint((corners[k].x - view.x) * m_nValidWidth / view.width,
                            m_nValidHeight - (corners[k].y - view.y) * m_nValidHeight / view.height);
    }
    m_pRenderTexture->begin();
    ccDrawColor4F(1.0f, 0.5f, 0.0f, 0.8f);
    // The polygon is closed, so the corners must be given in order around the frame or its sides
    // would cross.
    ccDrawPoly(mapped, 4, true);
    m_pRenderTexture->end();
}

int CDisplayTexture::GetPixelData(unsigned char* buffer, STV_RECT* rect)
{
    STV_RECT area;
    area.x = 0;
    area.y = 0;
    area.width = m_nValidWidth;
    area.height = m_nValidHeight;
    if (rect)
        area = *rect;
    // Without our own frame buffer the read would come from whatever is
    // bound (the screen) and look like success; outside the picture GL
    // leaves the buffer as it was, which would look like pixels.
    const long long right = static_cast<long long>(area.x) + area.width;
    const long long top = static_cast<long long>(area.y) + area.height;
    if (!buffer || area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || right > m_nValidWidth ||
        top > m_nValidHeight || !IsValid())
        return -1;
    // Read while our frame buffer is bound for drawing too: Mesa may return
    // stale pixels through a read-only binding.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    m_pRenderTexture->begin();
    // An alignment of 8 would pad a row of 3 pixels from 12 to 16 bytes and overrun a packed
    // buffer. The buffer must hold width * height * 4 bytes, and the caller's alignment is put
    // back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    m_pRenderTexture->end();
    return 0;
}
