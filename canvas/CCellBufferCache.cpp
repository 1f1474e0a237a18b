/*
 * Keeps the pixel cells of one layer in memory, backed by the document database, for one stroke
 * position at a time. One map names the stroke that each cell with content comes from; a second
 * owns the buffers loaded so far. Painting runs from SetCacheForPainting through AllocCellBuffer,
 * which hands out raw pointers written to after the mutex is released, to EndPainting. Because of
 * those writes, GetCellBuffer and CopyCell turn to the stored rows or wait, and SetCache,
 * RemoveCache and ResetCacheCenter refuse to run.
 */
#include "CCellBufferCache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CDatabase.h"
#include "TileMemory.h"

namespace {

// Rounds towards minus infinity over the whole int range.
int FloorDiv64(int v) {
    // Plain division would put -1 in cell 0 beside +1. Here -1 gives -(CELL_SIDE / CELL_SIDE) =
    // -1, -CELL_SIDE also gives -1, and -CELL_SIDE - 1 gives -2. The negation is done in long long
    // because -INT_MIN does not fit an int.
    return v >= 0 ? v / CELL_SIDE : -static_cast<int>((-static_cast<long long>(v) + CELL_SIDE - 1) / CELL_SIDE);
}

STROKE_POSXY Pos(int col, int row) {
    STROKE_POSXY p;
    p.posX = col;
    p.posY = row;
    return p;
}

// The longest sleep between two looks at a reader's cancel flag, since setting that flag does not
// signal the condition variable.
const auto kWriterPoll = std::chrono::milliseconds(10);

}  // namespace

// Callback form of AllocCellBuffer: context must be the CCellBufferCache itself. The memory stays
// owned by the cache, so the receiver must not free it.
unsigned char* STVD_GetTileMemory(void* context, int tileX, int tileY, int readOnly) {
    unsigned char* buffer = nullptr;
    static_cast<CCellBufferCache*>(context)->AllocCellBuffer(tileX, tileY, &buffer, readOnly);
    return buffer;
}

// Puts the farthest cell first, by the sum of column and row distance: with the centre at (0, 0),
// cell (3, 0) at distance 3 comes before (1, 1) at distance 2. The sums are long long because the
// difference of two ints can overflow.
bool CCellBufferCache::CellDistanceOrder::operator()(const STROKE_POSXY& a, const STROKE_POSXY& b) const {
    const long long da = std::llabs(static_cast<long long>(a.posX) - centreCol) +
                         std::llabs(static_cast<long long>(a.posY) - centreRow);
    const long long db = std::llabs(static_cast<long long>(b.posX) - centreCol) +
                         std::llabs(static_cast<long long>(b.posY) - centreRow);
    // Equal distances fall back to row, then column, so two different cells never compare as
    // equivalent; otherwise the map would take them for the same key.
    if (da != db) return db < da;
    if (a.posY != b.posY) return b.posY < a.posY;
    return b.posX < a.posX;
}

CCellBufferCache::CCellBufferCache(CDatabase* database, int layerID, int position, int capacity, int centreCol,
                                   int centreRow)
    : m_nLayerID(layerID),
      m_nCapacity(capacity),
      m_mapBuffers(CellDistanceOrder{centreCol, centreRow}),
      m_nCentreCol(centreCol),
      m_nCentreRow(centreRow),
      m_nPosition(position),
      m_pDatabase(database) {
    (void)m_nCapacity;
    if (m_pDatabase) m_pDatabase->GetMaxStrokesInfo(position, m_mapCells, layerID);
}

CCellBufferCache::~CCellBufferCache() = default;

unsigned char* CCellBufferCache::FindBufferLocked(int col, int row) {
    auto it = m_mapBuffers.find(Pos(col, row));
    return it == m_mapBuffers.end() ? nullptr : it->second.get();
}

