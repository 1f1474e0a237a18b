// Replaying one recorded event into the playback canvas.

#include <cstdio>
#include <cstring>

#include "CDatabase.h"
#include "CPaintLayer.h"
#include "CPlayBackPaintCanvas.h"
#include "CTextLayer.h"
#include "SerialFormats.h"

namespace {

// Ids, flags, sizes and coordinates are read from the parameters by truncation.
int AsInt(double value) {
    if (!(value == value) || value > 2.0e9 || value < -2.0e9) return -1;
    return static_cast<int>(value);
}

// A layer with cells: a paint, image or selection mask layer.
CPaintLayer* AsPaint(CVirtualLayer* layer) {
    if (!layer || layer->GetLayerType() == TEXT_LAYER) return nullptr;
    return dynamic_cast<CPaintLayer*>(layer);
}

}  // namespace

void CPlayBackPaintCanvas::RefreshForLayer(int layerID) {
    if (m_bSeeking) {
        m_bRefreshOwed = true;
        return;
    }
    const int active = Layer_GetActive();
    StartRefreshing(active != -1 && active == layerID);
}

bool CPlayBackPaintCanvas::StopRefreshesBeforeWriting() {
    // A refresh reading a cell before the write would show the old one, and
    // one reading the layer's cells at the old history position would keep
    // them in its cache after the move.
    const bool shown = !m_bSeeking && WaitRefreshedOnly() == 0;
    CancelRefreshing();
    return shown;
}

void CPlayBackPaintCanvas::RefreshAfterWriting(int layerID, bool shown) {
    if (shown || m_bSeeking)
        RefreshForLayer(layerID);
    else
        StartRefreshing(false);
}

int CPlayBackPaintCanvas::CopyStrokeCells(int strokeID, int ownStroke, CPaintLayer* into, bool show) {
    std::map<STROKE_POS, void*, stroke_cmp> cells;
    if (m_pRecordedDatabase->GetStrokeInfo(strokeID, true, cells) != 0) return -1;
    const int layerID = into ? into->GetLayerID() : m_pRecordedDatabase->GetStrokeLayerID(strokeID);
    const int count = static_cast<int>(cells.size());
    for (auto& cell : cells) {
        unsigned char* data = static_cast<unsigned char*>(cell.second);
        if (data) {
            // The layer's cache takes the cell too: it may stand at ownStroke already.
            if (into)
                into->UpdateCellFromCellBuf(show ? m_pActiveLayerTexture : nullptr, cell.first.posX, cell.first.posY,
                                            data, false);
            m_pDatabase->SaveCellInfo(data, cell.first.posX, cell.first.posY, ownStroke, layerID);
        }
        delete[] data;
    }
    return count;
}

int CPlayBackPaintCanvas::ReplayStoredCells(const myeventinfo& event, bool play) {
    const int layerID = AsInt(event.Para1);
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    CPaintLayer* paint = AsPaint(layer);
    if (!paint) return -1;
    // Playing, the stroke begun for the recorded one is this document's.
    const int own = m_nCurrentStrokeID;
    const bool shown = StopRefreshesBeforeWriting();
    // An image layer shows its picture, rebuilt from the cells when the
    // layer moves to the stroke below.
    const int count = CopyStrokeCells(event.StrokeID, own, paint, layer->GetLayerType() != IMAGE_LAYER);
    if (count <= 0) {
        if (!shown) RefreshAfterWriting(layerID, shown);
        return count;
    }
    // The layer shows the cells from their stroke on, whichever layer that
    // stroke was begun on, and also when no later stroke of its own moves it
    // there.
    paint->RedoOneStroke(m_pActiveLayerTexture, own);
    // Fast mode ends no stroke: later cells must not take this id.
    if (!play) PrepareForNextStroke();
    RefreshAfterWriting(layerID, shown);
    return count;
}

void CPlayBackPaintCanvas::BeginStrokeOn(int layerID) {
    // A stroke of a layer beside the active one (an import into it) stays
    // that layer's; the others are the active layer's, as recorded.
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (layer && layer != GetRealActiveLayer())
        LayerBeginOneStroke(layerID);
    else
        BeginOneStroke();
}

void CPlayBackPaintCanvas::EndStrokeOn(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (layer && layer != GetRealActiveLayer())
        LayerEndOneStroke(layerID);
    else
        EndOneStroke();
}

