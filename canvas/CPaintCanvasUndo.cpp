// Undo and redo: walking the recorded events back and forth. Pixels are not
// reverted by inverse operations: a layer moves its history position and
// shows, per cell, the newest row not above it.

#include <cstdio>
#include <map>
#include <vector>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "CPaintLayer.h"

namespace {

// The first two events of a document (its first layer, the first brush) are
// never undone.
const int kFirstUndoableEvent = 3;

int IntOf(double value) {
    return static_cast<int>(value);
}

CPaintLayer* AsPaintLayer(CVirtualLayer* layer) {
    return layer && layer->GetLayerType() != TEXT_LAYER ? dynamic_cast<CPaintLayer*>(layer) : nullptr;
}

// Classes that undo reverts; the others have no effect of their own when
// undone and are passed over.
bool HasUndo(int eventClass) {
    switch (eventClass) {
        case BEGIN_ONE_STROKE:
        case LEGACY_BACKGROUND_UNDO:
        case SET_BACKGROUND:
        case SET_BACKGROUND_RATIO:
        case SELECTION_OPERATION:
        case LAYER_ADD:
        case LAYER_COPY:
        case LAYER_DELETE:
        case LAYER_SET_ACTIVE:
        case LAYER_CHANGE_ORDER:
        case LAYER_SET_VISIBLE:
        case LAYER_SET_OFFSET:
        case LAYER_SET_ALPHA:
        case LAYER_CONVERT:
        case LAYER_CREATE_SELECTION_MASK:
        case TEXT_SET_FONT:
        case TEXT_SET_TEXT:
        case TEXT_SET_FORMAT:
        case LAYER_SET_FILTERS:
        case PLUGIN_EVENT:
            return true;
        default:
            return false;
    }
}

// Classes that redo applies again.
bool HasRedo(int eventClass) {
    if (eventClass == END_ONE_STROKE) return true;
    if (eventClass == BEGIN_ONE_STROKE || eventClass == LEGACY_BACKGROUND_UNDO) return false;
    return HasUndo(eventClass);
}

// Classes that are no step of their own but belong to the step before them
// (the limit an added picture's layer gets): undo reverts them as it passes
// over them, redo applies them with that step.
bool GoesWithTheStepBefore(int eventClass) {
    return eventClass == LAYER_SET_LIMITED;
}

// The rectangle a limit event set (Para2..5) or replaced (Para6..9).
STV_RECT LimitOf(const myeventinfo& event, bool previous) {
    STV_RECT rect;
    rect.x = IntOf(previous ? event.Para6 : event.Para2);
    rect.y = IntOf(previous ? event.Para7 : event.Para3);
    rect.width = IntOf(previous ? event.Para8 : event.Para4);
    rect.height = IntOf(previous ? event.Para9 : event.Para5);
    return rect;
}

}  // namespace

void CPaintCanvas::SetLayersRecord() {
    // A layer re-created by an undo must store what is painted on it once
    // the canvas records again.
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->SetRecord(m_bRecord);
}

void CPaintCanvas::ShowSteppedStroke(CPaintLayer* layer, int strokeID, const myeventinfo& event) {
    // A stroke that baked the layer's offset into its cells (an applied
    // transform) carries the offset on this side of it: the cells and the
    // offset move together, and every cell is redrawn.
    if (CarriesOffset(event)) {
        layer->MoveOffsetPos(IntOf(event.Para2), IntOf(event.Para3));
        StartRefreshing(layer == GetRealActiveLayer());
        return;
    }
    // The active layer's picture holds that layer alone: while the pictures
    // are up to date, redrawing the cells the stroke wrote, as they are at
    // the layer's new position, is what re-reading the whole layer would
    // give, without reading every other cell of it.
    if (layer == GetRealActiveLayer() && m_nRefreshStatus == CANVAS_REFRESHED) {
        std::map<STROKE_POS, void*, stroke_cmp> written;
        if (m_pDatabase->GetStrokeInfo(strokeID, false, written) == 0) {
            std::vector<CPaintLayer::CELL_DRAW> cells;
            for (const auto& item : written)
                cells.push_back(CPaintLayer::CELL_DRAW{item.first.posX, item.first.posY,
                                                       layer->GetCellBuffer(item.first.posX, item.first.posY, 1)});
            layer->DrawCells(m_pActiveLayerTexture, cells, layer->GetViewPos(), false);
            RefreshFrameBuffer();
            return;
        }
    }
    StartRefreshing(layer == GetRealActiveLayer());
}

