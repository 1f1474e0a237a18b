// The paint layer's part of a stroke: the engine paints into cache cells,
// and each changed cell is shown and queued for the document.

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "CPaintLayer.h"
#include "STVPaint.h"

namespace {

// Rounds towards minus infinity, where C++ division rounds towards zero, so that cells left of or
// above the origin get the right index. With d = 64, v = -1 gives q = 0 and a remainder, hence -1;
// v = -64 has no remainder and stays -1. d must be positive.
long long FloorDiv(long long v, long long d) {
    long long q = v / d;
    if (v % d != 0 && v < 0) --q;
    return q;
}

}  // namespace

void CPaintLayer::BeginOneStroke(int strokeID) {
    EndOpenStroke();
    m_pCache->SetCacheForPainting(strokeID);
    // The result is dropped on purpose: a read failure left from before this stroke must not
    // refuse it at its first point.
    m_pCache->TakeReadFailure();
    STV_ClearDirty(m_pPaintCanvas);
    STV_BeginOneStroke(m_pPaintCanvas);
    m_nStrokeID = strokeID;
    m_bInStroke = true;
    m_bStrokeRefused = false;
    m_setStrokeCells.clear();
}

// Returns -1 when the stroke was refused on the way, and 0 otherwise, also when no stroke is open.
int CPaintLayer::EndOneStroke() {
    if (!m_bInStroke) return 0;
    STV_ClearDirty(m_pPaintCanvas);
    STV_EndOneStroke(m_pPaintCanvas);
    m_pCache->EndPainting();
    m_bInStroke = false;
    m_setStrokeCells.clear();
    return m_bStrokeRefused ? -1 : 0;
}

// Leaves m_bInStroke set, so later points are turned away by m_bStrokeRefused until EndOneStroke
// reports the refusal. The positions are copied first because the dirty list is cleared before the
// cells are reverted.
void CPaintLayer::RefuseStroke() {
    std::vector<STROKE_POSXY> touched;
    const int n = STV_GetDirtyCellCount(m_pPaintCanvas);
    for (int i = 0; i < n; ++i) {
        STROKE_POSXY pos;
        STV_GetDirtyCellInfo(m_pPaintCanvas, i, &pos.posX, &pos.posY);
        touched.push_back(pos);
    }
    // The engine lets go of the buffers before the cache drops them.
    STV_ClearDirty(m_pPaintCanvas);
    STV_EndOneStroke(m_pPaintCanvas);
    for (const STROKE_POSXY& pos : touched) {
        // The last argument tells whether this stroke has already saved the cell to the database,
        // which StrokeTo notes in m_setStrokeCells.
        m_pCache->RevertPaintedCell(pos.posX, pos.posY, m_setStrokeCells.count(pos) != 0);
        CellChanged(pos.posX, pos.posY);
    }
    m_bStrokeRefused = true;
    printf(
        "Error: layer %d: a cell under the stroke cannot be read from the document; the rest of the stroke "
        "is refused and nothing more of it is stored.\n",
        m_nLayerID);
}

int CPaintLayer::StrokeTo(CDisplayTexture* target, void* brush, unsigned colour, int x, int y, float pressure,
                          float interval, STROKE_CELL_MAP& cells, bool blend) {
    if (!m_bInStroke) {
        // Painting outside a stroke would write cells under an old stroke id.
        printf("Error: layer %d: a stroke point without a begun stroke is ignored.\n", m_nLayerID);
        return -1;
    }
    if (m_bStrokeRefused || !brush) return -1;
    // The point comes in canvas coordinates; subtracting the layer's offset gives the layer's own.
    STV_StrokeTo(m_pPaintCanvas, static_cast<Brush*>(brush), colour, x - m_nOffsetX, y - m_nOffsetY, pressure,
                 interval);
    // Tested before any dirty cell is handed on, so cells painted over content that could not be
    // read are not saved.
    if (m_pCache->TakeReadFailure()) {
        RefuseStroke();
        return -1;
    }
    const int n = STV_GetDirtyCellCount(m_pPaintCanvas);
    if (n == 0 && interval < 5.0f) return 0;

    std::vector<std::pair<STROKE_POSXY, unsigned char*>> dirty;
    dirty.reserve(n);
    for (int i = 0; i < n; ++i) {
        STROKE_POSXY pos;
        unsigned char* cell = STV_GetDirtyCellInfo(m_pPaintCanvas, i, &pos.posX, &pos.posY);
        if (cell) dirty.emplace_back(pos, cell);
    }
    CPaintLayer* mask = m_pMask;
    // The selection is applied to every dirty cell before the loop below saves the first one, so a
    // failure at a later cell leaves nothing of this point stored. A layer that is its own mask is
    // painted unmasked.
    if (mask && mask != this && mask->bVisible() && mask->HasContent()) {
        for (const auto& item : dirty) {
            if (GetCellBufferWithSelection(item.first.posX, item.first.posY, item.second, mask) != 0) {
                RefuseStroke();
                return -1;
            }
        }
    }
    for (const auto& item : dirty) {
        STROKE_POS key;
        key.StrokeID = m_nStrokeID;
        key.posX = item.first.posX;
        key.posY = item.first.posY;
        cells[key] = item.second;
        CellChanged(item.first.posX, item.first.posY);
        if (target) m_mapPendingCells[std::make_pair(target, blend)].insert(item.first);
        if (m_bRecord && m_pDatabase) {
            m_pDatabase->SaveCellInfo(item.second, item.first.posX, item.first.posY, m_nStrokeID, m_nLayerID);
            m_setStrokeCells.insert(item.first);
        }
    }
    STV_ClearDirty(m_pPaintCanvas);
    return 0;
}

