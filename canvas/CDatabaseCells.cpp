// The document store's cells: stroke numbers, cell maps at history positions,
// single cells, extents, whole strokes, the batch read and stroke deletions.

#include "CDatabase.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "CDatabaseSupport.h"

using dbsupport::BindInts;
using dbsupport::CSavepoint;

// A layerID of -1 asks for the whole document, where 0 is the floor. A single layer without cells
// gives -1 instead, which CopyLayer relies on to tell an empty source from one whose highest
// stroke is 0.
int CDatabase::GetMaxStroke(int layerID) {
    WaitFinfishSaving();
    // Rows still queued (a writer that cannot write) count as stored.
    std::vector<STROKE_POS> queued;
    // Taken before the query on purpose: a row committed in between is then seen twice, which a
    // maximum does not mind. The other order could miss it in both places.
    m_writer.GetQueuedCells(layerID, INT_MIN, INT_MAX, queued);
    int stroke = layerID == -1
                     ? ReadInt("SELECT MAX(StrokeID) AS MAXVALUE FROM SoundCells", {}, 0, 0)
                     : ReadInt("SELECT MAX(StrokeID) AS MAXVALUE FROM SoundCells where layerID = ?", {layerID},
                               -1, -1);
    // With nothing in the table for the layer (-1) and a queued row of stroke 7, the result is 7.
    for (const STROKE_POS& row : queued) stroke = std::max(stroke, row.StrokeID);
    return stroke;
}

int CDatabase::GetMinStroke(int layerID) {
    WaitFinfishSaving();
    if (layerID == -1) return ReadInt("SELECT MIN(StrokeID) AS MINVALUE FROM SoundCells", {}, 0, 0);
    return ReadInt("SELECT MIN(StrokeID) AS MINVALUE FROM SoundCells where layerID = ?", {layerID}, 0, 0);
}

// The bound is strict, so the given stroke is never its own predecessor. In a layer with strokes
// 3, 5 and 9, asking from 5 gives 3.
int CDatabase::GetLastStroke(int strokeID, int layerID) {
    WaitFinfishSaving();
    return ReadInt("SELECT MAX(StrokeID) FROM SoundCells WHERE StrokeID < ? AND layerID = ?",
                   {strokeID, layerID}, 0, -1);
}

// The mirror of GetLastStroke: with strokes 3, 5 and 9 in the layer, asking from 5 gives 9.
int CDatabase::GetNextStroke(int strokeID, int layerID) {
    WaitFinfishSaving();
    return ReadInt("SELECT MIN(StrokeID) FROM SoundCells WHERE StrokeID > ? AND layerID = ?",
                   {strokeID, layerID}, 0, -1);
}

// Reads the layer from one arbitrary row of the stroke, so the answer holds for the whole stroke
// only while its cells share a layer. A found row cannot yield -1, because the SoundCells view
// lets through only layer numbers from 0 up.
int CDatabase::GetStrokeLayerID(int strokeID) {
    WaitFinfishSaving();
    return ReadInt("SELECT layerID FROM SoundCells WHERE StrokeID = ? LIMIT 1", {strokeID}, -1, -1);
}

// ---- Cell maps and cells ----

namespace {

// Keeps the highest stroke for each position, whatever the order of the rows. A map with (2,3) at
// stroke 5, merged with rows of strokes 8 and 4 for that position, ends at 8. Rows present in both
// the queue and the table therefore do no harm.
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

// Finds, for each position, the newest stroke up to and including strokeID. A negative layerID
// drops the layer condition, so the newest stroke of a position then wins across layers. Returns
// 0, or -1 with the caller's map unchanged.
int CDatabase::GetMaxStrokesInfo(int strokeID, CELL_STROKE_MAP& cells, int layerID) {
    WaitFinfishSaving();
    if (!m_pDB) return -1;
    // Rows the writer could not write yet are content too: look at the queue
    // first, so a row committed meanwhile is in the table for the query.
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(layerID, INT_MIN, strokeID, queued);
    const char* sql = layerID < 0
                          ? "SELECT MAX(StrokeID), posX,  posY FROM SoundCells WHERE StrokeID <= ? "
                            "group by posX, posY"
                          : "SELECT MAX(StrokeID), posX,  posY FROM SoundCells WHERE StrokeID <= ? "
                            "AND layerID = ? group by posX, posY";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql);
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, strokeID);
    // The sixth-word difference matters here: only the single-layer query has a second placeholder
    // to bind.
    if (layerID >= 0) stmt.BindInt(2, layerID);
    CELL_STROKE_MAP found;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        STROKE_POSXY pos;
        pos.posX = stmt.ColumnInt(1);
        pos.posY = stmt.ColumnInt(2);
        found[pos] = stmt.ColumnInt(0);
    }
    // The loop also ends on an error. A partial result would look like a document with fewer
    // cells, so it is dropped.
    if (rc != SQLITE_DONE) return -1;
    MergeNewest(found, queued);
    // The caller's map is touched only after the read succeeded. Positions found here overwrite
    // its entries, and its other positions stay.
    for (const auto& cell : found) cells[cell.first] = cell.second;
    return 0;
}

