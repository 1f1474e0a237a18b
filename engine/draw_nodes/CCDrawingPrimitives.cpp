/*
 * Turns points, outlines, filled shapes and curves into vertex lists and sends them to the GL
 * through one shared routine, drawVertices. The shader program, its uniform locations, the current
 * colour and the point size are file-wide state, so a colour or size stays in force until it is
 * set again. The program is looked up on the first draw or by ccDrawInit, and ccDrawFree drops it.
 * Curves and circles are first evaluated on the CPU into a temporary array that lives until the
 * draw call returns.
 */
#include "draw_nodes/CCDrawingPrimitives.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ccMacros.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

// The content scale factor comes from the director; without one a point is
// a pixel.
#include "CCDirector.h"
#define CC_PRIMITIVES_HAVE_DIRECTOR 1

// Control-point arrays and the spline evaluation live with the spline
// actions.
#include "actions/CCActionCatmullRom.h"
#define CC_PRIMITIVES_HAVE_SPLINES 1

NS_CC_BEGIN

// Caller point arrays go to the GL as they are: two packed floats each.
static_assert(sizeof(CCPoint) == sizeof(ccVertex2F), "CCPoint must be two packed floats");

namespace {

bool s_bInitialized = false;
CCGLProgram* s_pShader = nullptr;
// -1 is the location the GL ignores when a uniform is written, so it stands for "not looked up".
int s_nColorLocation = -1;
int s_nPointSizeLocation = -1;
ccColor4F s_tColor = {1.0f, 1.0f, 1.0f, 1.0f};
// Already multiplied by the content scale factor, see ccPointSize.
float s_fPointSize = 1.0f;

void lazy_init()
{
    if (s_bInitialized)
    {
        return;
    }
    s_pShader = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    // Our own reference keeps the program alive even if the cache lets go of it; ccDrawFree gives
    // it back.
    CC_SAFE_RETAIN(s_pShader);
    if (s_pShader)
    {
        s_nColorLocation = s_pShader->getUniformLocationForName("u_color");
        s_nPointSizeLocation = s_pShader->getUniformLocationForName("u_pointSize");
    }
    // Set even when no program was found: the lookup is not repeated for each primitive, and
    // drawVertices returns without drawing until ccDrawFree resets the flag.
    s_bInitialized = true;
}

float contentScaleFactor()
{
#if CC_PRIMITIVES_HAVE_DIRECTOR
    return CCDirector::sharedDirector()->getContentScaleFactor();
#else
    return 1.0f;
#endif
}

// The shared draw: program, built-ins, colour, position attribute, one GL
// draw. With setPointSize the point size uniform is written too.
void drawVertices(GLenum mode, const void* vertices, GLsizei count, const ccColor4F& color, bool setPointSize)
{
    lazy_init();
    if (!s_pShader)
    {
        return;
    }
    // The program must be current before its uniforms are written, since the values go to the
    // program in use.
    s_pShader->use();
    s_pShader->setUniformsForBuiltins();
    GLfloat rgba[4] = {color.r, color.g, color.b, color.a};
    s_pShader->setUniformLocationWith4fv(s_nColorLocation, rgba, 1);
    if (setPointSize)
    {
        s_pShader->setUniformLocationWith1f(s_nPointSizeLocation, s_fPointSize);
    }

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // The GL gets a pointer into client memory with tightly packed pairs, so the vertices must
    // stay valid until glDrawArrays returns, and no array buffer may be bound, or the pointer
    // would be taken as an offset.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, count);

    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace

void ccDrawInit()
{
    lazy_init();
}

void ccDrawFree()
{
    CC_SAFE_RELEASE_NULL(s_pShader);
    s_nColorLocation = -1;
    s_nPointSizeLocation = -1;
    // Without this reset the next draw would skip the lookup and find no program.
    s_bInitialized = false;
}

void ccDrawPoint(const CCPoint& point)
{
    ccVertex2F p = {point.x, point.y};
    drawVertices(GL_POINTS, &p, 1, s_tColor, true);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints)
{
    drawVertices(GL_POINTS, points, (GLsizei)numberOfPoints, s_tColor, true);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination)
{
    ccVertex2F vertices[2] = {{origin.x, origin.y}, {destination.x, destination.y}};
    drawVertices(GL_LINES, vertices, 2, s_tColor, false);
}

void ccDrawRect(CCPoint origin, CCPoint destination)
{
    // Walks round the outline: for (0,0) and (10,5) the lines run to (10,0), (10,5), (0,5) and
    // back to (0,0).
    ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
    ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
    ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
    ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    // The corners follow the outline because ccDrawSolidPoly draws a fan; a zigzag order would
    // make the two triangles overlap and leave part of the rectangle empty.
    CCPoint vertices[] = {
        origin,
        CCPoint(destination.x, origin.y),
        destination,
        CCPoint(origin.x, destination.y),
    };
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    // A line loop adds the edge from the last point to the first, so the caller need not repeat
    // the first point.
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, (GLsizei)numOfVertices, s_tColor, false);
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    // The triangles all start at the first point, so a convex polygon fills exactly, while a
    // concave one can also cover area outside its outline.
    drawVertices(GL_TRIANGLE_FAN, poli, (GLsizei)numberOfPoints, color, false);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY)
{
    // No chords, no circle (the step would be infinite).
    if (segments == 0)
    {
        return;
    }
    // Room for segments + 1 points on the rim plus the centre.
    ccVertex2F* vertices = static_cast<ccVertex2F*>(std::calloc((size_t)segments + 2, sizeof(ccVertex2F)));
    if (!vertices)
    {
        return;
    }

    const float coef = 6.2831855f / segments;
    // The step is a full turn divided by segments. The loop includes i == segments, which comes
    // round to the starting angle and closes the circle: with 4 segments the points lie at 0, 90,
    // 180, 270 and 360 degrees from it.
    for (unsigned int i = 0; i <= segments; i++)
    {
        float rads = i * coef + angle;
        vertices[i].x = radius * cosf(rads) * scaleX + center.x;
        vertices[i].y = radius * sinf(rads) * scaleY + center.y;
    }
    vertices[segments + 1].x = center.x;
    vertices[segments + 1].y = center.y;

    // The centre is stored in any case but drawn only on request: 4 segments give 6 vertices with
    // it and 5 without.
    GLsizei count = (GLsizei)segments + (drawLineToCenter ? 2 : 1);
    drawVertices(GL_LINE_STRIP, vertices, count, s_tColor, false);
    std::free(vertices);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    ccDrawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments)
{
    // With zero segments the loop, and with it the division, is skipped, and only the destination
    // is stored.
    std::vector<ccVertex2F> vertices((size_t)segments + 1);

    // t is accumulated, not recomputed from the index.
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; i++)
    {
        float u = 1.0f - t;
        // The weights of the three points add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so
        // x values 0, 10 and 0 give 5.
        vertices[i].x = u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x;
        vertices[i].y = u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y;
        t += 1.0f / segments;
    }
    // Set directly, because the accumulated t may miss 1 by rounding and the curve must end on its
    // destination.
    vertices[segments].x = destination.x;
    vertices[segments].y = destination.y;

