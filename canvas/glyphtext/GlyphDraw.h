#pragma once
// The only way glyphs reach the screen: each routine takes glyph vertices
// and the caller's TEXT_RENDER_CONTEXT (as void*), maps the vertices through
// its transform and draws them with the engine's programs in its colour.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

// The colour the routines last took from a context (each byte / 255).
// myccDrawLine draws in whatever it holds.
extern cocos2d::ccColor4F sm_tColor;

// One textured glyph quad: four (x, y) pairs in triangle-strip order, which
// are overwritten with the transformed positions, and four (s, t) pairs.
// Widens the context's bounds by the quad.
void myDrawTexture(unsigned int texture, float* vertices, float* texCoords, void* context);

// count vertices drawn with the GL primitive mode in the context's colour.
void myccDrawElements(const float* xs, const float* ys, unsigned int count, unsigned int mode, void* context);

// The vertices as points plus their edges as a line loop (closed) or strip.
void myccDrawPoly(const float* xs, const float* ys, unsigned int count, bool closed, void* context);

// The polygon filled as a triangle fan, in opaque green.
void myccDrawSolidPoly(const float* xs, const float* ys, unsigned int count, void* context);

// One segment in sm_tColor; the context is not used.
void myccDrawLine(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to, void* context);