// Moves a layer's cell map from one history position to another by reading only the strokes
// between them, instead of rebuilding it. mapAtFrom must be the layer's complete map at "from",
// since positions outside those strokes are carried over unchecked. Unlike GetMaxStrokesInfo, the
// layer number is matched literally, with no form for all layers.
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
    Reader reader(*this);
    // Both forms leave out the lower end and include the upper one. Going from 5 to 8 asks for > 5
    // and < 9, going from 8 to 5 for > 5 and <= 8: strokes 6, 7 and 8 each time.
    CSqlStatement stmt(reader.Get(), forward ? "SELECT StrokeID, posX, posY FROM SoundCells WHERE StrokeID > ? "
                                        "AND StrokeID < ? AND layerID = ? order by StrokeID"
                                      : "SELECT StrokeID, posX, posY FROM SoundCells WHERE StrokeID > ? "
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

    // Working on a copy lets mapAtFrom and mapAtTo be the same map, and keeps mapAtTo as it was if
    // a lookup below fails.
    CELL_STROKE_MAP result = *mapAtFrom;
    if (forward) {
        MergeNewest(result, rows);
    } else {
        // The cells the undone strokes wrote show their older rows again.
        for (const STROKE_POS& row : rows) {
            STROKE_POSXY pos;
            pos.posX = row.posX;
            pos.posY = row.posY;
            // The first pass removes every touched position before the second looks any up, so
            // that a position present in the result later means it has already been refilled.
            result.erase(pos);
        }
        for (const STROKE_POS& row : rows) {
            STROKE_POSXY pos;
            pos.posX = row.posX;
            pos.posY = row.posY;
            // A cell written by both undone strokes 6 and 8 is in the rows twice; the second time
            // its older stroke is already in place.
            if (result.count(pos)) continue;
            int stroke = -1;
            int found = GetCellInfo(nullptr, pos.posX, pos.posY, to, layerID, &stroke);
            // A result of -1 means the cell had no content yet at "to", so it stays out of the
            // map. The other failure, -2, is a read that went wrong and ends the whole move.
            if (found == 0)
                result[pos] = stroke;
            else if (found != -1)
                return -1;
        }
    }
    *mapAtTo = std::move(result);
    return 0;
}

// Finds the newest content of one cell at or before strokeID, from the queue and the table
// together. Returns 0 when found, -1 when the cell has no such row, and -2 when the read fails or
// the row is damaged. With a null dst only the stroke is looked up. foundStroke is set only on
// success, while dst may already hold the queued content when -2 is returned.
int CDatabase::GetCellInfo(unsigned char* dst, int posX, int posY, int strokeID, int layerID, int* foundStroke) {
    if (!m_pDB) return -2;
    // The queue first: a row the writer commits after this look is then in the
    // table for the query below, so neither look can miss it.
    int queued = m_writer.FindLatestCell(posX, posY, strokeID, INT_MIN, layerID, dst);

    const char* sql = dst ? "SELECT StrokeID, getData FROM SoundCells WHERE layerID = ? AND posX = ? "
                            "AND posY = ? AND StrokeID <= ? AND StrokeID > ? ORDER BY StrokeID DESC LIMIT 1"
                          : "SELECT StrokeID, length(getData) FROM SoundCells WHERE layerID = ? AND posX = ? "
                            "AND posY = ? AND StrokeID <= ? AND StrokeID > ? ORDER BY StrokeID DESC LIMIT 1";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql);
    if (!stmt.IsValid()) {
        printf("Error3:%s", stmt.ErrorMessage());
        return -2;
    }
    // Only a row newer than the queued one can replace it.
    BindInts(stmt, {layerID, posX, posY, strokeID, queued >= 0 ? queued : INT_MIN});
    int rc = stmt.Step();
    // The queued stroke stands unless the query gives a newer one. With 7 queued and 5 and 9
    // stored, a limit of 10 gives 9, while a limit of 8 finds no stored row above 7 and keeps 7.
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

