#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CellItem.h"
#include "EventInfo.h"
#include "StrokePos.h"

// A queued cell: the layer it belongs to and a private copy of its pixels.
struct CELL_INFO {
    int layerID = 0;
    std::unique_ptr<unsigned char[]> pData;
};

// Moves queued cells and events of one document into its file on a thread of
// its own, so painting never waits for the disk.
//
// Items stay visible to the readers (FindCell, FindLatestCell) and to
// WaitFinfishSaving until their rows are committed. Rows are written in queue
// order (cells by stroke, then row, then column; events first in, first out)
// in batched transactions on the writer's own connection. A batch that fails
// is rolled back and kept: BUSY and LOCKED are retried at once, other errors
// are logged, reported through GetWriteError and WaitFinfishSaving, and retried
// with a growing pause.
class CDatabaseWriter {
public:
    // Called on the writer thread after each commit with the cells just
    // written and the number of events.
    typedef std::function<void(const std::vector<STROKE_POS>& cells, int events)> WRITTEN_CALLBACK;

    CDatabaseWriter();
    ~CDatabaseWriter();
    CDatabaseWriter(const CDatabaseWriter&) = delete;
    CDatabaseWriter& operator=(const CDatabaseWriter&) = delete;

    // Opens the writer's connection to the file (whose schema must exist) and
    // starts the thread. 0, or -1 when the file cannot be opened.
    int Start(const std::string& path);
    // Writes everything queued, stops the thread and closes the connection.
    // 0, or -1 when items had to be given up because the file refused them
    // or the writer met another layer's stored row at a cell's key. A save
    // SaveCellInfo refused at once is not counted: its caller had -1.
    int Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // Queue a copy; a second save of one cell in one stroke replaces the
    // queued content. -1 when not running, or when another layer's save of
    // that stroke and place is queued or being written; such a refusal is
    // not counted for Stop. A stored row of another layer is only met by
    // the writer: it is left as it is, and Stop reports it.
    int SaveCellInfo(const unsigned char* cell, int posX, int posY, int strokeID, int layerID);
    int SaveEventInfo(const myeventinfo& info);

    // Returns 0 once everything queued before the call is in the file; -1
    // without waiting further while the writer cannot write (the items stay
    // queued and readable) or when it is not running with items queued.
    int WaitFinfishSaving();
    // Whether nothing is queued or being written.
    bool BeSaved();

    // The queued or in-flight row of exactly (stroke, posX, posY), whatever its
    // layer; its pixels copied into dst when dst is not null.
    bool FindCell(int posX, int posY, int stroke, unsigned char* dst);
    // The newest queued or in-flight row of the layer at (posX, posY) with a
    // stroke not above maxStroke and above minStroke: its stroke, or -1.
    int FindLatestCell(int posX, int posY, int maxStroke, int minStroke, int layerID, unsigned char* dst);
    // Appends the positions of the queued and in-flight rows of the layer
    // (every layer for a negative id) with a stroke above minStroke and not
    // above maxStroke, in stroke order.
    void GetQueuedCells(int layerID, int minStroke, int maxStroke, std::vector<STROKE_POS>& cells);

    // SQLite code of the latest failed write, 0 while writing works.
    int GetWriteError();
    // The code of the refusal that has the writer stuck, 0 while it is not:
    // a refusal that is not the readers' passing lock, or one of those that
    // did not pass. One look, so a recovery cannot fall between the two.
    int GetStuckError();
    // A copy of the rows queued or in flight: what a copy of the file lacks,
    // all the more while the file refuses them.
    struct QueuedRows {
        std::map<STROKE_POS, CELL_INFO, stroke_cmp> cells;
        std::vector<myeventinfo> events;
    };
    QueuedRows CopyQueuedRows();
    // Writes such rows into a document of the same schema in one
    // transaction. An SQLite code.
    static int WriteQueuedRows(sqlite3* db, const QueuedRows& rows);
    // Cells and events queued or in flight.
    size_t GetQueuedCount();
    // Cells and events the writer has taken and not yet committed.
    size_t GetInFlightCount();
    // Largest number of cells (and of events) per transaction; 1 writes each
    // row in its own transaction.
    void SetMaxBatch(int rows);
    void SetWrittenCallback(WRITTEN_CALLBACK callback);

private:
    typedef std::map<STROKE_POS, CELL_INFO, stroke_cmp> CELL_QUEUE;

    void Run();
    int WriteBatch();
    // Cells the store refused (their key is another layer's row) go to refused when given.
    static int WriteRows(sqlite3* db, sqlite3_stmt* insertCell, sqlite3_stmt* insertEvent, const CELL_QUEUE& cells,
                         const std::vector<myeventinfo>& events, std::vector<STROKE_POS>* refused = nullptr);
    bool PrepareStatements();
    void CloseConnection();
    bool IsIdleLocked() const;
    static const CELL_INFO* FindLatestIn(const CELL_QUEUE& queue, int posX, int posY, int maxStroke,
                                         int minStroke, int layerID, int& stroke);

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pInsertCell = nullptr;
    sqlite3_stmt* m_pInsertEvent = nullptr;
    std::thread m_thread;

    std::mutex m_mutexQueue;             // guards everything below; never held during file access
    std::condition_variable m_cvWork;    // the writer waits for items or the stop
    std::condition_variable m_cvIdle;    // waiters wait for an empty queue or a failure
    CELL_QUEUE m_mapCells;               // queued, not yet taken
    std::deque<myeventinfo> m_listEvents;
    CELL_QUEUE m_mapCellsInFlight;       // taken by the writer, not yet committed
    std::vector<myeventinfo> m_vectorEventsInFlight;
    bool m_bRunning = false;
    bool m_bStop = false;
    bool m_bFailing = false;
    int m_nLastError = 0;
    int m_nMaxBatch = 128;
    size_t m_nLost = 0;                  // items given up at the stop
    size_t m_nRefused = 0;               // cells that met another layer's stored row
    WRITTEN_CALLBACK m_callback;
};
