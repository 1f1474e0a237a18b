#pragma once
// What a document shows, read as a user would: its first export tile, and
// the document played back into a new one to its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "STVD.h"
#include "StoreTestSupport.h"

namespace canvastest {

// One export tile from the top-left of the export area: its size and pixels, rows top first.
struct ExportTile {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

inline ExportTile ExportFirstTile(STVD_CONTEXT handle, int side = 512) {
    ExportTile tile;
    tile.pixels.assign(static_cast<size_t>(side) * side * 4, 0);
    EXPECT_EQ(0, STVD_ExportToImageBuf(handle, tile.pixels.data(), 0, 0, &tile.width, &tile.height, side, side));
    tile.pixels.resize(static_cast<size_t>(tile.width) * tile.height * 4);
    return tile;
}

// The document at recorded played back into a new one (at fresh, when
// given), seeking to the end or event by event, on a canvas of side x side,
// refreshed; the playback handle, null when it cannot be opened.
inline STVD_CONTEXT PlayedBackToTheEnd(const std::string& recorded, bool seek, std::string* freshPath = nullptr,
                                       int side = 256) {
    const std::string fresh = storetest::NewDocPath("played");
    if (freshPath) *freshPath = fresh;
    STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2(fresh.c_str(), recorded.c_str(), nullptr, 0, 0, side, side);
    EXPECT_NE(nullptr, player);
    if (!player) return nullptr;
    if (seek)
        STVD_PB_PlayBackSeekTo(player, STVD_PB_GetMaxEventIndex(player));
    else
        while (STVD_PB_PlayBackNextEvent(player, true) != -1) {
        }
    EXPECT_EQ(0, STVD_WaitRefreshed2(player));
    return player;
}

}  // namespace canvastest
