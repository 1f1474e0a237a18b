#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "CDatabaseWriter.h"
#include "CReadConnectionPool.h"
#include "CellItem.h"
#include "DrawingTextFormat.h"
#include "EventInfo.h"
#include "LayerInfo.h"
#include "StrokePos.h"
#include "StvRect.h"

// The history file of one canvas document: every layer it ever had, the full
// content of every cell after every stroke that changed it, and the recorded
// events. Cells and events are queued for the writer thread; every other
// operation runs on the caller's thread. The thread that opened the file
// reads and writes through the document's own connection; any other thread
// (the layers' refresh threads) reads through a read-only connection lent to
// it for the call, so that no thread's read ever holds a snapshot another
// thread's read or write would run inside.
//
// Operations marked (waits) first let the writer drain, so they see every
// cell and event queued before the call. Errors come back as -1 (or -2 where
// noted); a damaged or unreadable file never crashes a caller.
class CDatabase {
public:
    // Opens the file (created when missing); a few attempts are made. Check
    // IsOpen afterwards: a file that cannot be opened leaves the object closed,
    // with the reason in GetOpenError, and every operation then fails with -1.
    CDatabase(const char* path, int cacheSize);
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // 0, or -1 with the reason in GetOpenError. An open object is closed first.
    int OpenDB(const char* path, int cacheSize);
    // Writes everything queued and closes the file; -1 when queued rows could
    // not be written.
    int CloseDB();
    bool IsOpen() const { return m_pDB != nullptr; }
    const std::string& GetOpenError() const { return m_strOpenError; }
    const char* GetFileName() const { return m_strPath.c_str(); }
    // Version found at the last opening: 0 new file, 1 without layers, 2 current.
    int GetOpenedVersion() const { return m_nOpenedVersion; }
    bool ColumnExisted(const char* table, const char* column);

    // Damage (CDatabaseDamage.cpp). Reads see only the rows whose numbers
    // lie in the document's ranges (DocumentLimits.h). CountUnreadable
    // gives the cell rows that cannot be read (damaged pixels, numbers out
    // of range, no readable layer row) and the layer and event rows out of
    // range; 0, or -1 when the tables cannot be read to the end.
    int CountUnreadable(int& cells, int& rows);
    // (waits) The check of the file's structure (FileStructureCheck.h): the
    // faults found, 0 when sound.
    int CheckFileStructure();
    // (waits) The largest stroke id any cell or event row holds, and the
    // largest event index, readable or not: new numbers go beyond them, so
    // they never meet a stored row. Numbers out of range are left out (no new
    // number reaches them), and 0 stands for none. 0, or -1 with both left
    // as they were when the file cannot be read.
    int GetLargestUsedNumbers(int& stroke, int& eventIndex);

    // Layer rows.
    int UpdateOrCreateLayer(const lk_layer_info* info);
    int UpdateDeleteLayer(int bDelete, int layerID);
    // All live layers for a negative id, else the one live layer; 0 when at
    // least one row was read.
    int GetLayerInfo(int layerID, std::vector<lk_layer_info>& layers);
    // Largest id below the selection mask's, deleted rows included; 0 when none.
    int GetMaxLayerID();
    int DeleteLayer(int layerID);
    int DeleteLayersInfo();

    // Stroke numbers (waits).
    int GetMaxStroke(int layerID);
    int GetMinStroke(int layerID);
    int GetLastStroke(int strokeID, int layerID);
    int GetNextStroke(int strokeID, int layerID);
    int GetStrokeLayerID(int strokeID);

