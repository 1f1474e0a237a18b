#include "CDatabase.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CSqlStatement.h"
#include "SerialFormats.h"

namespace {

// Opening is retried a few times (another process may hold the file briefly),
// then given up with an error.
const int kOpenAttempts = 3;
const int kOpenRetryPauseMs = 100;
const int kBusyTimeoutMs = 5000;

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

const char* kEventColumns =
    "SELECT EventIndex, Time, EventClass, StrokeID, Para1, Para2, Para3, Para4, Para5, Para6, Para7, Para8,"
    "Para9, FileName, FileNameFrom FROM EventDataInfo WHERE ";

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

int FloorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

long long FloorDiv64(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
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

void BindInts(CSqlStatement& stmt, std::initializer_list<int> params) {
    int index = 1;
    for (int value : params) stmt.BindInt(index++, value);
}

}  // namespace

CDatabase::CDatabase(const char* path, int cacheSize) {
    SetUpLibraryOnce();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryPauseMs));
        if (OpenDB(path, cacheSize) == 0) return;
    }
    printf("Error: the document %s cannot be opened: %s\n", path ? path : "(null)", m_strOpenError.c_str());
}

CDatabase::~CDatabase() {
    CloseDB();
}

int CDatabase::Fail(const std::string& message) {
    m_strOpenError = message;
    if (m_pDB) {
        if (!sqlite3_get_autocommit(m_pDB)) sqlite3_exec(m_pDB, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
    return -1;
}

int CDatabase::CloseDB() {
    int result = m_writer.Stop();
    if (m_pDB) {
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
    return result;
}

int CDatabase::OpenDB(const char* path, int cacheSize) {
    if (m_pDB || m_writer.IsRunning()) CloseDB();
    m_strOpenError.clear();
    m_nOpenedVersion = -1;
    if (!path || !*path) return Fail("no file name");
    return Open(path, cacheSize);
}

int CDatabase::Open(const char* path, int cacheSize) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path, &m_pDB, flags, nullptr) != SQLITE_OK)
        return Fail(m_pDB ? sqlite3_errmsg(m_pDB) : "out of memory");
    sqlite3_busy_timeout(m_pDB, kBusyTimeoutMs);

    // WAL: the writer commits while readers go on; with synchronous NORMAL a
    // committed batch survives a crash of the program.
    {
        CSqlStatement journal(m_pDB, "PRAGMA journal_mode = WAL;");
        if (!journal.IsValid() || journal.Step() != SQLITE_ROW) return Fail(sqlite3_errmsg(m_pDB));
    }
    std::string cache = "PRAGMA cache_size = " + std::to_string(cacheSize) + ";";
    if (SqlExecute(m_pDB, "PRAGMA synchronous = NORMAL;") != SQLITE_OK ||
        SqlExecute(m_pDB, cache.c_str()) != SQLITE_OK)
        return Fail(sqlite3_errmsg(m_pDB));

    // The upgrade and the schema are one transaction: a failure leaves the
    // file as it was.
    if (SqlExecute(m_pDB, "BEGIN IMMEDIATE;") != SQLITE_OK) return Fail(sqlite3_errmsg(m_pDB));
    int version = GetVersion();
    if (version < 0) return Fail(std::string("cannot read the document's tables: ") + sqlite3_errmsg(m_pDB));
    for (size_t i = 0; i < sizeof(kSchema) / sizeof(kSchema[0]); ++i) {
        if (SqlExecute(m_pDB, kSchema[i]) != SQLITE_OK) {
            if (i == 0) printf("Error1:%s\n", sqlite3_errmsg(m_pDB));
            return Fail(sqlite3_errmsg(m_pDB));
        }
    }
    if (version == 1 && FlattenVersion1() != 0) return Fail("cannot upgrade the document from its first version");
    if (SqlExecute(m_pDB, "COMMIT;") != SQLITE_OK) return Fail(sqlite3_errmsg(m_pDB));

    if (m_writer.Start(path) != 0) return Fail("the writer cannot open the file");
    m_strPath = path;
    m_nOpenedVersion = version;
    return 0;
}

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
    return false;
}

