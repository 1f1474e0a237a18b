// The document store: opening, the schema and its upgrade, and the writer's
// queue. Layer rows, cells, copies and events have files of their own.

#include "CDatabase.h"

#include <cassert>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "CDatabaseSupport.h"

using dbsupport::BindInts;

namespace {

// Opening is retried a few times (another process may hold the file briefly),
// then given up with an error.
const int kOpenAttempts = 3;
// The pause falls only between attempts, so three failed attempts sleep twice, 200 ms in all,
// besides any time SQLite itself spends waiting for a lock.
const int kOpenRetryPauseMs = 100;
// How long a statement on this connection keeps retrying a locked file before it returns
// SQLITE_BUSY.
const int kBusyTimeoutMs = 5000;

// Run in order at every opening, so each statement must be harmless when its object exists. IF NOT
// EXISTS also leaves an old table as it is, without newer columns: a column added here needs a
// matching ALTER TABLE in GetVersion, and a table must come before its indexes.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS Layer(layerID INTEGER, layerType INTEGER, dOrder Double,bVisible INTEGER,"
    "nOffsetX INTEGER,nOffsetY INTEGER,nAlpha INTEGER,nMethod INTEGER,bActive INTEGER,bDelete INTEGER,"
    "nLeft INTEGER,nTop INTEGER,nWidth INTEGER,nHeight INTEGER, PRIMARY KEY(layerID));",
    "CREATE TABLE IF NOT EXISTS StrokesDataInfo(StrokeID INTEGER,posX INTEGER,posY INTEGER,layerID INTEGER,"
    "getData BLOB,PRIMARY KEY(StrokeID,posX,posY));",
    "CREATE index IF NOT EXISTS StrokesDataInfoIndex1 on StrokesDataInfo(StrokeID);",
    "CREATE index IF NOT EXISTS StrokesDataInfoIndex2 on StrokesDataInfo(layerID);",
    "CREATE index IF NOT EXISTS StrokesDataInfoIndex3 on StrokesDataInfo(posX,posY,layerID);",
    "CREATE TABLE IF NOT EXISTS EventDataInfo(EventIndex INTEGER,Time Double,EventClass INTEGER,"
    "StrokeID INTEGER ,FileName VARCHAR, Para1 Double, Para2 Double, Para3 Double,Para4 Double,Para5 Double,"
    "Para6 Double,Para7 Double,Para8 Double,Para9 Double, FileNameFrom VARCHAR, PRIMARY KEY(EventIndex));",
    // Finds a cell's newest row not above a position without visiting the
    // cell's older rows: the lookup stays fast however long the history is.
    "CREATE index IF NOT EXISTS StrokesDataInfoIndex4 on StrokesDataInfo(layerID,posX,posY,StrokeID);",
};

// sqlite3_threadsafe reports a build setting that cannot change while the program runs, so one
// check per process is enough. call_once makes a second thread wait until the first has finished
// it.
void SetUpLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every connection is opened with its own mutex (serialized use from
        // several threads); the library must have been built with mutexes.
        int nRet = sqlite3_threadsafe() != 0 ? SQLITE_OK : SQLITE_ERROR;
        assert(SQLITE_OK == nRet);
        (void)nRet;
    });
}

}  // namespace

// A constructor has no result to return, so failure shows as a null m_pDB. OpenDB clears the error
// text at each attempt, which leaves the reason of the last one.
CDatabase::CDatabase(const char* path, int cacheSize) {
    SetUpLibraryOnce();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryPauseMs));
        if (OpenDB(path, cacheSize) == 0) return;
    }
    printf("Error: the document %s cannot be opened: %s\n", path ? path : "(null)", m_strOpenError.c_str());
}

// The result of CloseDB is dropped here. A caller that must know whether the queued rows reached
// the file calls CloseDB itself first.
CDatabase::~CDatabase() {
    CloseDB();
}

