// Playback of a damaged recorded document: a real document with single rows
// edited through SQLite, replayed event by event and quickly, sought back,
// handed over to editing and closed. Nothing may crash, hang or compute past
// what an int holds, and the recorded file is never written.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "DocumentFuzzSupport.h"
#include "FuzzSupport.h"
#include "STVD.h"

namespace {

long long ChangeTime(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec + info.st_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    PrepareCanvas();
    const std::string recorded = PrivateFolder() + "/recorded.lkdb";
    const std::string fresh = PrivateFolder() + "/fresh.lkdb";
    CopySeedDocument(recorded);
    EditRows(recorded, data, size);
    RemoveDocument(fresh);
    const long long before = ChangeTime(recorded);
    const int side = kDocumentSide;
    STVD_CONTEXT handle = STVD_PB_OpenDatabaseAndTable2(fresh.c_str(), recorded.c_str(), nullptr, 0, 0, side, side);
    if (!handle) Fail("a recorded document with edited rows cannot be played");
    STVD_DAMAGE damage;
    if (STVD_GetDamage(handle, &damage) < 0) Fail("a playback gives no damage");
    const int last = STVD_PB_GetMaxEventIndex(handle);
    int steps = 0;
    // Mostly the quick replay: painting point by point waits for every
    // refresh.
    for (int reached = 0; reached >= 0 && steps < 400; ++steps)
    {
        reached = STVD_PB_PlayBackNextEvent(handle, steps % 8 == 1);
        if (reached > last) Fail("the playback went past the last event");
    }
    STVD_PB_PlayBackSeekTo(handle, last / 2);
    STVD_PB_PlayBackSeekTo(handle, last);
    int x = 0, y = 0, w = 0, h = 0;
    char brushName[BRUSH_NAME_SIZE] = {0};
    float brushValues[5] = {0};
    STVD_PB_EnterEdit(handle, fresh.c_str(), &x, &y, &w, &h, brushName, brushValues);
    STVD_PB_Close_Database(handle);
    if (ChangeTime(recorded) != before) Fail("the playback wrote the recorded document");
    RemoveDocument(recorded);
    RemoveDocument(fresh);
    return 0;
}
