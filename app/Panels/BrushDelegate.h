#pragma once

// What the brush and eraser bars ask of the canvas view: choose the painting
// brush by its package entry name (without ".bru") and change one of its
// settings by paint-engine index. Callers never own the delegate.
class BrushDelegate {
public:
    virtual void setBrush(const char* name) = 0;
    virtual void setBrushProperty(int index, float value) = 0;

protected:
    ~BrushDelegate() = default;
};
