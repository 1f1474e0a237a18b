/*
 * Lends SQLite connections under one mutex. Take pops an idle connection or opens one from the
 * path and setup that Open stored, and Give puts it back. An empty m_strPath means closed: Take
 * then returns null and Give closes what it is handed. m_nOpen counts lent and idle connections
 * together.
 */
#include "CReadConnectionPool.h"

#include <cstdio>

namespace {

// A reader waits this long for the writer's checkpoint to let go.
const int kBusyTimeoutMs = 5000;

}  // namespace

CReadConnectionPool::~CReadConnectionPool() {
    Close();
}

void CReadConnectionPool::Open(const std::string& path, SETUP setup) {
    // Close locks the same non-recursive mutex, so it must return before the lock below is taken.
    Close();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strPath = path;
    m_setup = std::move(setup);
}

void CReadConnectionPool::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With 3 open and 1 idle, 2 are reported as lent out; they are not closed here.
    if (m_vectorIdle.size() != m_nOpen)
        printf("Error: %zu read connections of %s are still lent out at closing.\n", m_nOpen - m_vectorIdle.size(),
               m_strPath.c_str());
    for (sqlite3* db : m_vectorIdle) sqlite3_close_v2(db);
    m_vectorIdle.clear();
    m_nOpen = 0;
    m_strPath.clear();
    m_setup = nullptr;
}

sqlite3* CReadConnectionPool::Take() {
    std::string path;
    SETUP setup;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_strPath.empty()) return nullptr;
        if (!m_vectorIdle.empty()) {
            sqlite3* db = m_vectorIdle.back();
            m_vectorIdle.pop_back();
            return db;
        }
        path = m_strPath;
        setup = m_setup;
    }
    // Opened outside the lock: other readers go on meanwhile.
    sqlite3* db = nullptr;
    // The chain stops at the first failure, so setup sees only an opened connection with its
    // timeout set.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK || (setup && !setup(db))) {
        printf("Error: a read connection to %s cannot be opened: %s\n", path.c_str(),
               db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still leave a handle to release; closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_strPath != path) {
        // Closed meanwhile.
        sqlite3_close_v2(db);
        return nullptr;
    }
    ++m_nOpen;
    return db;
}

void CReadConnectionPool::Give(sqlite3* db) {
    if (!db) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_strPath.empty()) {
        sqlite3_close_v2(db);  // lent out across the closing
        return;
    }
    m_vectorIdle.push_back(db);
}

size_t CReadConnectionPool::GetCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOpen;
}
