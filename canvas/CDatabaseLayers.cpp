// The document store's layer rows.

#include "CDatabase.h"

#include <cstdio>

#include "CDatabaseSupport.h"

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
        "nLeft, nTop, nWidth, nHeight FROM SoundLayers where ";
    sql += layerID < 0 ? "bDelete = 0" : "layerID = ? AND bDelete = 0";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql.c_str());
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