int CDatabase::GetVersion() {
    int strokes = TableExistedState("StrokesDataInfo");
    if (strokes <= 0) return strokes;  // 0: a new file
    int layers = TableExistedState("Layer");
    if (layers < 0) return -1;
    int version = layers ? 2 : 1;
    if (version == 1 &&
        SqlExecute(m_pDB, "ALTER TABLE StrokesDataInfo ADD COLUMN layerID INTEGER default 1;") != SQLITE_OK)
        return -1;

    int events = TableExistedState("EventDataInfo");
    if (events < 0) return -1;
    if (events) {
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
    int maxStroke = GetMaxStroke(-1);
    if (maxStroke < 0) return -1;
    if (DeleteBelowStrokes(maxStroke, -1) != 0) return -1;
    if (DeleteBelowEvents(maxStroke + 1) != 0) return -1;
    return 0;
}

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

int CDatabase::RunUpdate(const char* sql, std::initializer_list<int> params, const char* errorFormat) {
    CSqlStatement stmt(m_pDB, sql);
    if (!stmt.IsValid()) {
        if (errorFormat) printf(errorFormat, stmt.ErrorMessage());
        return -1;
    }
    BindInts(stmt, params);
    return stmt.Execute() == SQLITE_DONE ? 0 : -1;
}

// ---- Layer rows ----

int CDatabase::UpdateOrCreateLayer(const lk_layer_info* info) {
    if (!info) return -1;
    CSqlStatement stmt(m_pDB,
                       "INSERT OR REPLACE INTO Layer(layerID , layerType, dOrder ,bVisible ,nOffsetX ,nOffsetY ,"
                       "nAlpha ,nMethod, bActive,bDelete, nLeft, nTop, nWidth, nHeight) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, info->layerID);
    stmt.BindInt(2, info->layerType);
    stmt.BindDouble(3, info->dOrder);
    const int rest[] = {info->bVisible, info->nOffsetX, info->nOffsetY, info->nAlpha, info->nMethod,
                        info->bActive,  info->bDelete,  info->nLeft,    info->nTop,   info->nWidth,
                        info->nHeight};
    for (int i = 0; i < 11; ++i) stmt.BindInt(4 + i, rest[i]);
    return stmt.Execute() == SQLITE_DONE ? 0 : -1;
}

int CDatabase::UpdateDeleteLayer(int bDelete, int layerID) {
    return RunUpdate("UPDATE Layer SET bDelete = ? WHERE LayerID = ?", {bDelete, layerID});
}

int CDatabase::GetLayerInfo(int layerID, std::vector<lk_layer_info>& layers) {
    layers.clear();
    std::string sql =
        "SELECT layerID , layerType, dOrder ,bVisible ,nOffsetX ,nOffsetY ,nAlpha ,nMethod, bActive, bDelete, "
        "nLeft, nTop, nWidth, nHeight FROM Layer where ";
    sql += layerID < 0 ? "bDelete = 0" : "layerID = ? AND bDelete = 0";
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) return -1;
    if (layerID >= 0) stmt.BindInt(1, layerID);
    while (stmt.Step() == SQLITE_ROW) {
        lk_layer_info info;
        info.layerID = stmt.ColumnInt(0);
        info.layerType = stmt.ColumnInt(1);
        info.dOrder = stmt.ColumnDouble(2);
        info.bVisible = stmt.ColumnInt(3);
        info.nOffsetX = stmt.ColumnInt(4);
        info.nOffsetY = stmt.ColumnInt(5);
        info.nAlpha = stmt.ColumnInt(6);
        info.nMethod = stmt.ColumnInt(7);
        info.bActive = stmt.ColumnInt(8);
        info.bDelete = stmt.ColumnInt(9);
        info.nLeft = stmt.ColumnInt(10);
        info.nTop = stmt.ColumnInt(11);
        info.nWidth = stmt.ColumnInt(12);
        info.nHeight = stmt.ColumnInt(13);
        layers.push_back(info);
    }
    return layers.empty() ? -1 : 0;
}

int CDatabase::GetMaxLayerID() {
    if (!m_pDB) return -1;
    return ReadInt("SELECT MAX(layerID) FROM Layer where layerID < ?", {SELECTION_LAYER_ID}, 0, 0, "Error4:%s\n");
}

int CDatabase::DeleteLayer(int layerID) {
    return RunUpdate("DELETE FROM Layer WHERE layerID = ?", {layerID});
}

int CDatabase::DeleteLayersInfo() {
    return RunUpdate("DELETE FROM Layer", {});
}

// ---- Stroke numbers ----

int CDatabase::GetMaxStroke(int layerID) {
    WaitFinfishSaving();
    // Rows still queued (a writer that cannot write) count as stored.
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(layerID, INT_MIN, INT_MAX, queued);
    int stroke = layerID == -1
                     ? ReadInt("SELECT MAX(StrokeID) AS MAXVALUE FROM StrokesDataInfo", {}, 0, 0)
                     : ReadInt("SELECT MAX(StrokeID) AS MAXVALUE FROM StrokesDataInfo where layerID = ?", {layerID},
                               -1, -1);
    for (const STROKE_POS& row : queued) stroke = std::max(stroke, row.StrokeID);
    return stroke;
}

int CDatabase::GetMinStroke(int layerID) {
    WaitFinfishSaving();
    if (layerID == -1) return ReadInt("SELECT MIN(StrokeID) AS MINVALUE FROM StrokesDataInfo", {}, 0, 0);
    return ReadInt("SELECT MIN(StrokeID) AS MINVALUE FROM StrokesDataInfo where layerID = ?", {layerID}, 0, 0);
}

int CDatabase::GetLastStroke(int strokeID, int layerID) {
    WaitFinfishSaving();
    return ReadInt("SELECT MAX(StrokeID) FROM StrokesDataInfo WHERE StrokeID < ? AND layerID = ?",
                   {strokeID, layerID}, 0, -1);
}

int CDatabase::GetNextStroke(int strokeID, int layerID) {
    WaitFinfishSaving();
    return ReadInt("SELECT MIN(StrokeID) FROM StrokesDataInfo WHERE StrokeID > ? AND layerID = ?",
                   {strokeID, layerID}, 0, -1);
}

int CDatabase::GetStrokeLayerID(int strokeID) {
    WaitFinfishSaving();
    return ReadInt("SELECT layerID FROM StrokesDataInfo WHERE StrokeID = ? LIMIT 1", {strokeID}, -1, -1);
}

// ---- Cell maps and cells ----

namespace {

void MergeNewest(CELL_STROKE_MAP& cells, const std::vector<STROKE_POS>& rows) {
    for (const STROKE_POS& row : rows) {
        STROKE_POSXY pos;
        pos.posX = row.posX;
        pos.posY = row.posY;
        auto it = cells.find(pos);
        if (it == cells.end())
            cells.emplace(pos, row.StrokeID);
        else if (it->second < row.StrokeID)
            it->second = row.StrokeID;
    }
}

}  // namespace

int CDatabase::GetMaxStrokesInfo(int strokeID, CELL_STROKE_MAP& cells, int layerID) {
    WaitFinfishSaving();
    if (!m_pDB) return -1;
    // Rows the writer could not write yet are content too: look at the queue
    // first, so a row committed meanwhile is in the table for the query.
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(layerID, INT_MIN, strokeID, queued);
    const char* sql = layerID < 0
                          ? "SELECT MAX(StrokeID), posX,  posY FROM StrokesDataInfo WHERE StrokeID <= ? "
                            "group by posX, posY"
                          : "SELECT MAX(StrokeID), posX,  posY FROM StrokesDataInfo WHERE StrokeID <= ? "
                            "AND layerID = ? group by posX, posY";
    CSqlStatement stmt(m_pDB, sql);
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, strokeID);
    if (layerID >= 0) stmt.BindInt(2, layerID);
    CELL_STROKE_MAP found;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        STROKE_POSXY pos;
        pos.posX = stmt.ColumnInt(1);
        pos.posY = stmt.ColumnInt(2);
        found[pos] = stmt.ColumnInt(0);
    }
    if (rc != SQLITE_DONE) return -1;
    MergeNewest(found, queued);
    for (const auto& cell : found) cells[cell.first] = cell.second;
    return 0;
}