int CPaintCanvas::FindUndoEvent(int cursor, myeventinfo& step, std::vector<myeventinfo>* passed) {
    // Events without an undo of their own (brush changes, the end of a
    // stroke and what lies inside it) are passed over: a step reverts
    // something, or there is none.
    while (cursor >= kFirstUndoableEvent) {
        myeventinfo event;
        event.EventIndex = -1;
        const int found = m_pDatabase->GetLastEventInfo(&event, cursor + 1, true);
        if (found < kFirstUndoableEvent || found > cursor) return -1;
        cursor = found - 1;
        if (HasUndo(event.EventClass)) {
            step = event;
            return found;
        }
        if (passed && GoesWithTheStepBefore(event.EventClass)) passed->push_back(event);
    }
    return -1;
}

int CPaintCanvas::FindRedoEvent(int cursor, myeventinfo& step) {
    while (cursor < m_nLastEventIndex) {
        myeventinfo event;
        event.EventIndex = -1;
        const int found = m_pDatabase->GetNextEventInfo(&event, cursor, true);
        if (found <= cursor || found > m_nLastEventIndex) return -1;
        cursor = found;
        if (HasRedo(event.EventClass)) {
            step = event;
            return found;
        }
    }
    return -1;
}

int CPaintCanvas::UndoStroke() {
    EndOpenStroke();
    if (!m_pDatabase || m_nCurrentEventIndex < kFirstUndoableEvent) return -1;
    // A step taken right after a change must see that change.
    m_pDatabase->WaitFinfishSaving();
    myeventinfo event;
    std::vector<myeventinfo> passed;
    const int found = FindUndoEvent(m_nCurrentEventIndex, event, &passed);
    if (found < 0) return -1;
    setPaintingStatus(PAINTING_STATUS_UNDO);
    m_nCurrentEventIndex = found - 1;
    for (const myeventinfo& companion : passed) UndoCompanion(companion);
    return UndoEvent(event);
}

void CPaintCanvas::UndoCompanion(const myeventinfo& event) {
    if (event.EventClass == LAYER_SET_LIMITED) Layer_SetLimited(IntOf(event.Para1), LimitOf(event, true));
}

void CPaintCanvas::RedoCompanions() {
    // The events that belong to the step just redone, up to the next step.
    while (m_nCurrentEventIndex < m_nLastEventIndex) {
        myeventinfo event;
        event.EventIndex = -1;
        const int found = m_pDatabase->GetNextEventInfo(&event, m_nCurrentEventIndex, true);
        if (found <= m_nCurrentEventIndex || found > m_nLastEventIndex || !GoesWithTheStepBefore(event.EventClass))
            return;
        m_nCurrentEventIndex = found;
        if (event.EventClass == LAYER_SET_LIMITED) Layer_SetLimited(IntOf(event.Para1), LimitOf(event, false));
    }
}

int CPaintCanvas::RedoStroke() {
    EndOpenStroke();
    if (!m_pDatabase || m_nCurrentEventIndex < 1 || m_nCurrentEventIndex >= m_nLastEventIndex) return -1;
    m_pDatabase->WaitFinfishSaving();
    myeventinfo event;
    const int found = FindRedoEvent(m_nCurrentEventIndex, event);
    if (found < 0) return -1;
    setPaintingStatus(PAINTING_STATUS_REDO);
    m_nCurrentEventIndex = found;
    const int rc = RedoEvent(event);
    RedoCompanions();
    return rc;
}

// ---- What undo and redo would do ----

int CPaintCanvas::GetUndoStep(myeventinfo* step) {
    if (!m_pDatabase || !step) return -1;
    m_pDatabase->WaitFinfishSaving();
    return FindUndoEvent(m_nCurrentEventIndex, *step, nullptr) < 0 ? -1 : 0;
}

int CPaintCanvas::GetRedoStep(myeventinfo* step) {
    if (!m_pDatabase || !step || m_nCurrentEventIndex < 1) return -1;
    m_pDatabase->WaitFinfishSaving();
    return FindRedoEvent(m_nCurrentEventIndex, *step) < 0 ? -1 : 0;
}

