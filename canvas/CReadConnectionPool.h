#pragma once

#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Read-only connections to one document file, lent to threads that read
// it beside the thread that changes it. A connection is lent to one caller
// at a time, so each statement of a thread sees the file as committed when
// the statement began, never a snapshot another thread's statement holds.
// The pool grows to the number of reads running at once.
class CReadConnectionPool {
public:
    // Prepares a new connection (the views reads go through); false refuses it.
    typedef std::function<bool(sqlite3*)> SETUP;

    CReadConnectionPool() = default;
    ~CReadConnectionPool();
    CReadConnectionPool(const CReadConnectionPool&) = delete;
    CReadConnectionPool& operator=(const CReadConnectionPool&) = delete;

    // Connections are opened on the file at path from now on.
    void Open(const std::string& path, SETUP setup);
    // Closes every connection; none may be lent out.
    void Close();

    // An idle connection, or a new one; null when none can be opened.
    sqlite3* Take();
    void Give(sqlite3* db);

    // Connections open, lent or idle.
    size_t GetCount();

private:
    std::mutex m_mutex;
    std::string m_strPath;
    SETUP m_setup;
    std::vector<sqlite3*> m_vectorIdle;
    size_t m_nOpen = 0;
};
