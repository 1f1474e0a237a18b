#pragma once

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "CellItem.h"
#include "StrokePos.h"
#include "StvRect.h"

class CDatabase;

// One layer's cells at its history position: which cells have content and
// from which stroke (the cell map), and the buffers of the cells in use,
// loaded from the database on first touch. The paint engine gets its tile
// memory here through STVD_GetTileMemory.
//
// The main thread and the layer's refresh thread use it at once; the mutex
// guards both maps and the buffers' membership. The main thread writes into
// returned buffers without it, but only while painting (a stroke) or inside a
// WriteScope: meanwhile the refresh thread copies no buffer and the cache
// frees none, so a copy never overlaps a write and no holder of a buffer
// sees it freed.
class CCellBufferCache {
public:
    CCellBufferCache(CDatabase* database, int layerID, int position, int capacity, int centreCol, int centreRow);
    ~CCellBufferCache();
    CCellBufferCache(const CCellBufferCache&) = delete;
    CCellBufferCache& operator=(const CCellBufferCache&) = delete;

    // The cell's buffer, loaded (or zeroed when it has no content) on first
    // use; never null. With readOnly 0 the cell counts as painted at the
    // current position. Returns 0. A cell whose stored content cannot be read
    // gets a zeroed scratch buffer that is never kept or marked, and the
    // failure is reported by TakeReadFailure.
    int AllocCellBuffer(int col, int row, unsigned char** out, int readOnly);
    // Whether a cell could not be read since the last call; clears the report.
    bool TakeReadFailure();
    // The refresh thread's read: the cell's pixels into dst. -1 when the cell
    // has no content or its row cannot be read. A buffer being written is not
    // copied: during a stroke the cell's stored row is read instead; inside a
    // write scope, with a cancel flag, the call waits (looking at the flag
    // every 10 ms) and returns -3 once it is set, and without one it returns
    // -2 at once.
    // A cell read from the document is the row the cell map names at the
    // call (stroke is the caller's, possibly older, copy of it), and is kept
    // as the cell's buffer when keep is set and no stroke is painted.
    int GetCellBuffer(int col, int row, int stroke, unsigned char* dst, const std::atomic<bool>* cancel = nullptr,
                      bool keep = true);
    // The cell's content at the cache's position into dst, for a reader on
    // any thread: 0; -1 when the cell has no content; -2 when it cannot be
    // read. A buffer being written is not copied: its stored row is read
    // instead (a stroke queues its cells after every point). Adds no buffer.
    int CopyCell(int col, int row, unsigned char* dst);
    // The 32 bits of layer pixel (x, y); -1 when its cell cannot be read.
    int GetPixelValue(int x, int y, int stroke, unsigned& value);
    // The stroke whose row holds the cell's content, -1 when it has none.
    int GetCellMaxStroke(int col, int row);
    // Takes over a 16384-byte buffer made with new[]. -1 (the caller keeps
    // the buffer) when the cell has one already or for a null buffer.
    int AddCellBufferToCache(int col, int row, unsigned char* buffer);
    // A copy of the cell map. Returns 0.
    int GetMaxStrokesInfo(CELL_STROKE_MAP& cells);
    bool HasContent();

    // Cells written from now on belong to this stroke; painting lasts until
    // EndPainting (or SetCache).
    int SetCacheForPainting(int stroke);
    // The stroke has ended: its scratch buffers go and copies may resume.
    void EndPainting();
    // Forgets what painting did to a cell since SetCacheForPainting: its
    // buffer is dropped (it reloads from the store) and, unless keepMark, the
    // cell map's entry is what it was before. For a stroke that is refused.
    void RevertPaintedCell(int col, int row, bool keepMark);

    // Moves to another history position; the buffers of the cells whose
    // content differs there are dropped. 0, or -1 when the database could not
    // be read (all buffers are dropped then) or while painting or a write
    // scope is open (nothing changes; the stroke must end first).
    int SetCache(int stroke);
    // Frees every buffer; with reload the cell map is read anew at stroke.
    // -1 (nothing freed) while painting or a write scope is open, or when the
    // reload fails.
    int RemoveCache(bool reload, int stroke = 0);
    // The buffer order follows the cell at the middle of the view.
    int SetCacheCenter(int col, int row);
    int ResetCacheCenter(int col, int row, int position);

    // Brackets writes into buffers outside a stroke (fills, transforms).
    class WriteScope {
    public:
        explicit WriteScope(CCellBufferCache* cache);
        ~WriteScope();
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;

    private:
        CCellBufferCache* m_pCache;
    };

    // Batch read of a rectangle of cells at the cache's position.
    sqlite3_stmt* BeginGetCellsInfo(const STV_RECT& cellRect);
    int GetNextCellsInfo(sqlite3_stmt* statement, std::vector<CELL_ITEM>& cells, int count, std::mutex* vectorMutex,
                         std::mutex* stopMutex);
    int EndGetCellsInfo(sqlite3_stmt* statement);

    int GetLayerID() const { return m_nLayerID; }
    int GetPosition();
    bool IsPainting();
    size_t GetBufferCount();

private:
    // Farthest cell from the centre first, so the buffers to evict come first.
    struct CellDistanceOrder {
        int centreCol = 0;
        int centreRow = 0;
        bool operator()(const STROKE_POSXY& a, const STROKE_POSXY& b) const;
    };
    typedef std::map<STROKE_POSXY, std::unique_ptr<unsigned char[]>, CellDistanceOrder> BUFFER_MAP;

    unsigned char* FindBufferLocked(int col, int row);
    std::unique_ptr<unsigned char[]> LoadDirect(int col, int row, int stroke);
    bool IsWritingLocked() const { return m_bPainting || m_nWriteScopes > 0; }
    void ReleaseWritersLocked();

    const int m_nLayerID;
    bool m_bPainting = false;
    const int m_nCapacity;
    BUFFER_MAP m_mapBuffers;
    CELL_STROKE_MAP m_mapCells;
    int m_nCentreCol;
    int m_nCentreRow;
    int m_nPosition;
    CDatabase* m_pDatabase;
    std::mutex m_mutex;
    std::condition_variable m_cvWriters;  // signalled when painting ends or the last write scope closes
    int m_nWriteScopes = 0;
    bool m_bReadFailed = false;
    // Cell-map entries as they were before painting marked the cell (-1: absent).
    CELL_STROKE_MAP m_mapBeforePainting;
    // Zeroed stand-ins for unreadable cells, alive until the stroke ends.
    std::vector<std::unique_ptr<unsigned char[]>> m_vectorScratch;
};
