#pragma once

#include "DrawingTextFormat.h"

namespace cocos2d {
class CCString;
}

// What the text bar and the text panels ask of the canvas view: read and
// write the active text layer's format, set its text, end editing, and the
// view rectangle. Implemented by the canvas view; never owned through this.
class TextDelegate
{
public:
    // The format of layer id (-1: the active layer) into *format: 0, or a
    // negative result (no such layer, not a text layer) with *format
    // untouched, so that a caller never writes back a format it did not read.
    virtual int getLayerTextDrawingFormat(int id, DRAWING_TEXT_FORMAT* format) = 0;
    // Stores the format on the active layer; record false previews. 0 or a
    // negative result.
    virtual int setLayerTextDrawingFormat(DRAWING_TEXT_FORMAT* format, bool record) = 0;
    // 0 or a negative result.
    virtual int setLayerText(cocos2d::CCString* text) = 0;
    virtual void editBoxLostFocus() = 0;
    // The view rectangle: the part of the canvas shown, in canvas pixels.
    virtual void getPos(int* x, int* y, int* w, int* h) = 0;

protected:
    ~TextDelegate() = default;
};
