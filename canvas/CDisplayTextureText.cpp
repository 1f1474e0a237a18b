// Drawing a text layer's text into a display texture: along its Bezier path,
// character by character with optional edges, or as wrapped lines.

#include <cmath>
#include <vector>

#include "CDisplayTexture.h"
#include "CRenderFont.h"
#include "CTexture2D.h"
#include "DrawingTextFormat.h"
#include "FTFont.h"
#include "FTSimpleLayout.h"
#include "TextPathLayout.h"
#include "TextRenderContext.h"
#include "Utf8ToWide.h"
#include "cocoa/CCAffineTransform.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "misc_nodes/CCRenderTexture.h"

using namespace cocos2d;

namespace {

const int kRenderAll = 0xFFFF;
const unsigned kPathGuideSegments = 100;

// The textured glyph programs premultiply the colour themselves; the edge
// glyphs are drawn with a plain colour, which must come premultiplied for
// the picture to stay premultiplied.
unsigned Premultiplied(unsigned abgr) {
    // Alpha is the top byte and passes through unchanged. Adding 127 rounds to the nearest value:
    // a component of 101 at alpha 128 is 50.7 and becomes 51. Alpha 255 leaves the colour as it
    // is, alpha 0 clears it.
    const unsigned a = abgr >> 24;
    unsigned out = abgr & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned c = (abgr >> shift) & 0xFF;
        out |= ((c * a + 127) / 255) << shift;
    }
    return out;
}

// Float to int truncated toward zero; values outside int (or NaN) become the
// nearest limit (0 for NaN) instead of undefined behaviour.
int TruncateToInt(float v) {
    // NaN is the one value that differs from itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so the comparison is exact and the cast further
    // down stays in range.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return static_cast<int>(v);
}

}  // namespace

// The checks come before begin(), so a refusal touches neither the picture nor bound, and they
// keep the view's sizes from being zero where DrawText divides by them. A null font is not
// refused: the guide may still be drawn and the result is 0.
int CDisplayTexture::UpdateTextToFBO(const std::string& text, DRAWING_TEXT_FORMAT* format, STV_RECT view,
                                     CRenderFont* font, STV_RECT& bound, bool, bool showPath) {
    if (text.empty() || !format || !IsValid() || view.width <= 0 || view.height <= 0) return -1;

    m_pRenderTexture->begin();
    DrawText(text, format, view, font, bound, showPath);
    m_pRenderTexture->end();
    return 0;
}

