// A real canvas document with single rows edited through SQLite (numbers at
// the edges of an int, texts, cut cells, NULLs, deleted rows), opened
// through the canvas's function interface, then refreshed, undone, redone,
// painted, exported and closed. Nothing may crash, hang or compute past what
// an int holds, and the damage must be readable.

#include <cstdint>
#include <string>

#include "DocumentFuzzSupport.h"
#include "FuzzSupport.h"
#include "STVD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    PrepareCanvas();
    const std::string path = PrivateFolder() + "/rows.lkdb";
    CopySeedDocument(path);
    EditRows(path, data, size);
    const int side = kDocumentSide;
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, side, side, side, side);
    if (!handle) Fail("a document with edited rows does not open");
    ExerciseDocument(handle);
    STVD_CloseDatabase(handle);
    RemoveDocument(path);
    return 0;
}
