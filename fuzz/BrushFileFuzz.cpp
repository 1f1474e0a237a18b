// Brush files: read as a file and line by line as package entries are, then
// a short stroke with whatever brush came out, on real tiles.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Brush.h"
#include "BrushLoader.h"
#include "FuzzSupport.h"
#include "TileMemory.h"
#include "TiledSurface.h"

namespace {

// The canvas's cell memory, kept small: a brush that wanders far gets no
// tiles there, as a full cache would give none.
std::map<std::pair<int, int>, std::vector<unsigned char>> g_tiles;

}  // namespace

unsigned char* STVD_GetTileMemory(void*, int tx, int ty, int)
{
    auto found = g_tiles.find({tx, ty});
    if (found == g_tiles.end())
    {
        if (g_tiles.size() >= 256) return nullptr;
        found = g_tiles.emplace(std::make_pair(tx, ty), std::vector<unsigned char>(TiledSurface::TILE_BYTES, 0)).first;
    }
    return found->second.data();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = velmora::fuzz::WriteInput("fuzz.bru", data, size);
    Brush fromFile(1);
    const int loaded = LoadBrushSetting(path.c_str(), &fromFile, nullptr);

    // The package loader's way through the same text.
    Brush fromText(2);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();
    const char* end = p + text.size();
    std::string line;
    int r;
    while ((r = GetNextLineData(p, end, line, BRUSH_LINE_MAX + 1)) != 0)
    {
        if (r > 0 && line.size() > 1) ApplyBrushSettingLine(line.c_str(), &fromText, nullptr);
    }

    if (loaded == BRUSH_LOAD_OK)
    {
        g_tiles.clear();
        TiledSurface surface;
        int context = 0;
        surface.setContext(&context);
        surface.begin_atomic();
        const float points[][4] = {{64, 64, 1.0f, 5.1f}, {90, 70, 0.8f, 0.02f}, {160, 140, 0.5f, 0.02f},
                                   {150, 60, 1.0f, 0.3f}, {40, 200, 0.0f, 0.02f}};
        for (const auto& pt : points) fromFile.stroketo(&surface, pt[0], pt[1], pt[2], pt[3]);
        fromFile.endstroke(&surface);
        surface.end_atomic();
        if (fromFile.lastPointPixels() > Brush::kMaxPixelsPerPoint)
            velmora::fuzz::Fail("a brush point went over its pixel budget");
    }
    return 0;
}