// Reads the row of exactly this stroke, without falling back to an older one and without a layer
// check. Absent, damaged and failed all give -1. Callers that take the stroke from
// GetMaxStrokesInfo already know the row exists, so for them -1 means unreadable content.
int CDatabase::GetCellInfoDirect(unsigned char* dst, int posX, int posY, int strokeID) {
    if (!m_pDB) return -1;
    if (m_writer.FindCell(posX, posY, strokeID, dst)) return 0;
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), dst ? "SELECT getData FROM SoundCells WHERE StrokeID = ? AND posX = ? AND posY = ?"
                                  : "SELECT length(getData) FROM SoundCells WHERE StrokeID = ? AND posX = ? "
                                    "AND posY = ?");
    if (!stmt.IsValid()) {
        printf("Error2:%s", stmt.ErrorMessage());
        return -1;
    }
    BindInts(stmt, {strokeID, posX, posY});
    if (stmt.Step() != SQLITE_ROW) return -1;
    // Without a buffer the length alone decides, which lets PasteImageDataToLayer test its cells
    // before it writes the first one.
    if (!dst) return stmt.ColumnInt(0) == CELL_BYTES ? 0 : -1;
    int bytes = 0;
    const void* data = stmt.ColumnBlob(0, bytes);
    if (!data || bytes != CELL_BYTES) return -1;
    memcpy(dst, data, CELL_BYTES);
    return 0;
}

// The query must select min x, min y, max x and max y in that order, with its placeholders in the
// order of params. Returns 0 with a rectangle in cell positions, 1 with zeros when there are no
// cells, and -1 on failure.
int CDatabase::ReadBoundRect(const std::string& sql, const std::vector<int>& params, int& minX, int& minY,
                             int& maxX, int& maxY, std::vector<STROKE_POS>* queued) {
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql.c_str());
    if (!stmt.IsValid()) return -1;
    for (size_t i = 0; i < params.size(); ++i) stmt.BindInt(static_cast<int>(i) + 1, params[i]);
    minX = minY = maxX = maxY = 0;
    int rc = stmt.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return -1;
    // MIN and MAX over no rows still return one row, filled with NULLs, so getting a row does not
    // prove that there are cells.
    bool any = rc == SQLITE_ROW && !stmt.ColumnIsNull(0);
    if (any) {
        minX = stmt.ColumnInt(0);
        minY = stmt.ColumnInt(1);
        maxX = stmt.ColumnInt(2);
        maxY = stmt.ColumnInt(3);
    }
    if (queued) {
        for (const STROKE_POS& row : *queued) {
            // With nothing stored, the first queued row sets the rectangle. Widening the zeros
            // instead would stretch a lone cell at (5,7) into (0,0) to (5,7).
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
    return any ? 0 : 1;
}

// A value of -1 lifts the limit of that parameter: layerID -1 covers all layers, strokeID -1 the
// whole history.
int CDatabase::GetBoundRect(int& minX, int& minY, int& maxX, int& maxY, int layerID, int strokeID) {
    WaitFinfishSaving();
    std::vector<STROKE_POS> queued;
    m_writer.GetQueuedCells(layerID, INT_MIN, strokeID == -1 ? INT_MAX : strokeID, queued);
    std::string sql =
        "SELECT MIN(PosX) AS MINPosX, MIN(PosY) AS MINPosY, MAX(PosX) AS MAXPosX,MAX(PosY) AS MAXPosY "
        "FROM SoundCells ";
    std::vector<int> params;
    if (layerID != -1) {
        sql += " WHERE layerID = ? ";
        params.push_back(layerID);
    }
    if (strokeID != -1) {
        // The stroke condition comes second in the text and its value second in params; the two
        // orders must stay the same.
        sql += layerID != -1 ? " AND StrokeID <= ? " : " WHERE StrokeID <= ? ";
        params.push_back(strokeID);
    }
    return ReadBoundRect(sql, params, minX, minY, maxX, maxY, &queued);
}

int CDatabase::GetStrokeBoundRect(int strokeID, int& minX, int& minY, int& maxX, int& maxY) {
    WaitFinfishSaving();
    return ReadBoundRect(
        "SELECT MIN(PosX) AS MINPosX, MIN(PosY) AS MINPosY, MAX(PosX) AS MAXPosX,MAX(PosY) AS MAXPosY "
        "FROM SoundCells WHERE StrokeID = ?",
        {strokeID}, minX, minY, maxX, maxY, nullptr);
}

// Adds the stroke's cells to a map that may already have entries. The caller owns the buffers and
// frees them with delete[] as unsigned char, also after a -1, when rows read before the error
// remain in the map. Without data the values are null.
int CDatabase::GetStrokeInfo(int strokeID, bool withData, std::map<STROKE_POS, void*, stroke_cmp>& cells) {
    WaitFinfishSaving();
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), withData ? "SELECT posX, posY, getData FROM SoundCells WHERE StrokeID = ?"
                                       : "SELECT posX, posY FROM SoundCells WHERE StrokeID = ?");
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
            // A damaged row is passed over without changing the return value, and an entry the map
            // already had for it stays.
            if (!data || bytes != CELL_BYTES) continue;
            copy = new unsigned char[CELL_BYTES];
            memcpy(copy, data, CELL_BYTES);
        }
        auto it = cells.find(key);
        if (it != cells.end()) {
            // The replaced buffer is freed here, so values the caller puts in must be null or come
            // from new unsigned char[].
            delete[] static_cast<unsigned char*>(it->second);
            it->second = copy;
        } else {
            cells[key] = copy;
        }
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

