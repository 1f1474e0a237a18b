/*
 * Saves are queued in memory and written to the document file by one thread with its own
 * connection, so callers do not wait for the disk. The thread moves a batch from the queues into
 * the in-flight containers, writes it in one transaction and clears it after the commit; a failed
 * batch stays in flight and is retried. Lookups search both places, since such rows may not be in
 * the file yet. One mutex guards queues and flags. Saves are accepted only between Start and Stop,
 * and Stop drains the queue before it closes the connection.
 */
#include "CDatabaseWriter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// A second save of a stored cell of the same layer replaces its content; a
// row of another layer at the key is left as it is (no row is changed).
const char* kInsertCell =
    "INSERT INTO StrokesDataInfo(StrokeID,posX,posY,layerID, getData) VALUES(?,?,?,?,?) "
    "ON CONFLICT(StrokeID,posX,posY) DO UPDATE SET getData = excluded.getData WHERE layerID IS excluded.layerID;";
// WriteRows binds by position: FileName is 5, the nine Para values are 6 to 14 and FileNameFrom is
// 15. A change to the column order must be made there too.
const char* kInsertEvent =
    "INSERT OR REPLACE INTO EventDataInfo(EventIndex, Time, EventClass, StrokeID , FileName, Para1, Para2, "
    "Para3, Para4, Para5, Para6, Para7, Para8,Para9, FileNameFrom) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

// How long one statement waits for the readers' connection to let go.
const int kBusyTimeoutMs = 1000;
// Consecutive BUSY or LOCKED failures before the writer reports itself stuck.
const int kTransientFailuresBeforeReport = 5;
// Attempts made on a refused batch once closing has been asked for.
const int kFinalAttempts = 3;

// Extended codes keep the primary code in their low byte, so 517 (a busy snapshot) counts as
// SQLITE_BUSY, 5.
bool IsTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Some errors make SQLite end the transaction by itself, and a ROLLBACK would then fail;
// autocommit being on shows that case. The original error is passed through so callers can return
// it directly.
int Rollback(sqlite3* db, int rc) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return rc;
}

}  // namespace

CDatabaseWriter::CDatabaseWriter() = default;

// A std::thread destroyed while joinable ends the process, so the thread is joined here if nobody
// called Stop.
CDatabaseWriter::~CDatabaseWriter() {
    Stop();
}

int CDatabaseWriter::Start(const std::string& path) {
    if (IsRunning()) return -1;
    // Without the CREATE flag a missing file is an error instead of a new, empty database.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_pDB, flags, nullptr) != SQLITE_OK) {
        printf("Error: the writer cannot open %s: %s\n", path.c_str(),
               m_pDB ? sqlite3_errmsg(m_pDB) : "out of memory");
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed.
        CloseConnection();
        return -1;
    }
    sqlite3_busy_timeout(m_pDB, kBusyTimeoutMs);
    // The file is in WAL mode: a commit survives a crash of the process, and
    // NORMAL syncs at checkpoints so a power loss keeps the file consistent.
    if (sqlite3_exec(m_pDB, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        !PrepareStatements()) {
        printf("Error: the writer cannot use %s: %s\n", path.c_str(), sqlite3_errmsg(m_pDB));
        CloseConnection();
        return -1;
    }
    {
        // The running flag is set here and not by the thread, so a save made right after Start
        // returns is accepted even if the thread has not run yet.
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_bStop = false;
        m_bFailing = false;
        m_nLastError = 0;
        m_bRunning = true;
        m_nLost = 0;
        m_nRefused = 0;
    }
    m_thread = std::thread(&CDatabaseWriter::Run, this);
    return 0;
}

// If the second statement fails the first stays prepared; Start then frees it through
// CloseConnection.
bool CDatabaseWriter::PrepareStatements() {
    return sqlite3_prepare_v2(m_pDB, kInsertCell, -1, &m_pInsertCell, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_pDB, kInsertEvent, -1, &m_pInsertEvent, nullptr) == SQLITE_OK;
}

// Statements are finalized before their connection is closed. Null pointers are accepted and
// everything is nulled afterwards, so repeated calls and half-finished starts work.
void CDatabaseWriter::CloseConnection() {
    sqlite3_finalize(m_pInsertCell);
    sqlite3_finalize(m_pInsertEvent);
    m_pInsertCell = nullptr;
    m_pInsertEvent = nullptr;
    if (m_pDB) sqlite3_close_v2(m_pDB);
    m_pDB = nullptr;
}

