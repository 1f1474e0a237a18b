#pragma once

// What the transform bar asks of the canvas view: preview a rotation of the
// active layer, apply the pending transform, show or hide the transform
// controller. Implemented by the canvas view; never owned through this.
class TransformDelegate
{
public:
    virtual void Transform_Rotate(float degrees, bool keep) = 0;
    virtual void Transform_Apply() = 0;
    virtual void Transform_EnableShowController(bool show) = 0;

protected:
    ~TransformDelegate() = default;
};