int CDatabase::GetStrokesInfoFrom(int from, const CELL_STROKE_MAP* mapAtFrom, int to, CELL_STROKE_MAP* mapAtTo,
                                  int layerID) {
    if (!mapAtFrom || !mapAtTo) return -1;
    WaitFinfishSaving();
    if (!m_pDB) return -1;
    if (to == from) {
        if (mapAtTo != mapAtFrom) *mapAtTo = *mapAtFrom;
        return 0;
    }
    const bool forward = to > from;
    std::vector<STROKE_POS> rows;
    m_writer.GetQueuedCells(layerID, forward ? from : to, forward ? to : from, rows);
    CSqlStatement stmt(m_pDB, forward ? "SELECT StrokeID, posX, posY FROM StrokesDataInfo WHERE StrokeID > ? "
                                        "AND StrokeID < ? AND layerID = ? order by StrokeID"
                                      : "SELECT StrokeID, posX, posY FROM StrokesDataInfo WHERE StrokeID > ? "
                                        "AND StrokeID <= ? AND layerID = ? order by StrokeID");
    if (!stmt.IsValid()) return -1;
    if (forward)
        BindInts(stmt, {from, to + 1, layerID});
    else
        BindInts(stmt, {to, from, layerID});

    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        STROKE_POS row;
        row.StrokeID = stmt.ColumnInt(0);
        row.posX = stmt.ColumnInt(1);
        row.posY = stmt.ColumnInt(2);
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE) return -1;

    CELL_STROKE_MAP result = *mapAtFrom;
    if (forward) {
        MergeNewest(result, rows);
    } else {
        // The cells the undone strokes wrote show their older rows again.
        for (const STROKE_POS& row : rows) {
            STROKE_POSXY pos;
            pos.posX = row.posX;
            pos.posY = row.posY;
            result.erase(pos);
        }
        for (const STROKE_POS& row : rows) {
            STROKE_POSXY pos;
            pos.posX = row.posX;
            pos.posY = row.posY;
            if (result.count(pos)) continue;
            int stroke = -1;
            int found = GetCellInfo(nullptr, pos.posX, pos.posY, to, layerID, &stroke);
            if (found == 0)
                result[pos] = stroke;
            else if (found != -1)
                return -1;
        }
    }
    *mapAtTo = std::move(result);
    return 0;
}