// Blocks until the thread has written everything or given up. Returns 0 only when no row was lost
// and no cell was refused because its key is stored for another layer.
int CDatabaseWriter::Stop() {
    if (!m_thread.joinable()) {
        CloseConnection();
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        // Set under the mutex so the thread cannot miss it between testing its condition and going
        // to sleep. From here on new saves are refused and the queue can only shrink.
        m_bStop = true;
    }
    m_cvWork.notify_all();
    // Joined without holding the mutex, which the thread needs to finish, and before the
    // connection it uses is closed.
    m_thread.join();
    CloseConnection();
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_nLost == 0 && m_nRefused == 0 ? 0 : -1;
}

// A 0 means the cell is queued, not that it is in the file.
int CDatabaseWriter::SaveCellInfo(const unsigned char* cell, int posX, int posY, int strokeID, int layerID) {
    if (!cell) return -1;
    // Copy before locking: producers hold the queue only to link the copy in.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[CELL_BYTES]);
    memcpy(copy.get(), cell, CELL_BYTES);
    STROKE_POS key;
    key.StrokeID = strokeID;
    key.posX = posX;
    key.posY = posY;
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        // After the thread's last look at the queue nobody would write the row, so it is turned
        // away here.
        if (!m_bRunning || m_bStop) return -1;
        // One key holds one layer's cell: another layer's save there would
        // move the paint to that layer.
        auto flying = m_mapCellsInFlight.find(key);
        auto it = m_mapCells.find(key);
        const CELL_INFO* held = it != m_mapCells.end() ? &it->second
                                : flying != m_mapCellsInFlight.end() ? &flying->second
                                                                     : nullptr;
        if (held && held->layerID != layerID) {
            printf("Error: cell (%d, %d) of stroke %d is layer %d's; layer %d's save there is refused.\n", posX,
                   posY, strokeID, held->layerID, layerID);
            return -1;
        }
        // Only the queued copy is replaced. If the key is merely in flight, a new queue entry is
        // made, because WriteBatch reads the in-flight bytes without the mutex and they must not
        // change under it.
        if (it != m_mapCells.end()) {
            it->second.pData = std::move(copy);
        } else {
            CELL_INFO info;
            info.layerID = layerID;
            info.pData = std::move(copy);
            m_mapCells.emplace(key, std::move(info));
        }
    }
    m_cvWork.notify_one();
    return 0;
}

// Events are appended and never merged, so they are written in the order they were saved.
int CDatabaseWriter::SaveEventInfo(const myeventinfo& info) {
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        if (!m_bRunning || m_bStop) return -1;
        m_listEvents.push_back(info);
    }
    m_cvWork.notify_one();
    return 0;
}

// The caller must hold m_mutexQueue. In-flight rows count as unfinished until their commit has
// been reported.
bool CDatabaseWriter::IsIdleLocked() const {
    return m_mapCells.empty() && m_listEvents.empty() && m_mapCellsInFlight.empty() &&
           m_vectorEventsInFlight.empty();
}

int CDatabaseWriter::WaitFinfishSaving() {
    std::unique_lock<std::mutex> lock(m_mutexQueue);
    // Waiting also ends when the writer is stuck or has stopped, as the queue might otherwise
    // never empty. The result then tells whether rows are still held.
    m_cvIdle.wait(lock, [this] { return IsIdleLocked() || m_bFailing || !m_bRunning; });
    return IsIdleLocked() ? 0 : -1;
}

bool CDatabaseWriter::BeSaved() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return IsIdleLocked();
}

bool CDatabaseWriter::FindCell(int posX, int posY, int stroke, unsigned char* dst) {
    STROKE_POS key;
    key.StrokeID = stroke;
    key.posX = posX;
    key.posY = posY;
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    // A queued save is newer than the one being written.
    auto it = m_mapCells.find(key);
    if (it == m_mapCells.end()) {
        it = m_mapCellsInFlight.find(key);
        if (it == m_mapCellsInFlight.end()) return false;
    }
    // Copied under the mutex, since the thread may free the buffer as soon as it is released. A
    // null destination only asks whether the cell is here.
    if (dst) memcpy(dst, it->second.pData.get(), CELL_BYTES);
    return true;
}

