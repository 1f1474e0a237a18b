/*
 * Shows a selection mask by drawing its cells with the wholly zero pixels replaced by kShade.
 * UpdateInfoToTexture moves the refresh thread's queued items into m_vectorCollected, over several
 * calls if need be, and draws them together once the end marker has come. It then shades the view
 * cells that were not delivered. m_bHasContent, worked out in the same pass, decides whether
 * anything is shaded at all. Clear zeroes the mask's cells under the given stroke id and starts a
 * new refresh.
 */
#include "CSelectionLayer.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "CDisplayTexture.h"

const unsigned char CSelectionLayer::kShade[4] = {0, 0, 0, 129};

namespace {

bool IsZero(const unsigned char* cell) {
    for (int i = 0; i < CELL_BYTES; ++i)
        if (cell[i]) return false;
    return true;
}

// One non-zero byte is enough to keep a pixel: {0, 0, 0, 1} is copied as it is, while {0, 0, 0, 0}
// becomes {0, 0, 0, 129}.
void Shade(const unsigned char* cell, unsigned char* out) {
    for (int p = 0; p < CELL_BYTES; p += 4) {
        const unsigned char* s = cell + p;
        if (s[0] | s[1] | s[2] | s[3])
            memcpy(out + p, s, 4);
        else
            memcpy(out + p, CSelectionLayer::kShade, 4);
    }
}

}  // namespace

CSelectionLayer::CSelectionLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database,
                                 LAYER_NOTIFY_CALLBACK callback, void* callbackData, int historyPosition)
    : CPaintLayer(row, view, database, callback, callbackData, historyPosition) {}

// True when the mask darkens nothing, being either empty or hidden.
bool CSelectionLayer::bEffect() {
    return !m_bHasContent || !bVisible();
}

void CSelectionLayer::DrawShadedCells(CDisplayTexture* target, std::vector<CELL_DRAW>& cells, bool blend) {
    if (!target || cells.empty()) return;
    // The shading goes into a copy, so the mask's own cells stay unchanged. The entries are
    // pointed at this local buffer and must not be used after the call returns.
    std::vector<unsigned char> shaded(cells.size() * CELL_BYTES);
    for (size_t i = 0; i < cells.size(); ++i) {
        Shade(cells[i].cell, &shaded[i * CELL_BYTES]);
        cells[i].cell = &shaded[i * CELL_BYTES];
    }
    DrawCells(target, cells, CurrentView(), blend);
}

int CSelectionLayer::UpdateCellToDisplay(CDisplayTexture* target, int cx, int cy, bool blend, unsigned char* cell) {
    // Without a cell from the caller, the layer's own is looked up; if there is none either,
    // nothing is drawn and the result is still 0.
    if (!cell) cell = GetCellBuffer(cx, cy, 1);
    if (!target || !cell) return 0;
    std::vector<CELL_DRAW> one{CELL_DRAW{cx, cy, cell}};
    DrawShadedCells(target, one, blend);
    return 0;
}

