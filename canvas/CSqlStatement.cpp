/*
 * Wraps a single sqlite3_stmt from prepare to finalise: values are bound, Step moves from row to
 * row, and the column readers copy or point into the current row. A failed prepare leaves the
 * handle null, and then the binds and Reset return false and Step gives SQLITE_MISUSE. Reset
 * readies the same statement for new values.
 */
#include "CSqlStatement.h"

CSqlStatement::CSqlStatement(sqlite3* db, const char* sql) : m_pDB(db) {
    if (db == nullptr) return;
    // Text with no SQL in it, such as a lone comment, prepares with SQLITE_OK yet leaves the
    // handle null, so IsValid is false there too.
    if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
    }
}

CSqlStatement::~CSqlStatement() {
    sqlite3_finalize(m_pStmt);
}

const char* CSqlStatement::ErrorMessage() const {
    return m_pDB ? sqlite3_errmsg(m_pDB) : "no database connection";
}

bool CSqlStatement::BindInt(int index, int value) {
    return m_pStmt && sqlite3_bind_int(m_pStmt, index, value) == SQLITE_OK;
}

bool CSqlStatement::BindDouble(int index, double value) {
    return m_pStmt && sqlite3_bind_double(m_pStmt, index, value) == SQLITE_OK;
}

bool CSqlStatement::BindText(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes the library copy the bytes at once, so value may go away before Step.
    return m_pStmt && sqlite3_bind_text(m_pStmt, index, value.data(), static_cast<int>(value.size()),
                                        SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CSqlStatement::BindBlob(int index, const void* data, int bytes) {
    return m_pStmt && sqlite3_bind_blob(m_pStmt, index, data, bytes, SQLITE_TRANSIENT) == SQLITE_OK;
}

int CSqlStatement::Step() {
    if (!m_pStmt) return SQLITE_MISUSE;
    return sqlite3_step(m_pStmt);
}

int CSqlStatement::Execute() {
    int rc;
    while ((rc = Step()) == SQLITE_ROW) {
    }
    return rc;
}

bool CSqlStatement::Reset() {
    if (!m_pStmt) return false;
    // The result is ignored because it only repeats the last step's error. Bindings survive a
    // reset, hence the separate clearing.
    sqlite3_reset(m_pStmt);
    return sqlite3_clear_bindings(m_pStmt) == SQLITE_OK;
}

int CSqlStatement::ColumnInt(int column) const {
    return sqlite3_column_int(m_pStmt, column);
}

double CSqlStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(m_pStmt, column);
}

bool CSqlStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(m_pStmt, column) == SQLITE_NULL;
}

std::string CSqlStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_pStmt, column);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_pStmt, column)));
}

const void* CSqlStatement::ColumnBlob(int column, int& bytes) const {
    const void* data = sqlite3_column_blob(m_pStmt, column);
    // The pointer belongs to SQLite and lasts until the next step, reset or finalise.
    bytes = data ? sqlite3_column_bytes(m_pStmt, column) : 0;
    return data;
}

sqlite3_stmt* CSqlStatement::Release() {
    sqlite3_stmt* stmt = m_pStmt;
    m_pStmt = nullptr;
    return stmt;
}

int SqlExecute(sqlite3* db, const char* sql) {
    if (!db) return SQLITE_MISUSE;
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}
