#ifndef CC_DRAWING_PRIMITIVES_H
#define CC_DRAWING_PRIMITIVES_H

// Immediate-mode drawing of points, lines, polygons, circles and curves in
// the current model-view and projection, in one current colour, with the
// "ShaderPosition_uColor" program. Each call issues one GL draw (a rectangle
// outline four). Main thread only, with the GL context current.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCPointArray;

// Looks the program up now instead of at the first primitive.
void CC_DLL ccDrawInit();
// Releases the program; the next primitive looks it up again. The colour
// and point size are kept.
void CC_DLL ccDrawFree();

void CC_DLL ccDrawPoint(const CCPoint& point);
void CC_DLL ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void CC_DLL ccDrawLine(const CCPoint& origin, const CCPoint& destination);
void CC_DLL ccDrawRect(CCPoint origin, CCPoint destination);
// Fills with the given colour; the current colour is left as it was.
void CC_DLL ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
void CC_DLL ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);
void CC_DLL ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
// A circle (ellipse with scales) of `segments` chords starting at `angle`
// radians; with drawLineToCenter the strip ends at the centre.
void CC_DLL ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                         bool drawLineToCenter, float scaleX, float scaleY);
void CC_DLL ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                         bool drawLineToCenter);
void CC_DLL ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                             unsigned int segments);
void CC_DLL ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                              const CCPoint& destination, unsigned int segments);
void CC_DLL ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments);
void CC_DLL ccDrawCatmullRom(CCPointArray* arrayOfControlPoints, unsigned int segments);

void CC_DLL ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Each byte divided by 255.
void CC_DLL ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points; stored in pixels (times the content scale factor).
void CC_DLL ccPointSize(GLfloat pointSize);

NS_CC_END

#endif // CC_DRAWING_PRIMITIVES_H