    // Cell maps and cells.
    // (waits) Adds, for every cell of the layer (all layers for a negative id),
    // the largest stroke not above strokeID. Rows the writer still holds count.
    int GetMaxStrokesInfo(int strokeID, CELL_STROKE_MAP& cells, int layerID);
    // (waits) The cell map at position to, derived from the one at from by
    // reading only the rows of the strokes in between.
    int GetStrokesInfoFrom(int from, const CELL_STROKE_MAP* mapAtFrom, int to, CELL_STROKE_MAP* mapAtTo,
                           int layerID);
    // The layer's cell at history position strokeID: the newest row not above
    // it, queued rows included. 0 with the pixels in dst (when not null) and
    // the row's stroke in foundStroke (when not null); -1 when the cell is
    // empty there; -2 when it cannot be read (a failed query, a damaged row
    // or a closed file), which callers must not take for an empty cell.
    int GetCellInfo(unsigned char* dst, int posX, int posY, int strokeID, int layerID, int* foundStroke);
    // The row written by exactly strokeID at the position, whatever its layer.
    int GetCellInfoDirect(unsigned char* dst, int posX, int posY, int strokeID);
    // (waits) Smallest and largest cell column and row with a row; strokeID -1
    // counts every row, else the rows up to it; layerID -1 every layer. 1
    // (and zeros) when no row counts.
    int GetBoundRect(int& minX, int& minY, int& maxX, int& maxY, int layerID, int strokeID);
    int GetStrokeBoundRect(int strokeID, int& minX, int& minY, int& maxX, int& maxY);
    // (waits) Every row of the stroke; the map's user owns the 16384-byte copies
    // (delete[]).
    int GetStrokeInfo(int strokeID, bool withData, std::map<STROKE_POS, void*, stroke_cmp>& cells);

    // Batch read of the cells of a rectangle (cell units, bounds included) at a
    // position: Begin prepares (null on failure), GetNext hands rows to a
    // consumer, End finalises. layerID -1 reads every layer. Begun on another
    // thread than the document's, the read keeps a connection of its own
    // until End.
    sqlite3_stmt* BeginGetCellsInfo(int strokeID, const STV_RECT& cellRect, int layerID = -1);
    // Appends at most maxCount rows under vectorMutex; -1 as soon as the
    // consumer has released stopMutex (a successful try-lock means stop).
    int GetNextCellsInfo(sqlite3_stmt* statement, std::vector<CELL_ITEM>& cells, int maxCount,
                         std::mutex* vectorMutex, std::mutex* stopMutex);
    int EndGetCellsInfo(sqlite3_stmt* statement);

    // (waits) Deletions.
    int DeleteAboveStrokes(int strokeID);
    int DeleteBelowStrokes(int strokeID, int layerID);

    // Bulk cell operations, queued as the given stroke.
    // Copies every current cell of a layer to another: the number of cells
    // left out because their rows cannot be read, or -1 (nothing copied)
    // when the layer's cells cannot be listed.
    int CopyLayer(int fromLayerID, int toLayerID, int strokeID);
    int PasteImageDataToLayer(int x, int y, int layerID, const unsigned char* rgba, int width, int height,
                              int strokeID);

    // (waits) A consistent snapshot of the file at path: everything queued is
    // written first, then the file is copied through SQLite's online backup
    // into a temporary file beside the file path names (see
    // velmora::SaveTemporary), with what the file refused to take from the
    // queue, flushed to disk and renamed over it. The copy keeps no
    // write-ahead log, and takes the old file's place only when it is whole
    // by itself. With lastEvent not negative, the copy's history ends there,
    // as DeleteRedoTail would end it. 0, or -1 with path untouched and the
    // reason in GetSaveError, also when path names something other than a
    // regular file, such as a named pipe or a device, a read-only file, or
    // this document's own file or its log by any name but a hard link of its
    // own (CDatabaseBackup.cpp).
    int SaveCopyTo(const char* path, int lastEvent = -1);
    const std::string& GetSaveError() const { return m_strSaveError; }
    // Why the file does not take the queued rows, in the system's words
    // where it has them ("No space left on device"); empty while it does.
    std::string GetWriteProblem();

    // The writer queue.
    int SaveCellInfo(const unsigned char* cell, int posX, int posY, int strokeID, int layerID);
    int SaveEventInfo(const myeventinfo* info);
    // 0 once everything queued is in the file; -1 while the writer cannot write.
    int WaitFinfishSaving();
    bool BeSaved();
    CDatabaseWriter& GetWriter() { return m_writer; }

