// Undo and redo: walking the recorded events back and forth. Pixels are not
// reverted by inverse operations: a layer moves its history position and
// shows, per cell, the newest row not above it.

#include <cstdio>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "CPaintLayer.h"

namespace {

// The first two events of a document (its first layer, the first brush) are
// never undone.
const int kFirstUndoableEvent = 3;

int IntOf(float value) {
    return static_cast<int>(value);
}

CPaintLayer* AsPaintLayer(CVirtualLayer* layer) {
    return layer && layer->GetLayerType() != TEXT_LAYER ? dynamic_cast<CPaintLayer*>(layer) : nullptr;
}

}  // namespace

void CPaintCanvas::SetLayersRecord() {
    // A layer re-created by an undo must store what is painted on it once
    // the canvas records again.
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->SetRecord(m_bRecord);
}

int CPaintCanvas::UndoStroke() {
    if (!m_pDatabase || m_nCurrentEventIndex < kFirstUndoableEvent) return -1;
    // A step taken right after a change must see that change.
    m_pDatabase->WaitFinfishSaving();
    myeventinfo event;
    event.EventIndex = -1;
    const int found = m_pDatabase->GetLastEventInfo(&event, m_nCurrentEventIndex + 1, true);
    if (found <= 0) return -1;  // nothing readable: nothing changes, not even the status
    setPaintingStatus(PAINTING_STATUS_UNDO);
    m_nCurrentEventIndex = event.EventIndex - 1;
    return UndoEvent(event);
}

int CPaintCanvas::RedoStroke() {
    if (!m_pDatabase || m_nCurrentEventIndex < 1 || m_nCurrentEventIndex >= m_nLastEventIndex) return -1;
    m_pDatabase->WaitFinfishSaving();
    myeventinfo event;
    event.EventIndex = -1;
    const int found = m_pDatabase->GetNextEventInfo(&event, m_nCurrentEventIndex, true);
    if (found <= m_nCurrentEventIndex) return -1;
    setPaintingStatus(PAINTING_STATUS_REDO);
    m_nCurrentEventIndex = event.EventIndex;
    return RedoEvent(event);
}

int CPaintCanvas::UndoEvent(const myeventinfo& event) {
    const int id = IntOf(event.Para1);
    switch (event.EventClass) {
        case CREATE_BRUSH:
        case DESTROY_BRUSH:
        case SET_BRUSH_PARAM:
        case END_ONE_STROKE:
        case LAYER_CLEAR:
        case LAYER_IMPORT_IMAGE:
            // Passed over: the step goes on to the event before.
            UndoStroke();
            return 0;
        case BEGIN_ONE_STROKE: {
            CVirtualLayer* layer = GetLayerFromLayerID(id);
            if (!layer) {
                printf("undo for END_ONE_STROKE error\n");
                return -32;
            }
            if (CPaintLayer* paint = AsPaintLayer(layer)) {
                paint->UndoOneStroke(m_pActiveLayerTexture, event.StrokeID - 1);
                StartRefreshing(layer == GetRealActiveLayer());
            }
            return 0;
        }
        case LAYER_ADD:
            Layer_Delete(id);
            return 0;
        case LAYER_COPY:
        case LAYER_CONVERT:
            Layer_Delete(IntOf(event.Para2));
            return 0;
        case LAYER_DELETE:
            Layer_Add(IntOf(event.Para2), IntOf(event.Para5), id, -1, 1);
            return 0;
        case LAYER_SET_ACTIVE:
            Layer_SetActive(IntOf(event.Para2));
            return 0;
        case LAYER_CHANGE_ORDER:
            Layer_ChangeOrder(id, IntOf(event.Para3));
            return 0;
        case LAYER_SET_VISIBLE:
            Layer_SetVisible(id, IntOf(event.Para2) == 0);
            return 0;
        case LAYER_SET_OFFSET:
            if (Layer_SetOffset(id, IntOf(event.Para4), IntOf(event.Para5)) == 0)
                StartRefreshing(GetLayerFromLayerID(id) == GetRealActiveLayer());
            return 0;
        case LAYER_SET_ALPHA:
            Layer_SetAlpha(id, IntOf(event.Para3), true);
            return 0;
        case LAYER_CREATE_SELECTION_MASK:
            Layer_Delete(SELECTION_LAYER_ID);
            return 0;
        case LAYER_SET_FILTERS:
            if (CVirtualLayer* layer = GetLayerFromLayerID(id)) {
                layer->SetImageFiltersFromSerialString(event.FileNameFrom);
                StartRefreshing(layer == GetRealActiveLayer());
            }
            return 0;
        case PLUGIN_EVENT:
            RoutePluginEvent(event, 0);
            return 0;
        default:
            return UndoOtherEvent(event);
    }
}

int CPaintCanvas::RedoEvent(const myeventinfo& event) {
    const int id = IntOf(event.Para1);
    switch (event.EventClass) {
        case CREATE_BRUSH:
        case DESTROY_BRUSH:
        case SET_BRUSH_PARAM:
        case BEGIN_ONE_STROKE:
        case LAYER_CLEAR:
        case LAYER_IMPORT_IMAGE:
            RedoStroke();
            return 0;
        case END_ONE_STROKE: {
            CVirtualLayer* layer = GetLayerFromLayerID(id);
            if (!layer) {
                printf("undo for END_ONE_STROKE error\n");
                return -10;
            }
            if (CPaintLayer* paint = AsPaintLayer(layer)) {
                paint->RedoOneStroke(m_pActiveLayerTexture, event.StrokeID);
                StartRefreshing(layer == GetRealActiveLayer());
            }
            return 0;
        }
        case LAYER_ADD:
            Layer_Add(IntOf(event.Para2), IntOf(event.Para3), id, event.StrokeID - 1, -1);
            return 0;
        case LAYER_COPY:
            Layer_Copy(id, IntOf(event.Para2), event.StrokeID);
            return 0;
        case LAYER_CONVERT:
            Layer_Convert(id, IntOf(event.Para3), IntOf(event.Para2), event.StrokeID);
            return 0;
        case LAYER_DELETE:
            Layer_Delete(id);
            return 0;
        case LAYER_SET_ACTIVE:
            Layer_SetActive(id);
            return 0;
        case LAYER_CHANGE_ORDER:
            Layer_ChangeOrder(id, IntOf(event.Para2));
            return 0;
        case LAYER_SET_VISIBLE:
            Layer_SetVisible(id, IntOf(event.Para2) != 0);
            return 0;
        case LAYER_SET_OFFSET:
            if (Layer_SetOffset(id, IntOf(event.Para2), IntOf(event.Para3)) == 0)
                StartRefreshing(GetLayerFromLayerID(id) == GetRealActiveLayer());
            return 0;
        case LAYER_SET_ALPHA:
            Layer_SetAlpha(id, IntOf(event.Para2), true);
            return 0;
        case LAYER_SET_FILTERS:
            if (CVirtualLayer* layer = GetLayerFromLayerID(id)) {
                layer->SetImageFiltersFromSerialString(event.FileName);
                StartRefreshing(layer == GetRealActiveLayer());
            }
            return 0;
        case PLUGIN_EVENT:
            RoutePluginEvent(event, 1);
            return 0;
        default:
            return RedoOtherEvent(event);
    }
}