// Starts a batch read that GetNextCellsInfo continues and EndGetCellsInfo must finish, as the
// statement holds on to its connection until then. Both edges of the rectangle are included: x 2
// with width 3 matches columns 2 to 5. Returns null on failure, with nothing to end.
sqlite3_stmt* CDatabase::BeginGetCellsInfo(int strokeID, const STV_RECT& cellRect, int layerID) {
    if (!m_pDB) return nullptr;
    WaitFinfishSaving();
    // getData is neither grouped nor aggregated: SQLite takes such a column from the row that
    // supplied the MAX, so the content belongs to the newest stroke.
    std::string sql =
        "SELECT MAX(StrokeID), posX,  posY, getData FROM SoundCells WHERE StrokeID <= ? AND posX>= ? "
        "AND posX <= ? AND posY >= ? AND posY <= ? ";
    if (layerID >= 0) sql += "AND layerID = ? ";
    sql += "group by posX, posY";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql.c_str());
    if (!stmt.IsValid()) {
        printf("Error0:%s", stmt.ErrorMessage());
        return nullptr;
    }
    BindInts(stmt, {strokeID, cellRect.x, cellRect.x + cellRect.width, cellRect.y, cellRect.y + cellRect.height});
    if (layerID >= 0) stmt.BindInt(6, layerID);
    // Past this point the connection and the statement outlive this call; the error return above
    // still leaves both to their local owners.
    reader.Keep();
    return stmt.Release();
}

// Takes up to maxCount steps and returns how many cells were appended, or -1 for a null statement
// or a stop. Damaged rows use up a step without being appended, so a count below maxCount does not
// prove that the rows have run out.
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
            // Getting the mutex means the consumer has let go of it, so reading stops. The row
            // just stepped to is dropped, while earlier ones stay in cells. The consumer must hold
            // the mutex on another thread, since try_lock on a std::mutex the same thread owns is
            // undefined.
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
            // Locked only for the append, so the consumer does not wait while the database steps.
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
    // The connection has to be asked for before the statement is finalized. It goes back to the
    // readers only afterwards, free of this read, and only if it is not the document's main
    // connection. A null statement passes through harmlessly.
    sqlite3* connection = statement ? sqlite3_db_handle(statement) : nullptr;
    sqlite3_finalize(statement);
    if (connection && connection != m_pDB) m_readers.Give(connection);
    return 0;
}

// ---- Deletions ----

int CDatabase::DeleteAboveStrokes(int strokeID) {
    WaitFinfishSaving();
    // Works on the table itself and not on the SoundCells view, so rows the view hides are deleted
    // as well.
    return RunUpdate("DELETE FROM StrokesDataInfo WHERE StrokeID > ?", {strokeID});
}

int CDatabase::DeleteBelowStrokes(int strokeID, int layerID) {
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(strokeID, cells, layerID) != 0) return -1;
    // The deletions form one unit: Commit is reached only when each of them has ended with
    // SQLITE_DONE.
    CSavepoint transaction(m_pDB);
    if (!transaction.IsOpen()) return -1;
    CSqlStatement stmt(m_pDB, "delete from StrokesDataInfo where StrokeID <> ? AND posX = ? AND posY =?");
    if (!stmt.IsValid()) return -1;
    for (const auto& cell : cells) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        stmt.Reset();
        BindInts(stmt, {cell.second, cell.first.posX, cell.first.posY});
        if (stmt.Execute() != SQLITE_DONE) return -1;
    }
    return transaction.Commit() ? 0 : -1;
}
