#pragma once

// What the background panel asks of the canvas view: set the canvas
// background ("null" for none) and its zoom ratio. Implemented by the
// canvas view; never owned through this.
class BackgroundDelegate
{
public:
    virtual void setBackgroundImage(const char* name, bool fromResource, bool tiled) = 0;
    // record false previews without a history event.
    virtual void setBackgroundRatio(float ratio, bool record) = 0;
    virtual float getBackgroundRatio() = 0;

protected:
    ~BackgroundDelegate() = default;
};
