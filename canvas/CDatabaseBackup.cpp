// A snapshot of an open document, written safely over a file of the user's.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "CDatabase.h"
#include "SaveTemporary.h"

namespace {

// The system's words where SQLite has them: its FULL is the system's
// ENOSPC, its I/O errors keep the system's code.
std::string FailureReason(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return strerror(ENOSPC);
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system != 0) why += std::string(" (") + strerror(system) + ")";
    return why;
}

// The newest stroke whose cells an event up to lastEvent stored, among
// events not in the file yet.
int LastQueuedCellStroke(const CDatabaseWriter::QueuedRows& rows, int lastEvent) {
    int stroke = 0;
    for (const myeventinfo& e : rows.events)
        if (e.EventIndex <= lastEvent && StoresCells(e.EventClass)) stroke = std::max(stroke, e.StrokeID);
    return stroke;
}

}  // namespace

int CDatabase::RefuseSave(const char* path, const std::string& why) {
    m_strSaveError = why;
    printf("Error: the document cannot be saved to %s: %s\n", path, why.c_str());
    return -1;
}

int CDatabase::SaveCopyTo(const char* path, int lastEvent) {
    m_strSaveError.clear();
    if (!path || !*path) return RefuseSave("(no name)", "no file name");
    if (!m_pDB) return RefuseSave(path, "the document is not open");
    WaitFinfishSaving();
    // What the file refused (a full disk) goes into the copy from the queue.
    // Taken before the snapshot: a row committed in between is in both, and
    // written twice to the same effect.
    const CDatabaseWriter::QueuedRows queued = m_writer.CopyQueuedRows();
    int lastCellStroke = 0;
    if (lastEvent >= 0) {
        lastCellStroke = GetMaxStrokeClassFromEventIndex(lastEvent);
        if (lastCellStroke < 0) return RefuseSave(path, "the history cannot be read");
        lastCellStroke = std::max(lastCellStroke, LastQueuedCellStroke(queued, lastEvent));
    }

    velmora::SaveTemporary temporary(path);
    if (!temporary.ok()) return RefuseSave(path, temporary.error());
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temporary.path().c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_pDB, "main");
        if (backup) {
            // One step copies every page under one read transaction: a snapshot.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    if (rc == SQLITE_OK) rc = CDatabaseWriter::WriteQueuedRows(copy, queued);
    // Undone steps stay in the working file, for its redo, but not in a copy.
    if (rc == SQLITE_OK && lastEvent >= 0 && CutHistory(copy, lastEvent, lastCellStroke) != 0)
        rc = sqlite3_errcode(copy) != SQLITE_OK ? sqlite3_errcode(copy) : SQLITE_ERROR;
    std::string why = rc == SQLITE_OK ? "" : (copy ? FailureReason(copy, rc) : "out of memory");
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = "the copy cannot be closed";
    }
    if (rc != SQLITE_OK) return RefuseSave(path, why);
    if (!temporary.commit()) return RefuseSave(path, temporary.error());
    return 0;
}

std::string CDatabase::GetWriteProblem() {
    // A lock of the readers' that passes at the next try is no problem.
    const int stuck = m_writer.GetStuckError();
    return stuck == 0 ? std::string() : FailureReason(nullptr, stuck);
}