// Reads the row of exactly this stroke and answers null when there is no database or the read
// fails, so a caller never keeps a half-filled buffer.
std::unique_ptr<unsigned char[]> CCellBufferCache::LoadDirect(int col, int row, int stroke) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CELL_BYTES]);
    if (!m_pDatabase || m_pDatabase->GetCellInfoDirect(buffer.get(), col, row, stroke) != 0) buffer.reset();
    return buffer;
}

// Answers 0 in every case; a cell that could not be read is reported through TakeReadFailure
// instead. With readOnly set the buffer is cached but the cell is not marked, so m_mapBuffers can
// hold cells that m_mapCells does not name.
int CCellBufferCache::AllocCellBuffer(int col, int row, unsigned char** out, int readOnly) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const STROKE_POSXY pos = Pos(col, row);
    unsigned char* buffer = FindBufferLocked(col, row);
    if (!buffer) {
        std::unique_ptr<unsigned char[]> fresh(new unsigned char[CELL_BYTES]);
        const int rc =
            m_pDatabase ? m_pDatabase->GetCellInfo(fresh.get(), col, row, m_nPosition, m_nLayerID, nullptr) : -1;
        if (rc == -2) {
            // Content that cannot be read is not an empty cell: hand out a
            // stand-in that is never kept, and let the stroke be refused.
            printf("Error: cell (%d, %d) of layer %d cannot be read from the document.\n", col, row, m_nLayerID);
            memset(fresh.get(), 0, CELL_BYTES);
            m_bReadFailed = true;
            // The address is taken before the move and stays valid after it, as only ownership
            // passes to the scratch list. The early return also leaves the cell unmarked, so the
            // map keeps naming its last real stroke.
            if (out) *out = fresh.get();
            m_vectorScratch.push_back(std::move(fresh));
            return 0;
        }
        // Other failures, a missing database included, count as an empty cell and start from
        // zeros, since new[] leaves the bytes undefined.
        if (rc != 0) memset(fresh.get(), 0, CELL_BYTES);
        buffer = fresh.get();
        m_mapBuffers[pos] = std::move(fresh);
    }
    if (!readOnly) {
        auto it = m_mapCells.find(pos);
        // Only the first request of a painting notes the old stroke; a later one would note the
        // painting's own. For a cell last changed by stroke 5 and painted by stroke 9, this keeps
        // 5 while the map moves to 9. -1 stands for a cell that did not exist.
        if (m_bPainting && !m_mapBeforePainting.count(pos))
            m_mapBeforePainting[pos] = it == m_mapCells.end() ? -1 : it->second;
        if (it == m_mapCells.end())
            m_mapCells.emplace(pos, m_nPosition);
        else
            it->second = m_nPosition;
    }
    if (out) *out = buffer;
    return 0;
}

// Reading the flag clears it, so one failure is reported to one caller.
bool CCellBufferCache::TakeReadFailure() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool failed = m_bReadFailed;
    m_bReadFailed = false;
    return failed;
}

