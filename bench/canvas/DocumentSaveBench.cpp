// Save As of an open document: a copy of 4096 painted cells (64 MiB of
// pixels, each cell a stroke of its own) written beside the working file
// and renamed over an older one, with the whole history (argument 0) or with
// its second half undone, which the copy leaves out (argument 1).

#include <chrono>
#include <vector>

#include "CanvasBenchSupport.h"

namespace {

using canvasbench::ScratchPath;

constexpr int kCells = 4096;

void BM_SaveDocumentCopy(benchmark::State& state) {
    const std::string path = ScratchPath("save-source");
    CDatabase db(path.c_str(), 8000);
    lk_layer_info row;
    row.layerID = 1;
    row.dOrder = 1;
    db.UpdateOrCreateLayer(&row);
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int i = 0; i < kCells; ++i) {
        for (int b = 0; b < CELL_BYTES; ++b) cell[b] = static_cast<unsigned char>(i * 7 + b % 251);
        db.SaveCellInfo(cell.data(), i % 64, i / 64, i + 1, 1);
        myeventinfo end;
        end.EventIndex = i + 1;
        end.EventClass = END_ONE_STROKE;
        end.StrokeID = i + 1;
        end.Para1 = 1;
        db.SaveEventInfo(&end);
    }
    if (db.WaitFinfishSaving() != 0) {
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
