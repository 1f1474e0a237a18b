// The selection mask: made on demand, switched on and off for painting.

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "CSelectionLayer.h"

// Keeps the selection mask as a layer under one fixed id and switches it by flipping that layer's
// active flag. Switching looks the mask up and creates a missing one first, whichever way the
// switch goes. The row describes a new mask as inactive, so a first switch on records two events,
// the creation and then the operation.
int CPaintCanvas::Layer_CreateSelectionMask(int historyPosition) {
    if (!m_pDatabase || GetLayerFromLayerID(SELECTION_LAYER_ID)) return -1;
    lk_layer_info row;
    row.layerID = SELECTION_LAYER_ID;
    row.layerType = SELECTION_LAYER;
    row.dOrder = 99999.0;
    row.bVisible = 1;
    row.nAlpha = 255;
    row.bActive = 0;
    CSelectionLayer* mask =
        new CSelectionLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, historyPosition);
    InsertLayer(mask);
    myeventinfo event;
    event.Para1 = SELECTION_LAYER_ID;
    event.Para2 = SELECTION_LAYER_ID;
    event.Para3 = SELECTION_LAYER;
    AddEvent(event, LAYER_CREATE_SELECTION_MASK, true);
    m_pDatabase->UpdateOrCreateLayer(&row);
    StartRefreshing(false);
    return SELECTION_LAYER_ID;
}

void CPaintCanvas::EnableSeletionLayerOperation(bool on) {
    // The points after it go to the mask, or back to the layer.
    EndOpenStroke();
    if (!GetLayerFromLayerID(SELECTION_LAYER_ID) && Layer_CreateSelectionMask(-1) == -1) return;
    CVirtualLayer* mask = GetLayerFromLayerID(SELECTION_LAYER_ID);
    // An unchanged state records nothing, as its event would be an undo step that reverts nothing.
    if (!mask || mask->bActived() == on) return;
    mask->SetActive(on);
    StartRefreshing(false);
    myeventinfo event;
    event.Para1 = SELECTION_LAYER_ID;
    event.Para2 = on ? 1.0f : 0.0f;
    AddEvent(event, SELECTION_OPERATION, true);
}
