#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <random>
#include <thread>

#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "StoreTestSupport.h"
#include "TileMemory.h"

using storetest::Cell;
using storetest::NewDocPath;

namespace {

void Save(CDatabase& db, int stroke, int x, int y, int layer = 1) {
    ASSERT_EQ(0, db.SaveCellInfo(Cell(stroke, x, y, layer).data(), x, y, stroke, layer));
}

std::vector<unsigned char> Read(CCellBufferCache& cache, int x, int y) {
    unsigned char* tile = STVD_GetTileMemory(&cache, x, y, 1);
    return std::vector<unsigned char>(tile, tile + CELL_BYTES);
}

const std::vector<unsigned char> kEmpty(CELL_BYTES, 0);

class CellBufferCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = NewDocPath("cache");
        m_db.reset(new CDatabase(m_path.c_str(), 8000));
        ASSERT_TRUE(m_db->IsOpen());
    }
    std::string m_path;
    std::unique_ptr<CDatabase> m_db;
};

}  // namespace

TEST_F(CellBufferCacheTest, UntouchedCellIsZeroAndPaintingGivesItContent) {
    CCellBufferCache cache(m_db.get(), 1, 0, 256, 0, 0);
    EXPECT_EQ(kEmpty, Read(cache, 5, -3));
    EXPECT_EQ(-1, cache.GetCellMaxStroke(5, -3));

    cache.SetCacheForPainting(4);
    unsigned char* tile = STVD_GetTileMemory(&cache, 5, -3, 0);
    EXPECT_EQ(tile, STVD_GetTileMemory(&cache, 5, -3, 1));  // one buffer per cell
    EXPECT_EQ(4, cache.GetCellMaxStroke(5, -3));
    tile[0] = 200;
    std::vector<unsigned char> copy(CELL_BYTES);
    // A buffer being painted is not copied: its stored row is read (it has
    // none yet); once the stroke ends the buffer is copied.
    EXPECT_EQ(-1, cache.GetCellBuffer(5, -3, 4, copy.data()));
    {
        CCellBufferCache::WriteScope writing(&cache);
        EXPECT_EQ(-2, cache.GetCellBuffer(5, -3, 4, copy.data()));
    }
    cache.EndPainting();
    ASSERT_EQ(0, cache.GetCellBuffer(5, -3, 4, copy.data()));
    EXPECT_EQ(200, copy[0]);
    unsigned pixel = 0;
    ASSERT_EQ(0, cache.GetPixelValue(5 * 64, -3 * 64, 4, pixel));
    EXPECT_EQ(200u, pixel);
}

TEST_F(CellBufferCacheTest, StrokePaintsOverTheCellsLatestRow) {
    Save(*m_db, 1, 2, 2);
    CCellBufferCache cache(m_db.get(), 1, 1, 256, 0, 0);
    cache.SetCacheForPainting(2);
    unsigned char* tile = STVD_GetTileMemory(&cache, 2, 2, 0);
    EXPECT_EQ(Cell(1, 2, 2), std::vector<unsigned char>(tile, tile + CELL_BYTES));

    // While painting, the refresh reads without keeping buffers.
    Save(*m_db, 1, 7, 7);
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    EXPECT_EQ(-1, cache.RemoveCache(true, 1));  // the stroke's buffers stay while it paints
    EXPECT_EQ(tile, STVD_GetTileMemory(&cache, 2, 2, 1));
    cache.EndPainting();
    ASSERT_EQ(0, cache.RemoveCache(true, 1));
    cache.SetCacheForPainting(2);
    std::vector<unsigned char> copy(CELL_BYTES);
    ASSERT_EQ(0, cache.GetCellBuffer(7, 7, 1, copy.data()));
    EXPECT_EQ(Cell(1, 7, 7), copy);
    EXPECT_EQ(0u, cache.GetBufferCount());
    EXPECT_EQ(-1, cache.GetCellBuffer(9, 9, 1, copy.data()));
}

TEST_F(CellBufferCacheTest, MovingBackDropsChangedCellsAndShowsOlderRows) {
    Save(*m_db, 1, 3, 4);
    Save(*m_db, 2, 3, 4);
    Save(*m_db, 2, 5, 5);
    Save(*m_db, 1, 9, 9);
    CCellBufferCache cache(m_db.get(), 1, 2, 256, 0, 0);
    EXPECT_EQ(Cell(2, 3, 4), Read(cache, 3, 4));
    EXPECT_EQ(Cell(2, 5, 5), Read(cache, 5, 5));
    EXPECT_EQ(Cell(1, 9, 9), Read(cache, 9, 9));
    EXPECT_EQ(kEmpty, Read(cache, 0, 0));
    EXPECT_EQ(4u, cache.GetBufferCount());

    ASSERT_EQ(0, cache.SetCache(1));
    // (9, 9) is unchanged and (0, 0) empty at both positions: they keep their buffers.
    EXPECT_EQ(2u, cache.GetBufferCount());
    EXPECT_EQ(Cell(1, 3, 4), Read(cache, 3, 4));
    EXPECT_EQ(kEmpty, Read(cache, 5, 5));
    ASSERT_EQ(0, cache.SetCache(0));
    EXPECT_EQ(kEmpty, Read(cache, 3, 4));
    ASSERT_EQ(0, cache.SetCache(2));
    EXPECT_EQ(Cell(2, 5, 5), Read(cache, 5, 5));
}

