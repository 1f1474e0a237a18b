#include "FileStructureCheck.h"

#include <string>
#include <vector>

namespace {

// The table whose every row holds a cell's pixels, in overflow pages that
// make up nearly all of a document's file.
const char* const kCellTable = "StrokesDataInfo";

std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The first column of every row as text; false when the statement fails.
bool Texts(sqlite3* db, const std::string& sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The lines of one of SQLite's checks that are not "ok"; at least 1 when
// the check cannot run to its end.
int CheckFaults(sqlite3* db, const std::string& pragma) {
    std::vector<std::string> lines;
    const bool finished = Texts(db, pragma, lines);
    int faults = 0;
    for (const std::string& line : lines) faults += line != "ok";
    return !finished && faults == 0 ? 1 : faults;
}

// SQLite's quick check of one table and its indexes.
int QuickCheckFaults(sqlite3* db, const std::string& table) {
    return CheckFaults(db, "PRAGMA main.quick_check(" + Quoted(table) + ");");
}

// The cell table's own pages, walked through the table and each of its
// indexes: each must be readable and hold every row. 0 or 1.
int CellTableFaults(sqlite3* db, const std::vector<std::string>& indexes) {
    std::vector<std::string> rows;
    if (!Texts(db, "SELECT COUNT(*) FROM main." + Quoted(kCellTable) + " NOT INDEXED;", rows) || rows.size() != 1)
        return 1;
    for (const std::string& index : indexes) {
        std::vector<std::string> counted;
        if (!Texts(db, "SELECT COUNT(1) FROM main." + Quoted(kCellTable) + " INDEXED BY " + Quoted(index) + ";",
                   counted) ||
            counted != rows)
            return 1;
    }
    return 0;
}

}  // namespace

int CountFileFaults(sqlite3* db) {
    if (!db) return 1;
    std::vector<std::string> tables;
    std::vector<std::string> cellIndexes;
    if (!Texts(db, "SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name;", tables) ||
        !Texts(db,
               std::string("SELECT name FROM main.sqlite_schema WHERE type = 'index' AND tbl_name = '") + kCellTable +
                   "' ORDER BY name;",
               cellIndexes))
        return 1;
    int faults = 0;
    for (const std::string& table : tables)
        faults += table == kCellTable ? CellTableFaults(db, cellIndexes) : QuickCheckFaults(db, table);
    return faults;
}

int CountAllFileFaults(sqlite3* db) {
    return db ? CheckFaults(db, "PRAGMA main.integrity_check;") : 1;
}
