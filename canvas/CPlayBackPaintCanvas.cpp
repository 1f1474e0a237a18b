// The playback canvas: opening the two documents, moving through the
// recorded history, keeping strokes in view and the hand-over to editing.

#include "CPlayBackPaintCanvas.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "CDatabase.h"
#include "SameFile.h"

namespace {

const int kRecordedCacheSize = 8000;
const int kCell = 64;
// A stroke spanning this many cells or more on an axis is centred instead.
const int kCentreSpan = 16;

bool SameFile(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return strcmp(a, b) == 0;
    return velmora::sameFile(sa, sb);
}

}  // namespace

CPlayBackPaintCanvas::CPlayBackPaintCanvas(const char* newPath, const char* recordedPath, STV_RECT view,
                                           STVD_NOTIFY_CALLBACK callback) {
    memset(m_szBrushName, 0, sizeof(m_szBrushName));
    ResetBrushValues();
    // Strokes end as recorded: with their end point, or, recorded before
    // strokes had one, with the waiting point left to the next stroke.
    m_bFinishStrokes = false;
    if (!newPath || !*newPath || !recordedPath || !*recordedPath) {
        m_strError = "no file name";
        return;
    }
    // Writing the replay into the recorded file would destroy it.
    if (SameFile(newPath, recordedPath)) {
        m_strError = "the new document is the recorded one";
        return;
    }
    if (m_sourceCopy.Make(recordedPath) != 0) {
        m_strError = m_sourceCopy.GetError();
        return;
    }
    if (view.width <= 0 || view.height <= 0 || OpenDatabase(newPath, view, callback, view.width, view.height) != 0) {
        m_strError = "the new document cannot be made";
        return;
    }
    CDatabase* recorded = new CDatabase(m_sourceCopy.GetPath().c_str(), kRecordedCacheSize);
    if (!recorded->IsOpen()) {
        m_strError = recorded->GetOpenError();
        delete recorded;
        return;
    }
    m_pRecordedDatabase = recorded;
    // What the playback reports is what the recorded document lacks.
    m_damage.fileFaults = m_sourceCopy.GetFileFaults();
    FindDamage(m_pRecordedDatabase);

    m_nCurrentStrokeID = 1;
    m_nCurrentEvent = 1;
    SetBackground("null", false, true, false);
    DestroyAllLayers();
    Layer_Add(0, PAINT_LAYER, 1, 0, -1);
    Layer_CreateSelectionMask(0);
    // Documents begin with the 30 of their first layer, made above.
    if (m_pRecordedDatabase->GetEventClassFromEventIndex(1) != LAYER_ADD) m_nCurrentEvent = 0;
}

CPlayBackPaintCanvas::~CPlayBackPaintCanvas() {
    if (m_pBrush) DestroyBursh(m_pBrush);
    m_pBrush = nullptr;
    delete m_pRecordedDatabase;
    m_pRecordedDatabase = nullptr;
}

void CPlayBackPaintCanvas::ResetBrushValues() {
    for (float& value : m_fBrushValues) value = -5.0f;
}

void CPlayBackPaintCanvas::DestroyAllLayers() {
    CancelRefreshing();
    std::lock_guard<std::mutex> lock(m_mutexLayers);
    for (CVirtualLayer* layer : m_vectorPaintLayer) delete layer;
    m_vectorPaintLayer.clear();
    // No refresh is left to finish.
    m_nRefreshStatus = CANVAS_REFRESHED;
}

int CPlayBackPaintCanvas::GetMaxStroke() {
    return m_pRecordedDatabase ? m_pRecordedDatabase->GetMaxStroke(-1) : -1;
}

int CPlayBackPaintCanvas::GetMaxEventIndex() {
    return m_pRecordedDatabase ? m_pRecordedDatabase->GetMaxEventIndex() : -1;
}

bool CPlayBackPaintCanvas::MayMove() const {
    // Handed over for editing, the document is the user's: a replayed step
    // would go over the edits, a start afresh would take them away.
    return IsReady() && !m_bFinishStrokes;
}

int CPlayBackPaintCanvas::PlayBackNextEvent(bool play) {
    if (!MayMove() || m_nCurrentEvent >= GetMaxEventIndex()) return -1;
    ProcessEvent(play);
    return m_nCurrentEvent;
}

int CPlayBackPaintCanvas::PlayBackSeekTo(int target) {
    if (!MayMove()) return -1;
    if (m_nCurrentEvent > target) StartOver();
    FastForward(target);
    return m_nCurrentEvent;
}

void CPlayBackPaintCanvas::StartOver() {
    DestroyAllLayers();
    // What the pass before wrote goes with its layers: its cells, under the
    // ids that pass gave them (a played stroke takes this document's next id,
    // a seek the recorded one), would stand in for the cells of the steps the
    // next pass gives those ids, and a clear copied under a later id would
    // hide the strokes after it.
    m_pDatabase->DeleteAboveStrokes(-1);
    m_pDatabase->DeleteAboveAllEvents(0);
    m_pDatabase->DeleteLayersInfo();
    m_nCurrentStrokeID = 1;
    m_nCurrentEventIndex = m_nLastEventIndex = 0;
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    m_bRecord = true;
    m_bStrokeCellsReplayed = false;
    m_nCurrentEvent = 0;
}