const CELL_INFO* CDatabaseWriter::FindLatestIn(const CELL_QUEUE& queue, int posX, int posY, int maxStroke,
                                               int minStroke, int layerID, int& stroke) {
    STROKE_POS bound;
    bound.StrokeID = maxStroke;
    bound.posX = INT_MAX;
    bound.posY = INT_MAX;
    // The search relies on the queue being sorted by stroke first. The bound is the largest
    // possible key of maxStroke, so upper_bound lands just past that stroke and the loop walks
    // down. With strokes 3, 5 and 8 and a range above 3 up to 6, it starts before 8, tests 5 and
    // stops at 3.
    auto it = queue.upper_bound(bound);
    while (it != queue.begin()) {
        --it;
        if (it->first.StrokeID <= minStroke) break;
        if (it->first.posX == posX && it->first.posY == posY && it->second.layerID == layerID) {
            stroke = it->first.StrokeID;
            return &it->second;
        }
    }
    return nullptr;
}

int CDatabaseWriter::FindLatestCell(int posX, int posY, int maxStroke, int minStroke, int layerID,
                                    unsigned char* dst) {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    int queuedStroke = -1;
    int flyingStroke = -1;
    const CELL_INFO* queued = FindLatestIn(m_mapCells, posX, posY, maxStroke, minStroke, layerID, queuedStroke);
    const CELL_INFO* flying =
        FindLatestIn(m_mapCellsInFlight, posX, posY, maxStroke, minStroke, layerID, flyingStroke);
    const CELL_INFO* found = queued;
    int stroke = queuedStroke;
    // The higher stroke wins: 7 in flight beats 5 queued. On a tie the queued cell is kept, being
    // the later save of the same key.
    if (flying && (!queued || flyingStroke > queuedStroke)) {
        found = flying;
        stroke = flyingStroke;
    }
    if (!found) return -1;
    if (dst) memcpy(dst, found->pData.get(), CELL_BYTES);
    return stroke;
}

void CDatabaseWriter::GetQueuedCells(int layerID, int minStroke, int maxStroke, std::vector<STROKE_POS>& cells) {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    // Only what is added here gets sorted; entries the caller already had keep their places.
    const size_t first = cells.size();
    for (const CELL_QUEUE* queue : {&m_mapCellsInFlight, &m_mapCells}) {
        for (const auto& item : *queue) {
            if (item.first.StrokeID <= minStroke) continue;
            // Keys ascend by stroke, so nothing further in this queue can be in range. The range
            // excludes minStroke and includes maxStroke.
            if (item.first.StrokeID > maxStroke) break;
            // A negative layer takes cells of every layer. A cell saved again while in flight is
            // listed twice.
            if (layerID < 0 || item.second.layerID == layerID) cells.push_back(item.first);
        }
    }
    std::stable_sort(cells.begin() + first, cells.end(), stroke_cmp());
}

// Shows the latest failure even while it is still being retried quietly; a successful batch sets
// it back to 0. GetStuckError answers only once the writer has reported itself stuck.
int CDatabaseWriter::GetWriteError() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_nLastError;
}

int CDatabaseWriter::GetStuckError() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_bFailing ? m_nLastError : 0;
}

size_t CDatabaseWriter::GetQueuedCount() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_mapCells.size() + m_listEvents.size() + m_mapCellsInFlight.size() + m_vectorEventsInFlight.size();
}

size_t CDatabaseWriter::GetInFlightCount() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_mapCellsInFlight.size() + m_vectorEventsInFlight.size();
}

void CDatabaseWriter::SetMaxBatch(int rows) {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    // At 0 the thread would move nothing into flight and commit empty batches without end.
    m_nMaxBatch = std::max(1, rows);
}

// The thread copies the callback for each report, so a report already under way still goes to the
// old one.
void CDatabaseWriter::SetWrittenCallback(WRITTEN_CALLBACK callback) {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    m_callback = std::move(callback);
}