int CDatabase::GetCellInfo(unsigned char* dst, int posX, int posY, int strokeID, int layerID, int* foundStroke) {
    if (!m_pDB) return -2;
    // The queue first: a row the writer commits after this look is then in the
    // table for the query below, so neither look can miss it.
    int queued = m_writer.FindLatestCell(posX, posY, strokeID, INT_MIN, layerID, dst);

    const char* sql = dst ? "SELECT StrokeID, getData FROM StrokesDataInfo WHERE layerID = ? AND posX = ? "
                            "AND posY = ? AND StrokeID <= ? AND StrokeID > ? ORDER BY StrokeID DESC LIMIT 1"
                          : "SELECT StrokeID, length(getData) FROM StrokesDataInfo WHERE layerID = ? AND posX = ? "
                            "AND posY = ? AND StrokeID <= ? AND StrokeID > ? ORDER BY StrokeID DESC LIMIT 1";
    CSqlStatement stmt(m_pDB, sql);
    if (!stmt.IsValid()) {
        printf("Error3:%s", stmt.ErrorMessage());
        return -2;
    }
    // Only a row newer than the queued one can replace it.
    BindInts(stmt, {layerID, posX, posY, strokeID, queued >= 0 ? queued : INT_MIN});
    int rc = stmt.Step();
    int stroke = queued;
    if (rc == SQLITE_ROW) {
        // A damaged row is content that cannot be read, not an empty cell.
        bool whole;
        if (dst) {
            int bytes = 0;
            const void* data = stmt.ColumnBlob(1, bytes);
            whole = data && bytes == CELL_BYTES;
            if (whole) memcpy(dst, data, CELL_BYTES);
        } else {
            whole = stmt.ColumnInt(1) == CELL_BYTES;
        }
        if (!whole) return -2;
        stroke = stmt.ColumnInt(0);
    } else if (rc != SQLITE_DONE) {
        return -2;
    }
    if (stroke < 0) return -1;
    if (foundStroke) *foundStroke = stroke;
    return 0;
}

int CDatabase::GetCellInfoDirect(unsigned char* dst, int posX, int posY, int strokeID) {
    if (!m_pDB) return -1;
    if (m_writer.FindCell(posX, posY, strokeID, dst)) return 0;
    CSqlStatement stmt(m_pDB, dst ? "SELECT getData FROM StrokesDataInfo WHERE StrokeID = ? AND posX = ? AND posY = ?"
                                  : "SELECT length(getData) FROM StrokesDataInfo WHERE StrokeID = ? AND posX = ? "
                                    "AND posY = ?");
    if (!stmt.IsValid()) {
        printf("Error2:%s", stmt.ErrorMessage());
        return -1;
    }
    BindInts(stmt, {strokeID, posX, posY});
    if (stmt.Step() != SQLITE_ROW) return -1;
    if (!dst) return stmt.ColumnInt(0) == CELL_BYTES ? 0 : -1;
    int bytes = 0;
    const void* data = stmt.ColumnBlob(0, bytes);
    if (!data || bytes != CELL_BYTES) return -1;
    memcpy(dst, data, CELL_BYTES);
    return 0;
}

int CDatabase::ReadBoundRect(const std::string& sql, const std::vector<int>& params, int& minX, int& minY,
                             int& maxX, int& maxY, std::vector<STROKE_POS>* queued) {
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) return -1;
    for (size_t i = 0; i < params.size(); ++i) stmt.BindInt(static_cast<int>(i) + 1, params[i]);
    minX = minY = maxX = maxY = 0;
    int rc = stmt.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return -1;
    bool any = rc == SQLITE_ROW && !stmt.ColumnIsNull(0);
    if (any) {
        minX = stmt.ColumnInt(0);
        minY = stmt.ColumnInt(1);
        maxX = stmt.ColumnInt(2);
        maxY = stmt.ColumnInt(3);
    }
    if (queued) {
        for (const STROKE_POS& row : *queued) {
            if (!any) {
                minX = maxX = row.posX;
                minY = maxY = row.posY;
                any = true;
                continue;
            }
            minX = std::min(minX, row.posX);
            minY = std::min(minY, row.posY);
            maxX = std::max(maxX, row.posX);
            maxY = std::max(maxY, row.posY);
        }
    }
    return 0;
}

int CDatabase::GetBoundRect(int& minX, int& minY, int& maxX, int& maxY, int layerID, int strokeID) {
    WaitFinfishSaving();
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(layerID, INT_MIN, strokeID == -1 ? INT_MAX : strokeID, queued);
    std::string sql =
        "SELECT MIN(PosX) AS MINPosX, MIN(PosY) AS MINPosY, MAX(PosX) AS MAXPosX,MAX(PosY) AS MAXPosY "
        "FROM StrokesDataInfo ";
    std::vector<int> params;
    if (layerID != -1) {
        sql += " WHERE layerID = ? ";
        params.push_back(layerID);
    }
    if (strokeID != -1) {
        sql += layerID != -1 ? " AND StrokeID <= ? " : " WHERE StrokeID <= ? ";
        params.push_back(strokeID);
    }
    return ReadBoundRect(sql, params, minX, minY, maxX, maxY, &queued);
}

