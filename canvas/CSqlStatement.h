#pragma once

#include <sqlite3.h>

#include <string>

// One prepared statement, finalised when it goes out of scope. Values always
// go in through bound parameters, never by formatting them into the text.
class CSqlStatement {
public:
    CSqlStatement(sqlite3* db, const char* sql);
    ~CSqlStatement();
    CSqlStatement(const CSqlStatement&) = delete;
    CSqlStatement& operator=(const CSqlStatement&) = delete;

    bool IsValid() const { return m_pStmt != nullptr; }
    // The library's message for the failed prepare (or the connection's last one).
    const char* ErrorMessage() const;

    // Parameters are numbered from 1, as in the library.
    bool BindInt(int index, int value);
    bool BindDouble(int index, double value);
    bool BindText(int index, const std::string& value);
    bool BindBlob(int index, const void* data, int bytes);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Runs the statement to its end; SQLITE_DONE when it went through.
    int Execute();
    bool Reset();

    int ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    bool ColumnIsNull(int column) const;
    // Empty for NULL.
    std::string ColumnText(int column) const;
    // Null when the column holds no data; bytes receives the length.
    const void* ColumnBlob(int column, int& bytes) const;

    sqlite3_stmt* Handle() const { return m_pStmt; }
    // Gives up ownership; the caller finalises.
    sqlite3_stmt* Release();

private:
    sqlite3* m_pDB;
    sqlite3_stmt* m_pStmt = nullptr;
};

// Runs statements without results; the library's result code.
int SqlExecute(sqlite3* db, const char* sql);