int CSelectionLayer::UpdateInfoToTexture(CDisplayTexture* target, bool) {
    // 4 is set below once a whole refresh has been drawn; until the status changes there is
    // nothing to do.
    if (m_nStatus == 4) return -1;
    // The refresh thread waits for its queue to be drained every so many
    // cells: take what it has queued, so it can go on, and keep it until
    // the end marker arrives (waiting for the marker in the queue itself
    // would wait for ever on a mask of many cells).
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        for (CELL_ITEM& item : m_vectorQueue) {
            // A refresh starts with its start marker: what came before it
            // belongs to one that was cancelled.
            if (item.nTag == -1) m_vectorCollected.clear();
            m_vectorCollected.push_back(item);
        }
        m_vectorQueue.clear();
    }
    // Notified after the lock is released, so the woken thread can take the mutex at once.
    m_cvDrained.notify_all();
    if (m_vectorCollected.empty() || m_vectorCollected.back().nTag != -2) {
        if (m_vectorCollected.empty()) m_bHasContent = false;
        return m_nStatus;
    }

    // Settled before any drawing: a mask whose cells are all zero selects nothing, and then
    // neither its cells nor the rest of the view are shaded.
    m_bHasContent = false;
    for (const CELL_ITEM& item : m_vectorCollected) {
        if (item.nTag >= 0 && !IsZero(item.Data)) {
            m_bHasContent = true;
            break;
        }
    }
    std::set<STROKE_POSXY, stroke_posxy_cmp> delivered;
    std::vector<CELL_DRAW> cells;
    for (CELL_ITEM& item : m_vectorCollected) {
        if (item.nTag >= 0) {
            // Noted even for a zero cell, so that the fill below leaves out each position the
            // refresh has brought.
            delivered.insert(STROKE_POSXY{item.nPosX, item.nPosY});
            if (m_bHasContent) cells.push_back(CELL_DRAW{item.nPosX, item.nPosY, item.Data});
        } else if (item.nTag == -1) {
            m_pThumbTexture->ClearFBO(0, 0, 0, 0);
        } else if (item.nTag != -2) {
            printf("Error: selection mask: refresh item with tag %d ignored.\n", item.nTag);
        }
    }
    DrawShadedCells(target, cells, true);
    if (m_bHasContent && target) {
        // Every cell of the view the mask does not have is wholly unselected.
        std::vector<unsigned char> shade(CELL_BYTES);
        for (int p = 0; p < CELL_BYTES; p += 4) memcpy(&shade[p], kShade, 4);
        STV_RECT area;
        ConvertRectToCellRect(m_rcPendingView, area);
        std::vector<CELL_DRAW> fill;
        // Both ends are included: x 2 with width 3 visits columns 2, 3, 4 and 5. The sums are made
        // in long long so that they cannot overflow int near its limit.
        for (long long cy = area.y; cy <= static_cast<long long>(area.y) + area.height; ++cy)
            for (long long cx = area.x; cx <= static_cast<long long>(area.x) + area.width; ++cx)
                if (!delivered.count(STROKE_POSXY{static_cast<int>(cx), static_cast<int>(cy)}))
                    fill.push_back(CELL_DRAW{static_cast<int>(cx), static_cast<int>(cy), shade.data()});
        DrawCells(target, fill, m_rcPendingView, true);
    }
    // Released only after drawing, since the draw entries took their cell pointers from these
    // items.
    std::vector<CELL_ITEM>().swap(m_vectorCollected);
    m_nStatus = 4;
    m_rcView = m_rcPendingView;
    Notify(2, 2);
    return 5;
}

int CSelectionLayer::CancelRefreshing() {
    CPaintLayer::CancelRefreshing();
    // A half-collected refresh is dropped as well, or its cells would wait here for an end marker
    // that belongs to another one.
    std::vector<CELL_ITEM>().swap(m_vectorCollected);
    return 0;
}

int CSelectionLayer::Clear(CDisplayTexture* target, int strokeID) {
    CELL_STROKE_MAP cells;
    m_pCache->GetMaxStrokesInfo(cells);
    // A mask without cells is left as it is: the stroke id does not move and the target is not
    // cleared.
    if (cells.empty()) return -1;
    m_nStrokeID = strokeID;
    {
        // The block ends this scope before the refresh below is started.
        CCellBufferCache::WriteScope writing(m_pCache);
        for (const auto& item : cells) {
            unsigned char* cell = nullptr;
            m_pCache->AllocCellBuffer(item.first.posX, item.first.posY, &cell, 0);
            m_pCache->TakeReadFailure();  // emptied whatever it held
            // Cells are overwritten with zeros, not removed, and are saved under strokeID only
            // while the layer records and has a database.
            memset(cell, 0, CELL_BYTES);
            if (m_bRecord && m_pDatabase)
                m_pDatabase->SaveCellInfo(cell, item.first.posX, item.first.posY, strokeID, m_nLayerID);
        }
    }
    if (target) target->ClearFBO(0, 0, 0, 0);
    SetNeedRefresh();
    StartRefresh(true);
    return 0;
}
