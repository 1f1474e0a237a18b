// A snapshot of an open document, written safely over a file of the user's.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "CDatabase.h"
#include "CSqlStatement.h"
#include "SameFile.h"
#include "SaveTemporary.h"

namespace {

// The system's words where SQLite has them: its FULL is the system's
// ENOSPC, its I/O errors keep the system's code.
std::string FailureReason(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return strerror(ENOSPC);
    // A rollback after the failure may have cleared the connection's error.
    std::string why = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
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

// The copy is private until it is renamed, and a failed save drops it: it
// needs no journal on disk, no syncs before the one that precedes the rename
// and no locks for others. Exclusive, a log opened for a moment keeps its
// index in memory.
const char* const kCopySettings =
    "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;";

// The snapshot's first page says WAL, as the document's does: what is
// written into the copy after it would go into a log and reach the file
// only in the checkpoint at closing, whose failure closing does not report.
// The first read opens that log; leaving it at once marks the file as one
// without, and those rows go into the file itself, where a write the disk
// refuses fails its statement.
int LeaveWal(sqlite3* copy) {
    int rc = CSqlStatement(copy, "SELECT COUNT(*) FROM main.sqlite_schema;").Step();
    if (rc == SQLITE_ROW) {
        CSqlStatement leave(copy, "PRAGMA main.journal_mode = MEMORY;");
        rc = leave.Step();
        if (rc == SQLITE_ROW && leave.ColumnText(0) == "memory") return SQLITE_OK;
    }
    return rc != SQLITE_ROW && rc != SQLITE_DONE ? rc : SQLITE_ERROR;
}

int BigEndian(const unsigned char* bytes) {
    return int((unsigned(bytes[0]) << 24) | (unsigned(bytes[1]) << 16) | (unsigned(bytes[2]) << 8) | bytes[3]);
}

// Why the closed copy is not whole by itself: a journal or log left beside
// it holds part of it, its header is not a file without a log, or its
// length is not the pages its header counts. Empty when it is whole.
std::string Unfinished(int fd, const std::string& path) {
    struct stat info;
    for (const char* companion : {"-journal", "-wal"})
        if (lstat((path + companion).c_str(), &info) == 0) return "the copy was left unfinished";
    unsigned char header[100];
    if (fstat(fd, &info) != 0 || pread(fd, header, sizeof header, 0) != ssize_t(sizeof header))
        return "the copy cannot be read back";
    const unsigned pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (unsigned(header[16]) << 8) | header[17];
    const bool sizeKnown = BigEndian(header + 24) == BigEndian(header + 92);  // the count is as new as the last change
    if (std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1 || !sizeKnown ||
        off_t(pageSize) * unsigned(BigEndian(header + 28)) != info.st_size)
        return "the copy was left unfinished";
    return {};
}

// Whether a save to path would take the place of one of the open
// document's files: the rename would give the name to the copy while the
// connection and its log stay with the old file, and the log would later be
// written into the copy. The file by any name that is not a hard link of its
// own, and the log and index SQLite keeps (or will make) beside it.
bool IsDocumentFile(sqlite3* db, const char* path) {
    const char* name = sqlite3_db_filename(db, "main");
    const std::string target = velmora::SaveTemporary::replacedFile(path);
    if (!name || !*name || target.empty()) return false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string own = velmora::SaveTemporary::replacedFile(name + std::string(suffix));
        if (!own.empty() && velmora::sameName(target, own)) return true;
    }
    return false;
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
    if (IsDocumentFile(m_pDB, path)) return RefuseSave(path, "it is the open document's own file");
    // A target that cannot be replaced is said before any waiting.
    velmora::SaveTemporary temporary(path);
    if (!temporary.ok()) return RefuseSave(path, temporary.error());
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

    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temporary.path().c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, kCopySettings, nullptr, nullptr, nullptr);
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
    if (rc == SQLITE_OK) rc = LeaveWal(copy);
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
    // Only a file that is whole by itself takes the place of the old one.
    why = Unfinished(temporary.fd(), temporary.path());
    if (!why.empty()) return RefuseSave(path, why);
    if (!temporary.commit()) return RefuseSave(path, temporary.error());
    return 0;
}

std::string CDatabase::GetWriteProblem() {
    // A lock of the readers' that passes at the next try is no problem.
    const int stuck = m_writer.GetStuckError();
    return stuck == 0 ? std::string() : FailureReason(nullptr, stuck);
}