    drawVertices(GL_LINE_STRIP, vertices.data(), (GLsizei)segments + 1, s_tColor, false);
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments)
{
    std::vector<ccVertex2F> vertices((size_t)segments + 1);

    float t = 0.0f;
    for (unsigned int i = 0; i < segments; i++)
    {
        float u = 1.0f - t;
        // The same scheme with four points; at t = 0.5 the weights are 0.125, 0.375, 0.375 and
        // 0.125.
        vertices[i].x = u * u * u * origin.x + 3.0f * u * u * t * control1.x + 3.0f * u * t * t * control2.x +
                        t * t * t * destination.x;
        vertices[i].y = u * u * u * origin.y + 3.0f * u * u * t * control1.y + 3.0f * u * t * t * control2.y +
                        t * t * t * destination.y;
        t += 1.0f / segments;
    }
    vertices[segments].x = destination.x;
    vertices[segments].y = destination.y;

    drawVertices(GL_LINE_STRIP, vertices.data(), (GLsizei)segments + 1, s_tColor, false);
}

#if CC_PRIMITIVES_HAVE_SPLINES
void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments)
{
    unsigned int count = config ? config->count() : 0;
    // Nothing to evaluate: no points, or no segments (s would be 0/0).
    if (count == 0 || segments == 0)
    {
        return;
    }

    std::vector<ccVertex2F> vertices((size_t)segments + 1);
    // The range 0 to 1 is split into one equal span per control point.
    const float deltaT = 1.0f / count;
    for (unsigned int i = 0; i <= segments; i++)
    {
        float s = (float)i / segments;
        unsigned int p;
        float lt;
        if (s == 1.0f)
        {
            // At the end s / deltaT would reach count, one span too far, so the last span is used
            // with its local position at 1.
            p = count - 1;
            lt = 1.0f;
        }
        else
        {
            // p is the span and lt the position inside it. With 4 points and 8 segments, i = 3
            // gives s = 0.375, p = 1 and lt = 0.5.
            p = (unsigned int)(s / deltaT);
            lt = (s - deltaT * (float)p) / deltaT;
        }

        // The first segment has no predecessor: it repeats the first point
        // (wrapping to the last point would bend the start of the curve).
        CCPoint pp0 = config->getControlPointAtIndex(p == 0 ? 0 : p - 1);
        CCPoint pp1 = config->getControlPointAtIndex(p + 0);
        // Near the end p + 1 and p + 2 go up to count and count + 1, so this relies on
        // getControlPointAtIndex accepting indices past the last point.
        CCPoint pp2 = config->getControlPointAtIndex(p + 1);
        CCPoint pp3 = config->getControlPointAtIndex(p + 2);

        CCPoint newPos = ccCardinalSplineAt(pp0, pp1, pp2, pp3, tension, lt);
        vertices[i].x = newPos.x;
        vertices[i].y = newPos.y;
    }

    drawVertices(GL_LINE_STRIP, vertices.data(), (GLsizei)segments + 1, s_tColor, false);
}

void ccDrawCatmullRom(CCPointArray* points, unsigned int segments)
{
    // A Catmull-Rom spline is the cardinal spline with tension 0.5.
    ccDrawCardinalSpline(points, 0.5f, segments);
}
#endif

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_tColor.r = r;
    s_tColor.g = g;
    s_tColor.b = b;
    s_tColor.a = a;
}

void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    s_tColor.r = r / 255.0f;
    s_tColor.g = g / 255.0f;
    s_tColor.b = b / 255.0f;
    s_tColor.a = a / 255.0f;
}

void ccPointSize(GLfloat pointSize)
{
    // Scaled when set, so a later change of the content scale factor does not alter the stored
    // size.
    s_fPointSize = pointSize * contentScaleFactor();
}

NS_CC_END