// Callers pass sqlite3_errmsg text, which becomes a std::string before the body runs, so the
// rollback and close below cannot overwrite it. The constant -1 lets every failing step of Open
// end with a single return.
int CDatabase::Fail(const std::string& message) {
    m_strOpenError = message;
    if (m_pDB) {
        // Autocommit is off only inside an open transaction, so this undoes a half-done upgrade
        // and does nothing for failures before BEGIN or after COMMIT.
        if (!sqlite3_get_autocommit(m_pDB)) sqlite3_exec(m_pDB, "ROLLBACK;", nullptr, nullptr, nullptr);
        // Unlike sqlite3_close, the v2 call accepts statements not yet finalised and frees the
        // connection after the last of them. Open relies on this when it fails while its journal
        // statement is still in scope.
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
    return -1;
}

int CDatabase::CloseDB() {
    // The writer stops before the document's connection closes, and its result is kept because it
    // tells whether queued rows were lost.
    int result = m_writer.Stop();
    if (m_pDB) {
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
    return result;
}

int CDatabase::OpenDB(const char* path, int cacheSize) {
    // A writer can be running without m_pDB, or the other way round, so either one is reason
    // enough to close first.
    if (m_pDB || m_writer.IsRunning()) CloseDB();
    m_strOpenError.clear();
    m_nOpenedVersion = -1;
    if (!path || !*path) return Fail("no file name");
    return Open(path, cacheSize);
}

int CDatabase::Open(const char* path, int cacheSize) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // SQLite usually hands back a connection even when opening fails, and it must still be closed,
    // which Fail does. The pointer is null only when there was no memory for it.
    if (sqlite3_open_v2(path, &m_pDB, flags, nullptr) != SQLITE_OK)
        return Fail(m_pDB ? sqlite3_errmsg(m_pDB) : "out of memory");
    sqlite3_busy_timeout(m_pDB, kBusyTimeoutMs);

    // WAL: the writer commits while readers go on; with synchronous NORMAL a
    // committed batch survives a crash of the program.
    {
        CSqlStatement journal(m_pDB, "PRAGMA journal_mode = WAL;");
        if (!journal.IsValid() || journal.Step() != SQLITE_ROW) return Fail(sqlite3_errmsg(m_pDB));
    }
    // SQLite takes a positive cache_size as a number of pages and a negative one as an amount in
    // KiB.
    std::string cache = "PRAGMA cache_size = " + std::to_string(cacheSize) + ";";
    if (SqlExecute(m_pDB, "PRAGMA synchronous = NORMAL;") != SQLITE_OK ||
        SqlExecute(m_pDB, cache.c_str()) != SQLITE_OK)
        return Fail(sqlite3_errmsg(m_pDB));

    // The upgrade and the schema are one transaction: a failure leaves the
    // file as it was.
    if (SqlExecute(m_pDB, "BEGIN IMMEDIATE;") != SQLITE_OK) return Fail(sqlite3_errmsg(m_pDB));
    // Must run before the schema: that creates the Layer table, whose absence is what marks
    // version 1. It also adds the layerID column that the schema's indexes name.
    int version = GetVersion();
    if (version < 0) return Fail(std::string("cannot read the document's tables: ") + sqlite3_errmsg(m_pDB));
    for (size_t i = 0; i < sizeof(kSchema) / sizeof(kSchema[0]); ++i) {
        if (SqlExecute(m_pDB, kSchema[i]) != SQLITE_OK) {
            if (i == 0) printf("Error1:%s\n", sqlite3_errmsg(m_pDB));
            return Fail(sqlite3_errmsg(m_pDB));
        }
    }
    if (CreateSoundViews() != 0) return Fail(sqlite3_errmsg(m_pDB));
    // Comes after the schema because it inserts into Layer, which a version 1 file lacks until
    // then.
    if (version == 1 && FlattenVersion1() != 0) return Fail("cannot upgrade the document from its first version");
    if (SqlExecute(m_pDB, "COMMIT;") != SQLITE_OK) return Fail(sqlite3_errmsg(m_pDB));

    // Started only after COMMIT, since the writer opens the file itself and would otherwise meet
    // the write lock and miss the new tables.
    if (m_writer.Start(path) != 0) return Fail("the writer cannot open the file");
    m_strPath = path;
    m_nOpenedVersion = version;
    return 0;
}

// 1 when the table exists, 0 when it does not, -1 when the query fails; callers must keep the last
// two apart, or an unreadable file would pass for a new one.
int CDatabase::TableExistedState(const char* table) {
    CSqlStatement stmt(m_pDB, "SELECT name FROM sqlite_master WHERE type='table' AND name=?;");
    if (!stmt.IsValid() || !stmt.BindText(1, table)) return -1;
    int rc = stmt.Step();
    if (rc == SQLITE_ROW) return 1;
    return rc == SQLITE_DONE ? 0 : -1;
}

bool CDatabase::ColumnExisted(const char* table, const char* column) {
    CSqlStatement stmt(m_pDB, "SELECT name FROM pragma_table_info(?);");
    if (!stmt.IsValid() || !stmt.BindText(1, table)) return false;
    while (stmt.Step() == SQLITE_ROW) {
        if (stmt.ColumnText(0) == column) return true;
    }
    // A failed query also ends here. In GetVersion that leads to an ALTER TABLE, which SQLite
    // refuses if the column is there after all, so the opening fails instead of going on.
    return false;
}

// Besides telling the version, this adds the columns older files lack, so it must run inside the
// transaction of Open. Missing tables are left to the schema, which creates them with every
// column.
int CDatabase::GetVersion() {
    int strokes = TableExistedState("StrokesDataInfo");
    if (strokes <= 0) return strokes;  // 0: a new file
    int layers = TableExistedState("Layer");
    if (layers < 0) return -1;
    // The default of 1 given to layerID below puts all existing cells on layer 1, the row
    // FlattenVersion1 inserts.
    int version = layers ? 2 : 1;
    if (version == 1 &&
        SqlExecute(m_pDB, "ALTER TABLE StrokesDataInfo ADD COLUMN layerID INTEGER default 1;") != SQLITE_OK)
        return -1;

    int events = TableExistedState("EventDataInfo");
    if (events < 0) return -1;
    if (events) {
        // Para7 stands for Para8 too: both are added in one transaction, so a file has both or
        // neither. The nWidth test below covers four columns in the same way.
        if (!ColumnExisted("EventDataInfo", "Para7") &&
            (SqlExecute(m_pDB, "ALTER TABLE EventDataInfo ADD COLUMN Para7 Double default 0.0;") != SQLITE_OK ||
             SqlExecute(m_pDB, "ALTER TABLE EventDataInfo ADD COLUMN Para8 Double default 0.0;") != SQLITE_OK))
            return -1;
        if (!ColumnExisted("EventDataInfo", "Para9") &&
            SqlExecute(m_pDB, "ALTER TABLE EventDataInfo ADD COLUMN Para9 Double default 0.0;") != SQLITE_OK)
            return -1;
        if (!ColumnExisted("EventDataInfo", "FileNameFrom") &&
            SqlExecute(m_pDB, "ALTER TABLE EventDataInfo ADD COLUMN FileNameFrom VARCHAR") != SQLITE_OK)
            return -1;
    }
    if (version == 2) {
        if (!ColumnExisted("Layer", "layerType") &&
            SqlExecute(m_pDB, "ALTER TABLE Layer ADD COLUMN layerType INTEGER default 0;") != SQLITE_OK)
            return -1;
        if (!ColumnExisted("Layer", "nWidth") &&
            (SqlExecute(m_pDB, "ALTER TABLE Layer ADD COLUMN nWidth INTEGER default 0;") != SQLITE_OK ||
             SqlExecute(m_pDB, "ALTER TABLE Layer ADD COLUMN nHeight INTEGER default 0;") != SQLITE_OK ||
             SqlExecute(m_pDB, "ALTER TABLE Layer ADD COLUMN nLeft INTEGER default 0;") != SQLITE_OK ||
             SqlExecute(m_pDB, "ALTER TABLE Layer ADD COLUMN nTop INTEGER default 0;") != SQLITE_OK))
            return -1;
    }
    return version;
}

// A file from before layers existed keeps only its final picture, as layer 1.
int CDatabase::FlattenVersion1() {
    if (SqlExecute(m_pDB,
                   "INSERT OR REPLACE INTO Layer(layerID, layerType, dOrder,bVisible,nOffsetX,nOffsetY,nAlpha,"
                   "nMethod,bActive,bDelete,nLeft,nTop,nWidth,nHeight) "
                   "VALUES(1,1, 1.0,1,0,0,255, 0, 1, 0, 0, 0, 0, 0);") != SQLITE_OK)
        return -1;
    // A layer id of -1 means all layers. With a largest stroke of 40, the cell deletion gets 40
    // and the event deletion 41.
    int maxStroke = GetMaxStroke(-1);
    if (maxStroke < 0) return -1;
    if (DeleteBelowStrokes(maxStroke, -1) != 0) return -1;
    if (DeleteBelowEvents(maxStroke + 1) != 0) return -1;
    return 0;
}

// Runs a query for one integer. An aggregate such as MAX over no rows still yields a row, holding
// NULL, and gives whenNull; a plain SELECT without a match gives whenNoRow. Failure is -1, so a
// caller whose value may be -1 cannot tell the two apart. errorFormat goes to printf with the
// error text as its one argument, so it may hold a single %s.
int CDatabase::ReadInt(const char* sql, std::initializer_list<int> params, int whenNull, int whenNoRow,
                       const char* errorFormat) {
    CSqlStatement stmt(m_pDB, sql);
    if (!stmt.IsValid()) {
        if (errorFormat) printf(errorFormat, stmt.ErrorMessage());
        return -1;
    }
    BindInts(stmt, params);
    int rc = stmt.Step();
    if (rc == SQLITE_ROW) return stmt.ColumnIsNull(0) ? whenNull : stmt.ColumnInt(0);
    return rc == SQLITE_DONE ? whenNoRow : -1;
}

// 0 means the statement ran to its end, not that it changed something: an UPDATE or DELETE
// matching no row also finishes with SQLITE_DONE.
int CDatabase::RunUpdate(const char* sql, std::initializer_list<int> params, const char* errorFormat) {
    CSqlStatement stmt(m_pDB, sql);
    if (!stmt.IsValid()) {
        if (errorFormat) printf(errorFormat, stmt.ErrorMessage());
        return -1;
    }
    BindInts(stmt, params);
    return stmt.Execute() == SQLITE_DONE ? 0 : -1;
}

// ---- Writer queue ----

int CDatabase::SaveCellInfo(const unsigned char* cell, int posX, int posY, int strokeID, int layerID) {
    // Goes to the writer, not to m_pDB, so the result says nothing yet about the row being in the
    // file.
    return m_writer.SaveCellInfo(cell, posX, posY, strokeID, layerID);
}

int CDatabase::SaveEventInfo(const myeventinfo* info) {
    // The record is passed on by reference, so null has to be refused before it is dereferenced.
    if (!info) return -1;
    return m_writer.SaveEventInfo(*info);
}

int CDatabase::WaitFinfishSaving() {
    return m_writer.WaitFinfishSaving();
}

bool CDatabase::BeSaved() {
    return m_writer.BeSaved();
}