// Needs an open transaction on the connection. Success leaves the commit to the caller, while any
// failed row rolls the whole batch back before returning.
int CDatabaseWriter::WriteRows(sqlite3* db, sqlite3_stmt* insertCell, sqlite3_stmt* insertEvent,
                                const CELL_QUEUE& cells, const std::vector<myeventinfo>& events,
                                std::vector<STROKE_POS>* refused) {
    int rc = SQLITE_OK;
    for (const auto& item : cells) {
        sqlite3_reset(insertCell);
        sqlite3_bind_int(insertCell, 1, item.first.StrokeID);
        sqlite3_bind_int(insertCell, 2, item.first.posX);
        sqlite3_bind_int(insertCell, 3, item.first.posY);
        sqlite3_bind_int(insertCell, 4, item.second.layerID);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the cell must outlive
        // the step. The bindings are cleared after the loop so none points at freed memory later.
        sqlite3_bind_blob(insertCell, 5, item.second.pData.get(), CELL_BYTES, SQLITE_STATIC);
        rc = sqlite3_step(insertCell);
        sqlite3_reset(insertCell);
        if (rc != SQLITE_DONE) return Rollback(db, rc);
        // A conflict with another layer's row is no SQL error: the step ends normally but changes
        // nothing, and the zero count reveals it.
        if (refused && sqlite3_changes(db) == 0) refused->push_back(item.first);
    }
    sqlite3_clear_bindings(insertCell);
    for (const myeventinfo& e : events) {
        sqlite3_reset(insertEvent);
        sqlite3_bind_int(insertEvent, 1, e.EventIndex);
        sqlite3_bind_double(insertEvent, 2, e.Time);
        sqlite3_bind_int(insertEvent, 3, e.EventClass);
        sqlite3_bind_int(insertEvent, 4, e.StrokeID);
        sqlite3_bind_text(insertEvent, 5, e.FileName.data(), static_cast<int>(e.FileName.size()), SQLITE_STATIC);
        const double params[9] = {e.Para1, e.Para2, e.Para3, e.Para4, e.Para5, e.Para6, e.Para7, e.Para8, e.Para9};
        for (int i = 0; i < 9; ++i) sqlite3_bind_double(insertEvent, 6 + i, params[i]);
        sqlite3_bind_text(insertEvent, 15, e.FileNameFrom.data(), static_cast<int>(e.FileNameFrom.size()),
                          SQLITE_STATIC);
        rc = sqlite3_step(insertEvent);
        sqlite3_reset(insertEvent);
        if (rc != SQLITE_DONE) return Rollback(db, rc);
    }
    sqlite3_clear_bindings(insertEvent);
    return SQLITE_OK;
}

