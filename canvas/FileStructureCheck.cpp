#include "FileStructureCheck.h"

#include <cstring>

int CountFileFaults(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (!db || sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return 1;
    }
    int faults = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* line = sqlite3_column_text(stmt, 0);
        if (!line || std::strcmp(reinterpret_cast<const char*>(line), "ok") != 0) ++faults;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && faults == 0) faults = 1;
    return faults;
}
