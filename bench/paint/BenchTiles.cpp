// Tile memory for the benchmarks: a 2048 x 2048 canvas of cells made up
// front, so the timings are the engine's and not the allocator's.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "TileMemory.h"

namespace {

const int kTiles = 32;
const int kTileBytes = 64 * 64 * 4;

struct BenchTiles {
    BenchTiles() : cells(static_cast<size_t>(kTiles) * kTiles * kTileBytes, 0) {}
    unsigned char* get(int tx, int ty) {
        if (tx >= 0 && ty >= 0 && tx < kTiles && ty < kTiles) {
            return cells.data() + (static_cast<size_t>(ty) * kTiles + tx) * kTileBytes;
        }
        std::vector<unsigned char>& cell = outside[{tx, ty}];
        if (cell.empty()) cell.assign(kTileBytes, 0);
        return cell.data();
    }
    std::vector<unsigned char> cells;
    std::map<std::pair<int, int>, std::vector<unsigned char>> outside;
};

}  // namespace

void* BenchTileContext() {
    static BenchTiles tiles;
    return &tiles;
}

unsigned char* STVD_GetTileMemory(void* context, int tileX, int tileY, int) {
    return static_cast<BenchTiles*>(context)->get(tileX, tileY);
}
