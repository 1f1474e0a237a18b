// The document store's events: reading them, a text layer's settings from
// them, and deleting and renumbering them.

#include "CDatabase.h"

#include <string>
#include <vector>

#include "CDatabaseSupport.h"
#include "SerialFormats.h"

using dbsupport::BindInts;
using dbsupport::CSavepoint;
using dbsupport::ReadEventRow;
using dbsupport::kEventColumns;

namespace {

// The one event read: the first event row the condition selects. 1 with the
// record filled, 0 when no row matched, -1 when the query failed.
int ReadEventWhere(sqlite3* db, const std::string& where, const std::vector<double>& params, myeventinfo* info) {
    // kEventColumns already ends in WHERE, so the condition passed in is the bare test that
    // follows it. One row is stepped, so further matches are ignored and a caller wanting a
    // certain row must select it in the condition.
    std::string sql = std::string(kEventColumns) + where;
    CSqlStatement stmt(db, sql.c_str());
    if (!stmt.IsValid()) return -1;
    int index = 1;
    // Placeholders count from 1 and take the values in list order. Everything is bound as a double
    // because SQLite compares integers and reals by value: 5.0 matches a stored 5, and the same
    // list can carry fractional bounds such as 2.999.
    for (double value : params) stmt.BindDouble(index++, value);
    int rc = stmt.Step();
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) return -1;
    // A null record turns the read into a test of whether a row exists.
    if (info) ReadEventRow(stmt, *info);
    return 1;
}

// Brush events survive: later strokes still use the brushes they made.
int DeleteEventsAbove(sqlite3* db, int eventIndex) {
    CSqlStatement stmt(db, "DELETE FROM EventDataInfo WHERE EventIndex > ? AND EventClass NOT IN (?, ?, ?, ?)");
    if (!stmt.IsValid()) return -1;
    // The threshold fills the first placeholder and the four kept classes the rest. Cutting above
    // 40 leaves a CREATE_BRUSH event at 45 in place, so the highest number in the table can still
    // exceed the threshold afterwards.
    BindInts(stmt, {eventIndex, CREATE_BRUSH, EVENT_RESERVED_4, DESTROY_BRUSH, SET_BRUSH_PARAM});
    return stmt.Execute() == SQLITE_DONE ? 0 : -1;
}

}  // namespace

// The reader is held until the statement inside ReadEventWhere is gone, since that statement runs
// on the reader's connection.
int CDatabase::ReadEvent(const std::string& where, std::initializer_list<double> params, myeventinfo* info) {
    Reader reader(*this);
    return ReadEventWhere(reader.Get(), where, std::vector<double>(params), info);
}

// MAX over no rows gives NULL, which equals nothing, so "no earlier event" shows up as no row. The
// record is then left untouched and the number returned is the one it came in with. With a plain
// event at 7 and STROKE_TO at 8 and 9, asking before 10 gives 7 when points are skipped and 9
// otherwise.
int CDatabase::GetLastEventInfo(myeventinfo* info, int before, bool skipPoints) {
    if (!info) return -1;
    int rc = skipPoints ? ReadEvent("EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM SoundEvents "
                                    "WHERE EventIndex <? AND EventClass <> ?) ",
                                    {static_cast<double>(before), static_cast<double>(STROKE_TO)}, info)
                        : ReadEvent("EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM SoundEvents "
                                    "WHERE EventIndex <?) ",
                                    {static_cast<double>(before)}, info);
    return rc < 0 ? -1 : info->EventIndex;
}

// The two modes treat gaps differently. With events 5 and 8, asking after 5 finds 8 when points
// are skipped (if 8 is no STROKE_TO), but the plain mode looks for exactly 6 and finds nothing. As
// above, a miss returns the index the record already held.
int CDatabase::GetNextEventInfo(myeventinfo* info, int after, bool skipPoints) {
    if (!info) return -1;
    int rc = skipPoints ? ReadEvent("EventIndex = (SELECT MIN(EventIndex) AS MINVALUE FROM SoundEvents "
                                    "WHERE EventIndex >? AND EventClass <> ?) ",
                                    {static_cast<double>(after), static_cast<double>(STROKE_TO)}, info)
                        : ReadEvent("EventIndex = ? ", {static_cast<double>(after) + 1.0}, info);
    return rc < 0 ? -1 : info->EventIndex;
}

// Steps over gaps in the numbering and, unlike GetNextEventInfo, tells the end of the history (0)
// from a failed query (-1).
int CDatabase::GetEventAfter(myeventinfo* info, int after) {
    if (!info) return -1;
    const int rc = ReadEvent("EventIndex = (SELECT MIN(EventIndex) AS MINVALUE FROM SoundEvents WHERE EventIndex >?) ",
                             {static_cast<double>(after)}, info);
    if (rc < 0) return -1;
    return rc == 1 ? info->EventIndex : 0;
}