// Mixes the painted cell, in place, with its content from before the stroke, weighted by the
// mask's alpha. Returns -1 only when the database answers -2, which StrokeTo turns into a refusal.
int CPaintLayer::GetCellBufferWithSelection(int cx, int cy, unsigned char* cell, CPaintLayer* mask) {
    if (!cell || !mask || !mask->bVisible() || !mask->HasContent()) return 0;
    std::vector<unsigned char> selection(CELL_BYTES, 0);
    GetCellInSeletionBuffer(cx, cy, selection.data(), mask);
    // Stays all zero without a database, so held-back pixels then fade to zero.
    std::vector<unsigned char> before(CELL_BYTES, 0);
    if (m_pDatabase && m_pDatabase->GetCellInfo(before.data(), cx, cy, m_nStrokeID - 1, m_nLayerID, nullptr) == -2)
        return -1;
    for (int p = 0; p < CELL_SIDE * CELL_SIDE; ++p) {
        const int c = selection[p * 4 + 3];
        // Alpha 0 gives weight 0 and keeps the earlier pixel. From 1 up the paint's weight falls
        // as alpha rises: 1 gives 255/255, 64 gives 129/255, and 129 or more gives 0.
        const int d = c != 0 ? 257 - 2 * c : 0;
        const float e = d > 255 ? 1.0f : (d > 0 ? d : 0) / 255.0f;
        for (int ch = 0; ch < 4; ++ch) {
            const int i = p * 4 + ch;
            int value = static_cast<int>(cell[i] * e + before[i] * (1.0f - e));
            cell[i] = static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
        }
    }
    return 0;
}

// Writes only the pixels for which the mask has a cell, so the caller must pass a zeroed buffer;
// what stays zero counts as alpha 0.
void CPaintLayer::GetCellInSeletionBuffer(int cx, int cy, unsigned char* out, CPaintLayer* mask) {
    if (!out || !mask) return;
    int maskOffsetX = 0, maskOffsetY = 0;
    mask->GetOffsetPos(maskOffsetX, maskOffsetY);
    // This cell's canvas area in the mask's own coordinates.
    const long long left = static_cast<long long>(cx) * CELL_SIDE + m_nOffsetX - maskOffsetX;
    const long long top = static_cast<long long>(cy) * CELL_SIDE + m_nOffsetY - maskOffsetY;
    CCellBufferCache* maskCache = mask->GetCache();
    // When the two layers' offsets do not differ by whole cells, one cell straddles up to four
    // mask cells. With a side of 64 and top = 10, rows 0 and 1 are visited: k = 0 to 53 reads mask
    // rows 10 to 63, and k = 54 to 63 reads rows 0 to 9 of the next cell.
    for (long long row = FloorDiv(top, CELL_SIDE); row <= FloorDiv(top + CELL_SIDE - 1, CELL_SIDE); ++row) {
        for (long long col = FloorDiv(left, CELL_SIDE); col <= FloorDiv(left + CELL_SIDE - 1, CELL_SIDE); ++col) {
            if (maskCache->GetCellMaxStroke(static_cast<int>(col), static_cast<int>(row)) < 0) continue;
            const unsigned char* source = mask->GetCellBuffer(static_cast<int>(col), static_cast<int>(row), 1);
            for (int k = 0; k < CELL_SIDE; ++k) {
                const long long maskRow = top + k - row * CELL_SIDE;
                if (maskRow < 0 || maskRow >= CELL_SIDE) continue;
                for (int j = 0; j < CELL_SIDE; ++j) {
                    const long long maskCol = left + j - col * CELL_SIDE;
                    if (maskCol < 0 || maskCol >= CELL_SIDE) continue;
                    memcpy(out + (k * CELL_SIDE + j) * 4, source + (maskRow * CELL_SIDE + maskCol) * 4, 4);
                }
            }
        }
    }
}
