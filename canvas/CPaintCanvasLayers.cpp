// The canvas's layer list: look-ups, adding a layer, and the read-back of a
// layer that another thread may ask for.

#include <algorithm>
#include <cstdio>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "CImageLayer.h"
#include "CPaintLayer.h"
#include "CSelectionLayer.h"
#include "CTextLayer.h"

namespace {

const int kLayerIdAttempts = 3;

bool LayerSortComparefunction(CVirtualLayer* a, CVirtualLayer* b) {
    return a->GetOrderPara() < b->GetOrderPara();
}

}  // namespace

CVirtualLayer* CPaintCanvas::GetLayerFromLayerID(int layerID) {
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->GetLayerID() == layerID) return layer;
    return nullptr;
}

CVirtualLayer* CPaintCanvas::GetLayerAt(int position) const {
    if (position < 0 || position >= static_cast<int>(m_vectorPaintLayer.size())) return nullptr;
    return m_vectorPaintLayer[position];
}

int CPaintCanvas::PositionOf(CVirtualLayer* layer) const {
    auto it = std::find(m_vectorPaintLayer.begin(), m_vectorPaintLayer.end(), layer);
    return it == m_vectorPaintLayer.end() ? -1 : static_cast<int>(it - m_vectorPaintLayer.begin());
}

int CPaintCanvas::Layer_GetOrder(int layerID) {
    // -1, not position 0, for a layer that is not there: the bottom layer
    // must not be mistaken for a missing one.
    return PositionOf(GetLayerFromLayerID(layerID));
}

int CPaintCanvas::Layer_GetIDWithOrder(int position) {
    CVirtualLayer* layer = GetLayerAt(position);
    return layer ? layer->GetLayerID() : -1;
}

int CPaintCanvas::Layer_GetCountNoMask() {
    int count = 0;
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->GetLayerID() != SELECTION_LAYER_ID) ++count;
    return count;
}

int CPaintCanvas::Layer_GetActive() {
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->bActived() && layer->GetLayerType() != SELECTION_LAYER) return layer->GetLayerID();
    return -1;
}

CVirtualLayer* CPaintCanvas::GetActiveLayer() {
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->bActived()) return layer;
    return nullptr;
}

int CPaintCanvas::Layer_GetType(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->GetLayerType() : -1;
}

double CPaintCanvas::GetInsertValueForNewLayer(int position) {
    if (m_vectorPaintLayer.empty()) return 1.0;
    if (position <= 0) return m_vectorPaintLayer.front()->GetOrderPara() * 9 / 10;
    if (position > static_cast<int>(m_vectorPaintLayer.size()) - 1)
        return m_vectorPaintLayer.back()->GetOrderPara() + 1.0;
    return (m_vectorPaintLayer[position - 1]->GetOrderPara() + m_vectorPaintLayer[position]->GetOrderPara()) * 0.5;
}

void CPaintCanvas::SortLayers() {
    std::stable_sort(m_vectorPaintLayer.begin(), m_vectorPaintLayer.end(), LayerSortComparefunction);
}

void CPaintCanvas::InsertLayer(CVirtualLayer* layer) {
    layer->SetRecord(m_bRecord);
    std::lock_guard<std::mutex> lock(m_mutexLayers);
    m_vectorPaintLayer.push_back(layer);
    SortLayers();
}

void CPaintCanvas::ActivateOnly(CVirtualLayer* layer) {
    for (CVirtualLayer* other : m_vectorPaintLayer)
        if (other != layer && other->bActived() && other->GetLayerType() != SELECTION_LAYER) other->SetActive(false);
    if (!layer->bActived()) layer->SetActive(true);
}

void CPaintCanvas::ChooseActiveLayer() {
    // Of several active rows the first in the list is the one strokes went
    // to; with none, the top layer.
    CVirtualLayer* chosen = GetLayerFromLayerID(Layer_GetActive());
    for (auto it = m_vectorPaintLayer.rbegin(); !chosen && it != m_vectorPaintLayer.rend(); ++it)
        if ((*it)->GetLayerType() != SELECTION_LAYER) chosen = *it;
    if (!chosen) {
        // Nothing to paint on: the document gets the layer a new one starts with.
        printf("Error: the document has no layer that can be shown; a new paint layer is added.\n");
        Layer_Add(0, PAINT_LAYER, -1, -1, -1);
        return;
    }
    if (!chosen->bActived()) printf("Error: the document names no active layer; layer %d is made active.\n",
                                    chosen->GetLayerID());
    ActivateOnly(chosen);
}

CVirtualLayer* CPaintCanvas::CreateLayerObject(const lk_layer_info& row, int historyPosition) {
    // Text, image and selection-mask layers join here as their kinds are built.
    switch (row.layerType) {
        case PAINT_LAYER:
            return new CPaintLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, historyPosition);
        case TEXT_LAYER:
            return new CTextLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, historyPosition);
        case IMAGE_LAYER:
            return new CImageLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, historyPosition);
        case SELECTION_LAYER:
            return new CSelectionLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, historyPosition);
        default:
            return nullptr;
    }
}

int CPaintCanvas::Layer_Add(int position, int type, int id, int historyPosition, int mode) {
    EndOpenStroke();
    if (!m_pDatabase) return -1;
    lk_layer_info row;
    row.layerType = type;
    if (id == -1) {
        // A broken file must not keep the caller waiting for an id forever.
        for (int attempt = 0; attempt < kLayerIdAttempts && id < 0; ++attempt) {
            const int largest = m_pDatabase->GetMaxLayerID();
            if (largest >= 0) id = largest + 1;
        }
        if (id < 0) {
            printf("Error: no id for a new layer can be read from the document.\n");
            return -1;
        }
    }
    row.layerID = id;
    if (mode == 1) {
        std::vector<lk_layer_info> stored;
        m_pDatabase->UpdateDeleteLayer(0, id);
        if (m_pDatabase->GetLayerInfo(id, stored) != 0 || stored.empty()) return -1;
        row = stored.front();
        row.layerType = type;
    } else {
        row.dOrder = GetInsertValueForNewLayer(position);
        row.bVisible = 1;
        row.nAlpha = 255;
        row.bActive = 1;
    }
    // A restored layer that was not active leaves the active one active,
    // unless there is none: one layer is always there to paint on.
    const int previous = Layer_GetActive();
    const bool mask = row.layerType == SELECTION_LAYER;
    if (!mask && previous == -1) row.bActive = 1;
    CVirtualLayer* layer = CreateLayerObject(row, historyPosition);
    if (!layer) {
        printf("Error: layers of type %d cannot be made.\n", type);
        return -1;
    }
    InsertLayer(layer);
    if (!mask && row.bActive) ActivateOnly(layer);
    myeventinfo event;
    event.Para1 = id;
    event.Para2 = position;
    event.Para3 = type;
    // The layer active before, given back when the add is undone.
    event.Para4 = previous;
    AddEvent(event, LAYER_ADD, true);
    m_pDatabase->UpdateOrCreateLayer(&row);
    StartRefreshing(false);
    return id;
}

int CPaintCanvas::PaintLayer_CopyToContinuousMemory(int layerID, STV_RECT rect, unsigned char* buffer) {
    // Another thread may ask: hold the list so the layer stays.
    std::lock_guard<std::mutex> lock(m_mutexLayers);
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    CPaintLayer* paint = layer->GetLayerType() == TEXT_LAYER ? nullptr : dynamic_cast<CPaintLayer*>(layer);
    if (!paint) return -2;
    return paint->CopyToContinuousMemory(rect, buffer);
}