// Answers 0 when the cell was obtained, -1 when the map does not name it or the read fails, -2
// when a write scope is open and the caller gave no cancel flag to wait with, and -3 when
// cancelled while waiting.
int CCellBufferCache::GetCellBuffer(int col, int row, int stroke, unsigned char* dst,
                                    const std::atomic<bool>* cancel, bool keep) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting gives up the mutex, so the cell and its buffer are looked up afresh on each turn;
    // either may have gone meanwhile.
    for (;;) {
        auto cell = m_mapCells.find(Pos(col, row));
        if (cell == m_mapCells.end()) return -1;
        // The caller's stroke comes from its copy of the cell map, which a
        // move of the cache (an undo) may have outdated since: the row read,
        // and kept, is the one the map names now.
        stroke = cell->second;
        const unsigned char* buffer = FindBufferLocked(col, row);
        if (!buffer) break;
        if (!IsWritingLocked()) {
            if (dst) memcpy(dst, buffer, CELL_BYTES);
            return 0;
        }
        if (m_nWriteScopes == 0) {
            // A stroke paints this buffer and may go on for a long time: read
            // what it stored after its latest point instead of waiting.
            std::unique_ptr<unsigned char[]> stored(new unsigned char[CELL_BYTES]);
            if (!m_pDatabase ||
                m_pDatabase->GetCellInfo(stored.get(), col, row, m_nPosition, m_nLayerID, nullptr) != 0)
                return -1;
            if (dst) memcpy(dst, stored.get(), CELL_BYTES);
            return 0;
        }
        // A short write on the main thread: wait for it.
        if (!cancel) return -2;
        if (cancel->load()) return -3;
        m_cvWriters.wait_for(lock, kWriterPoll);
    }
    // While a stroke is painted, reading adds no buffers.
    if (!keep || m_bPainting || !dst) {
        if (!m_pDatabase || m_pDatabase->GetCellInfoDirect(dst, col, row, stroke) != 0) return -1;
        return 0;
    }
    std::unique_ptr<unsigned char[]> loaded = LoadDirect(col, row, stroke);
    if (!loaded) return -1;
    memcpy(dst, loaded.get(), CELL_BYTES);
    // The mutex has been held since the lookup found no buffer, so this cannot replace one that
    // somebody else holds.
    m_mapBuffers[Pos(col, row)] = std::move(loaded);
    return 0;
}

// Never waits for a writer: a cell being written is copied from its stored row instead of from
// memory. The database's own error code is passed on.
int CCellBufferCache::CopyCell(int col, int row, unsigned char* dst) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapCells.find(Pos(col, row)) == m_mapCells.end()) return -1;
    const unsigned char* buffer = FindBufferLocked(col, row);
    // A stroke writes only into the cells it has asked for (under this
    // mutex); the others hold what fills and clears left in them, which may
    // not be stored yet, and are copied as they are.
    const bool beingWritten =
        m_nWriteScopes > 0 || (m_bPainting && m_mapBeforePainting.count(Pos(col, row)) != 0);
    if (buffer && !beingWritten) {
        if (dst) memcpy(dst, buffer, CELL_BYTES);
        return 0;
    }
    if (!m_pDatabase) return -1;
    return m_pDatabase->GetCellInfo(dst, col, row, m_nPosition, m_nLayerID, nullptr);
}

int CCellBufferCache::GetPixelValue(int x, int y, int stroke, unsigned& value) {
    const int col = FloorDiv64(x);
    const int row = FloorDiv64(y);
    std::lock_guard<std::mutex> lock(m_mutex);
    const unsigned char* buffer = FindBufferLocked(col, row);
    if (!buffer) {
        std::unique_ptr<unsigned char[]> loaded = LoadDirect(col, row, stroke);
        if (!loaded) return -1;
        buffer = loaded.get();
        m_mapBuffers[Pos(col, row)] = std::move(loaded);
    }
    // Byte offset of the pixel inside its cell, at 4 bytes a pixel. For x = -1, y = 0 the column
    // is -1, so the pixel is -1 + CELL_SIDE, the last one of the cell's first line.
    const long long offset = ((static_cast<long long>(y) - static_cast<long long>(row) * CELL_SIDE) * CELL_SIDE +
                              (static_cast<long long>(x) - static_cast<long long>(col) * CELL_SIDE)) *
                             4;
    memcpy(&value, buffer + offset, 4);
    return 0;
}

int CCellBufferCache::GetCellMaxStroke(int col, int row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapCells.find(Pos(col, row));
    return it == m_mapCells.end() ? -1 : it->second;
}

// On success the cache owns the buffer and frees it with delete[], so it must come from new
// unsigned char[]. On -1 it still belongs to the caller, which is why the slot is claimed with a
// null pointer first.
int CCellBufferCache::AddCellBufferToCache(int col, int row, unsigned char* buffer) {
    if (!buffer) return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing a buffer would free memory a holder may still use.
    auto inserted = m_mapBuffers.emplace(Pos(col, row), nullptr);
    if (!inserted.second) return -1;
    inserted.first->second.reset(buffer);
    return 0;
}

