/*
 * Keeps canvas tiles in a map for tests and counts the requests for them, with STVD_GetTileMemory
 * as the C entry point that forwards to the provider.
 */
#include "TestTiles.h"

#include "TileMemory.h"

namespace velmora::test {

unsigned char* TileProvider::tile(int tx, int ty, bool readOnly) {
    if (readOnly) {
        ++readRequests;
    } else {
        // Counted before the refusal, so refused writes show up too.
        ++writeRequests;
        if (refuseWrites) return nullptr;
    }
    std::vector<unsigned char>& cell = m_tiles[{tx, ty}];
    if (cell.empty()) cell.assign(kTile * kTile * 4, 0);
    return cell.data();
}

std::array<int, 4> TileProvider::pixel(int x, int y) const {
    // Rounds down, also below zero: x = -1 gives -64 / 64 = -1 and x = -65 gives -128 / 64 = -2.
    const int tx = (x >= 0 ? x : x - (kTile - 1)) / kTile;
    const int ty = (y >= 0 ? y : y - (kTile - 1)) / kTile;
    auto it = m_tiles.find({tx, ty});
    if (it == m_tiles.end()) return {0, 0, 0, 0};
    const unsigned char* p = it->second.data() + ((y - ty * kTile) * kTile + (x - tx * kTile)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void TileProvider::fill(int tx, int ty, std::array<unsigned char, 4> rgba) {
    unsigned char* p = tile(tx, ty, true);
    // Takes back the count tile() just added, so filling leaves the counters as they were.
    --readRequests;
    for (int i = 0; i < kTile * kTile; ++i) {
        for (int c = 0; c < 4; ++c) p[i * 4 + c] = rgba[c];
    }
}

}  // namespace velmora::test

unsigned char* STVD_GetTileMemory(void* context, int tileX, int tileY, int readOnly) {
    return static_cast<velmora::test::TileProvider*>(context)->tile(tileX, tileY, readOnly != 0);
}
