#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "CellItem.h"
#include "ScratchHome.h"

namespace storetest {

// A fresh document path in the scratch folder.
inline std::string NewDocPath(const std::string& name) {
    static std::atomic<int> counter{0};
    return velmora::test::scratchDir() + "/" + name + "-" + std::to_string(counter++) + ".lkdb";
}

// A cell whose every byte depends on the stroke, position and layer, so a
// mix-up of any of them shows.
inline std::vector<unsigned char> Cell(int stroke, int x, int y, int layer = 1) {
    std::vector<unsigned char> cell(CELL_BYTES);
    unsigned seed = static_cast<unsigned>(stroke * 7919 + x * 104729 + y * 1299709 + layer * 15485863);
    for (int i = 0; i < CELL_BYTES; ++i) {
        seed = seed * 1664525u + 1013904223u;
        cell[i] = static_cast<unsigned char>(seed >> 24);
    }
    return cell;
}

// A plain connection of its own, to look at or prepare a file behind the
// store's back.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }

    // First column of the first row as an integer; -999 when there is none.
    long long Int(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        long long value = -999;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }

    // First column of every row as text.
    std::vector<std::string> Texts(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                out.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // The blob of one cell row, empty when there is none.
    std::vector<unsigned char> Blob(int stroke, int x, int y) {
        std::vector<unsigned char> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT getData FROM StrokesDataInfo WHERE StrokeID=? AND posX=? AND posY=?",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(stmt, 1, stroke);
            sqlite3_bind_int(stmt, 2, x);
            sqlite3_bind_int(stmt, 3, y);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
                out.assign(p, p + sqlite3_column_bytes(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* Handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace storetest