int CPaintCanvas::FindUndoStepPainting(int layerID, myeventinfo* step) {
    if (!m_pDatabase || !step) return -1;
    m_pDatabase->WaitFinfishSaving();
    // Each stroke is a step of its own, undone at its begin. None lies below
    // the step that made the layer, which bounds the search to the layer's
    // own part of a long history.
    myeventinfo stroke;
    if (m_pDatabase->GetNewestStrokeSinceMade(&stroke, layerID, m_nCurrentEventIndex) != 0 ||
        stroke.EventIndex < kFirstUndoableEvent)
        return -1;
    *step = stroke;
    return 0;
}

int CPaintCanvas::FindRedoStepPainting(int layerID, myeventinfo* step) {
    if (!m_pDatabase || !step || m_nCurrentEventIndex < 1) return -1;
    m_pDatabase->WaitFinfishSaving();
    // A stroke is redone at its end.
    return m_pDatabase->GetOldestStrokeEndOn(step, layerID, m_nCurrentEventIndex + 1, m_nLastEventIndex) == 0
               ? 0
               : -1;
}

void CPaintCanvas::GiveBackOrder(int layerID, double order) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return;
    {
        std::lock_guard<std::mutex> lock(m_mutexLayers);
        layer->SetOrderPara(order);
        SortLayers();
    }
    StartRefreshing(false);
}

void CPaintCanvas::GiveBackActiveLayer(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer || layer->GetLayerType() == SELECTION_LAYER || layer->bActived()) return;
    ActivateOnly(layer);
    StartRefreshing(false);
}

bool CPaintCanvas::HasUndoneSteps() const {
    return m_pDatabase && m_ePaintingStatus != PAINTING_STATUS_PAINTING && m_nCurrentEventIndex < m_nLastEventIndex;
}

void CPaintCanvas::DropUndoneSteps() {
    if (!HasUndoneSteps()) return;
    int stroke = m_nCurrentStrokeID;
    if (CutRedoTail(stroke) < 0)
        printf("Error: the undone steps cannot be deleted from the document; it reopens with them.\n");
}

int CPaintCanvas::UndoEvent(const myeventinfo& event) {
    const int id = IntOf(event.Para1);
    switch (event.EventClass) {
        case BEGIN_ONE_STROKE: {
            CVirtualLayer* layer = GetLayerFromLayerID(id);
            if (!layer) {
                printf("undo for END_ONE_STROKE error\n");
                return -32;
            }
            if (CPaintLayer* paint = AsPaintLayer(layer)) {
                paint->UndoOneStroke(m_pActiveLayerTexture, event.StrokeID - 1);
                ShowSteppedStroke(paint, event.StrokeID, event);
            }
            return 0;
        }
        case LAYER_ADD:
            Layer_Delete(id);
            GiveBackActiveLayer(IntOf(event.Para4));
            return 0;
        case LAYER_COPY:
            Layer_Delete(IntOf(event.Para2));
            GiveBackActiveLayer(IntOf(event.Para3));
            return 0;
        case LAYER_CONVERT:
            Layer_Delete(IntOf(event.Para2));
            GiveBackActiveLayer(IntOf(event.Para4));
            return 0;
        case LAYER_DELETE:
            Layer_Add(IntOf(event.Para2), IntOf(event.Para5), id, -1, 1);
            return 0;
        case LAYER_SET_ACTIVE:
            Layer_SetActive(IntOf(event.Para2));
            return 0;
        case LAYER_CHANGE_ORDER:
            // The order value the layer had, not one worked out from the
            // neighbours it has now: a deleted layer an undo brings back
            // later takes its own stored value, and must land below or
            // above this one as it did. Events of earlier versions keep the
            // position alone.
            if (CarriesOrderValues(event))
                GiveBackOrder(id, event.Para4);
            else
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
        case END_ONE_STROKE: {
            CVirtualLayer* layer = GetLayerFromLayerID(id);
            if (!layer) {
                printf("undo for END_ONE_STROKE error\n");
                return -10;
            }
            if (CPaintLayer* paint = AsPaintLayer(layer)) {
                paint->RedoOneStroke(m_pActiveLayerTexture, event.StrokeID);
                ShowSteppedStroke(paint, event.StrokeID, event);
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
