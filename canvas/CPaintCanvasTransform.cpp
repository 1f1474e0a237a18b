// Layer transforms: shown as a preview without touching cells, or applied
// to a paint layer's cells as one recorded stroke.

#include "CDisplayTexture.h"
#include "CPaintCanvas.h"

int CPaintCanvas::Layer_PreviewMovingTransform(int layerID, LKAffineTransform& t) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    layer->PreviewMovingTransform(t);
    return 0;
}

int CPaintCanvas::Layer_GetPreviewMovingTransform(int layerID, LKAffineTransform& t) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    return layer->GetPreviewMovingTransform(t);
}

int CPaintCanvas::Layer_CancelPreviewTransform(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    layer->CancelPreviewTransform();
    return 0;
}

int CPaintCanvas::Layer_ApplyTransform(int layerID, LKAffineTransform& t) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    if (layer->GetLayerType() != PAINT_LAYER) return -2;
    CVirtualLayer* active = GetRealActiveLayer();
    if (!active || !m_pActiveLayerTexture) return -1;
    FlushPendingCells();
    // The cells are resampled before anything is recorded: a transform that
    // cannot be applied leaves the picture and the history as they were.
    CDisplayTexture* target = layer == active ? m_pActiveLayerTexture : nullptr;
    if (target) target->ClearFBO(0, 0, 0, 0);
    int before[2] = {0, 0};
    layer->GetOffsetPos(before[0], before[1]);
    const int rc = layer->ApplyTransform(target, t, m_nCurrentStrokeID);
    if (rc != 0) {
        if (target) StartRefreshing(true);
        return -1;
    }
    // The stroke is the transformed layer's own, and it moves the layer's
    // offset into its cells: undo gives back the offset with the cells.
    int after[2] = {0, 0};
    layer->GetOffsetPos(after[0], after[1]);
    LayerBeginOneStroke(layerID, before);
    LayerEndOneStroke(layerID, after);
    if (layer != active && m_nRefreshStatus == CANVAS_REFRESHED) StartRefreshing(false);
    return 0;
}
