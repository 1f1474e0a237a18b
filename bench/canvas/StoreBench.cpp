// Speed of the document store: the writer's throughput, the drain of one
// view's worth of cells, and cell lookups in a long history.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CDatabase.h"
#include "CanvasBenchSupport.h"

namespace {

// Documents go to the benchmarks' private folder, removed when the program
// ends.
using canvasbench::ScratchPath;

std::vector<unsigned char> Pixels(int seed) {
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int i = 0; i < CELL_BYTES; ++i) cell[i] = static_cast<unsigned char>(seed * 31 + i * 7);
    return cell;
}

// Cells per second through the writer: rows per transaction given by the
// argument (1: each row its own transaction).
void BM_WriterThroughput(benchmark::State& state) {
    const std::string path = ScratchPath("throughput");
    CDatabase db(path.c_str(), 8000);
    if (!db.IsOpen()) {
        state.SkipWithError("cannot open the document");
        return;
    }
    db.GetWriter().SetMaxBatch(static_cast<int>(state.range(0)));
    const std::vector<unsigned char> cell = Pixels(1);
    const int cellsPerRound = 256;
    int stroke = 0;
    for (auto _ : state) {
        ++stroke;
        for (int i = 0; i < cellsPerRound; ++i) db.SaveCellInfo(cell.data(), i % 32, i / 32, stroke, 1);
        db.WaitFinfishSaving();
    }
    state.SetItemsProcessed(state.iterations() * cellsPerRound);
    db.CloseDB();
    unlink(path.c_str());
}
BENCHMARK(BM_WriterThroughput)->ArgName("rowsPerTransaction")->Arg(1)->Arg(128)->UseRealTime()->Unit(benchmark::kMillisecond);

// Time from queueing the 529 cells of a 23 x 23 view until all are in the file.
void BM_Drain529Cells(benchmark::State& state) {
    const std::string path = ScratchPath("drain");
    CDatabase db(path.c_str(), 8000);
    if (!db.IsOpen()) {
        state.SkipWithError("cannot open the document");
        return;
    }
    const std::vector<unsigned char> cell = Pixels(2);
    int stroke = 0;
    for (auto _ : state) {
        ++stroke;
        for (int i = 0; i < 529; ++i) db.SaveCellInfo(cell.data(), i % 23, i / 23, stroke, 1);
        db.WaitFinfishSaving();
    }
    db.CloseDB();
    unlink(path.c_str());
}
BENCHMARK(BM_Drain529Cells)->UseRealTime()->Unit(benchmark::kMillisecond);

// A history of 10,000 strokes over a 23 x 23 area; every tenth stroke goes to
// cell (0, 0), which so has over a thousand rows.
CDatabase& LongHistory() {
    static std::unique_ptr<CDatabase> db;
    if (!db) {
        static const std::string path = ScratchPath("history");
        db.reset(new CDatabase(path.c_str(), 8000));
        const std::vector<unsigned char> cell = Pixels(3);
        for (int s = 1; s <= 10000; ++s) {
            const int x = s % 10 == 0 ? 0 : s % 23;
            const int y = s % 10 == 0 ? 0 : (s / 23) % 23;
            db->SaveCellInfo(cell.data(), x, y, s, 1);
        }
        db->WaitFinfishSaving();
    }
    return *db;
}

void BM_CellLookup10kHistory(benchmark::State& state) {
    CDatabase& db = LongHistory();
    std::mt19937 random(42);
    std::vector<unsigned char> dst(CELL_BYTES);
    const bool hot = state.range(0) != 0;
    for (auto _ : state) {
        const int x = hot ? 0 : static_cast<int>(random() % 23);
        const int y = hot ? 0 : static_cast<int>(random() % 23);
        const int position = 1 + static_cast<int>(random() % 10000);
        int found = -1;
        benchmark::DoNotOptimize(db.GetCellInfo(dst.data(), x, y, position, 1, &found));
    }
}
BENCHMARK(BM_CellLookup10kHistory)->ArgName("hotCell")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cell map of the layer at a position: what a cache reads when it moves far.
void BM_CellMap10kHistory(benchmark::State& state) {
    CDatabase& db = LongHistory();
    std::mt19937 random(43);
    for (auto _ : state) {
        CELL_STROKE_MAP cells;
        db.GetMaxStrokesInfo(1 + static_cast<int>(random() % 10000), cells, 1);
        benchmark::DoNotOptimize(cells.size());
    }
}
BENCHMARK(BM_CellMap10kHistory)->Unit(benchmark::kMillisecond);

}  // namespace