int CDatabase::GetStrokeBoundRect(int strokeID, int& minX, int& minY, int& maxX, int& maxY) {
    WaitFinfishSaving();
    return ReadBoundRect(
        "SELECT MIN(PosX) AS MINPosX, MIN(PosY) AS MINPosY, MAX(PosX) AS MAXPosX,MAX(PosY) AS MAXPosY "
        "FROM StrokesDataInfo WHERE StrokeID = ?",
        {strokeID}, minX, minY, maxX, maxY, nullptr);
}

int CDatabase::GetStrokeInfo(int strokeID, bool withData, std::map<STROKE_POS, void*, stroke_cmp>& cells) {
    WaitFinfishSaving();
    CSqlStatement stmt(m_pDB, withData ? "SELECT posX, posY, getData FROM StrokesDataInfo WHERE StrokeID = ?"
                                       : "SELECT posX, posY FROM StrokesDataInfo WHERE StrokeID = ?");
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, strokeID);
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        STROKE_POS key;
        key.StrokeID = strokeID;
        key.posX = stmt.ColumnInt(0);
        key.posY = stmt.ColumnInt(1);
        unsigned char* copy = nullptr;
        if (withData) {
            int bytes = 0;
            const void* data = stmt.ColumnBlob(2, bytes);
            if (!data || bytes != CELL_BYTES) continue;
            copy = new unsigned char[CELL_BYTES];
            memcpy(copy, data, CELL_BYTES);
        }
        auto it = cells.find(key);
        if (it != cells.end()) {
            delete[] static_cast<unsigned char*>(it->second);
            it->second = copy;
        } else {
            cells[key] = copy;
        }
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

sqlite3_stmt* CDatabase::BeginGetCellsInfo(int strokeID, const STV_RECT& cellRect, int layerID) {
    if (!m_pDB) return nullptr;
    WaitFinfishSaving();
    std::string sql =
        "SELECT MAX(StrokeID), posX,  posY, getData FROM StrokesDataInfo WHERE StrokeID <= ? AND posX>= ? "
        "AND posX <= ? AND posY >= ? AND posY <= ? ";
    if (layerID >= 0) sql += "AND layerID = ? ";
    sql += "group by posX, posY";
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) {
        printf("Error0:%s", stmt.ErrorMessage());
        return nullptr;
    }
    BindInts(stmt, {strokeID, cellRect.x, cellRect.x + cellRect.width, cellRect.y, cellRect.y + cellRect.height});
    if (layerID >= 0) stmt.BindInt(6, layerID);
    return stmt.Release();
}

int CDatabase::GetNextCellsInfo(sqlite3_stmt* statement, std::vector<CELL_ITEM>& cells, int maxCount,
                                std::mutex* vectorMutex, std::mutex* stopMutex) {
    if (!statement) return -1;
    printf("before sqlite3_step \n");
    int appended = 0;
    std::unique_ptr<CELL_ITEM> item(new CELL_ITEM);
    for (int i = 0; i < maxCount; ++i) {
        if (sqlite3_step(statement) != SQLITE_ROW) break;
        // The consumer holds the stop mutex while it wants rows.
        if (stopMutex && stopMutex->try_lock()) {
            stopMutex->unlock();
            return -1;
        }
        printf("one step \n");
        const void* data = sqlite3_column_blob(statement, 3);
        if (!data || sqlite3_column_bytes(statement, 3) != CELL_BYTES) continue;
        item->nTag = sqlite3_column_int(statement, 0);
        item->nPosX = sqlite3_column_int(statement, 1);
        item->nPosY = sqlite3_column_int(statement, 2);
        memcpy(item->Data, data, CELL_BYTES);
        if (vectorMutex) {
            std::lock_guard<std::mutex> lock(*vectorMutex);
            cells.push_back(*item);
        } else {
            cells.push_back(*item);
        }
        ++appended;
    }
    return appended;
}

int CDatabase::EndGetCellsInfo(sqlite3_stmt* statement) {
    sqlite3_finalize(statement);
    return 0;
}

// ---- Deletions ----

int CDatabase::DeleteAboveStrokes(int strokeID) {
    WaitFinfishSaving();
    return RunUpdate("DELETE FROM StrokesDataInfo WHERE StrokeID > ?", {strokeID});
}

