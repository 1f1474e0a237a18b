// Layer operations: deleting, activating, reordering, showing, opacity,
// offset, limit, clearing, copying, thumbnails, bounds and single cells. Each
// change records its event while the canvas records; undo, redo and playback
// call the same operations with recording off.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "CPaintLayer.h"
#include "DocumentLimits.h"

namespace {

CPaintLayer* AsPaintLayer(CVirtualLayer* layer) {
    return layer && layer->GetLayerType() != TEXT_LAYER ? dynamic_cast<CPaintLayer*>(layer) : nullptr;
}

}  // namespace

int CPaintCanvas::Layer_Delete(int layerID, bool) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer || !m_pDatabase) return -1;
    const int position = PositionOf(layer);
    const bool visible = layer->bVisible();
    const bool active = layer->bActived();
    const int type = layer->GetLayerType();
    {
        std::lock_guard<std::mutex> lock(m_mutexLayers);
        m_vectorPaintLayer.erase(m_vectorPaintLayer.begin() + position);
    }
    for (CVirtualLayer* other : m_vectorPaintLayer)
        if (other->GetMask() == layer) other->SetMask(nullptr);
    delete layer;
    // Only the active layer hands activation on: to the layer that was above
    // it, else the nearest below; never to the mask.
    if (active && type != SELECTION_LAYER) {
        CVirtualLayer* next = nullptr;
        const int count = static_cast<int>(m_vectorPaintLayer.size());
        for (int i = position; i < count && !next; ++i)
            if (m_vectorPaintLayer[i]->GetLayerType() != SELECTION_LAYER) next = m_vectorPaintLayer[i];
        for (int i = std::min(position, count) - 1; i >= 0 && !next; --i)
            if (m_vectorPaintLayer[i]->GetLayerType() != SELECTION_LAYER) next = m_vectorPaintLayer[i];
        if (next) ActivateOnly(next);
    }
    StartRefreshing(false);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = position;
    event.Para3 = visible ? 1.0f : 0.0f;
    event.Para4 = active ? 1.0f : 0.0f;
    event.Para5 = type;
    AddEvent(event, LAYER_DELETE, true);
    // The row and its cells stay, so that an undo can bring the layer back.
    m_pDatabase->UpdateDeleteLayer(1, layerID);
    return 0;
}

int CPaintCanvas::Layer_SetActive(int layerID) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    const int previous = Layer_GetActive();
    if (!layer || layerID == previous) return -1;
    // The selection mask is painted on over the layer that stays active.
    if (layer->GetLayerType() == SELECTION_LAYER)
        layer->SetActive(true);
    else
        ActivateOnly(layer);
    StartRefreshing(false);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = previous;
    AddEvent(event, LAYER_SET_ACTIVE, true);
    return 0;
}

int CPaintCanvas::Layer_ChangeOrder(int layerID, int position) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    const int count = static_cast<int>(m_vectorPaintLayer.size());
    if (!layer || position < 0 || position >= count || count < 2) return -1;
    const int current = PositionOf(layer);
    if (position == current) return 0;
    double previousOrder = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_mutexLayers);
        m_vectorPaintLayer.erase(m_vectorPaintLayer.begin() + current);
        const int shortened = static_cast<int>(m_vectorPaintLayer.size());
        double order;
        if (position == 0)
            order = m_vectorPaintLayer.front()->GetOrderPara() * 9 / 10;
        else if (position == shortened)
            order = m_vectorPaintLayer.back()->GetOrderPara() + 1.0;
        else
            order = (m_vectorPaintLayer[position - 1]->GetOrderPara() + m_vectorPaintLayer[position]->GetOrderPara()) *
                    0.5;
        m_vectorPaintLayer.insert(m_vectorPaintLayer.begin() + position, layer);
        previousOrder = layer->GetOrderPara();
        layer->SetOrderPara(order);
    }
    StartRefreshing(false);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = position;
    event.Para3 = current;
    // Order values the history could not read back (a row with a parameter
    // out of range is unreadable) stay out: the undo then goes by position.
    const double order = layer->GetOrderPara();
    if (std::fabs(previousOrder) <= doclimits::kMaxCoordinate && std::fabs(order) <= doclimits::kMaxCoordinate)
        CarryOrderValues(event, previousOrder, order);
    AddEvent(event, LAYER_CHANGE_ORDER, true);
    return 0;
}

int CPaintCanvas::Layer_SetVisible(int layerID, bool visible) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    if (layer->bVisible() == visible) return 0;
    layer->SetVisible(visible);
    StartRefreshing(false);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = visible ? 1.0f : 0.0f;
    AddEvent(event, LAYER_SET_VISIBLE, true);
    return 0;
}

bool CPaintCanvas::Layer_IsVisible(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->bVisible() : true;
}

