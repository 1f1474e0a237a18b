// The brush package: a zip archive whose entries are encrypted brush files.

#include <cstdint>
#include <string>

#include "Brush.h"
#include "BrushLoader.h"
#include "BrushPackage.h"
#include "BrushPackagePassword.h"
#include "FuzzSupport.h"

// Return values are not checked: a run counts as passed when every call comes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = velmora::fuzz::WriteInput("fuzz.dat", data, size);
    void* package = OpenBrushPackage(path.c_str());
    if (!package) return 0;
    // PEN_1.BRU differs from pen_1.bru only in case, so the lookup meets both spellings in one
    // package.
    for (const char* entry : {"pen_1.bru", "eraser_1.bru", "brush_1.bru", "PEN_1.BRU", "a.bru"})
    {
        std::string text;
        std::string error;
        ReadBrushPackageEntry(package, entry, VELMORA_BRUSH_PACKAGE_PASSWORD, text, &error);
        // The same entry again with a wrong password, right after the read with the package's own
        // one.
        ReadBrushPackageEntry(package, entry, "not the password", text, &error);
        Brush brush(3);
        LoadBrushSettingFromPackage(package, entry, &brush, &error);
    }
    CloseBrushPackage(package);
    return 0;
}
