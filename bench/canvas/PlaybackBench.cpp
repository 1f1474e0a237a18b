// Playing back a recorded document of 2,000 events (100 strokes of 18
// points on a 2048 x 2048 canvas): seeking from the start to the end in fast
// mode until the pictures are refreshed, and, apart, opening the playback
// (the private copy of the recorded file and the new canvas).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CanvasBenchSupport.h"
#include "STVD.h"
#include "STVPaint.h"

namespace {

// Each benchmark first records its own document in a private temporary folder, with a GL context
// in place, then runs five rounds on it. A round opens a playback from the recording under a file
// name not used before, waits until the pictures are refreshed, closes the playback and deletes
// that file. The timer is stopped around whatever is not measured, so the places of the pause and
// resume calls decide what the figures mean. The folder goes with the recording when the function
// returns.
const int kSide = 2048;
const int kStrokes = 100;
const int kPoints = 18;

struct Folder {
    std::string path;
    Folder() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-XXXXXX";
        // mkdtemp writes the generated name over the X's in place, so the pattern must be a
        // writable string and is copied to path only afterwards.
        if (!mkdtemp(pattern.data())) abort();
        path = pattern;
    }
    ~Folder() {
        // With an error code a failed delete is ignored instead of thrown; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Strokes spread over the canvas, so seeking also moves the view.
bool Record(const std::string& path) {
    STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    if (!doc) return false;
    void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
    for (int s = 0; s < kStrokes; ++s) {
        // Ten strokes to a row, 180 apart: stroke 37 starts at (1360, 640) and ends at (1462,
        // 691). The farthest point, the last of stroke 99, is (1822, 1771), still on the canvas.
        const int x0 = 100 + (s % 10) * 180;
        const int y0 = 100 + (s / 10) * 180;
        STVD_BeginOneStroke(doc);
        for (int p = 0; p < kPoints; ++p) STVD_StrokeTo(doc, pen, 0x0000FF, x0 + 6 * p, y0 + 3 * p, 1.0f, 0.02f);
        STVD_EndOneStroke(doc);
    }
    STVD_CloseDatabase(doc);
    return true;
}

// The recorded document, made once per benchmark.
class RecordedDocument {
public:
    explicit RecordedDocument(benchmark::State& state) : m_gl(kSide, kSide) {
        if (!m_gl.valid()) {
            state.SkipWithError("no GL context");
            return;
        }
        if (STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str()) != 0) {
            state.SkipWithError("brush.dat is missing; build the brush_package target");
            return;
        }
        if (!Record(Path())) {
            state.SkipWithError("the recorded document cannot be made");
            return;
        }
        m_valid = true;
    }
    bool valid() const { return m_valid; }
    std::string Path() const { return m_folder.path + "/recorded.lkdb"; }
    // The counter moves on with each call, so a round cannot meet a file left by an earlier one.
    std::string NextFresh() { return m_folder.path + "/fresh-" + std::to_string(m_run++) + ".lkdb"; }

private:
    canvasbench::GLScope m_gl;
    Folder m_folder;
    int m_run = 0;
    bool m_valid = false;
};

void BM_PlaybackSeekToEndFastMode(benchmark::State& state) {
    RecordedDocument document(state);
    if (!document.valid()) return;
    int events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string fresh = document.NextFresh();
        STVD_CONTEXT playback =
            STVD_PB_OpenDatabaseAndTable2(fresh.c_str(), document.Path().c_str(), nullptr, 0, 0, kSide, kSide);
        if (!playback) {
            state.SkipWithError("the playback cannot be opened");
            break;
        }
        events = STVD_PB_GetMaxEventIndex(playback);
        // The refresh that follows opening must be over before the clock starts, or its cost would
        // be counted as seeking.
        STVD_WaitRefreshed2(playback);
        state.ResumeTiming();
        benchmark::DoNotOptimize(STVD_PB_PlayBackSeekTo(playback, events));
        // Waiting inside the timed part makes the result include the refreshed pictures, not just
        // the seek call.
        STVD_WaitRefreshed2(playback);
        state.PauseTiming();
        STVD_PB_Close_Database(playback);
        std::filesystem::remove(fresh);
        state.ResumeTiming();
    }
    state.counters["events"] = events;
}
BENCHMARK(BM_PlaybackSeekToEndFastMode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlaybackOpen(benchmark::State& state) {
    RecordedDocument document(state);
    if (!document.valid()) return;
    for (auto _ : state) {
        const std::string fresh = document.NextFresh();
        STVD_CONTEXT playback =
            STVD_PB_OpenDatabaseAndTable2(fresh.c_str(), document.Path().c_str(), nullptr, 0, 0, kSide, kSide);
        if (!playback) {
            state.SkipWithError("the playback cannot be opened");
            break;
        }
        // Opening counts as done when the first pictures are refreshed; closing and deleting stay
        // untimed.
        STVD_WaitRefreshed2(playback);
        state.PauseTiming();
        STVD_PB_Close_Database(playback);
        std::filesystem::remove(fresh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaybackOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