int CDatabase::DeleteBelowStrokes(int strokeID, int layerID) {
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(strokeID, cells, layerID) != 0) return -1;
    CSavepoint transaction(m_pDB);
    if (!transaction.IsOpen()) return -1;
    CSqlStatement stmt(m_pDB, "delete from StrokesDataInfo where StrokeID <> ? AND posX = ? AND posY =?");
    if (!stmt.IsValid()) return -1;
    for (const auto& cell : cells) {
        stmt.Reset();
        BindInts(stmt, {cell.second, cell.first.posX, cell.first.posY});
        if (stmt.Execute() != SQLITE_DONE) return -1;
    }
    return transaction.Commit() ? 0 : -1;
}

// ---- Bulk cell operations ----

int CDatabase::CopyLayer(int fromLayerID, int toLayerID) {
    if (fromLayerID == toLayerID) return 0;
    int stroke = GetMaxStroke(-1);
    if (stroke < 0) return -1;
    ++stroke;
    std::vector<lk_layer_info> layers;
    if (GetLayerInfo(fromLayerID, layers) != 0) return -1;
    // A source without any cell copies into an empty layer.
    int sourceStroke = GetMaxStroke(fromLayerID);
    if (sourceStroke < 0) return 0;
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(sourceStroke, cells, fromLayerID) != 0) return -1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CELL_BYTES]);
    int result = 0;
    for (const auto& cell : cells) {
        if (GetCellInfoDirect(buffer.get(), cell.first.posX, cell.first.posY, cell.second) != 0) {
            result = -1;  // a damaged source row is left out, not copied as garbage
            continue;
        }
        if (SaveCellInfo(buffer.get(), cell.first.posX, cell.first.posY, stroke, toLayerID) != 0) result = -1;
    }
    return result;
}

int CDatabase::PasteImageDataToLayer(int x, int y, int layerID, const unsigned char* rgba, int width, int height,
                                     int strokeID) {
    if (!rgba || width <= 0 || height <= 0) return -1;
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(strokeID, cells, layerID) != 0) return -1;
    // The image's far edges may lie beyond the int range: 64-bit sums.
    const int firstRow = FloorDiv(y, CELL_SIDE);
    const int lastRow = static_cast<int>(FloorDiv64(static_cast<long long>(y) + height - 1, CELL_SIDE));
    const int firstCol = FloorDiv(x, CELL_SIDE);
    const int lastCol = static_cast<int>(FloorDiv64(static_cast<long long>(x) + width - 1, CELL_SIDE));
    // A cell whose stored content cannot be read is not pasted over as if it
    // were empty: nothing is written then.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            STROKE_POSXY pos;
            pos.posX = col;
            pos.posY = row;
            auto it = cells.find(pos);
            if (it != cells.end() && GetCellInfoDirect(nullptr, col, row, it->second) != 0) {
                printf("Error: cell (%d, %d) of layer %d cannot be read; the image is not pasted.\n", col, row,
                       layerID);
                return -1;
            }
            if (col == lastCol) break;
        }
        if (row == lastRow) break;
    }
    std::unique_ptr<unsigned char[]> cell(new unsigned char[CELL_BYTES]);
    int result = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            STROKE_POSXY pos;
            pos.posX = col;
            pos.posY = row;
            auto it = cells.find(pos);
            memset(cell.get(), 0, CELL_BYTES);
            if (it != cells.end() && GetCellInfoDirect(cell.get(), col, row, it->second) != 0) {
                result = -1;
            } else {
                for (int k = 0; k < CELL_SIDE; ++k) {
                    const long long r = static_cast<long long>(row) * CELL_SIDE + k - y;
                    if (r < 0 || r >= height) continue;
                    for (int j = 0; j < CELL_SIDE; ++j) {
                        const long long c = static_cast<long long>(col) * CELL_SIDE + j - x;
                        if (c < 0 || c >= width) continue;
                        const unsigned char* src = rgba + (static_cast<size_t>(r) * width + c) * 4;
                        unsigned char* dst = cell.get() + (k * CELL_SIDE + j) * 4;
                        // Premultiplied source over the existing content.
                        const int keep = 255 - src[3];
                        for (int ch = 0; ch < 4; ++ch) {
                            int value = src[ch] + (dst[ch] * keep + 127) / 255;
                            dst[ch] = static_cast<unsigned char>(value > 255 ? 255 : value);
                        }
                    }
                }
                if (SaveCellInfo(cell.get(), col, row, strokeID, layerID) != 0) result = -1;
            }
            if (col == lastCol) break;
        }
        if (row == lastRow) break;
    }
    return result;
}

// ---- Writer queue ----

int CDatabase::SaveCellInfo(const unsigned char* cell, int posX, int posY, int strokeID, int layerID) {
    return m_writer.SaveCellInfo(cell, posX, posY, strokeID, layerID);
}

int CDatabase::SaveEventInfo(const myeventinfo* info) {
    if (!info) return -1;
    return m_writer.SaveEventInfo(*info);
}

