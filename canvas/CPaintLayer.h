#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CVirtualLayer.h"
#include "CellItem.h"
#include "StrokePos.h"

class CCellBufferCache;
class CTexture2D;
struct PAINT_CANVAS;

// The cells a stroke point changed: (stroke, column, row) -> the cell's buffer.
typedef std::map<STROKE_POS, void*, stroke_cmp> STROKE_CELL_MAP;

// A layer whose content is pixels: a sparse grid of 64 x 64 cells held by its
// cell cache at one history position, painted through its own paint-engine
// canvas, shown cell by cell in display textures, and re-read from the
// document by a refresh thread of its own.
//
// Cell (cx, cy) covers layer pixels 64 cx .. 64 cx + 63 and 64 cy .. 64 cy + 63
// (canvas pixels minus the layer offset); memory row k holds layer row
// 64 cy + k. RGBA images handed in or out list their rows from the highest
// layer row of their rectangle down.
class CPaintLayer : public CVirtualLayer {
public:
    // historyPosition -1: the layer's latest stroke in the document.
    CPaintLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
                void* callbackData, int historyPosition);
    ~CPaintLayer() override;

    // The limit rectangle when it has a size, else the cells' extent; with
    // the offset. (0, 0, 0, 0) for a layer without cells.
    STV_RECT GetBoundRect() override;
    // Zeroes every cell with content as stroke strokeID. -1 when none has any.
    int Clear(CDisplayTexture* target, int strokeID) override;
    // The pending view; taken over when the refresh it asks for completes.
    int SetViewPos(STV_RECT view) override;
    int SetActive(bool active) override;

    // Refresh (CPaintLayerRefresh.cpp).
    void SetNeedRefresh() override;
    int StartRefresh(bool) override;
    // The per-frame drain into target: 5 when the refresh completed now, -1
    // when there was nothing to do, else the status.
    int UpdateInfoToTexture(CDisplayTexture* target, bool) override;
    int DrawingTempSignToTexture(CDisplayTexture* target) override;
    // Asks a running refresh thread to stop, without waiting.
    int PostCancelRefreshing() override;
    // Stops a running refresh thread and waits for it; the queue is emptied
    // and the layer counts as refreshed.
    int CancelRefreshing() override;
    // Drains into target every 100 ms until the refresh has completed.
    int WaitForRefreshed(CDisplayTexture* target) override;
    int RefreshInThread() override;

    // Rewrites the cells through t (after the offset), nearest neighbour, as
    // stroke strokeID; the offset becomes (0, 0). -1 (nothing written) when a
    // cell with content cannot be read.
    int ApplyTransform(CDisplayTexture* target, LKAffineTransform& t, int strokeID) override;
    // Puts a w x h image under the existing content with its first column at
    // layer column x and its last row at layer row y. -1 when a cell under it
    // cannot be read (that cell is left as it was).
    virtual int ImportImageData(CDisplayTexture* target, unsigned char* rgba, int w, int h, int x, int y,
                                int strokeID);

    // Strokes (CPaintLayerStroke.cpp).
    void BeginOneStroke(int strokeID);
    // 0; -1 when the stroke has been refused because a cell it touched could
    // not be read (nothing of the refused point is shown or stored). The
    // changed cells are shown in target by the next FlushPendingCells,
    // replacing what is there, or blended over it.
    int StrokeTo(CDisplayTexture* target, void* brush, unsigned colour, int x, int y, float pressure,
                 float interval, STROKE_CELL_MAP& cells, bool blend = false);
    // 0, or -1 when the stroke was refused.
    int EndOneStroke();
    bool IsInStroke() const { return m_bInStroke; }
    // Mixes a painted cell with its state before the stroke through the
    // selection mask. -1 when that state cannot be read.
    int GetCellBufferWithSelection(int cx, int cy, unsigned char* cell, CPaintLayer* mask);
    // The mask's pixels over this layer's cell (cx, cy), in canvas
    // coordinates; parts outside the mask's cells stay as the caller set them.
    void GetCellInSeletionBuffer(int cx, int cy, unsigned char* out, CPaintLayer* mask);

    // Moves the layer to history position strokeID.
    virtual int UndoOneStroke(CDisplayTexture* target, int strokeID);
    virtual int RedoOneStroke(CDisplayTexture* target, int strokeID);
    int Copy(CDisplayTexture* target, int layerID, int strokeID);
    void EnableCache(bool) {}

    // Display. A cell is drawn into a picture with the layer's first filter
    // and its opacity, and into the thumbnail.
    struct CELL_DRAW {
        int cx;
        int cy;
        const unsigned char* cell;
    };
    // Draws cells into target (when the layer is visible) and the thumbnail,
    // each picture in one pass; the cells of one call never overlap.
    int DrawCells(CDisplayTexture* target, const std::vector<CELL_DRAW>& cells, STV_RECT view, bool blend);
    // Cells a stroke changes are drawn once a frame, not after every point:
    // the canvas flushes them before its pictures are used.
    void FlushPendingCells();
    // Forgets them (the pictures are about to be rebuilt).
    void DropPendingCells();

    // Cells.
    // The cache's buffer; with readOnly 0 it counts as written by the stroke.
    unsigned char* GetCellBuffer(int cx, int cy, int readOnly);
    int UpdateCell(CDisplayTexture* target, int cx, int cy, unsigned char* cell, bool blend);
    int UpdateCellToFBO(CDisplayTexture* target, int cx, int cy, unsigned char* cell, STV_RECT view, bool blend);
    void GetCellPos(CDisplayTexture* target, int cx, int cy, STV_RECT view, float& x, float& y, float& w, float& h);
    int UpdateCellFromCellBuf(CDisplayTexture* target, int cx, int cy, unsigned char* source, bool blend);
    int UpdateCellToDisplay(CDisplayTexture* target, int cx, int cy, bool blend);
    // Queues the cell under the layer's stroke id while the layer records;
    // -1 when it cannot be read.
    int SaveCellInfo(int cx, int cy);
    // Colour bytes from the most significant: R, G, B, A. Not queued.
    int SetCellsColor(CDisplayTexture* target, int cx, int cy, unsigned colour, int countX, int countY);
    int FillRect(CDisplayTexture* target, STV_RECT rect, unsigned colour, float, int);
    // The layer's pixels of rect (layer coordinates) into a continuous RGBA
    // buffer; cells without content leave it untouched. -1 when a cell cannot
    // be read. Safe on another thread while the main thread paints.
    int CopyToContinuousMemory(STV_RECT rect, unsigned char* out);
    // The cells to refresh for a rectangle of the canvas, with a margin.
    void ConvertRectToCellRect(const STV_RECT& rect, STV_RECT& cells);

    int GetStrokeID() const { return m_nStrokeID; }
    CCellBufferCache* GetCache() const { return m_pCache; }
    PAINT_CANVAS* GetPaintCanvas() const { return m_pPaintCanvas; }
    bool HasContent();
    // Items waiting in the refresh queue.
    size_t GetQueuedCount();
    // Waits until a refresh thread that was asked to stop has ended.
    void JoinRefreshThread();