int CPlayBackPaintCanvas::ReplayAppliedTransform(const myeventinfo& end) {
    const int layerID = AsInt(end.Para1);
    CPaintLayer* paint = AsPaint(GetLayerFromLayerID(layerID));
    if (!paint) return -1;
    // The transform itself is not recorded, only the cells it made: they
    // are copied under a stroke of this layer, and the offset moves with
    // them, as the recorded stroke did. Seeking copies strokes under their
    // recorded ids; a later one must not find this id taken.
    if (m_nCurrentStrokeID < end.StrokeID) m_nCurrentStrokeID = end.StrokeID;
    const int own = m_nCurrentStrokeID;
    // Every cell of the layer moves: a refresh reading them at the old
    // place would keep them in its cache.
    const bool shown = StopRefreshesBeforeWriting();
    int before[2] = {0, 0};
    paint->GetOffsetPos(before[0], before[1]);
    const int after[2] = {AsInt(end.Para2), AsInt(end.Para3)};
    LayerBeginOneStroke(layerID, before);
    CopyStrokeCells(end.StrokeID, own, paint);
    paint->MoveOffsetPos(after[0], after[1]);
    LayerEndOneStroke(layerID, after);
    paint->RedoOneStroke(m_pActiveLayerTexture, own);
    RefreshAfterWriting(layerID, shown);
    return 0;
}

int CPlayBackPaintCanvas::FastStroke(const myeventinfo& event) {
    CVirtualLayer* active = GetRealActiveLayer();
    if (!active) return -1;
    CPaintLayer* paint = AsPaint(active);
    if (!paint) return -2;
    const int stroke = event.StrokeID;
    // A refresh thread still reading the layer's cells at the old position
    // would leave them in its cache after the move.
    const bool shown = StopRefreshesBeforeWriting();
    // Fast mode paints nothing, so the stroke's cells come from the recorded
    // file; a stroke already replayed has them here.
    std::map<STROKE_POS, void*, stroke_cmp> own;
    if (m_pDatabase->GetStrokeInfo(stroke, false, own) == 0 && own.empty()) {
        CopyStrokeCells(stroke, stroke, nullptr);
        m_pDatabase->WaitFinfishSaving();
    }
    paint->RedoOneStroke(m_pActiveLayerTexture, stroke);
    m_bStrokeCellsReplayed = true;
    StrokeRequireMoving(stroke);
    myeventinfo next;
    next.EventIndex = -1;
    const int following = m_pRecordedDatabase->GetNextEventInfo(&next, m_nCurrentEvent, true);
    m_nCurrentEvent = following > 0 ? following - 1 : GetMaxEventIndex();
    // Later strokes must not reuse the id whose cells were just copied.
    if (m_nCurrentStrokeID <= stroke) m_nCurrentStrokeID = stroke + 1;
    RefreshAfterWriting(paint->GetLayerID(), shown);
    return stroke;
}

