// The document store read from several threads at once, as the layers'
// refresh threads read it while the main thread changes the document: every
// read of the main thread sees every row committed before it, and the main
// thread's writes go through at once, whatever the other threads read.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CDatabase.h"
#include "StoreTestSupport.h"

using storetest::Cell;
using storetest::NewDocPath;

namespace {

// Cells of layer 1 that the other threads read again and again, as refresh
// threads read a layer in view.
const int kReadCells = 48;
const int kRounds = 300;

lk_layer_info LayerRow(int id, int alpha) {
    lk_layer_info row;
    row.layerID = id;
    row.layerType = PAINT_LAYER;
    row.dOrder = id;
    row.bVisible = 1;
    row.nAlpha = alpha;
    row.bActive = 0;
    return row;
}

}  // namespace

TEST(DatabaseReadersTest, TheMainThreadSeesEveryCommittedRowAndWritesWhileOtherThreadsRead) {
    const std::string path = NewDocPath("readers");
    CDatabase db(path.c_str(), 2000);
    ASSERT_TRUE(db.IsOpen());
    for (int i = 0; i < kReadCells; ++i)
        ASSERT_EQ(0, db.SaveCellInfo(Cell(1, i % 8, i / 8).data(), i % 8, i / 8, 1, 1));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    const lk_layer_info first = LayerRow(1, 255);
    ASSERT_EQ(0, db.UpdateOrCreateLayer(&first));

    std::atomic<bool> stop{false};
    std::atomic<int> readerFaults{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&, t] {
            std::vector<unsigned char> cell(CELL_BYTES);
            for (int i = t; !stop; i = (i + 1) % kReadCells) {
                int found = -1;
                if (db.GetCellInfo(cell.data(), i % 8, i / 8, 1000000, 1, &found) != 0 || found != 1 ||
                    cell != Cell(1, i % 8, i / 8))
                    ++readerFaults;
                if (db.GetCellInfoDirect(cell.data(), i % 8, i / 8, 1) != 0) ++readerFaults;
                ++reads;
            }
        });
    }
    // Both threads are reading before the main thread starts.
    while (reads < 2) std::this_thread::yield();

    // Each round commits one row of layer 2 and reads it back at once, then
    // writes a layer row: a reader's snapshot must never show through.
    int stale = 0, refusedWrites = 0;
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int stroke = 2; stroke < kRounds + 2; ++stroke) {
        const int x = stroke % 5, y = 20 + stroke % 3;
        ASSERT_EQ(0, db.SaveCellInfo(Cell(stroke, x, y, 2).data(), x, y, stroke, 2));
        ASSERT_EQ(0, db.WaitFinfishSaving());
        int found = -1;
        if (db.GetMaxStroke(2) != stroke) ++stale;
        if (db.GetCellInfo(cell.data(), x, y, stroke, 2, &found) != 0 || found != stroke ||
            cell != Cell(stroke, x, y, 2))
            ++stale;
        const lk_layer_info row = LayerRow(2, stroke % 200);
        if (db.UpdateOrCreateLayer(&row) != 0) ++refusedWrites;
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(0, stale) << "of " << kRounds << " rounds";
    EXPECT_EQ(0, refusedWrites) << "of " << kRounds << " rounds";
    EXPECT_EQ(0, readerFaults.load());
    // One connection per thread that reads at once, not one per read.
    EXPECT_LE(db.GetReadConnectionCount(), readers.size());
    std::vector<lk_layer_info> layers;
    ASSERT_EQ(0, db.GetLayerInfo(2, layers));
    EXPECT_EQ((kRounds + 1) % 200, layers[0].nAlpha);

    // Closing the document closes the threads' connections with its own.
    EXPECT_EQ(0, db.CloseDB());
    EXPECT_EQ(0u, db.GetReadConnectionCount());
}
