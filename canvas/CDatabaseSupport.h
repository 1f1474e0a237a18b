#pragma once

// What the document store's source files share; private to them.

#include <sqlite3.h>

#include <initializer_list>

#include "CSqlStatement.h"
#include "EventInfo.h"

namespace dbsupport {

// The columns of one event row, in the order ReadEventRow reads them.
constexpr const char* kEventColumns =
    "SELECT EventIndex, Time, EventClass, StrokeID, Para1, Para2, Para3, Para4, Para5, Para6, Para7, Para8,"
    "Para9, FileName, FileNameFrom FROM SoundEvents WHERE ";

inline int FloorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

inline long long FloorDiv64(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

inline void BindInts(CSqlStatement& stmt, std::initializer_list<int> params) {
    int index = 1;
    for (int value : params) stmt.BindInt(index++, value);
}

// The event of the statement's current row (selected with kEventColumns).
inline void ReadEventRow(const CSqlStatement& stmt, myeventinfo& info) {
    info.EventIndex = stmt.ColumnInt(0);
    info.Time = static_cast<float>(stmt.ColumnDouble(1));
    info.EventClass = stmt.ColumnInt(2);
    info.StrokeID = stmt.ColumnInt(3);
    double* params[9] = {&info.Para1, &info.Para2, &info.Para3, &info.Para4, &info.Para5,
                         &info.Para6, &info.Para7, &info.Para8, &info.Para9};
    for (int i = 0; i < 9; ++i) *params[i] = stmt.ColumnDouble(4 + i);
    info.FileName = stmt.ColumnText(13);
    info.FileNameFrom = stmt.ColumnText(14);
}

// A savepoint nests inside a transaction that is already open (the upgrade at
// opening) and acts as a transaction of its own otherwise.
class CSavepoint {
public:
    explicit CSavepoint(sqlite3* db) : m_pDB(db) {
        m_bOpen = sqlite3_exec(db, "SAVEPOINT store_change;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~CSavepoint() {
        if (m_bOpen) {
            sqlite3_exec(m_pDB, "ROLLBACK TO store_change;", nullptr, nullptr, nullptr);
            sqlite3_exec(m_pDB, "RELEASE store_change;", nullptr, nullptr, nullptr);
        }
    }
    CSavepoint(const CSavepoint&) = delete;
    CSavepoint& operator=(const CSavepoint&) = delete;
    bool IsOpen() const { return m_bOpen; }
    bool Commit() {
        if (!m_bOpen) return false;
        if (sqlite3_exec(m_pDB, "RELEASE store_change;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        m_bOpen = false;
        return true;
    }

private:
    sqlite3* m_pDB;
    bool m_bOpen = false;
};

}  // namespace dbsupport
