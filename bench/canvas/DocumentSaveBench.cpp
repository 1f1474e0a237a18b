// Save As of an open document: a copy of 4096 painted cells (64 MiB of
// pixels, each cell a stroke of its own) written beside the working file
// and renamed over an older one, with the whole history (argument 0) or with
// its second half undone, which the copy leaves out (argument 1).

#include "CanvasBenchSupport.h"

namespace {

using canvasbench::ScratchPath;

constexpr int kCells = 4096;

void BM_SaveDocumentCopy(benchmark::State& state) {
    CDatabase db(canvasbench::CellsDocument("save-source", kCells, true).c_str(), 8000);
    if (!db.IsOpen() || db.GetMaxEventIndex() != kCells) {
        state.SkipWithError("the document could not be written");
        return;
    }
    const int lastEvent = state.range(0) ? kCells / 2 : -1;
    const std::string target = ScratchPath("saved");
    for (auto _ : state) {
        if (db.SaveCopyTo(target.c_str(), lastEvent) != 0) {
            state.SkipWithError(db.GetSaveError().c_str());
            break;
        }
    }
}
BENCHMARK(BM_SaveDocumentCopy)->ArgName("undone")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