int CPaintCanvas::Layer_SetAlpha(int layerID, int alpha, bool commit) {
    // A preview records nothing: the stroke goes on until the change is kept.
    if (commit) EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    const int saved = layer->GetLastSavedAlpha();
    if (alpha == saved) {
        // Nothing to save or record; a preview at another opacity is taken
        // back, so what is drawn is what was asked for.
        if (layer->GetAlpha() != saved) {
            layer->SetAlpha(saved, false);
            StartRefreshing(layer == GetRealActiveLayer());
        }
        return -1;
    }
    layer->SetAlpha(alpha, commit);
    StartRefreshing(layer == GetRealActiveLayer());
    if (commit) {
        myeventinfo event;
        event.Para1 = layerID;
        event.Para2 = alpha;
        event.Para3 = saved;
        AddEvent(event, LAYER_SET_ALPHA, true);
    }
    return 0;
}

int CPaintCanvas::Layer_GetAlpha(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->GetAlpha() : -1;
}

int CPaintCanvas::Layer_SetOffset(int layerID, int x, int y) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    // A layer row with an offset past the range would not be read again.
    if (!doclimits::CoordinateFits(x) || !doclimits::CoordinateFits(y)) {
        printf("Error: layer %d cannot be moved to (%d, %d).\n", layerID, x, y);
        return -1;
    }
    int oldX = 0, oldY = 0;
    layer->GetOffsetPos(oldX, oldY);
    layer->MoveOffsetPos(x, y);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = x;
    event.Para3 = y;
    event.Para4 = oldX;
    event.Para5 = oldY;
    AddEvent(event, LAYER_SET_OFFSET, true);
    return 0;
}

int CPaintCanvas::Layer_GetOffset(int layerID, int* x, int* y) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    int ox = 0, oy = 0;
    layer->GetOffsetPos(ox, oy);
    if (x) *x = ox;
    if (y) *y = oy;
    return 0;
}

int CPaintCanvas::Layer_PreviewMovingOffset(int layerID, int x, int y) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->PreviewMovingOffset(x, y) : -1;
}

int CPaintCanvas::Layer_SetLimited(int layerID, STV_RECT rect) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    const bool none = rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0;
    if (!none && (!doclimits::PictureSideFits(rect.width, rect.height) || !doclimits::CoordinateFits(rect.x) ||
                  !doclimits::CoordinateFits(rect.y))) {
        printf("Error: layer %d cannot be limited to %d x %d at (%d, %d).\n", layerID, rect.width, rect.height,
               rect.x, rect.y);
        return -1;
    }
    const STV_RECT old = layer->GetLayerLimited();
    layer->SetLayerLimited(rect);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = rect.x;
    event.Para3 = rect.y;
    event.Para4 = rect.width;
    event.Para5 = rect.height;
    event.Para6 = old.x;
    event.Para7 = old.y;
    event.Para8 = old.width;
    event.Para9 = old.height;
    AddEvent(event, LAYER_SET_LIMITED, true);
    return 0;
}

STV_RECT CPaintCanvas::Layer_GetLimited(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->GetLayerLimited() : STV_RECT{};
}

int CPaintCanvas::Layer_Clear(int layerID) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    if (layer->GetLayerType() == TEXT_LAYER) return ClearTextLayer(layer);
    // The stroke that clears is the cleared layer's own, so that its undo
    // moves that layer back, also when another layer is active.
    LayerBeginOneStroke(layerID);
    if (layer == GetRealActiveLayer()) {
        layer->Clear(m_pActiveLayerTexture, m_nCurrentStrokeID);
        RefreshFrameBuffer();
    } else {
        layer->Clear(nullptr, m_nCurrentStrokeID);
        StartRefreshing(false);
    }
    myeventinfo event;
    event.Para1 = layerID;
    AddEvent(event, LAYER_CLEAR, true);
    LayerEndOneStroke(layerID);
    return 0;
}

