// Damaged canvas history files: opened, upgraded when old, and read the way
// a document and its undo read them. Nothing may crash or hang.

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CDatabase.h"
#include "DrawingTextFormat.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = velmora::fuzz::WriteInput("fuzz.lkdb", data, size);
    // A journal left by the previous input would be taken for this file's.
    unlink((path + "-wal").c_str());
    unlink((path + "-shm").c_str());
    unlink((path + "-journal").c_str());

    // One object for the run: opening through it skips the constructor's
    // pauses between attempts, which would dominate the time per input.
    static CDatabase* s_db = new CDatabase((velmora::fuzz::PrivateFolder() + "/empty.lkdb").c_str(), 64);
    CDatabase& db = *s_db;
    if (db.OpenDB(path.c_str(), 64) != 0) return 0;

    std::vector<lk_layer_info> layers;
    db.GetLayerInfo(-1, layers);
    db.GetMaxLayerID();
    const int maxStroke = db.GetMaxStroke(-1);
    db.GetMinStroke(-1);
    db.GetLastStroke(maxStroke, -1);
    db.GetNextStroke(0, -1);

    CELL_STROKE_MAP cells;
    db.GetMaxStrokesInfo(INT_MAX, cells, -1);
    unsigned char cell[64 * 64 * 4];
    int visited = 0;
    for (const auto& entry : cells)
    {
        if (++visited > 32) break;
        int found = 0;
        db.GetCellInfo(cell, entry.first.posX, entry.first.posY, entry.second, -1, &found);
        db.GetCellInfoDirect(cell, entry.first.posX, entry.first.posY, entry.second);
    }
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    db.GetBoundRect(minX, minY, maxX, maxY, -1, -1);
    std::map<STROKE_POS, void*, stroke_cmp> strokeCells;
    db.GetStrokeInfo(maxStroke, true, strokeCells);
    for (auto& entry : strokeCells) delete[] static_cast<unsigned char*>(entry.second);

    // Walk the events as undo and playback do.
    myeventinfo event;
    int index = db.GetMaxEventIndex();
    for (int steps = 0; steps < 64 && db.GetLastEventInfo(&event, index, false) == 0; ++steps)
    {
        if (event.EventIndex >= index) break;
        index = event.EventIndex;
        db.GetStrokeFromEventIndex(index);
        db.GetEventClassFromEventIndex(index);
    }
    index = -1;
    for (int steps = 0; steps < 64 && db.GetNextEventInfo(&event, index, true) == 0; ++steps)
    {
        if (event.EventIndex <= index) break;
        index = event.EventIndex;
    }
    std::vector<myeventinfo> backgrounds;
    db.GetAllSetBackgroundEvents(backgrounds);
    for (const lk_layer_info& layer : layers)
    {
        std::string text;
        db.TEXT_GetText(text, layer.layerID, maxStroke);
        DRAWING_TEXT_FORMAT format;
        db.TEXT_GetFormat(&format, layer.layerID, maxStroke);
    }
    db.CloseDB();
    return 0;
}
