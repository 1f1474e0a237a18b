// The document store's layer rows.

#include "CDatabase.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "CDatabaseSupport.h"

namespace {

// There are 249 pauses between 250 attempts, so a row that stays blocked holds the caller for
// about half a second or more before -1 is returned.
const int kRowWriteAttempts = 250;
const auto kRowWritePause = std::chrono::milliseconds(2);

// A read that a refresh thread runs on the shared connection holds its
// snapshot for a moment, and a write then fails at once instead of waiting:
// a layer row is written again until that read is over (a lost row would
// bring a deleted layer back, or another active one, at the next opening).
int WriteRow(CSqlStatement& stmt) {
    if (!stmt.IsValid()) return -1;
    // Starting as busy lets the loop run its first attempt.
    int rc = SQLITE_BUSY;
    // The low byte is the primary result code. A write refused over an old snapshot reports
    // SQLITE_BUSY_SNAPSHOT, 517, and 517 & 0xff is 5, SQLITE_BUSY. Other errors end the loop at
    // once.
    for (int attempt = 0; attempt < kRowWriteAttempts && (rc & 0xff) == SQLITE_BUSY; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kRowWritePause);
        rc = stmt.Execute();
        // A statement must be reset before it can be stepped again; its bound values survive, so
        // callers bind once.
        sqlite3_reset(stmt.Handle());
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

}  // namespace

// REPLACE removes the conflicting row and inserts a new one, so the record must carry every
// column, not just the changed ones.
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
    // The order must follow the column list from bVisible on: these eleven integers fill
    // placeholders 4 to 14.
    const int rest[] = {info->bVisible, info->nOffsetX, info->nOffsetY, info->nAlpha, info->nMethod,
                        info->bActive,  info->bDelete,  info->nLeft,    info->nTop,   info->nWidth,
                        info->nHeight};
    for (int i = 0; i < 11; ++i) stmt.BindInt(4 + i, rest[i]);
    return WriteRow(stmt);
}

// Marks the row without removing it, so the layer can be brought back by passing 0. An id that
// matches no row still counts as success.
int CDatabase::UpdateDeleteLayer(int bDelete, int layerID) {
    CSqlStatement stmt(m_pDB, "UPDATE Layer SET bDelete = ? WHERE LayerID = ?");
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, bDelete);
    stmt.BindInt(2, layerID);
    return WriteRow(stmt);
}

// A negative id asks for all layers not marked deleted. Finding none returns -1, the same as a
// failed query.
int CDatabase::GetLayerInfo(int layerID, std::vector<lk_layer_info>& layers) {
    layers.clear();
    std::string sql =
        "SELECT layerID , layerType, dOrder ,bVisible ,nOffsetX ,nOffsetY ,nAlpha ,nMethod, bActive, bDelete, "
        "nLeft, nTop, nWidth, nHeight FROM SoundLayers where ";
    sql += layerID < 0 ? "bDelete = 0" : "layerID = ? AND bDelete = 0";
    CSqlStatement stmt(m_pDB, sql.c_str());
    if (!stmt.IsValid()) return -1;
    // The placeholder exists only in the form of the query that names one layer.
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

// Rows marked deleted count too, so an id stays taken while its row exists. Ids from
// SELECTION_LAYER_ID up are left out.
int CDatabase::GetMaxLayerID() {
    if (!m_pDB) return -1;
    return ReadInt("SELECT MAX(layerID) FROM Layer where layerID < ?", {SELECTION_LAYER_ID}, 0, 0, "Error4:%s\n");
}

// Removes the row itself, where UpdateDeleteLayer only marks it.
int CDatabase::DeleteLayer(int layerID) {
    return RunUpdate("DELETE FROM Layer WHERE layerID = ?", {layerID});
}

int CDatabase::DeleteLayersInfo() {
    return RunUpdate("DELETE FROM Layer", {});
}