// Returns 0 when found, -1 when no such event exists and -2 when the query failed; the TEXT_
// getters depend on that difference to fall back to defaults. A layer or stroke of -1 leaves that
// condition out. Text and parameters must grow in the same order, because placeholders are matched
// by position.
int CDatabase::GetMaxEventFromClass(myeventinfo* info, int eventClass, int layerID, int strokeID) {
    std::string where = "EventIndex = (SELECT MAX(EventIndex) AS MAXVALUE FROM SoundEvents WHERE EventClass = ? ";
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
    Reader reader(*this);
    const int rc = ReadEventWhere(reader.Get(), where, params, info);
    if (rc < 0) return -2;
    return rc == 1 ? 0 : -1;
}

// Both ends of the range are included, and an empty range answers "none" without a query. The
// result codes are those of GetMaxEventFromClass.
int CDatabase::GetOldestStrokeEndOn(myeventinfo* info, int layerID, int low, int high) {
    if (low > high) return -1;
    // Layer ids travel in floats: match within a thousandth.
    const std::string where =
        "EventIndex = (SELECT MIN(EventIndex) FROM SoundEvents WHERE EventClass = ? AND EventIndex >= ? AND "
        "EventIndex <= ? AND Para1 > ? AND Para1 < ?) ";
    Reader reader(*this);
    const int rc = ReadEventWhere(reader.Get(), where,
                                  {static_cast<double>(END_ONE_STROKE), static_cast<double>(low),
                                   static_cast<double>(high), layerID - 0.001, layerID + 0.001},
                                  info);
    if (rc < 0) return -2;
    return rc == 1 ? 0 : -1;
}

int CDatabase::GetNewestStrokeSinceMade(myeventinfo* info, int layerID, int upTo) {
    // Whichever comes first going down: a stroke on the layer, or its making.
    const std::string where =
        "EventIndex = (SELECT MAX(EventIndex) FROM SoundEvents WHERE EventIndex <= ? AND "
        "(((EventClass = ? OR EventClass = ?) AND Para1 > ? AND Para1 < ?) OR "
        "((EventClass = ? OR EventClass = ?) AND Para2 > ? AND Para2 < ?))) ";
    // Read into a local record, so the caller's record changes only when a stroke is really
    // returned.
    myeventinfo found;
    Reader reader(*this);
    const int rc = ReadEventWhere(reader.Get(), where,
                                  {static_cast<double>(upTo), static_cast<double>(BEGIN_ONE_STROKE),
                                   static_cast<double>(LAYER_ADD), layerID - 0.001, layerID + 0.001,
                                   static_cast<double>(LAYER_COPY), static_cast<double>(LAYER_CONVERT),
                                   layerID - 0.001, layerID + 0.001},
                                  &found);
    if (rc < 0) return -2;
    // With a stroke on the layer at 12 and its LAYER_ADD at 20, a search up to 25 lands on 20 and
    // answers -1: the stroke belongs to an earlier use of the same layer id. A further stroke at
    // 22 would be found first and returned.
    if (rc == 0 || found.EventClass != BEGIN_ONE_STROKE) return -1;
    if (info) *info = found;
    return 0;
}

int CDatabase::GetMaxEventIndex() {
    return ReadInt("SELECT MAX(EventIndex) AS MAXVALUE FROM SoundEvents", {}, 0, 0);
}

int CDatabase::GetMaxEventIndexStroke(int strokeID) {
    return ReadInt("SELECT MAX(EventIndex) AS MAXVALUE FROM SoundEvents WHERE StrokeID = ?", {strokeID}, 0, 0);
}

int CDatabase::GetStrokeFromEventIndex(int eventIndex) {
    return ReadInt("SELECT StrokeID FROM SoundEvents WHERE EventIndex = ?", {eventIndex}, -1, -1);
}

int CDatabase::GetEventClassFromEventIndex(int eventIndex) {
    return ReadInt("SELECT EventClass FROM SoundEvents WHERE EventIndex = ?", {eventIndex}, -1, -1);
}

// Gives the highest stroke number among events up to and including this one whose class is listed
// in kCellStoringEvents. DeleteRedoTail uses it to turn an event number into a limit for the cell
// table.
int CDatabase::GetMaxStrokeClassFromEventIndex(int eventIndex) {
    std::string classes;
    // The class list is joined into the SQL as text, so classes 3 and 7 would read "3, 7"; the
    // event number is the sole bound value.
    for (int stored : kCellStoringEvents) classes += (classes.empty() ? "" : ", ") + std::to_string(stored);
    const std::string sql =
        "SELECT MAX(StrokeID) FROM SoundEvents WHERE EventIndex <= ? AND EventClass IN (" + classes + ")";
    return ReadInt(sql.c_str(), {eventIndex}, 0, 0);
}

