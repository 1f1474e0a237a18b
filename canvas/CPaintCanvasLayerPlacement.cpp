// Offset, limit rectangle and bounding rectangle of layers: what adding a
// layer with a picture and the export need before the layer operations'
// own versions arrive.

#include "CPaintCanvas.h"

// Changes a layer's offset or limit rectangle and reports the extent of one layer or of the whole
// canvas. Both setters look the layer up by id, read its old value, apply the new one and pass
// both to AddEvent. An unknown id returns -1 before anything is changed or recorded.
int CPaintCanvas::Layer_SetOffset(int layerID, int x, int y) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    int oldX = 0, oldY = 0;
    // Must run before MoveOffsetPos, or the event would carry the new position as the old one.
    layer->GetOffsetPos(oldX, oldY);
    layer->MoveOffsetPos(x, y);
    myeventinfo event;
    event.Para1 = static_cast<float>(layerID);
    event.Para2 = static_cast<float>(x);
    event.Para3 = static_cast<float>(y);
    event.Para4 = static_cast<float>(oldX);
    event.Para5 = static_cast<float>(oldY);
    AddEvent(event, LAYER_SET_OFFSET, true);
    return 0;
}

int CPaintCanvas::Layer_SetLimited(int layerID, STV_RECT rect) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    // A copy, not a reference, so the old limits survive the SetLayerLimited call below.
    const STV_RECT old = layer->GetLayerLimited();
    layer->SetLayerLimited(rect);
    myeventinfo event;
    event.Para1 = static_cast<float>(layerID);
    event.Para2 = static_cast<float>(rect.x);
    event.Para3 = static_cast<float>(rect.y);
    event.Para4 = static_cast<float>(rect.width);
    event.Para5 = static_cast<float>(rect.height);
    event.Para6 = static_cast<float>(old.x);
    event.Para7 = static_cast<float>(old.y);
    event.Para8 = static_cast<float>(old.width);
    event.Para9 = static_cast<float>(old.height);
    AddEvent(event, LAYER_SET_LIMITED, true);
    return 0;
}

STV_RECT CPaintCanvas::GetBoundRect(int layerID) {
    // -1 asks for the union over the list, which tests neither visibility nor layer type.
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
        const float l = static_cast<float>(r.x);
        const float t = static_cast<float>(r.y);
        const float rr = static_cast<float>(r.x) + static_cast<float>(r.width);
        const float b = static_cast<float>(r.y) + static_cast<float>(r.height);
        // The first non-empty layer sets all four edges; compared with the initial zeros, a lone
        // layer at x = 10 would wrongly give left = 0.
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
    // Extents from x = -5, width 10 and x = 10, width 20 give left -5, right 30, width 35.
    rect.width = static_cast<int>(right - left);
    rect.height = static_cast<int>(bottom - top);
    return rect;
}
