#pragma once

// What the layer panel and the layer-position bar ask of the canvas view:
// add and delete layers and set the active layer's opacity. The object
// behind it is also the layer list's data source and delegate
// (CITableViewDataSource, CITableViewDelegate), which supply and reorder the
// rows. Implemented by the canvas view; never owned through this.
class LayerDelegate
{
public:
    // A paint layer above the active one; 0 or the canvas's error.
    virtual int addLayer() = 0;
    // The active layer, when more than one exists.
    virtual int deleteLayer() = 0;
    virtual int getLayerCount() const = 0;

    virtual void LayerPos_EnableAutoSlectLayer(bool enable) = 0;
    // alpha 0 to 255; record false previews without a history event.
    virtual int LayerPos_SetAlpha(int alpha, bool record) = 0;
    // -1 without an active layer.
    virtual int LayerPos_GetAlpha() = 0;

protected:
    virtual ~LayerDelegate() = default;
};
