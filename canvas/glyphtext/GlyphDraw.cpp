/*
 * Draws glyph quads, outlines and lines, moving context-based vertices to their target positions
 * on the CPU first. The colour passes through sm_tColor: myDrawTexture and myccDrawElements load
 * it from the context, and myccDrawLine reuses what they left. The polygon routines go through the
 * engine's drawing primitives and leave it alone. myDrawTexture also has the canvas's programs
 * built on demand and records the covered area in the context.
 */
#include "GlyphDraw.h"

#include <algorithm>
#include <vector>

#include "TextRenderContext.h"
#include "TextStylePrograms.h"
#include "cocoa/CCAffineTransform.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

// Starts with alpha 0, so a line drawn before another routine has loaded a colour is fully
// transparent.
ccColor4F sm_tColor = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

ccColor4F colorOf(unsigned int abgr)
{
    // Red sits in the lowest byte: 0x80FF0040 gives r 64/255 = 0.25, g 0, b 1 and a 128/255 =
    // 0.50.
    return ccc4f((abgr & 0xFF) / 255.0f, ((abgr >> 8) & 0xFF) / 255.0f, ((abgr >> 16) & 0xFF) / 255.0f,
                 ((abgr >> 24) & 0xFF) / 255.0f);
}

// The vertices as points, through the context's transform when there is one.
std::vector<CCPoint> placePoints(const float* xs, const float* ys, unsigned int count,
                                 const TEXT_RENDER_CONTEXT* context)
{
    std::vector<CCPoint> points(count);
    for (unsigned int i = 0; i < count; i++)
    {
        points[i] = CCPoint(xs[i], ys[i]);
        if (context)
        {
            points[i] = CCPointApplyAffineTransform(points[i], context->transform);
        }
    }
    return points;
}

void sendColor(CCGLProgram* program)
{
    // A uniform is written to the program in use, so the caller must have called use() on this one
    // first.
    GLfloat color[4] = {sm_tColor.r, sm_tColor.g, sm_tColor.b, sm_tColor.a};
    program->setUniformLocationWith4fv(program->getUniformLocationForName("u_color"), color, 1);
}

}  // namespace

void myDrawTexture(unsigned int texture, float* vertices, float* texCoords, void* context)
{
    // Without a context there is neither colour nor transform to draw with.
    TEXT_RENDER_CONTEXT* ctx = static_cast<TEXT_RENDER_CONTEXT*>(context);
    if (!ctx || !vertices || !texCoords)
    {
        return;
    }
    // Has to run before GetTextStyleProgram, which looks programs up but builds none.
    InitMyProgram();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    sm_tColor = colorOf(ctx->color);

    CCGLProgram* program = GetTextStyleProgram(ctx->textStyle);
    if (program)
    {
        program->use();
        program->setUniformsForBuiltins();
        sendColor(program);
    }

    float minX = ctx->bounds.origin.x;
    float minY = ctx->bounds.origin.y;
    float maxX = minX + ctx->bounds.size.width;
    float maxY = minY + ctx->bounds.size.height;
    for (int i = 0; i < 4; i++)
    {
        CCPoint p = CCPointApplyAffineTransform(CCPoint(vertices[2 * i], vertices[2 * i + 1]), ctx->transform);
        // The result goes back into the caller's array, so passing the same vertices again would
        // apply the transform twice.
        vertices[2 * i] = p.x;
        vertices[2 * i + 1] = p.y;
        // Bounds without extent hold no area yet, so the first corner replaces them. Corners
        // spanning (10, 5) to (18, 17) then give origin (10, 5) and size 8 by 12; growing from an
        // origin of (0, 0) would give 18 by 17.
        if (i == 0 && maxX == minX && maxY == minY)
        {
            minX = maxX = p.x;
            minY = maxY = p.y;
        }
        else
        {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    ctx->bounds = CCRect(minX, minY, maxX - minX, maxY - minY);

    // A style without a program would draw with whatever program happens to be
    // current: the area is still recorded, but nothing is drawn.
    if (!program)
    {
        return;
    }
    ccGLBindTexture2D(texture);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ccGLBindTexture2D(0);
}

void myccDrawElements(const float* xs, const float* ys, unsigned int count, unsigned int mode, void* context)
{
    TEXT_RENDER_CONTEXT* ctx = static_cast<TEXT_RENDER_CONTEXT*>(context);
    if (!ctx || count == 0)
    {
        return;
    }
    sm_tColor = colorOf(ctx->color);
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!program)
    {
        return;
    }
    program->use();
    program->setUniformsForBuiltins();
    sendColor(program);

    std::vector<CCPoint> points = placePoints(xs, ys, count, ctx);
    // Enabling position alone also switches off the texture coordinate array that a textured quad
    // left on, whose pointer may be stale by now.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // Stride 0 reads the points as packed pairs of floats. They are read during glDrawArrays, so
    // the vector has to live until then.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points.data());
    glDrawArrays(mode, 0, (GLsizei)count);
    CC_INCREMENT_GL_DRAWS(1);
}

void myccDrawPoly(const float* xs, const float* ys, unsigned int count, bool closed, void* context)
{
    TEXT_RENDER_CONTEXT* ctx = static_cast<TEXT_RENDER_CONTEXT*>(context);
    if (!ctx || count == 0)
    {
        return;
    }
    std::vector<CCPoint> points = placePoints(xs, ys, count, ctx);
    // This is the engine's own primitive colour, used by ccDrawPoints and ccDrawPoly. It stays set
    // afterwards, as does the point size.
    ccDrawColor4B(ctx->color & 0xFF, (ctx->color >> 8) & 0xFF, (ctx->color >> 16) & 0xFF, (ctx->color >> 24) & 0xFF);
    ccPointSize(1.0f);
    ccDrawPoints(points.data(), count);
    ccDrawPoly(points.data(), count, closed);
}

void myccDrawSolidPoly(const float* xs, const float* ys, unsigned int count, void* context)
{
    TEXT_RENDER_CONTEXT* ctx = static_cast<TEXT_RENDER_CONTEXT*>(context);
    if (!ctx || count == 0)
    {
        return;
    }
    std::vector<CCPoint> points = placePoints(xs, ys, count, ctx);
    ccDrawColor4B(ctx->color & 0xFF, (ctx->color >> 8) & 0xFF, (ctx->color >> 16) & 0xFF, (ctx->color >> 24) & 0xFF);
    ccDrawSolidPoly(points.data(), count, ccc4f(0.0f, 1.0f, 0.0f, 1.0f));
}

void myccDrawLine(const CCPoint& from, const CCPoint& to, void* /*context*/)
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor);
    if (!program)
    {
        return;
    }
    program->use();
    program->setUniformsForBuiltins();
    sendColor(program);
    // The endpoints are used as given, without a transform, so the caller has to place them first.
    CCPoint points[2] = {from, to};
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(GL_LINES, 0, 2);
    CC_INCREMENT_GL_DRAWS(1);
}
