// The document store's readable rows: the views every read goes through,
// the count of rows that cannot be read, the largest numbers any row holds,
// and the check of the file's structure.

#include "CDatabase.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "CDatabaseSupport.h"
#include "DocumentLimits.h"
#include "FileStructureCheck.h"

using namespace doclimits;

namespace {

// The range a column's value must lie in. The "+" keeps the term from the
// choice of an index: the reads' own terms choose the one they were made for.
std::string Between(const char* column, long long low, long long high) {
    return std::string("+") + column + " BETWEEN " + std::to_string(low) + " AND " + std::to_string(high);
}

// Attributes that old versions may have left empty read as 0.
std::string ValueBetween(const char* column, long long low, long long high) {
    return std::string("IFNULL(") + column + ",0) BETWEEN " + std::to_string(low) + " AND " + std::to_string(high);
}

std::string SoundViews() {
    const long long h = kMaxHistoryNumber;
    const long long p = kMaxCoordinate;
    std::string cells = "CREATE TEMP VIEW IF NOT EXISTS SoundCells AS SELECT * FROM main.StrokesDataInfo WHERE " +
                        Between("StrokeID", -h, h) + " AND " + Between("posX", -kMaxCellIndex, kMaxCellIndex - 1) +
                        " AND " + Between("posY", -kMaxCellIndex, kMaxCellIndex - 1) + " AND " +
                        Between("layerID", 0, SELECTION_LAYER_ID) + ";";
    std::string layers = "CREATE TEMP VIEW IF NOT EXISTS SoundLayers AS SELECT * FROM main.Layer WHERE " +
                         Between("layerID", 0, SELECTION_LAYER_ID) + " AND " +
                         ValueBetween("layerType", PAINT_LAYER, SELECTION_LAYER) + " AND " +
                         ValueBetween("nAlpha", 0, 255);
    for (const char* column : {"nOffsetX", "nOffsetY", "nLeft", "nTop"}) layers += " AND " + ValueBetween(column, -p, p);
    for (const char* column : {"nWidth", "nHeight"}) layers += " AND " + ValueBetween(column, 0, kMaxPictureSide);
    std::string events = "CREATE TEMP VIEW IF NOT EXISTS SoundEvents AS SELECT * FROM main.EventDataInfo WHERE " +
                         Between("EventIndex", -h, h) + " AND " + Between("StrokeID", -h, h) + " AND " +
                         ValueBetween("EventClass", 0, kMaxEventClass);
    // Parameters are truncated to ints by their readers.
    for (const char* column : {"Para1", "Para2", "Para3", "Para4", "Para5", "Para6", "Para7", "Para8", "Para9"})
        events += " AND " + ValueBetween(column, -p, p);
    return cells + layers + ";" + events + ";";
}

}  // namespace

int CDatabase::CreateSoundViews(sqlite3* db) {
    // Temporary views belong to the connection that made them.
    return SqlExecute(db, SoundViews().c_str()) == SQLITE_OK ? 0 : -1;
}

int CDatabase::CountUnreadable(int& cells, int& rows) {
    cells = rows = 0;
    if (!m_pDB) return -1;
    WaitFinfishSaving();
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(),
                       "SELECT (SELECT COUNT(*) FROM main.StrokesDataInfo) - (SELECT COUNT(*) FROM SoundCells WHERE "
                       "typeof(getData) = 'blob' AND length(getData) = ? AND layerID IN (SELECT layerID FROM "
                       "SoundLayers)), (SELECT COUNT(*) FROM main.Layer) - (SELECT COUNT(*) FROM SoundLayers), "
                       "(SELECT COUNT(*) FROM main.EventDataInfo) - (SELECT COUNT(*) FROM SoundEvents);");
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, CELL_BYTES);
    if (stmt.Step() != SQLITE_ROW) return -1;
    cells = stmt.ColumnInt(0);
    rows = stmt.ColumnInt(1) + stmt.ColumnInt(2);
    return 0;
}

int CDatabase::GetLargestUsedNumbers(int& stroke, int& eventIndex) {
    if (!m_pDB) return -1;
    WaitFinfishSaving();
    // Rows still queued (a writer that cannot write) hold their numbers too.
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(-1, INT_MIN, INT_MAX, queued);
    const std::string range = " BETWEEN " + std::to_string(-kMaxHistoryNumber) + " AND " +
                              std::to_string(kMaxHistoryNumber);
    // The event index keeps its floor of 0: the counters never go below it.
    const std::string sql = "SELECT MAX(IFNULL((SELECT MAX(StrokeID) FROM main.StrokesDataInfo WHERE StrokeID" +
                            range + "), 0), IFNULL((SELECT MAX(StrokeID) FROM main.EventDataInfo WHERE StrokeID" +
                            range + "), 0)), MAX(0, IFNULL((SELECT MAX(EventIndex) FROM main.EventDataInfo WHERE "
                            "EventIndex" + range + "), 0))";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql.c_str());
    if (!stmt.IsValid() || stmt.Step() != SQLITE_ROW) return -1;
    int largest = stmt.ColumnInt(0);
    for (const STROKE_POS& row : queued) largest = std::max(largest, row.StrokeID);
    stroke = largest;
    eventIndex = stmt.ColumnInt(1);
    return 0;
}

int CDatabase::CheckFileStructure() {
    if (!m_pDB) return -1;
    WaitFinfishSaving();
    Reader reader(*this);
    return CountFileFaults(reader.Get());
}
