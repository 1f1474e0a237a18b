#pragma once

#include <string>

#include "CImageFilterInfo.h"

// What the image-filter bar and the filter name panel ask of the canvas
// view: make a catalogue filter current on the active layer ("Null" removes
// it) and set one of its parameters, counted after the leading opacity.
// Implemented by the canvas view; never owned through this.
class ImageFilterDelegate
{
public:
    // 0 or a negative result (no active layer, a name not in the catalogue).
    virtual int layerChangeFilter(const std::string& name) = 0;
    // record false previews without a history event.
    virtual int layerSetFilterParam(int index, VARIABLE_VALUE value, bool record) = 0;

protected:
    ~ImageFilterDelegate() = default;
};
