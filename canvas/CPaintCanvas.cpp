#include "CPaintCanvas.h"

#include <algorithm>
#include <cstdio>

#include "CDatabase.h"
#include "CDisplayTexture.h"
#include "CFileCheckThread.h"
#include "CLKContextInfo.h"
#include "CMovingBackgroundTexture.h"
#include "CVirtualLayer.h"

namespace {

const int kPageCacheSize = 8000;

}  // namespace

int CPaintCanvas::s_nLastLayer = 0;

CPaintCanvas::CPaintCanvas() = default;

CPaintCanvas::CPaintCanvas(const char* path, STV_RECT& view, STVD_NOTIFY_CALLBACK callback, int width, int height) {
    OpenDatabase(path, view, callback, width, height);
}

int CPaintCanvas::OpenDatabase(const char* path, STV_RECT& view, STVD_NOTIFY_CALLBACK callback, int width,
                               int height) {
    if (m_pDatabase) {
        printf("Error: this canvas has a document already.\n");
        return -1;
    }
    CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
    m_nCanvasWidth = width;
    m_nCanvasHeight = height;
    m_pDatabase = new CDatabase(path, kPageCacheSize);
    if (!m_pDatabase->IsOpen()) {
        // The database said why; a canvas on no document would record nothing.
        delete m_pDatabase;
        m_pDatabase = nullptr;
        return -1;
    }
    FindDamage(m_pDatabase);
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    m_nRefreshStatus = CANVAS_REFRESHED;
    // The counters go on beyond every number a row holds, also rows that
    // store no cell or cannot be read: a reused number would bring back an
    // undone step or write into a hidden row.
    int stroke = 0;
    int last = 0;
    if (m_pDatabase->GetLargestUsedNumbers(stroke, last) != 0) {
        // Numbering from 0 would surely reuse numbers; the readable rows'
        // are the best known.
        stroke = m_pDatabase->GetMaxStroke(-1);
        last = m_pDatabase->GetMaxEventIndex();
    }
    m_nCurrentStrokeID = std::max(0, stroke);
    m_nCurrentEventIndex = m_nLastEventIndex = std::max(0, last);
    m_rcView = m_rcMovingTo = view;
    m_signManager.SetCanvasSize(width, height);

    CDisplayTexture** textures[] = {&m_pActiveLayerTexture, &m_pUpperLayersTexture, &m_pLowerLayersTexture,
                                    &m_pTempLayerTexture, &m_pMovingTexture};
    for (CDisplayTexture** texture : textures) {
        *texture = new CDisplayTexture(width, height);
        (*texture)->ClearFBO(0, 0, 0, 0);
    }

    std::vector<lk_layer_info> rows;
    m_pDatabase->GetLayerInfo(-1, rows);
    m_bRecord = true;
    m_pfnNotify = callback;
    if (rows.empty()) {
        // Every new document starts with one paint layer (its first event).
        Layer_Add(0, PAINT_LAYER, -1, -1, -1);
    } else {
        for (const lk_layer_info& row : rows) {
            CVirtualLayer* layer = CreateLayerObject(row, -1);
            if (!layer) continue;
            layer->SetRecord(m_bRecord);
            std::lock_guard<std::mutex> lock(m_mutexLayers);
            m_vectorPaintLayer.push_back(layer);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutexLayers);
            SortLayers();
        }
        ChooseActiveLayer();
    }
    m_pMovingBackgroundTexture = new CMovingBackgroundTexture(m_pDatabase, width, height, m_rcView, -1);
    ++m_nCurrentStrokeID;
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    return 0;
}

CPaintCanvas::~CPaintCanvas() {
    // The check of the file is interrupted first: closing does not wait for it.
    m_pFileCheck.reset();
    delete m_pMovingBackgroundTexture;
    m_pMovingBackgroundTexture = nullptr;
    CDisplayTexture** textures[] = {&m_pActiveLayerTexture, &m_pUpperLayersTexture, &m_pLowerLayersTexture,
                                    &m_pTempLayerTexture, &m_pMovingTexture};
    for (CDisplayTexture** texture : textures) {
        delete *texture;
        *texture = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexLayers);
        // A paint layer stops its refresh thread first.
        for (CVirtualLayer* layer : m_vectorPaintLayer) delete layer;
        m_vectorPaintLayer.clear();
    }
    DropUndoneSteps();
    // The writer writes everything queued before the file closes.
    delete m_pDatabase;
    m_pDatabase = nullptr;
    CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
    m_mapBrush.clear();
    m_mapPlugin.clear();
}

