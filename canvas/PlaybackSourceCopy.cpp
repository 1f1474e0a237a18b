#include "PlaybackSourceCopy.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>

#include "FileStructureCheck.h"

namespace {

std::string TemporaryRoot() {
    const char* tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The first column of the first row of a query, as text; "" when none.
std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(stmt, 0);
        if (value) text = reinterpret_cast<const char*>(value);
    }
    sqlite3_finalize(stmt);
    return text;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// A file name as an SQLite URI path.
std::string UriPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// Opens the recorded file for reading only. Without a write-ahead log beside
// it the whole history is in the file itself, and it is opened as immutable:
// a plain read-only open of a document kept in WAL mode would leave a new,
// empty log and index beside the user's file.
int OpenForReading(const std::string& path, sqlite3** db) {
    if (Exists(path + "-wal")) return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    if (!Exists(path)) return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    return sqlite3_open_v2((UriPath(path) + "?immutable=1").c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
}

}  // namespace

PlaybackSourceCopy::~PlaybackSourceCopy() {
    Remove();
}

int PlaybackSourceCopy::Fail(const std::string& why) {
    m_strError = why;
    Remove();
    return -1;
}

void PlaybackSourceCopy::Remove() {
    m_strCopy.clear();
    m_folder.remove();
}

int PlaybackSourceCopy::Make(const char* recordedPath) {
    Remove();
    m_strError.clear();
    m_nFileFaults = 0;
    if (!recordedPath || !*recordedPath) return Fail("no file name");

    m_folder = velmora::OwnedFolder::make(TemporaryRoot() + "/" + velmora::kPlaybackFolderStem + "XXXXXX");
    if (!m_folder.valid()) return Fail("no private temporary folder can be made");
    m_strCopy = m_folder.path() + "/recorded.lkdb";

    // Read-only and never created: a missing file is an error, not an empty
    // document, and nothing can write the user's file.
    sqlite3* source = nullptr;
    int rc = OpenForReading(recordedPath, &source);
    sqlite3* copy = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(m_strCopy.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string why;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
        } else {
            rc = sqlite3_errcode(copy);
        }
        if (rc != SQLITE_OK) why = sqlite3_errmsg(copy ? copy : source);
    } else {
        why = source ? sqlite3_errmsg(source) : "out of memory";
    }
    sqlite3_close(source);
    if (rc == SQLITE_OK) {
        // A damaged file may copy page for page; only a check finds it out.
        // The copy has just read every page, so the check reads them all
        // too, the cells' pixels included. What can be read is still played.
        m_nFileFaults = CountAllFileFaults(copy);
        if (FirstText(copy, "SELECT name FROM sqlite_master WHERE type='table' AND name='EventDataInfo';").empty()) {
            rc = SQLITE_NOTADB;
            why = m_nFileFaults ? "the document is too damaged to be read" : "the file holds no recorded history";
        }
    }
    sqlite3_close(copy);
    if (rc != SQLITE_OK) return Fail(why.empty() ? "the document cannot be read" : why);
    return 0;
}