    // Event reads (these do not wait).
    int GetLastEventInfo(myeventinfo* info, int before, bool skipPoints);
    int GetNextEventInfo(myeventinfo* info, int after, bool skipPoints);
    // The first event above after, stroke points included: its index, 0 when
    // there is none, -1 when it cannot be read.
    int GetEventAfter(myeventinfo* info, int after);
    // 0 with the record filled, -1 when there is none, -2 when the query fails.
    int GetMaxEventFromClass(myeventinfo* info, int eventClass, int layerID, int strokeID);
    // The oldest end of a stroke on layerID with index in [low, high]. The
    // same results.
    int GetOldestStrokeEndOn(myeventinfo* info, int layerID, int low, int high);
    // The newest begin of a stroke on layerID at or below upTo and above the
    // event that made the layer (its add, or the copy or conversion it is
    // the result of), in one pass down from upTo. The same results.
    int GetNewestStrokeSinceMade(myeventinfo* info, int layerID, int upTo);
    int GetMaxEventIndex();
    int GetMaxEventIndexStroke(int strokeID);
    int GetStrokeFromEventIndex(int eventIndex);
    int GetEventClassFromEventIndex(int eventIndex);
    // The largest stroke that stored cells (a stroke, a layer copy or a
    // conversion) at or before the event; 0 when none did.
    int GetMaxStrokeClassFromEventIndex(int eventIndex);
    int GetAllSetBackgroundEvents(std::vector<myeventinfo>& events);

    // A text layer's latest settings; 0, or -1 when the file cannot be read.
    int TEXT_GetText(std::string& text, int layerID, int strokeID);
    int TEXT_GetFontInfo(std::string& font, int& size, int& style, int layerID, int strokeID);
    int TEXT_GetFormat(DRAWING_TEXT_FORMAT* format, int layerID, int strokeID);

    // (waits) Event deletions and rewrites.
    int DeleteAboveEvents(int eventIndex);
    int DeleteAboveAllEvents(int eventIndex);
    int DeleteBelowEvents(int strokeID);
    int AlterEventsStrokeID(int strokeID);
    int DeleteAndAlterEvents(int strokeID);
    // Cuts the history after event currentEvent when later events exist: their
    // cell rows and events go, brush events stay. strokeID receives the
    // largest stroke id still used (the one current at that event or later).
    // Returns the largest event index still used, the last one the next event
    // follows; -1 on failure.
    int DeleteRedoTail(int currentEvent, int& strokeID);
    // The cut itself on a connection to the file or to a copy of it: the
    // cells above lastCellStroke and the events after currentEvent.
    static int CutHistory(sqlite3* db, int currentEvent, int lastCellStroke);

    // The views every read goes through, on a connection (CDatabaseDamage.cpp).
    static int CreateSoundViews(sqlite3* db);
    // Read connections opened for other threads so far.
    size_t GetReadConnectionCount() { return m_readers.GetCount(); }

private:
    // The connection the calling thread reads through for one call.
    class Reader {
    public:
        explicit Reader(CDatabase& database);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        sqlite3* Get() const { return m_pConnection; }
        // The connection stays with a statement that outlives the call.
        void Keep() { m_bLent = false; }

    private:
        CDatabase& m_database;
        sqlite3* m_pConnection = nullptr;
        bool m_bLent = false;
    };

    int Open(const char* path, int cacheSize);
    int Fail(const std::string& message);
    int RefuseSave(const char* path, const std::string& why);
    int GetVersion();
    int TableExistedState(const char* table);
    int FlattenVersion1();
    int ReadInt(const char* sql, std::initializer_list<int> params, int whenNull, int whenNoRow,
                const char* errorFormat = nullptr);
    int RunUpdate(const char* sql, std::initializer_list<int> params, const char* errorFormat = nullptr);
    int ReadEvent(const std::string& where, std::initializer_list<double> params, myeventinfo* info);
    // queued rows (may be null) widen the rectangle; 1 when there is none.
    int ReadBoundRect(const std::string& sql, const std::vector<int>& params, int& minX, int& minY, int& maxX,
                      int& maxY, std::vector<STROKE_POS>* queued);

    sqlite3* m_pDB = nullptr;
    std::thread::id m_owner;  // the thread that opened the file
    CReadConnectionPool m_readers;
    CDatabaseWriter m_writer;
    std::string m_strPath;
    std::string m_strOpenError;
    std::string m_strSaveError;
    int m_nOpenedVersion = -1;
};
