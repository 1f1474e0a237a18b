#pragma once
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace velmora::test {

// Stands in for the canvas document's cell cache: 16 KiB cells made on first
// use, zero-filled. STVD_GetTileMemory (TestTiles.cpp) treats its context as
// a TileProvider*.
class TileProvider {
public:
    static const int kTile = 64;

    unsigned char* tile(int tx, int ty, bool readOnly);
    // Pixel (x, y) of the surface, RGBA; zeros where no tile was made.
    std::array<int, 4> pixel(int x, int y) const;
    bool hasTile(int tx, int ty) const { return m_tiles.count({tx, ty}) != 0; }
    // Fills every pixel of a tile with one RGBA value.
    void fill(int tx, int ty, std::array<unsigned char, 4> rgba);

    // When set, write requests get no memory.
    bool refuseWrites = false;
    int writeRequests = 0;
    int readRequests = 0;

private:
    std::map<std::pair<int, int>, std::vector<unsigned char>> m_tiles;
};

}  // namespace velmora::test