void CDisplayTexture::DrawText(const std::string& text, DRAWING_TEXT_FORMAT* format, STV_RECT view,
                               CRenderFont* font, STV_RECT& bound, bool showPath) {
    // Blending goes back as it was when this returns; line width and
    // smoothing stay as set.
    PremultipliedBlend blend;
    blend.Set(true);
    // GL rejects a width of zero or less, so such a format keeps the line width already set.
    if (format->EWidth > 0.0f) glLineWidth(format->EWidth);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    // Canvas to picture: the view onto the whole picture, y turned upwards.
    const float W = static_cast<float>(m_nValidWidth);
    const float H = static_cast<float>(m_nValidHeight);
    const float w = static_cast<float>(view.width);
    const float h = static_cast<float>(view.height);
    // Multiplied in 64 bits: a view.x of 1000000 times a width of 4096 no longer fits an int.
    const long long xW = static_cast<long long>(view.x) * m_nValidWidth;
    const long long yH = static_cast<long long>(view.y) * m_nValidHeight;
    // A view at (100, 50) of 200 x 100 on a 400 x 200 picture gives scales 2 and -2 and offsets
    // -200 and 300, so the canvas point (150, 75) lands on (100, 150).
    const CCAffineTransform T =
        __CCAffineTransformMake(W / w, 0.0f, 0.0f, -H / h, -static_cast<float>(xW) / w, static_cast<float>(yH) / h + H);

    // One context serves every glyph drawn below. Its transform and colour change on the way, but
    // its bounds must not be reset, since they are read at the end as the area of the whole text.
    TEXT_RENDER_CONTEXT context;
    context.transform = CCAffineTransformMakeIdentity();
    context.color = format->FontColor;
    context.bounds = CCRect(0.0f, 0.0f, 0.0f, 0.0f);
    context.textStyle = format->TextStyleIndex;

    // Drawn first so that the text covers it. BP0 and BP3 are the ends of the curve, the other two
    // its control points.
    if (showPath) {
        ccDrawColor4F(1.0f, 0.5f, 0.0f, 1.0f);
        const CCPoint p0 = CCPointApplyAffineTransform(CCPoint(format->BPx0, format->BPy0), T);
        const CCPoint p1 = CCPointApplyAffineTransform(CCPoint(format->BPx1, format->BPy1), T);
        const CCPoint p2 = CCPointApplyAffineTransform(CCPoint(format->BPx2, format->BPy2), T);
        const CCPoint p3 = CCPointApplyAffineTransform(CCPoint(format->BPx3, format->BPy3), T);
        ccDrawCubicBezier(p0, p1, p2, p3, kPathGuideSegments);
    }

    // Without a texture font no glyph is drawn and the bounds stay empty; bound then becomes a
    // zero-sized rectangle at the view's bottom left corner.
    FTFont* texture = font ? font->GetTextureFont() : nullptr;
    if (texture && format->TxtMode == 1) {
        FTSimpleLayout layout;
        layout.SetLineLength(static_cast<float>(format->LineW));
        layout.SetLineSpacing(format->LineS);
        layout.SetFont(texture);
        layout.SetAlignment(static_cast<TextAlignment>(format->Align));
        CCAffineTransform glyph = CCAffineTransformTranslate(CCAffineTransformMakeIdentity(), format->BPx0, format->BPy0);
        // Glyphs have y upwards and the canvas has it downwards, so they are mirrored here; T
        // mirrors once more and the text stands upright. The scale is applied to a point before
        // the translation, which keeps the first path point as the origin of the text.
        glyph = CCAffineTransformScale(glyph, 1.0f, -1.0f);
        context.transform = CCAffineTransformConcat(glyph, T);
        context.color = format->FontColor;
        context.textStyle = format->TextStyleIndex;
        texture->SetRenderContext(&context);
        layout.Render(text.c_str(), -1, FTPoint(0.0, 0.0, 0.0), kRenderAll);
        // The context is a local variable, so the font must forget it before this function
        // returns. The same holds for the fonts in the loop below.
        texture->SetRenderContext(nullptr);
    } else if (texture) {
        const lkpoint points[4] = {{format->BPx0, format->BPy0},
                                   {format->BPx1, format->BPy1},
                                   {format->BPx2, format->BPy2},
                                   {format->BPx3, format->BPy3}};
        std::vector<CHARACTER_INFO> placed;
        // Characters are measured with the texture font and placed in canvas coordinates; T is
        // applied per character in the loop.
        GetPathPoints(points, UTF8toWchar(text), placed, static_cast<TEXT_ALIGMENT>(format->Align), format->Spacing,
                      texture);
        font->SetOutset(format->EScale);
        FTFont* polygon = font->GetPolygonFont();
        FTFont* outline = font->GetOutlineFont();
        const unsigned edgeColor = Premultiplied(format->EdgeColor);
        for (const CHARACTER_INFO& character : placed) {
            CCAffineTransform glyph = CCAffineTransformTranslate(CCAffineTransformMakeIdentity(),
                                                                 character.position.x, character.position.y);
            // A point is mirrored first, then turned, then moved, so each character turns about
            // its own origin. The angle is in radians and, with y downwards, a positive one turns
            // clockwise.
            glyph = CCAffineTransformRotate(glyph, character.angle);
            glyph = CCAffineTransformScale(glyph, 1.0f, -1.0f);
            context.transform = CCAffineTransformConcat(glyph, T);
            context.textStyle = format->TextStyleIndex;
            const wchar_t* one = character.text.c_str();
            // A filled edge goes under the character, so the fill drawn next hides its middle and
            // leaves the rim showing. An unfilled edge is drawn after the fill, on top of it.
            if (format->bEdge && format->bEFilled) {
                context.color = edgeColor;
                polygon->SetRenderContext(&context);
                polygon->Render(one, -1, FTPoint(), FTPoint(), kRenderAll);
                polygon->SetRenderContext(nullptr);
            }
            // Set again for each character, because an edge leaves its own colour in the shared
            // context.
            context.color = format->FontColor;
            texture->SetRenderContext(&context);
            texture->Render(one, -1, FTPoint(), FTPoint(), kRenderAll);
            texture->SetRenderContext(nullptr);
            if (format->bEdge && !format->bEFilled) {
                context.color = edgeColor;
                outline->SetRenderContext(&context);
                outline->Render(one, -1, FTPoint(), FTPoint(), kRenderAll);
                outline->SetRenderContext(nullptr);
            }
        }
    }

    // The bounds were gathered in picture pixels, so the inverse of T takes them back to the
    // canvas. The result is the enclosing rectangle, so its height stays positive despite the
    // flip.
    const CCRect covered = CCRectApplyAffineTransform(context.bounds, CCAffineTransformInvert(T));
    // Fractions are dropped toward zero: 10.7 becomes 10 and -3.5 becomes -3.
    bound.x = TruncateToInt(covered.origin.x);
    bound.y = TruncateToInt(covered.origin.y);
    bound.width = TruncateToInt(covered.size.width);
    bound.height = TruncateToInt(covered.size.height);
}