// Events are appended in index order and the vector is not cleared first. Rows read before a
// failure stay in it even though -1 is returned.
int CDatabase::GetAllSetBackgroundEvents(std::vector<myeventinfo>& events) {
    std::string sql = std::string(kEventColumns) + "EventClass = ? ORDER BY EventIndex";
    Reader reader(*this);
    CSqlStatement stmt(reader.Get(), sql.c_str());
    if (!stmt.IsValid()) return -1;
    stmt.BindInt(1, LEGACY_BACKGROUND);
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        myeventinfo info;
        ReadEventRow(stmt, info);
        events.push_back(info);
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

// A layer without a text event is no error: the text becomes empty and 0 is returned. On a failed
// query the caller's string is left alone.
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
    // No font was ever set for this layer or stroke, so the defaults apply: no name, size 72,
    // style 0.
    if (rc != 0) {
        font.clear();
        size = 72;
        style = 0;
        return 0;
    }
    font = info.FileName;
    // The small addition keeps truncation from losing a whole unit: a size held as 23.9999 becomes
    // 24.0009 and then 24, not 23.
    size = static_cast<int>(info.Para2 + 0.001f);
    style = static_cast<int>(info.Para3 + 0.001f);
    return 0;
}

int CDatabase::TEXT_GetFormat(DRAWING_TEXT_FORMAT* format, int layerID, int strokeID) {
    if (!format) return -1;
    myeventinfo info;
    int rc = GetMaxEventFromClass(&info, TEXT_SET_FORMAT, layerID, strokeID);
    if (rc == -2) return -1;
    // Without a format event the structure keeps what the caller put in, so the caller must fill
    // in its defaults beforehand.
    if (rc == 0) DecodeStringToDrawingTextFormat(info.FileName, format);
    return 0;
}

// The wait comes first because an event still queued would be inserted after the DELETE and bring
// back a row above the limit.
int CDatabase::DeleteAboveEvents(int eventIndex) {
    WaitFinfishSaving();
    return DeleteEventsAbove(m_pDB, eventIndex);
}

// Takes brush events as well, unlike DeleteAboveEvents.
int CDatabase::DeleteAboveAllEvents(int eventIndex) {
    WaitFinfishSaving();
    return RunUpdate("DELETE FROM EventDataInfo WHERE EventIndex > ?", {eventIndex});
}

// The limit is a stroke number, not an event index, and the stroke itself is kept. Events of the
// six named classes stay however old they are.
int CDatabase::DeleteBelowEvents(int strokeID) {
    WaitFinfishSaving();
    return RunUpdate("DELETE FROM EventDataInfo WHERE StrokeID < ? AND EventClass != ? AND EventClass != ? AND "
                     "EventClass != ? AND EventClass != ? AND EventClass != ? AND EventClass != ?",
                     {strokeID, EVENT_RESERVED_1, EVENT_RESERVED_2, LEGACY_BACKGROUND, LEGACY_BACKGROUND_UNDO,
                      CREATE_BRUSH, DESTROY_BRUSH});
}

// All later strokes collapse into one number: with 6 given, events of strokes 7, 8 and 9 all
// become stroke 6. Their event indexes do not change.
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
    // Rows the writer still holds would be numbered over.
    if (WaitFinfishSaving() != 0) return -1;
    int last = GetMaxEventIndex();
    if (last < 0) return -1;
    if (currentEvent < last) {
        // Cells are keyed by stroke, not by event, so the cut needs both limits. If event 40 is
        // current and the last cell-storing stroke up to it is 12, events above 40 and cells of
        // strokes above 12 go.
        int lastCellStroke = GetMaxStrokeClassFromEventIndex(currentEvent);
        if (lastCellStroke < 0) return -1;
        if (CutHistory(m_pDB, currentEvent, lastCellStroke) != 0) return -1;
    }
    // The next numbers go beyond every row left, readable or not: kept brush
    // events, and rows a damage hides, still hold theirs.
    return GetLargestUsedNumbers(strokeID, last) == 0 ? last : -1;
}

int CDatabase::CutHistory(sqlite3* db, int currentEvent, int lastCellStroke) {
    // Rows and events go together or not at all.
    CSavepoint transaction(db);
    if (!transaction.IsOpen()) return -1;
    CSqlStatement cells(db, "DELETE FROM StrokesDataInfo WHERE StrokeID > ?");
    if (!cells.IsValid()) return -1;
    cells.BindInt(1, lastCellStroke);
    // A failure here may come after the cells are already deleted. Returning without Commit lets
    // the savepoint's destructor roll them back.
    if (cells.Execute() != SQLITE_DONE || DeleteEventsAbove(db, currentEvent) != 0) return -1;
    return transaction.Commit() ? 0 : -1;
}