int CCellBufferCache::GetMaxStrokesInfo(CELL_STROKE_MAP& cells) {
    std::lock_guard<std::mutex> lock(m_mutex);
    cells = m_mapCells;
    return 0;
}

// Goes by the marked cells, not the buffers, so a cell only looked at read-only does not count.
bool CCellBufferCache::HasContent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_mapCells.empty();
}

// From here on AllocCellBuffer marks writable cells with this stroke. The notes of an earlier
// painting are dropped so that a revert cannot bring back its strokes.
int CCellBufferCache::SetCacheForPainting(int stroke) {
    // Taking the mutex lets a copy in progress finish before any write.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPosition = stroke;
    m_bPainting = true;
    m_mapBeforePainting.clear();
    return 0;
}

// The caller holds the mutex. Readers are woken only once no write of either kind remains.
void CCellBufferCache::ReleaseWritersLocked() {
    if (!IsWritingLocked()) m_cvWriters.notify_all();
}

void CCellBufferCache::EndPainting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPainting = false;
    m_mapBeforePainting.clear();
    m_vectorScratch.clear();
    ReleaseWritersLocked();
}

// Frees the cell's buffer, so the next read takes it from the database. With keepMark the map goes
// on naming the painted stroke; otherwise the noted one returns, or the cell vanishes if it was
// new.
void CCellBufferCache::RevertPaintedCell(int col, int row, bool keepMark) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const STROKE_POSXY pos = Pos(col, row);
    m_mapBuffers.erase(pos);
    if (keepMark) return;
    auto before = m_mapBeforePainting.find(pos);
    if (before == m_mapBeforePainting.end()) return;
    if (before->second < 0)
        m_mapCells.erase(pos);
    else
        m_mapCells[pos] = before->second;
    m_mapBeforePainting.erase(before);
}

// Scopes are counted, so they may nest or overlap. The mutex is not recursive: opening or closing
// one while holding it would deadlock.
CCellBufferCache::WriteScope::WriteScope(CCellBufferCache* cache) : m_pCache(cache) {
    std::lock_guard<std::mutex> lock(m_pCache->m_mutex);
    ++m_pCache->m_nWriteScopes;
}

CCellBufferCache::WriteScope::~WriteScope() {
    std::lock_guard<std::mutex> lock(m_pCache->m_mutex);
    --m_pCache->m_nWriteScopes;
    m_pCache->ReleaseWritersLocked();
}

int CCellBufferCache::SetCache(int stroke) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsWritingLocked()) {
        // The engine's stroke still points at these buffers.
        printf("Error: layer %d cannot move to stroke %d while a stroke is painted.\n", m_nLayerID, stroke);
        return -1;
    }
    if (stroke == m_nPosition) return 0;
    const int from = m_nPosition;
    CELL_STROKE_MAP next;
    int rc = -1;
    if (m_pDatabase) {
        // One undo or redo step away: read only the strokes in between.
        const bool nearby = (stroke < from && from - stroke <= 4) || (stroke > from && stroke - from <= 8);
        rc = nearby ? m_pDatabase->GetStrokesInfoFrom(from, &m_mapCells, stroke, &next, m_nLayerID)
                    : m_pDatabase->GetMaxStrokesInfo(stroke, next, m_nLayerID);
    }
    m_nPosition = stroke;
    if (rc != 0) {
        // Nothing known about the new position: keep no buffer that may be stale.
        m_mapBuffers.clear();
        m_mapCells.clear();
        if (m_pDatabase) m_pDatabase->GetMaxStrokesInfo(stroke, m_mapCells, m_nLayerID);
        return -1;
    }
    // Drop the buffers of cells whose content differs between the positions.
    auto dropIfChanged = [this](const STROKE_POSXY& pos, const CELL_STROKE_MAP& other, int rowStroke) {
        auto it = other.find(pos);
        if (it == other.end() || it->second != rowStroke) m_mapBuffers.erase(pos);
    };
    // Both directions are needed: the first pass finds cells that vanished or changed stroke, the
    // second those that only the new position has, for which a zeroed buffer may be cached. A cell
    // at stroke 5 in both maps keeps its buffer.
    for (const auto& cell : m_mapCells) dropIfChanged(cell.first, next, cell.second);
    for (const auto& cell : next) dropIfChanged(cell.first, m_mapCells, cell.second);
    m_mapCells = std::move(next);
    return 0;
}

