// What opening and closing a document costs the process for good: cycles of
// open, undo, redo, a stroke, a refresh, an export and close of one
// 256 x 256 document (layers of every kind, strokes, a filter, text). After
// the first cycles (caches, the driver's first compiles) the resident size
// must not grow. Run outside the frame loop, as a harness or a batch would:
// no drain of the autorelease pool comes in between.

#include <malloc.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasBenchSupport.h"
#include "ResidentMemory.h"
#include "STVD.h"
#include "SampleDocument.h"

namespace {

using canvasbench::GLScope;
using canvasbench::InitBrushes;
using canvasbench::ScratchPath;

const int kDocSide = 256;

std::string MakeDocument() {
    const std::string path = ScratchPath("cycle");
    return velmora::test::WriteSampleDocument(path, kDocSide) ? path : std::string();
}

// The cycle, on a copy of the document so that it does not grow.
bool Cycle(const std::string& source, const std::string& path) {
    std::error_code ec;
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kDocSide, kDocSide, kDocSide, kDocSide);
    if (!handle) return false;
    velmora::test::RunSampleSession(handle, 1, 1, kDocSide);
    STVD_CloseDatabase(handle);
    return true;
}

// In use on the C++ heap, every thread's arena.
long HeapKB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// Resident size and heap in use over the cycles after the first ones, per
// cycle. A leak shows in both; the heap alone tells a leak on it from the
// allocator keeping freed pages. A growth past the targets ends the run
// with an error.
void BM_DocumentOpenCloseCycle(benchmark::State& state) {
    if (!InitBrushes(state)) return;
    GLScope gl(kDocSide, kDocSide);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string source = MakeDocument();
    const std::string path = ScratchPath("cycle-copy");
    const int warmUp = 40;
    const int measured = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < warmUp; ++i) Cycle(source, path);
        const double rss = bench_support::residentMiB();
        const long heap = HeapKB();
        for (int i = 0; i < measured; ++i) {
            if (!Cycle(source, path)) {
                state.SkipWithError("the document does not open");
                return;
            }
        }
        const double rssPerCycle = (bench_support::residentMiB() - rss) * 1024 / measured;
        const double heapPerCycle = static_cast<double>(HeapKB() - heap) / measured;
        state.counters["rssKBPerCycle"] = rssPerCycle;
        state.counters["heapKBPerCycle"] = heapPerCycle;
        // A 256 x 256 picture is 256 KB: a texture or buffer kept per cycle
        // is far above these; the heap's own ups and downs stay below.
        if (rssPerCycle > 64 || heapPerCycle > 64) state.SkipWithError("open/close cycles grow the process");
    }
}
BENCHMARK(BM_DocumentOpenCloseCycle)->Arg(160)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