int CPlayBackPaintCanvas::ProcessEvent(bool play) {
    const int last = GetMaxEventIndex();
    if (m_nCurrentEvent >= last) return -1;
    // Indexes freed by deletions are skipped in one look, however many.
    myeventinfo event;
    const int found = m_pRecordedDatabase->GetEventAfter(&event, m_nCurrentEvent);
    if (found <= m_nCurrentEvent) {
        // Nothing further can be read: the replay has reached its end.
        m_nCurrentEvent = last;
        return -1;
    }
    m_nCurrentEvent = found;
    // Fast mode copies strokes' cells under their recorded ids, and skips
    // what stores nothing: the steps that take an id of their own here take
    // at least the recorded one, so that none takes an id a later copy
    // needs, or one below the position a layer was added at.
    if (!play && m_nCurrentStrokeID < event.StrokeID) m_nCurrentStrokeID = event.StrokeID;

    const int layerID = AsInt(event.Para1);
    bool wait = false;
    switch (event.EventClass) {
        case CREATE_BRUSH:
            if (m_pBrush) DestroyBursh(m_pBrush);
            m_pBrush = CreateBrushFromPackage(event.FileName.c_str());
            memset(m_szBrushName, 0, sizeof(m_szBrushName));
            strncpy(m_szBrushName, event.FileName.c_str(), BRUSH_NAME_SIZE - 1);
            ResetBrushValues();
            break;
        case STROKE_TO:
            if (!play) return FastStroke(event);
            if (!m_pBrush) return -1;
            m_bStrokeCellsReplayed = true;
            {
                STROKE_CELL_MAP cells;
                StrokeTo(m_pBrush, static_cast<unsigned>(AsInt(event.Para2)), AsInt(event.Para3), AsInt(event.Para4),
                         event.Para5, event.Para6, cells);
            }
            break;
        case LEGACY_BACKGROUND:
            SetBackground(event.FileName.c_str(), AsInt(event.Para2) != 0, AsInt(event.Para3) != 0, true);
            StartRefreshing(false);
            wait = true;
            break;
        case DESTROY_BRUSH:
            if (m_pBrush) DestroyBursh(m_pBrush);
            m_pBrush = nullptr;
            break;
        case SET_BRUSH_PARAM: {
            if (!m_pBrush) break;
            const int setting = AsInt(event.Para1);
            SetBrushParam(m_pBrush, setting, event.Para2);
            if (setting >= 0 && setting <= 4) m_fBrushValues[setting] = event.Para2;
            break;
        }
        case BEGIN_ONE_STROKE:
            m_bStrokeCellsReplayed = false;
            // An applied transform is replayed whole at its end.
            if (play && !CarriesOffset(event)) {
                BeginStrokeOn(layerID);
                // The dabs scatter from the recorded stroke's seed, as they did.
                m_strokePoints.seedStrokeID = event.StrokeID;
            }
            break;
        case END_ONE_STROKE:
            if (CarriesOffset(event)) {
                ReplayAppliedTransform(event);
                wait = !m_bSeeking;
                break;
            }
            // A stroke without points may have stored cells all the same
            // (written directly): they are copied as an import's are.
            if (!m_bStrokeCellsReplayed) ReplayStoredCells(event, play);
            m_bStrokeCellsReplayed = true;
            if (play) {
                EndStrokeOn(layerID);
                wait = true;
            }
            break;
        case SET_BACKGROUND:
            SetBackground(event.FileName.c_str(), AsInt(event.Para2) != 0, AsInt(event.Para3) != 0, false);
            break;
        case SET_BACKGROUND_RATIO:
            SetBackgroundRatio(event.Para2, false);
            break;
        case SELECTION_OPERATION:
            EnableSeletionLayerOperation(AsInt(event.Para2) != 0);
            wait = true;
            break;
        case LAYER_ADD:
            // A damaged history may add a layer twice; one object per id.
            if (!GetLayerFromLayerID(layerID))
                Layer_Add(AsInt(event.Para2), AsInt(event.Para3), layerID, event.StrokeID - 1, -1);
            wait = true;
            break;
        case LAYER_COPY:
        case LAYER_DELETE:
        case LAYER_SET_ACTIVE:
        case LAYER_CHANGE_ORDER:
        case LAYER_SET_VISIBLE:
        case LAYER_SET_ALPHA:
        case LAYER_CONVERT:
            // As redo does it; the canvas records it into the new document.
            RedoEvent(event);
            wait = true;
            break;
        case LAYER_CLEAR: {
            m_bStrokeCellsReplayed = true;
            const bool shown = StopRefreshesBeforeWriting();
            Layer_Clear(layerID);
            if (!shown) RefreshAfterWriting(layerID, shown);
            wait = true;
            break;
        }
        case LAYER_CREATE_SELECTION_MASK:
            Layer_CreateSelectionMask(event.StrokeID - 1);
            wait = true;
            break;
        case LAYER_SET_OFFSET:
            Layer_SetOffset(layerID, AsInt(event.Para2), AsInt(event.Para3));
            RefreshForLayer(layerID);
            wait = true;
            break;
        case TEXT_SET_FONT:
            LayerText_SetFont(layerID, event.FileName, static_cast<int>(event.Para2 + 0.001f),
                              static_cast<int>(event.Para3 + 0.001f));
            RefreshForLayer(layerID);
            break;
        case TEXT_SET_TEXT:
            LayerText_SetText(layerID, event.FileName);
            RefreshForLayer(layerID);
            break;
        case TEXT_SET_FORMAT: {
            DRAWING_TEXT_FORMAT* current = LayerText_GetDrawingTextFormat(layerID);
            if (current) {
                DRAWING_TEXT_FORMAT format = *current;
                DecodeStringToDrawingTextFormat(event.FileName, &format);
                LayerText_SetDrawingTextFormat(layerID, &format, true);
            }
            RefreshForLayer(layerID);
            break;
        }
        case LAYER_SET_FILTERS: {
            CVirtualLayer* layer = GetLayerFromLayerID(layerID);
            if (!layer) break;
            const std::string previous = layer->GetLastSavedImgFiltersSerialString();
            layer->SetImageFiltersFromSerialString(event.FileName);
            myeventinfo record;
            record.Para1 = layerID;
            record.FileName = layer->GetImgFiltersSerialString();
            record.FileNameFrom = previous;
            AddEvent(record, LAYER_SET_FILTERS, true);
            RefreshForLayer(layerID);
            break;
        }
        case LAYER_SET_LIMITED:
            Layer_SetLimited(layerID, STV_RECT{AsInt(event.Para2), AsInt(event.Para3), AsInt(event.Para4),
                                               AsInt(event.Para5)});
            RefreshForLayer(layerID);
            break;
        case LAYER_IMPORT_IMAGE:
            m_bStrokeCellsReplayed = true;
            ReplayStoredCells(event, play);
            break;
        case PLUGIN_EVENT: {
            // A plug-in's step may write cells of any layer.
            const bool shown = StopRefreshesBeforeWriting();
            RoutePluginEvent(event, 2);
            if (!shown) RefreshAfterWriting(layerID, shown);
            wait = true;
            break;
        }
        default:
            break;
    }
    if (wait) WaitRefreshedOnly();
    return event.StrokeID;
}