// Without reload only the buffers go, and the cell map and position stay. Until a reload finishes,
// other threads see the new position with the old cell map.
int CCellBufferCache::RemoveCache(bool reload, int stroke) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (IsWritingLocked()) return -1;
        m_mapBuffers.clear();
        if (reload) m_nPosition = stroke;
    }
    if (!reload) return 0;
    // The reload reads the file without holding the cache.
    CELL_STROKE_MAP cells;
    const int rc = m_pDatabase ? m_pDatabase->GetMaxStrokesInfo(stroke, cells, m_nLayerID) : 0;
    if (rc != 0) printf("Error: the cells of layer %d cannot be read from the document.\n", m_nLayerID);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapCells = std::move(cells);
    return rc == 0 ? 0 : -1;
}

int CCellBufferCache::SetCacheCenter(int col, int row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (col == m_nCentreCol && row == m_nCentreRow) return 0;
    m_nCentreCol = col;
    m_nCentreRow = row;
    // The centre is part of the map's ordering, so it cannot change in place; the entries move
    // into a new map instead. Only ownership moves, the pixel memory keeps its address, and so
    // this may run even while a stroke is painted.
    BUFFER_MAP reordered(CellDistanceOrder{col, row});
    while (!m_mapBuffers.empty()) {
        auto node = m_mapBuffers.extract(m_mapBuffers.begin());
        reordered.emplace(node.key(), std::move(node.mapped()));
    }
    m_mapBuffers = std::move(reordered);
    return 0;
}

// Unlike SetCacheCenter this frees the buffers, hence the refusal during a write. The cell map is
// left as it was.
int CCellBufferCache::ResetCacheCenter(int col, int row, int position) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsWritingLocked()) return -1;
    m_mapBuffers = BUFFER_MAP(CellDistanceOrder{col, row});
    m_nPosition = position;
    m_nCentreCol = col;
    m_nCentreRow = row;
    return 0;
}

sqlite3_stmt* CCellBufferCache::BeginGetCellsInfo(const STV_RECT& cellRect) {
    if (!m_pDatabase) return nullptr;
    // GetPosition locks and unlocks by itself, so the query runs without the mutex, and this must
    // not be called with it held. The statement goes on to GetNextCellsInfo and finally
    // EndGetCellsInfo.
    return m_pDatabase->BeginGetCellsInfo(GetPosition(), cellRect, m_nLayerID);
}

int CCellBufferCache::GetNextCellsInfo(sqlite3_stmt* statement, std::vector<CELL_ITEM>& cells, int count,
                                       std::mutex* vectorMutex, std::mutex* stopMutex) {
    if (!m_pDatabase) return -1;
    return m_pDatabase->GetNextCellsInfo(statement, cells, count, vectorMutex, stopMutex);
}

int CCellBufferCache::EndGetCellsInfo(sqlite3_stmt* statement) {
    if (!m_pDatabase) return -1;
    return m_pDatabase->EndGetCellsInfo(statement);
}

int CCellBufferCache::GetPosition() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPosition;
}

bool CCellBufferCache::IsPainting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPainting;
}

size_t CCellBufferCache::GetBufferCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapBuffers.size();
}