// A cell shown empty that gains content at a later position shows it after
// the move; cells painted at the position are dropped when moving back.
TEST_F(CellBufferCacheTest, RedoShowsContentOfACellReadWhileEmpty) {
    Save(*m_db, 2, 1, 1);
    CCellBufferCache cache(m_db.get(), 1, 1, 256, 0, 0);
    EXPECT_EQ(kEmpty, Read(cache, 1, 1));
    ASSERT_EQ(0, cache.SetCache(2));
    EXPECT_EQ(Cell(2, 1, 1), Read(cache, 1, 1));

    cache.SetCacheForPainting(3);
    unsigned char* tile = STVD_GetTileMemory(&cache, 6, 6, 0);
    memset(tile, 9, CELL_BYTES);
    Save(*m_db, 3, 6, 6);  // what the layer queues for the stroke
    EXPECT_EQ(-1, cache.SetCache(2));  // not while the stroke may still write
    cache.EndPainting();
    ASSERT_EQ(0, cache.SetCache(2));
    EXPECT_EQ(kEmpty, Read(cache, 6, 6));
    EXPECT_EQ(-1, cache.GetCellMaxStroke(6, 6));
    ASSERT_EQ(0, cache.SetCache(3));
    EXPECT_EQ(Cell(3, 6, 6), Read(cache, 6, 6));
}

// Short moves derive the cell map from the strokes in between, long ones read
// it whole; both must agree with the file, in either direction.
TEST_F(CellBufferCacheTest, EveryMoveAgreesWithTheFile) {
    std::mt19937 random(99);
    for (int stroke = 1; stroke <= 40; ++stroke) {
        const int layer = stroke % 4 == 0 ? 2 : 1;
        for (int n = 0; n < 3; ++n) Save(*m_db, stroke, random() % 6, random() % 6, layer);
    }
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    CCellBufferCache cache(m_db.get(), 1, 20, 256, 0, 0);
    const int targets[] = {16, 20, 15, 20, 28, 20, 29, 33, 31, 40, 0, 4, 3, 11, 7, 8, 12, 20};
    for (int to : targets) {
        for (int x = 0; x < 6; x += 2) Read(cache, x, x);
        ASSERT_EQ(0, cache.SetCache(to));
        CELL_STROKE_MAP expected, actual;
        ASSERT_EQ(0, m_db->GetMaxStrokesInfo(to, expected, 1));
        cache.GetMaxStrokesInfo(actual);
        ASSERT_EQ(expected.size(), actual.size()) << "at " << to;
        for (const auto& cell : expected) {
            EXPECT_EQ(cell.second, actual[cell.first]) << "at " << to;
            EXPECT_EQ(Cell(cell.second, cell.first.posX, cell.first.posY), Read(cache, cell.first.posX, cell.first.posY))
                << "at " << to;
        }
    }
}