int CPaintCanvas::Layer_Copy(int layerID, int newID, int historyPosition) {
    EndOpenStroke();
    CVirtualLayer* source = GetLayerFromLayerID(layerID);
    if (!source || !m_pDatabase || m_pDatabase->GetMaxStroke(layerID) < 0) return -1;
    if (newID == -1) {
        const int largest = m_pDatabase->GetMaxLayerID();
        if (largest < 0) return -1;
        newID = largest + 1;
    }
    const int previous = Layer_GetActive();
    lk_layer_info row;
    row.layerID = newID;
    // A copy is a layer of the source's kind, over the same limit, so that
    // it shows what the source shows, reopened too; the selection mask is
    // one of a kind, and its copy holds its pixels as a paint layer.
    row.layerType = source->GetLayerType() == SELECTION_LAYER ? PAINT_LAYER : source->GetLayerType();
    row.dOrder = GetInsertValueForNewLayer(PositionOf(source) + 1);
    row.bVisible = source->bVisible() ? 1 : 0;
    source->GetOffsetPos(row.nOffsetX, row.nOffsetY);
    row.nMethod = source->GetMothodToCombine();
    row.nAlpha = 255;
    row.bActive = 1;
    const STV_RECT limit = source->GetLayerLimited();
    row.nLeft = limit.x;
    row.nTop = limit.y;
    row.nWidth = limit.width;
    row.nHeight = limit.height;
    // The copy's cells are the step of its event, so that the history cut
    // and redo find them where the event says.
    if (m_bRecord) {
        const int lost = m_pDatabase->CopyLayer(layerID, newID, m_nCurrentStrokeID);
        if (lost < 0) {
            printf("Error: the cells of layer %d cannot be read; it is not copied.\n", layerID);
            return -1;
        }
        // Cells that cannot be read are left out of the copy.
        if (lost > 0)
            printf("Error: layer %d: %d of its cells cannot be read; its copy %d is made without them.\n",
                   layerID, lost, newID);
        historyPosition = m_nCurrentStrokeID;
        m_pDatabase->UpdateOrCreateLayer(&row);
        if (lost > 0) RecountUnreadable();
    } else {
        m_pDatabase->UpdateOrCreateLayer(&row);
    }
    CVirtualLayer* copy = CreateLayerObject(row, historyPosition);
    InsertLayer(copy);
    ActivateOnly(copy);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = newID;
    // The layer active before, given back when the copy is undone.
    event.Para3 = previous;
    AddEvent(event, LAYER_COPY, true);
    // A replay keeps the canvas's stroke id and its undo or redo status.
    if (m_bRecord) PrepareForNextStroke();
    StartRefreshing(false);
    return 0;
}

int CPaintCanvas::Layer_GetThumbSize(int layerID, int* w, int* h) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    int tw = 0, th = 0;
    layer->GetThumbSize(tw, th);
    if (w) *w = tw;
    if (h) *h = th;
    return 0;
}

int CPaintCanvas::Layer_GetThumbData(int layerID, unsigned char* buffer) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer || !buffer) return -1;
    return layer->GetThumbBuffer(buffer);
}

STV_RECT CPaintCanvas::GetBoundRect(int layerID) {
    if (layerID != -1) {
        CVirtualLayer* layer = GetLayerFromLayerID(layerID);
        return layer ? layer->GetBoundRect() : STV_RECT{};
    }
    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (CVirtualLayer* layer : m_vectorPaintLayer) {
        const STV_RECT r = layer->GetBoundRect();
        // A layer without content has no extent to add (not the origin).
        if (r.width <= 0 || r.height <= 0) continue;
        const float l = static_cast<float>(r.x), t = static_cast<float>(r.y);
        const float rr = static_cast<float>(r.x) + static_cast<float>(r.width);
        const float b = static_cast<float>(r.y) + static_cast<float>(r.height);
        if (!any || l < left) left = l;
        if (!any || t < top) top = t;
        if (!any || rr > right) right = rr;
        if (!any || b > bottom) bottom = b;
        any = true;
    }
    STV_RECT rect;
    if (!any) return rect;
    rect.x = static_cast<int>(left);
    rect.y = static_cast<int>(top);
    rect.width = static_cast<int>(right - left);
    rect.height = static_cast<int>(bottom - top);
    return rect;
}

int CPaintCanvas::GetPosCellCenter(int& cx, int& cy) {
    cx = (m_rcMovingTo.x + m_rcMovingTo.width / 2) / CELL_SIDE;
    cy = (m_rcMovingTo.y + m_rcMovingTo.height / 2) / CELL_SIDE;
    return cy;
}

int CPaintCanvas::SetCellsColor(int layerID, int cellX, int cellY, unsigned colour, int countX, int countY) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    CPaintLayer* paint = layer->GetLayerType() == PAINT_LAYER ? dynamic_cast<CPaintLayer*>(layer) : nullptr;
    if (!paint) return -2;
    CVirtualLayer* active = GetRealActiveLayer();
    if (!active) return -1;
    paint->SetCellsColor(m_pActiveLayerTexture, cellX, cellY, colour, countX, countY);
    if (layer != active) StartRefreshing(false);
    return 0;
}

unsigned char* CPaintCanvas::Layer_GetCellBuffer(int layerID, int cellX, int cellY, int mode) {
    CPaintLayer* paint = AsPaintLayer(GetLayerFromLayerID(layerID));
    return paint ? paint->GetCellBuffer(cellX, cellY, mode) : nullptr;
}

int CPaintCanvas::Layer_UpdateCell(int layerID, int cellX, int cellY, bool flag) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    CPaintLayer* paint = AsPaintLayer(layer);
    if (!paint) return -2;
    // An image layer shows the cell's part inside its limit, and its
    // picture takes the cell.
    paint->UpdateCellToDisplay(m_pActiveLayerTexture, cellX, cellY, flag);
    return 0;
}

int CPaintCanvas::Layer_SaveCellInfo(int layerID, int cellX, int cellY) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    CPaintLayer* paint = AsPaintLayer(layer);
    if (!paint) return -2;
    return paint->SaveCellInfo(cellX, cellY);
}
