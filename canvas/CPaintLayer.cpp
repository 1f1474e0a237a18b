/*
 * Builds and tears down a layer of pixel cells, moves it through its history and gives access to
 * its cells. Pixels are reached through one cell cache, which the paint engine's canvas gets as
 * its context, while m_nStrokeID is the history position used for the extent and for saving. Undo,
 * redo, copy and deactivation first end an open stroke, because the engine still holds cache
 * buffers during one.
 */
#include "CPaintLayer.h"

#include <cstring>

#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "CTexture2D.h"
#include "STVPaint.h"

namespace {

const int kCacheCapacity = 256;

}  // namespace

CPaintLayer::CPaintLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database,
                         LAYER_NOTIFY_CALLBACK callback, void* callbackData, int historyPosition)
    : CVirtualLayer(row, view, database, callback, callbackData, historyPosition) {
    m_pPaintCanvas = STV_CreateCanvas();
    // Turns -1 into the layer's latest stroke before the cache is built; without a database it
    // stays -1 and the layer has no cell extent.
    if (historyPosition == -1) historyPosition = database ? database->GetMaxStroke(m_nLayerID) : -1;
    m_nStrokeID = historyPosition;
    m_pCache = new CCellBufferCache(database, m_nLayerID, historyPosition, kCacheCapacity, 0, 0);
    STV_SetContext(m_pPaintCanvas, m_pCache);
    m_pCellTexture = new CTexture2D(CELL_SIDE, CELL_SIDE);
    // The vector owns the cell textures and the destructor deletes them through it, so
    // m_pCellTexture is only a second pointer to the first one.
    m_vectorCellTextures.push_back(m_pCellTexture);
    m_vectorUpload.resize(CELL_BYTES);
}

CPaintLayer::~CPaintLayer() {
    CancelRefreshing();
    // The engine's canvas goes first: its tile lists point into the cache.
    STV_DestroyCanvas(m_pPaintCanvas);
    delete m_pCache;
    for (CTexture2D* texture : m_vectorCellTextures) delete texture;
}

STV_RECT CPaintLayer::GetBoundRect() {
    STV_RECT rect;
    if (m_rcLimited.width != 0 && m_rcLimited.height != 0) {
        rect.x = m_rcLimited.x + m_nOffsetX;
        rect.y = m_rcLimited.y + m_nOffsetY;
        rect.width = m_rcLimited.width;
        rect.height = m_rcLimited.height;
        return rect;
    }
    // The cells the layer shows, at its history position: those of strokes
    // an undo took back are no part of it. A layer without cells has no
    // extent (not one cell at the origin).
    if (!m_pDatabase || m_nStrokeID < 0) return rect;
    int minCol = 0, minRow = 0, maxCol = 0, maxRow = 0;
    if (m_pDatabase->GetBoundRect(minCol, minRow, maxCol, maxRow, m_nLayerID, m_nStrokeID) != 0) return rect;
    rect.x = minCol * CELL_SIDE + m_nOffsetX;
    rect.y = minRow * CELL_SIDE + m_nOffsetY;
    // maxCol is the last cell itself, hence the extra CELL_SIDE: columns -1 to 2 give (2 + 1) * 64
    // + 64 = 256 pixels, four cells.
    rect.width = (maxCol - minCol) * CELL_SIDE + CELL_SIDE;
    rect.height = (maxRow - minRow) * CELL_SIDE + CELL_SIDE;
    return rect;
}

int CPaintLayer::SetViewPos(STV_RECT view) {
    m_rcPendingView = view;
    m_nStatus = 0;
    m_pCache->SetCacheCenter((view.x + view.width / 2) / CELL_SIDE, (view.y + view.height / 2) / CELL_SIDE);
    return 0;
}

int CPaintLayer::SetActive(bool active) {
    if (bActived() && !active) {
        EndOpenStroke();
        m_pCache->RemoveCache(false);
    }
    return CVirtualLayer::SetActive(active);
}

void CPaintLayer::EndOpenStroke() {
    if (m_bInStroke) EndOneStroke();
}

int CPaintLayer::UndoOneStroke(CDisplayTexture*, int strokeID) {
    // The stroke has to end while the cache is still at the position it was painted on; after
    // SetCache the buffers may show another position's pixels.
    EndOpenStroke();
    DropPendingCells();
    m_nStrokeID = strokeID;
    m_pCache->SetCache(strokeID);
    return 0;
}

int CPaintLayer::RedoOneStroke(CDisplayTexture*, int strokeID) {
    EndOpenStroke();
    DropPendingCells();
    m_nStrokeID = strokeID;
    m_pCache->SetCache(strokeID);
    return 0;
}

int CPaintLayer::Copy(CDisplayTexture*, int layerID, int strokeID) {
    if (strokeID == -1) strokeID = m_pDatabase ? m_pDatabase->GetMaxStroke(layerID) : -1;
    if (strokeID < 0) return 0;
    EndOpenStroke();
    m_pCache->SetCache(strokeID);
    return 0;
}

bool CPaintLayer::HasContent() {
    return m_pCache->HasContent();
}

// ---- Cells ----

unsigned char* CPaintLayer::GetCellBuffer(int cx, int cy, int readOnly) {
    unsigned char* cell = nullptr;
    m_pCache->AllocCellBuffer(cx, cy, &cell, readOnly);
    // The cache reported an unreadable cell already; SaveCellInfo refuses it.
    m_pCache->TakeReadFailure();
    return cell;
}

int CPaintLayer::SaveCellInfo(int cx, int cy) {
    // The cell was written directly: what shows it follows.
    CellChanged(cx, cy);
    if (!m_bRecord || !m_pDatabase) return 0;
    unsigned char* cell = nullptr;
    m_pCache->AllocCellBuffer(cx, cy, &cell, 1);
    if (m_pCache->TakeReadFailure()) return -1;
    return m_pDatabase->SaveCellInfo(cell, cx, cy, m_nStrokeID, m_nLayerID);
}

void CPaintLayer::ConvertRectToCellRect(const STV_RECT& rect, STV_RECT& cells) {
    const float dx = static_cast<float>(static_cast<double>(rect.x) - m_nOffsetX);
    const float dy = static_cast<float>(static_cast<double>(rect.y) - m_nOffsetY);
    // The cast truncates toward zero, so the first column is the one containing dx or the one
    // before it: dx = 64 gives 1 / 64, column 0, and dx = -1 gives -64 / 64, column -1.
    cells.x = static_cast<int>((dx - 63.0f) / 64.0f);
    cells.y = static_cast<int>((dy - 63.0f) / 64.0f);
    // The count makes up for that early start: a width of 64 gives 129 / 64 + 1, so 3 cells, which
    // still covers pixels 126 to 189 from column 0.
    cells.width = static_cast<int>((static_cast<float>(rect.width) + 65.0f) / 64.0f + 1.0f);
    cells.height = static_cast<int>((static_cast<float>(rect.height) + 65.0f) / 64.0f + 1.0f);
}