int CDatabase::WaitFinfishSaving() {
    return m_writer.WaitFinfishSaving();
}

bool CDatabase::BeSaved() {
    return m_writer.BeSaved();
}

// ---- Events ----

// 1 with the record filled, 0 when no row matched, -1 when the query failed.
int CDatabase::ReadEvent(const std::string& where, std::initializer_list<double> params, myeventinfo* info) {
    std::string sql = std::string(kEventColumns) + where;
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) return -1;
    int index = 1;
    for (double value : params) stmt.BindDouble(index++, value);
    int rc = stmt.Step();
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) return -1;
    if (info) {
        info->EventIndex = stmt.ColumnInt(0);
        info->Time = static_cast<float>(stmt.ColumnDouble(1));
        info->EventClass = stmt.ColumnInt(2);
        info->StrokeID = stmt.ColumnInt(3);
        float* params9[9] = {&info->Para1, &info->Para2, &info->Para3, &info->Para4, &info->Para5,
                             &info->Para6, &info->Para7, &info->Para8, &info->Para9};
        for (int i = 0; i < 9; ++i) *params9[i] = static_cast<float>(stmt.ColumnDouble(4 + i));
        info->FileName = stmt.ColumnText(13);
        info->FileNameFrom = stmt.ColumnText(14);
    }
    return 1;
}

int CDatabase::GetLastEventInfo(myeventinfo* info, int before, bool skipPoints) {
    if (!info) return -1;
    int rc = skipPoints ? ReadEvent("EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM EventDataInfo "
                                    "WHERE EventIndex <? AND EventClass <> ?) ",
                                    {static_cast<double>(before), static_cast<double>(STROKE_TO)}, info)
                        : ReadEvent("EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM EventDataInfo "
                                    "WHERE EventIndex <?) ",
                                    {static_cast<double>(before)}, info);
    return rc < 0 ? -1 : info->EventIndex;
}

int CDatabase::GetNextEventInfo(myeventinfo* info, int after, bool skipPoints) {
    if (!info) return -1;
    int rc = skipPoints ? ReadEvent("EventIndex = (SELECT MIN(EventIndex) AS MINVALUE FROM EventDataInfo "
                                    "WHERE EventIndex >? AND EventClass <> ?) ",
                                    {static_cast<double>(after), static_cast<double>(STROKE_TO)}, info)
                        : ReadEvent("EventIndex = ? ", {static_cast<double>(after) + 1.0}, info);
    return rc < 0 ? -1 : info->EventIndex;
}

int CDatabase::GetMaxEventFromClass(myeventinfo* info, int eventClass, int layerID, int strokeID) {
    std::string where = "EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM EventDataInfo WHERE EventClass = ? ";
    std::vector<double> params{static_cast<double>(eventClass)};
    if (layerID != -1) {
        // Layer ids travel in floats: match within a thousandth.
        where += "AND Para1 > ? AND Para1 < ? ";
        params.push_back(layerID - 0.001);
        params.push_back(layerID + 0.001);
    }
    if (strokeID != -1) {
        where += "AND StrokeID = ?  ";
        params.push_back(strokeID);
    }
    where += ") ";
    int rc;
    switch (params.size()) {
        case 1: rc = ReadEvent(where, {params[0]}, info); break;
        case 2: rc = ReadEvent(where, {params[0], params[1]}, info); break;
        case 3: rc = ReadEvent(where, {params[0], params[1], params[2]}, info); break;
        default: rc = ReadEvent(where, {params[0], params[1], params[2], params[3]}, info); break;
    }
    if (rc < 0) return -2;
    return rc == 1 ? 0 : -1;
}

int CDatabase::GetMaxEventIndex() {
    return ReadInt("SELECT MAX(EventIndex) AS MAXVALUE FROM EventDataInfo", {}, 0, 0);
}

int CDatabase::GetMaxEventIndexStroke(int strokeID) {
    return ReadInt("SELECT MAX(EventIndex) AS MAXVALUE FROM EventDataInfo WHERE StrokeID = ?", {strokeID}, 0, 0);
}

int CDatabase::GetStrokeFromEventIndex(int eventIndex) {
    return ReadInt("SELECT StrokeID FROM EventDataInfo WHERE EventIndex = ?", {eventIndex}, -1, -1);
}

int CDatabase::GetEventClassFromEventIndex(int eventIndex) {
    return ReadInt("SELECT EventClass FROM EventDataInfo WHERE EventIndex = ?", {eventIndex}, -1, -1);
}

int CDatabase::GetMaxStrokeClassFromEventIndex(int eventIndex) {
    return ReadInt("SELECT MAX(StrokeID) FROM EventDataInfo WHERE EventIndex <= ? AND (EventClass = ? OR "
                   "EventClass = ?)",
                   {eventIndex, END_ONE_STROKE, LAYER_COPY}, 0, 0);
}