protected:
    // A cell's pixels changed (painted, imported, filled, cleared, reverted,
    // or written directly and shown): a layer that keeps a picture of its
    // cells brings it up to date.
    virtual void CellChanged(int, int) {}
    // The cells as the layer shows them: all of them, as they are, unless
    // the layer shows only part of its cells; a part is copied into scratch,
    // the list of what to show into kept.
    virtual const std::vector<CELL_DRAW>& ShownCells(const std::vector<CELL_DRAW>& cells,
                                                     std::vector<CELL_DRAW>& /*kept*/,
                                                     std::vector<std::vector<unsigned char>>& /*scratch*/) {
        return cells;
    }
    // At most one texture's worth of cells, drawn as DrawCells does.
    void DrawCellBatch(CDisplayTexture* target, const CELL_DRAW* cells, size_t count, STV_RECT view, bool blend);

    static void RefreshThread(void* layer);
    // Ends a stroke left open before the cache moves: the engine's stroke
    // still points at the cache's buffers.
    void EndOpenStroke();
    void RefuseStroke();
    // Where cells are placed now: the pending view while a refresh runs.
    STV_RECT CurrentView() const { return m_nStatus == 4 ? m_rcView : m_rcPendingView; }

    PAINT_CANVAS* m_pPaintCanvas = nullptr;
    int m_nStrokeID = -1;
    CCellBufferCache* m_pCache = nullptr;
    std::thread m_thread;
    std::vector<CELL_ITEM> m_vectorQueue;
    std::vector<CELL_ITEM> m_vectorDrained;  // the drain's own, traded with the queue
    std::mutex m_mutexQueue;
    std::condition_variable m_cvDrained;   // the drain emptied the queue, or a cancel came
    CTexture2D* m_pCellTexture = nullptr;  // the first of the cell textures
    // One texture per cell of a draw, so no upload waits for an earlier draw.
    std::vector<CTexture2D*> m_vectorCellTextures;
    // Cells to show at the next flush, per picture and blend mode.
    std::map<std::pair<CDisplayTexture*, bool>, std::set<STROKE_POSXY, stroke_posxy_cmp>> m_mapPendingCells;
    std::atomic<bool> m_bThreadFinished{true};
    std::atomic<bool> m_bCancelRequest{false};
    STV_RECT m_rcRefreshCells;  // fixed when a refresh starts, read by its thread

    bool m_bInStroke = false;
    bool m_bStrokeRefused = false;
    std::set<STROKE_POSXY, stroke_posxy_cmp> m_setStrokeCells;  // cells queued by the open stroke
    std::vector<unsigned char> m_vectorUpload;
};