int CPlayBackPaintCanvas::ProcessNoStrokeEvent(int strokeID) {
    if (!MayMove()) return -1;
    FastForward(m_pRecordedDatabase->GetMaxEventIndexStroke(strokeID));
    return m_nCurrentEvent;
}

void CPlayBackPaintCanvas::FastForward(int target) {
    const int last = GetMaxEventIndex();
    m_bSeeking = true;
    m_bRefreshOwed = false;
    while (m_nCurrentEvent < target && m_nCurrentEvent < last) ProcessEvent(false);
    m_bSeeking = false;
    if (m_bRefreshOwed) StartRefreshing(false);
    m_bRefreshOwed = false;
}

int CPlayBackPaintCanvas::PlayAgain() {
    if (!MayMove()) return -1;
    m_nCurrentStrokeID = 0;
    m_nCurrentEvent = 0;
    SetBackground("null", false, true, false);
    DestroyAllLayers();
    myeventinfo first;
    first.EventIndex = -1;
    if (m_pRecordedDatabase->GetNextEventInfo(&first, 0, false) == 1 && first.EventClass == LAYER_ADD) {
        Layer_Add(static_cast<int>(first.Para2), static_cast<int>(first.Para3), static_cast<int>(first.Para1), 0, -1);
        // Event 1 is done: replaying it would add the same layer twice.
        m_nCurrentEvent = 1;
    } else {
        // Not a document this canvas wrote: start as a new one does.
        Layer_Add(0, PAINT_LAYER, 1, 0, -1);
    }
    Layer_CreateSelectionMask(0);
    MoivingToPos(STV_RECT{-512, -512, 1024, 1024});
    StartRefreshing(false);
    return m_nCurrentEvent;
}

int CPlayBackPaintCanvas::Edit(const char*, int* x, int* y, int* width, int* height, char* brushName,
                               float* brushValues) {
    const STV_RECT view = GetPos();
    if (x) *x = view.x;
    if (y) *y = view.y;
    if (width) *width = view.width;
    if (height) *height = view.height;
    if (brushName) memcpy(brushName, m_szBrushName, BRUSH_NAME_SIZE);
    if (brushValues) memcpy(brushValues, m_fBrushValues, sizeof(m_fBrushValues));
    // From here on the strokes are the user's own.
    m_bFinishStrokes = true;
    if (m_pRecordedDatabase) {
        const int last = m_pRecordedDatabase->GetEventClassFromEventIndex(m_nCurrentEvent);
        if (last == STROKE_TO || last == LAYER_CLEAR) EndOneStroke();
    }
    EnableSeletionLayerOperation(false);
    return 0;
}

int CPlayBackPaintCanvas::StrokeRequireMoving(int strokeID) {
    if (strokeID <= 0 || !m_pRecordedDatabase) return 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (m_pRecordedDatabase->GetStrokeBoundRect(strokeID, minX, minY, maxX, maxY) != 0) return 0;
    STV_RECT view = GetPos();
    bool moved = false;
    auto axis = [&moved](int first, int last, int& start, int size) {
        if (last - first + 1 < kCentreSpan) {
            if (first < start / kCell) {
                start = first * kCell;
                moved = true;
            } else if (last > (start + size - kCell) / kCell) {
                start = last * kCell + kCell - size;
                moved = true;
            }
        } else {
            // Too wide to show whole: its middle cell goes to the middle.
            const int centred = (first + last) / 2 * kCell + kCell / 2 - size / 2;
            moved = moved || centred != start;
            start = centred;
        }
    };
    axis(minX, maxX, view.x, view.width);
    axis(minY, maxY, view.y, view.height);
    if (!moved) return 0;
    MoivingToPos(view);
    return 1;
}

int CPlayBackPaintCanvas::IsRequireMoving(std::map<STROKE_POS, void*, stroke_cmp>& cells) {
    STV_RECT view = GetPos();
    bool moved = false;
    for (auto& cell : cells) {
        const int column = cell.first.posX;
        const int row = cell.first.posY;
        if (column < view.x / kCell + 4) {
            view.x = (column - 4) * kCell;
            moved = true;
        } else if (column > (view.x + view.width - kCell) / kCell - 4) {
            view.x = column * kCell - view.width + 320;
            moved = true;
        }
        if (row < view.y / kCell + 4) {
            view.y = (row - 4) * kCell;
            moved = true;
        } else if (row > (view.y + view.height - kCell) / kCell - 4) {
            view.y = row * kCell - view.height + 320;
            moved = true;
        }
        delete[] static_cast<unsigned char*>(cell.second);
    }
    cells.clear();
    if (moved) MoivingToPos(view);
    return moved ? 1 : 0;
}