// The refresh thread reads while the main thread moves the cache, re-centres
// it and touches cells, and the writer stores new strokes.
TEST_F(CellBufferCacheTest, RefreshReadsWhileTheMainThreadMovesTheCache) {
    for (int stroke = 1; stroke <= 12; ++stroke)
        for (int x = 0; x < 4; ++x) Save(*m_db, stroke, x, stroke % 3);
    CCellBufferCache cache(m_db.get(), 1, 12, 256, 0, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread refresh([&] {
        std::vector<unsigned char> cell(CELL_BYTES);
        while (!stop) {
            CELL_STROKE_MAP cells;
            cache.GetMaxStrokesInfo(cells);
            for (const auto& c : cells) {
                if (cache.GetCellBuffer(c.first.posX, c.first.posY, c.second, cell.data()) != 0) continue;
                // Whatever position the read met, the pixels are one whole row of this cell.
                bool whole = false;
                for (int s = 1; s <= 40 && !whole; ++s) whole = cell == Cell(s, c.first.posX, c.first.posY);
                if (!whole) ++bad;
            }
        }
    });
    std::mt19937 random(5);
    for (int i = 0; i < 150; ++i) {
        cache.SetCache(1 + random() % 12);
        cache.SetCacheCenter(random() % 5, random() % 5);
        STVD_GetTileMemory(&cache, random() % 4, random() % 3, 1);
        if (i % 10 == 0) Save(*m_db, 13 + i / 10, random() % 4, random() % 3);
        if (i % 50 == 0) cache.RemoveCache(true, 12);
    }
    stop = true;
    refresh.join();
    EXPECT_EQ(0, bad.load());
}

// A cell whose stored row cannot be read is not handed out as empty content:
// the read is reported, and the stand-in buffer is neither kept nor marked.
TEST_F(CellBufferCacheTest, UnreadableCellIsReportedNotTakenForEmpty) {
    {
        storetest::RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("INSERT INTO StrokesDataInfo VALUES(1, 2, 2, 1, x'0102')"));
    }
    CCellBufferCache cache(m_db.get(), 1, 1, 256, 0, 0);
    cache.SetCacheForPainting(2);
    EXPECT_FALSE(cache.TakeReadFailure());
    unsigned char* tile = STVD_GetTileMemory(&cache, 2, 2, 0);
    ASSERT_NE(nullptr, tile);
    EXPECT_TRUE(cache.TakeReadFailure());
    EXPECT_FALSE(cache.TakeReadFailure());
    EXPECT_EQ(1, cache.GetCellMaxStroke(2, 2));  // still the damaged row's cell, not painted
    EXPECT_EQ(0u, cache.GetBufferCount());
    cache.EndPainting();

    // A painted cell reverted to its state before the stroke.
    cache.SetCacheForPainting(2);
    STVD_GetTileMemory(&cache, 4, 4, 0)[0] = 1;
    EXPECT_EQ(2, cache.GetCellMaxStroke(4, 4));
    cache.RevertPaintedCell(4, 4, false);
    EXPECT_EQ(-1, cache.GetCellMaxStroke(4, 4));
    EXPECT_EQ(kEmpty, Read(cache, 4, 4));
}

// Pixel and cell addresses hold over the whole int range, and a cell's
// buffer is never replaced (and freed) under its holders.
TEST_F(CellBufferCacheTest, EdgeAddressesAndBufferReplacement) {
    CCellBufferCache cache(m_db.get(), 1, 1, 256, 0, 0);
    const int minCol = INT_MIN / 64;
    cache.SetCacheForPainting(1);
    unsigned char* tile = STVD_GetTileMemory(&cache, minCol, 0, 0);
    memcpy(tile, "\x11\x22\x33\x44", 4);
    unsigned pixel = 0;
    ASSERT_EQ(0, cache.GetPixelValue(INT_MIN, 0, 1, pixel));
    EXPECT_EQ(0x44332211u, pixel);

    std::unique_ptr<unsigned char[]> other(new unsigned char[CELL_BYTES]());
    EXPECT_EQ(-1, cache.AddCellBufferToCache(minCol, 0, other.get()));
    EXPECT_EQ(tile, STVD_GetTileMemory(&cache, minCol, 0, 1));
    ASSERT_EQ(0, cache.AddCellBufferToCache(9, 9, other.release()));
}

// The refresh thread copies cells while the main thread paints them: a copy
// never sees a cell half written (the painter writes without the mutex).
TEST_F(CellBufferCacheTest, RefreshCopiesNeverOverlapAStrokesWrites) {
    const std::vector<unsigned char> first(CELL_BYTES, 1);
    ASSERT_EQ(0, m_db->SaveCellInfo(first.data(), 0, 0, 1, 1));
    CCellBufferCache cache(m_db.get(), 1, 1, 256, 0, 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> cancel{false};
    std::atomic<int> copies{0};
    std::atomic<int> torn{0};
    std::thread refresh([&] {
        std::vector<unsigned char> cell(CELL_BYTES);
        while (!stop) {
            if (cache.GetCellBuffer(0, 0, 1, cell.data(), &cancel) != 0) continue;
            ++copies;
            if (std::count(cell.begin(), cell.end(), cell[0]) != CELL_BYTES) ++torn;
        }
    });
    for (int stroke = 2; stroke < 300 || copies < 100; ++stroke) {
        cache.SetCacheForPainting(stroke);
        unsigned char* tile = STVD_GetTileMemory(&cache, 0, 0, 0);
        for (int pass = 0; pass < 4; ++pass) {
            memset(tile, (stroke + pass) % 200 + 2, CELL_BYTES);
            ASSERT_EQ(0, m_db->SaveCellInfo(tile, 0, 0, stroke, 1));  // what a stroke queues after each point
        }
        cache.EndPainting();
    }
    stop = true;
    refresh.join();
    EXPECT_EQ(0, torn.load());
}
