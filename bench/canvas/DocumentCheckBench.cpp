// The checks of a document of 4096 painted cells (64 MiB of pixels) opened
// with a cold file cache, as after a restart. The check of its structure
// made when a document from elsewhere is opened runs on the main thread: its
// cost must not follow the pixels; the time is the check's, the counter
// "openMs" the opening's before it. The full check of the file runs after
// every opening on a thread of its own: opening does not wait for it, and
// closing interrupts it.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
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

// Opens the document of state.range(0) cells with a cold file cache at
// each iteration and times what measured does with it before it closes;
// the counter "openMs" is the opening's. measured returns false for what a
// sound document must not give, which fails the run with why.
void TimeAfterColdOpening(benchmark::State& state, const std::function<bool(STVD_CONTEXT)>& measured,
                          const char* why) {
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
        faults += !measured(handle);
        state.PauseTiming();
        STVD_CloseDatabase(handle);
        state.ResumeTiming();
    }
    state.counters["openMs"] = 1000 * openSeconds / static_cast<double>(state.iterations());
    if (faults) state.SkipWithError(why);
}

void BM_CheckDocumentStructureCold(benchmark::State& state) {
    TimeAfterColdOpening(
        state,
        [](STVD_CONTEXT handle) {
            STVD_DAMAGE damage;
            return STVD_CheckDocument(handle, &damage) == 0;
        },
        "the sound document has faults");
}
BENCHMARK(BM_CheckDocumentStructureCold)->ArgName("cells")->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Waits for the full check of the open document's file to end.
bool WaitForTheFullCheck(STVD_CONTEXT handle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (STVD_IsCheckingDocument(handle) == 1) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The time from the end of the opening to the full check's result.
void BM_FullCheckAfterOpeningCold(benchmark::State& state) {
    TimeAfterColdOpening(
        state,
        [](STVD_CONTEXT handle) {
            STVD_DAMAGE damage;
            return WaitForTheFullCheck(handle) && STVD_GetDamage(handle, &damage) == 0;
        },
        "the full check did not end, or found faults in the sound document");
}
BENCHMARK(BM_FullCheckAfterOpeningCold)->ArgName("cells")->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Closing at once after a cold opening, while the full check reads the
// file; the counter "closeAfterCheckMs" is the closing once it has ended.
void BM_CloseDuringTheFullCheck(benchmark::State& state) {
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string path = canvasbench::CellsDocument("check", static_cast<int>(state.range(0)));
    double afterSeconds = 0;
    int running = 0;
    for (auto _ : state) {
        state.PauseTiming();
        STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        if (!handle || !WaitForTheFullCheck(handle)) {
            state.SkipWithError("the document does not open, or its check does not end");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        STVD_CloseDatabase(handle);
        afterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        DropFromCache(path);
        handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        if (!handle) {
            state.SkipWithError("the document does not open");
            break;
        }
        running += STVD_IsCheckingDocument(handle) == 1;
        state.ResumeTiming();
        STVD_CloseDatabase(handle);
    }
    state.counters["closeAfterCheckMs"] = 1000 * afterSeconds / static_cast<double>(state.iterations());
    if (running != state.iterations()) state.SkipWithError("the full check had ended before the closing");
}
BENCHMARK(BM_CloseDuringTheFullCheck)->ArgName("cells")->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
