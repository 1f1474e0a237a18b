#pragma once
// What text drawing hands through the fonts and glyphs to the glyph draw
// routines: where glyph coordinates land, in which colour and style, and the
// area the textured quads have covered so far.

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"

struct TEXT_RENDER_CONTEXT
{
    // Glyph coordinates (pixels, y upwards, origin at the pen) to target pixels.
    cocos2d::CCAffineTransform transform;
    // 0xAABBGGRR.
    unsigned int color;
    // Target pixels covered by the textured quads drawn so far; zero width and
    // zero height mean nothing yet.
    cocos2d::CCRect bounds;
    // 0 or 11: the text-style program of textured glyphs.
    int textStyle;
};
