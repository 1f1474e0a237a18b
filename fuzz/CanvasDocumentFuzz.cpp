// Damaged canvas documents opened through the canvas's function interface,
// then refreshed, undone, redone, painted, exported and closed. The input
// is the whole file. Nothing may crash, hang or compute past what an int
// holds, and the damage must be readable.

#include <cstdint>
#include <string>

#include "DocumentFuzzSupport.h"
#include "FuzzSupport.h"
#include "STVD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    PrepareCanvas();
    const std::string path = PrivateFolder() + "/fuzz.lkdb";
    RemoveDocument(path);
    WriteInput("fuzz.lkdb", data, size);
    const int side = kDocumentSide;
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, side, side, side, side);
    if (handle)
    {
        ExerciseDocument(handle);
        STVD_CloseDatabase(handle);
    }
    RemoveDocument(path);
    return 0;
}