int CDatabaseWriter::WriteBatch() {
    // Only this thread changes the in-flight items, and only under the queue
    // mutex, so reading them here without it is safe.
    int rc = sqlite3_exec(m_pDB, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Rollback(m_pDB, rc);
    std::vector<STROKE_POS> refused;
    rc = WriteRows(m_pDB, m_pInsertCell, m_pInsertEvent, m_mapCellsInFlight, m_vectorEventsInFlight, &refused);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(m_pDB, "COMMIT;", nullptr, nullptr, nullptr);
    // A busy COMMIT leaves the transaction open, and the next BEGIN would fail inside it.
    if (rc != SQLITE_OK) return Rollback(m_pDB, rc);
    // Reported and counted only after the commit; a batch that is rolled back and retried would
    // otherwise count the same cell again.
    for (const STROKE_POS& key : refused)
        printf("Error: cell (%d, %d) of stroke %d is stored for another layer; the save is refused.\n", key.posX,
               key.posY, key.StrokeID);
    if (!refused.empty()) {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_nRefused += refused.size();
    }
    return SQLITE_OK;
}

CDatabaseWriter::QueuedRows CDatabaseWriter::CopyQueuedRows() {
    // In-flight rows first, then the queue, whose later save of a cell
    // replaces it (both are one layer's: a save of another is refused).
    QueuedRows rows;
    // One lock spans both containers, so no row can move from queue to flight between the two
    // copies and be missed or taken twice.
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    for (const CELL_QUEUE* queue : {&m_mapCellsInFlight, &m_mapCells})
        for (const auto& item : *queue) {
            // Finds the in-flight copy of the key if there is one; its buffer is then overwritten
            // with the newer bytes.
            CELL_INFO& copy = rows.cells[item.first];
            copy.layerID = item.second.layerID;
            if (!copy.pData) copy.pData.reset(new unsigned char[CELL_BYTES]);
            std::memcpy(copy.pData.get(), item.second.pData.get(), CELL_BYTES);
        }
    rows.events = m_vectorEventsInFlight;
    rows.events.insert(rows.events.end(), m_listEvents.begin(), m_listEvents.end());
    return rows;
}

// Writes a snapshot from CopyQueuedRows through a connection given by the caller. Each step runs
// only if the one before succeeded, and the first error is returned.
int CDatabaseWriter::WriteQueuedRows(sqlite3* db, const QueuedRows& rows) {
    if (rows.cells.empty() && rows.events.empty()) return SQLITE_OK;
    sqlite3_stmt* insertCell = nullptr;
    sqlite3_stmt* insertEvent = nullptr;
    int rc = sqlite3_prepare_v2(db, kInsertCell, -1, &insertCell, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kInsertEvent, -1, &insertEvent, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    // WriteRows rolls back a failed row itself.
    if (rc == SQLITE_OK) rc = WriteRows(db, insertCell, insertEvent, rows.cells, rows.events);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Rollback(db, rc);
    }
    sqlite3_finalize(insertCell);
    sqlite3_finalize(insertEvent);
    return rc;
}

void CDatabaseWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutexQueue);
    int failures = 0;
    int finalAttempts = 0;
    std::chrono::milliseconds pause(50);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStop || !IsIdleLocked(); });
        if (IsIdleLocked()) break;  // stop asked with nothing left to write

        // A refused batch stays in flight and is tried again as it was.
        if (m_mapCellsInFlight.empty() && m_vectorEventsInFlight.empty()) {
            // Extracting moves the map node without copying the cell, lowest key first. Cells and
            // events are limited separately: at a limit of 100, 250 cells and 30 events go out as
            // 100 and 30, then 100 cells, then 50.
            for (int n = 0; n < m_nMaxBatch && !m_mapCells.empty(); ++n)
                m_mapCellsInFlight.insert(m_mapCells.extract(m_mapCells.begin()));
            for (int n = 0; n < m_nMaxBatch && !m_listEvents.empty(); ++n) {
                m_vectorEventsInFlight.push_back(std::move(m_listEvents.front()));
                m_listEvents.pop_front();
            }
        }
        // The mutex is free during the disk work, so saves and lookups go on meanwhile.
        lock.unlock();
        int rc = WriteBatch();
        lock.lock();

        if (rc == SQLITE_OK) {
            std::vector<STROKE_POS> written;
            written.reserve(m_mapCellsInFlight.size());
            for (const auto& item : m_mapCellsInFlight) written.push_back(item.first);
            int events = static_cast<int>(m_vectorEventsInFlight.size());
            // Report before the batch leaves flight, so whoever waits for the
            // writer to go idle has seen every report.
            WRITTEN_CALLBACK callback = m_callback;
            if (callback) {
                // The callback runs on this thread without the mutex, so it may save or look up
                // cells. It must not wait for the writer to go idle, because its own batch is
                // still in flight.
                lock.unlock();
                callback(written, events);
                lock.lock();
            }
            m_mapCellsInFlight.clear();
            m_vectorEventsInFlight.clear();
            if (m_bFailing) printf("The document file accepts rows again.\n");
            m_bFailing = false;
            m_nLastError = 0;
            failures = 0;
            finalAttempts = 0;
            pause = std::chrono::milliseconds(50);
            if (IsIdleLocked()) m_cvIdle.notify_all();
            continue;
        }

        ++failures;
        m_nLastError = rc;
        bool transient = IsTransient(rc);
        // Lasting errors are reported at once. Busy or locked ones are retried quietly four times,
        // and the fifth in a row marks the writer stuck and releases those waiting for it.
        if (!m_bFailing && (!transient || failures >= kTransientFailuresBeforeReport)) {
            m_bFailing = true;
            printf("Error: the document file refused %zu cells and %zu events (%s); they are kept and retried.\n",
                   m_mapCellsInFlight.size(), m_vectorEventsInFlight.size(), sqlite3_errstr(rc));
            m_cvIdle.notify_all();
        }
        // Only failures after a stop request count, and a successful batch resets the count, so a
        // file that stays blocked cannot hold up closing forever.
        if (m_bStop && ++finalAttempts >= kFinalAttempts) {
            // Counted before the containers are cleared, since Stop reads the number for its
            // result.
            m_nLost = m_mapCellsInFlight.size() + m_mapCells.size() + m_vectorEventsInFlight.size() +
                      m_listEvents.size();
            printf("Error: %zu queued cells and events could not be written to the document file (%s).\n", m_nLost,
                   sqlite3_errstr(rc));
            m_mapCellsInFlight.clear();
            m_mapCells.clear();
            m_vectorEventsInFlight.clear();
            m_listEvents.clear();
            break;
        }
        if (transient && !m_bFailing) {
            // The busy handler has waited already; try again at once.
            continue;
        }
        bool stop = m_bStop;
        // A stop request cuts the pause short, but new saves do not. Once stopping, the condition
        // can never hold, so the full 50 ms pass between the last attempts.
        m_cvWork.wait_for(lock, stop ? std::chrono::milliseconds(50) : pause, [this, stop] { return m_bStop && !stop; });
        // The pause grows 50, 100, 200 and so on up to 2000 ms, and returns to 50 after a success.
        pause = std::min(pause * 2, std::chrono::milliseconds(2000));
    }
    // The mutex is still held here, so a save either gets in before the loop's last check or is
    // refused. Waiters are woken because no further batch will do it.
    m_bRunning = false;
    m_cvIdle.notify_all();
}
