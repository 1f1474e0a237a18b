#pragma once

#include "CITableViewDataSource.h"
#include "CITableViewDelegate.h"

// What the layer panel and the layer-position bar ask of the canvas view:
// it supplies and reorders the layer list's rows, adds and deletes layers
// and sets the active layer's opacity. Implemented by the canvas view;
// never owned through this.
class LayerDelegate : public CITableViewDataSource, public CITableViewDelegate
{
public:
    // A paint layer above the active one.
    virtual void addLayer() = 0;
    // The active layer, when more than one exists.
    virtual void deleteLayer() = 0;
    virtual int getLayerCount() const = 0;

    virtual void LayerPos_EnableAutoSlectLayer(bool enable) = 0;
    // alpha 0 to 255; record false previews without a history event.
    virtual void LayerPos_SetAlpha(int alpha, bool record) = 0;
    // -1 without an active layer.
    virtual int LayerPos_GetAlpha() = 0;

protected:
    ~LayerDelegate() = default;
};
