// The check of a document's structure made when a document from elsewhere
// is opened, on the main thread: a document of 4096 painted cells (64 MiB
// of pixels) opened with a cold file cache, as after a restart, then
// checked. The check's cost must not follow the pixels; the time is the
// check's, the counter "openMs" the opening's before it.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "CanvasBenchSupport.h"
#include "STVD.h"

namespace {

using canvasbench::GLScope;
using canvasbench::kSide;

void DropFromCache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

void BM_CheckDocumentStructureCold(benchmark::State& state) {
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string path = canvasbench::CellsDocument("check", static_cast<int>(state.range(0)));
    double openSeconds = 0;
    int faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(path);
        const auto start = std::chrono::steady_clock::now();
        STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!handle) {
            state.SkipWithError("the document does not open");
            break;
        }
        state.ResumeTiming();
        STVD_DAMAGE damage;
        faults += STVD_CheckDocument(handle, &damage) != 0;
        state.PauseTiming();
        STVD_CloseDatabase(handle);
        state.ResumeTiming();
    }
    state.counters["openMs"] = 1000 * openSeconds / static_cast<double>(state.iterations());
    if (faults) state.SkipWithError("the sound document has faults");
}
BENCHMARK(BM_CheckDocumentStructureCold)->ArgName("cells")->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