bool CPaintCanvas::IsOpen() const {
    return m_pDatabase != nullptr;
}

void CPaintCanvas::GetCanvasSize(int* w, int* h) {
    if (w) *w = m_nCanvasWidth;
    if (h) *h = m_nCanvasHeight;
}

void CPaintCanvas::setPaintingStatus(enumPAINTING_STATUS status) {
    if (status == PAINTING_STATUS_PAINTING) {
        m_bRecord = true;
        if (m_ePaintingStatus != PAINTING_STATUS_PAINTING && m_pDatabase) {
            if (m_nCurrentEventIndex < m_nLastEventIndex) {
                // The first change after an undo cuts the redo tail.
                int stroke = m_nCurrentStrokeID;
                const int last = CutRedoTail(stroke);
                if (last >= 0) {
                    m_nCurrentStrokeID = stroke;
                    m_nCurrentEventIndex = m_nLastEventIndex = last;
                } else {
                    // New events must not overwrite the tail that is still
                    // stored, nor new cells the undone ones.
                    printf("Error: the undone steps cannot be deleted from the document; new steps follow them.\n");
                    int largestStroke = m_nCurrentStrokeID;
                    int largestEvent = m_nLastEventIndex;
                    m_pDatabase->GetLargestUsedNumbers(largestStroke, largestEvent);
                    m_nCurrentEventIndex = m_nLastEventIndex = std::max(m_nLastEventIndex, largestEvent);
                    m_nCurrentStrokeID = std::max(m_nCurrentStrokeID, largestStroke);
                }
            }
            ++m_nCurrentStrokeID;
        }
    } else {
        m_bRecord = false;
    }
    SetLayersRecord();
    m_ePaintingStatus = status;
}

int CPaintCanvas::CutRedoTail(int& stroke) {
    // All or nothing: the deletion waits for the writer, and no other
    // thread's read runs on the document's own connection.
    return m_pDatabase->DeleteRedoTail(m_nCurrentEventIndex, stroke);
}

CVirtualLayer* CPaintCanvas::GetRealActiveLayer() {
    CVirtualLayer* mask = GetLayerFromLayerID(SELECTION_LAYER_ID);
    if (mask && mask->bActived() && mask->GetLayerType() == SELECTION_LAYER) return mask;
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->bActived()) return layer;
    return nullptr;
}

int CPaintCanvas::RefreshFrameBuffer() {
    if (m_pfnNotify) m_pfnNotify(1, 0);
    return 0;
}

int CPaintCanvas::NotifyRefreshCB(int, int code, int value) {
    if (m_pfnNotify) m_pfnNotify(code, value);
    return 0;
}

int MyNotifyRefreshCB(int layerID, int code, int value, void* canvas) {
    if (canvas) static_cast<CPaintCanvas*>(canvas)->NotifyRefreshCB(layerID, code, value);
    return 0;
}

void CPaintCanvas::AddEvent(myeventinfo& event, int eventClass, bool raiseLast) {
    if (!m_bRecord || !m_pDatabase) return;
    event.EventIndex = ++m_nCurrentEventIndex;
    if (raiseLast) m_nLastEventIndex = m_nCurrentEventIndex;
    event.EventClass = eventClass;
    event.StrokeID = m_nCurrentStrokeID;
    m_pDatabase->SaveEventInfo(&event);
}

int CPaintCanvas::SaveDocumentCopy(const char* path) {
    if (!m_pDatabase) return -1;
    // The copy holds whole strokes only.
    EndOpenStroke();
    // The copy ends where the document is shown, as closing ends it.
    return m_pDatabase->SaveCopyTo(path, HasUndoneSteps() ? m_nCurrentEventIndex : -1);
}