int CDatabase::GetAllSetBackgroundEvents(std::vector<myeventinfo>& events) {
    std::string sql = std::string(kEventColumns) + "EventClass = ? ORDER BY EventIndex";
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, LEGACY_BACKGROUND);
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        myeventinfo info;
        info.EventIndex = stmt.ColumnInt(0);
        info.Time = static_cast<float>(stmt.ColumnDouble(1));
        info.EventClass = stmt.ColumnInt(2);
        info.StrokeID = stmt.ColumnInt(3);
        float* params9[9] = {&info.Para1, &info.Para2, &info.Para3, &info.Para4, &info.Para5,
                             &info.Para6, &info.Para7, &info.Para8, &info.Para9};
        for (int i = 0; i < 9; ++i) *params9[i] = static_cast<float>(stmt.ColumnDouble(4 + i));
        info.FileName = stmt.ColumnText(13);
        info.FileNameFrom = stmt.ColumnText(14);
        events.push_back(info);
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

int CDatabase::TEXT_GetText(std::string& text, int layerID, int strokeID) {
    myeventinfo info;
    int rc = GetMaxEventFromClass(&info, TEXT_SET_TEXT, layerID, strokeID);
    if (rc == -2) return -1;
    text = rc == 0 ? info.FileName : std::string();
    return 0;
}

int CDatabase::TEXT_GetFontInfo(std::string& font, int& size, int& style, int layerID, int strokeID) {
    myeventinfo info;
    int rc = GetMaxEventFromClass(&info, TEXT_SET_FONT, layerID, strokeID);
    if (rc == -2) return -1;
    if (rc != 0) {
        font.clear();
        size = 72;
        style = 0;
        return 0;
    }
    font = info.FileName;
    size = static_cast<int>(info.Para2 + 0.001f);
    style = static_cast<int>(info.Para3 + 0.001f);
    return 0;
}

int CDatabase::TEXT_GetFormat(DRAWING_TEXT_FORMAT* format, int layerID, int strokeID) {
    if (!format) return -1;
    myeventinfo info;
    int rc = GetMaxEventFromClass(&info, TEXT_SET_FORMAT, layerID, strokeID);
    if (rc == -2) return -1;
    if (rc == 0) DecodeStringToDrawingTextFormat(info.FileName, format);
    return 0;
}

int CDatabase::DeleteAboveEvents(int eventIndex) {
    WaitFinfishSaving();
    // Brush events survive: later strokes still use the brushes they made.
    return RunUpdate("DELETE FROM EventDataInfo WHERE EventIndex > ? AND EventClass != ? AND EventClass != ? AND "
                     "EventClass != ? AND EventClass != ?",
                     {eventIndex, CREATE_BRUSH, EVENT_RESERVED_4, DESTROY_BRUSH, SET_BRUSH_PARAM});
}

int CDatabase::DeleteAboveAllEvents(int eventIndex) {
    WaitFinfishSaving();
    return RunUpdate("DELETE FROM EventDataInfo WHERE EventIndex > ?", {eventIndex});
}

int CDatabase::DeleteBelowEvents(int strokeID) {
    WaitFinfishSaving();
    return RunUpdate("DELETE FROM EventDataInfo WHERE StrokeID < ? AND EventClass != ? AND EventClass != ? AND "
                     "EventClass != ? AND EventClass != ? AND EventClass != ? AND EventClass != ?",
                     {strokeID, EVENT_RESERVED_1, EVENT_RESERVED_2, LEGACY_BACKGROUND, LEGACY_BACKGROUND_UNDO,
                      CREATE_BRUSH, DESTROY_BRUSH});
}

int CDatabase::AlterEventsStrokeID(int strokeID) {
    WaitFinfishSaving();
    return RunUpdate("UPDATE EventDataInfo SET StrokeID = ? WHERE StrokeID > ?", {strokeID, strokeID});
}

int CDatabase::DeleteAndAlterEvents(int strokeID) {
    if (DeleteAboveEvents(strokeID) != 0) return -1;
    if (GetMaxEventIndexStroke(strokeID) != GetMaxEventIndex()) return AlterEventsStrokeID(strokeID);
    return 0;
}

int CDatabase::DeleteRedoTail(int currentEvent, int& strokeID) {
    WaitFinfishSaving();
    int last = GetMaxEventIndex();
    if (last < 0) return -1;
    if (currentEvent >= last) return last;
    strokeID = GetStrokeFromEventIndex(currentEvent);
    int lastCellStroke = GetMaxStrokeClassFromEventIndex(currentEvent);
    if (lastCellStroke < 0) return -1;
    // Rows and events go together or not at all.
    CSavepoint transaction(m_pDB);
    if (!transaction.IsOpen()) return -1;
    if (DeleteAboveStrokes(lastCellStroke) != 0 || DeleteAboveEvents(currentEvent) != 0) return -1;
    if (!transaction.Commit()) return -1;
    return GetMaxEventIndex();
}
