// The canvas document on Mesa's software renderer: one stroke point through
// the canvas (engine, display update and queueing) against the paint engine
// alone on the same cells, the end of a stroke, a full refresh of a 2048 x
// 2048 document with four painted layers from its file, and one frame that
// drains 256 cells.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BrushSettings.h"
#include "CanvasBenchSupport.h"
#include "CCDirector.h"
#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "STVPaint.h"
#include "platform/CCGL.h"

using namespace cocos2d;

namespace {

using canvasbench::GLScope;
using canvasbench::InitBrushes;
using canvasbench::kSide;
using canvasbench::PaintedDocument;
using canvasbench::ScratchPath;

// The next point of the paint engine benchmark's walk: 3 pixels apart, rows
// 41 pixels apart, over most of the canvas.
void NextPoint(int& x, int& y) {
    x += 3;
    if (x > 1800) {
        x = 200;
        y = y > 1700 ? 300 : y + 41;
    }
}

// The reference: the paint engine alone on tiles from a cell cache.
void BM_EngineStrokeTo(benchmark::State& state) {
    if (!InitBrushes(state)) return;
    CCellBufferCache cache(nullptr, 1, 1, 256, 0, 0);
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    STV_SetContext(canvas, &cache);
    Brush* pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    STV_SetBrushParam(nullptr, pen, BRUSH_RADIUS_LOGARITHMIC, std::log(static_cast<float>(state.range(0))));
    int x = 200, y = 300;
    cache.SetCacheForPainting(1);
    STV_BeginOneStroke(canvas);
    STV_StrokeTo(canvas, pen, 0x0000FF, x, y, 1.0f, 5.1f);
    for (auto _ : state) {
        NextPoint(x, y);
        STV_StrokeTo(canvas, pen, 0x0000FF, x, y, 1.0f, 0.01f);
        int tx, ty;
        for (int i = 0, n = STV_GetDirtyCellCount(canvas); i < n; ++i)
            benchmark::DoNotOptimize(STV_GetDirtyCellInfo(canvas, i, &tx, &ty));
        STV_ClearDirty(canvas);
    }
    STV_EndOneStroke(canvas);
    STV_DestroyBursh(nullptr, pen);
    STV_DestroyCanvas(canvas);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineStrokeTo)->ArgName("radius")->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A new 2048 x 2048 document, refreshed, and a pen of that radius for it.
STVD_CONTEXT NewDocumentWithPen(const char* name, long radius, void** pen) {
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(ScratchPath(name).c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    STVD_WaitRefreshed2(handle);
    *pen = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    STVD_SetBrushParam(handle, *pen, BRUSH_RADIUS_LOGARITHMIC, std::log(static_cast<float>(radius)));
    return handle;
}

// One STVD_StrokeTo on a 2048 x 2048 document: the engine's dabs and every
// changed cell queued for the writer and noted for display. The second
// argument adds a frame (STVD_CanvasDisplayPrepare, which draws the noted
// cells) every that many points: 3 is a 100 points a second drag shown at 30
// frames a second; 0 leaves the frames out.
void BM_CanvasStrokeTo(benchmark::State& state) {
    if (!InitBrushes(state)) return;
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    void* pen = nullptr;
    STVD_CONTEXT handle = NewDocumentWithPen("stroke", state.range(0), &pen);
    const long pointsPerFrame = state.range(1);
    int x = 200, y = 300;
    long points = 0;
    STVD_BeginOneStroke(handle);
    STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 5.1f);
    for (auto _ : state) {
        NextPoint(x, y);
        STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 0.01f);
        if (pointsPerFrame && (points + 1) % pointsPerFrame == 0) {
            STVD_CanvasDisplayPrepare(handle);
            glFinish();
        }
        if (++points % 2000 == 0) {
            // A stroke as long as a user's; the next one starts at once.
            state.PauseTiming();
            STVD_EndOneStroke(handle);
            STVD_BeginOneStroke(handle);
            STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 5.1f);
            state.ResumeTiming();
        }
    }
    STVD_EndOneStroke(handle);
    STVD_DestroyBursh(handle, pen);
    STVD_CloseDatabase(handle);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasStrokeTo)
    ->ArgNames({"radius", "pointsPerFrame"})
    ->ArgsProduct({{2, 20, 100}, {0, 3}})
    ->Unit(benchmark::kMicrosecond);

// The end of a scribble on a 2048 x 2048 document (STVD_EndOneStroke): the
// brush's waiting last step, 32 pixels from the point before it, painted
// and queued, and the stroke's end recorded. A stroke is a dozen such steps,
// a frame apart, as a fast drag makes them; the drag is not timed.
void BM_CanvasStrokeEnd(benchmark::State& state) {
    if (!InitBrushes(state)) return;
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    void* pen = nullptr;
    STVD_CONTEXT handle = NewDocumentWithPen("stroke-end", state.range(0), &pen);
    long strokes = 0;
    for (auto _ : state) {
        // Scribbles over one photo's part of the canvas, as a user's are.
        int x = 700 + static_cast<int>(strokes % 8) * 40, y = 800 + static_cast<int>(strokes % 5) * 60;
        ++strokes;
        STVD_BeginOneStroke(handle);
        STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 5.1f);
        for (int i = 0; i < 12; ++i) {
            x += 30;
            y += 10;
            STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 1.0f / 60.0f);
        }
        // Timed by hand: pausing the benchmark's timers costs more than an end.
        const auto start = std::chrono::steady_clock::now();
        STVD_EndOneStroke(handle);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    STVD_DestroyBursh(handle, pen);
    STVD_CloseDatabase(handle);
}
// A fixed count: each stroke stays in the document, which must not grow without end.
BENCHMARK(BM_CanvasStrokeEnd)->ArgName("radius")->Arg(8)->Arg(40)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every layer read from the file and drawn into the pictures, with a frame
// every millisecond (the frame loop makes one every 33 ms). Argument 0: the
// first refresh after opening, while the document's page cache fills;
// argument 1: the refreshes after it.
long RefreshOnce(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    long frames = 0;
    STVD_StartRefreshing(handle);
    while (canvas->GetRefreshStatus() != CANVAS_REFRESHED) {
        STVD_CanvasDisplayPrepare(handle);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

void BM_FullRefresh(benchmark::State& state) {
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const bool warm = state.range(0) != 0;
    const std::string path = PaintedDocument();
    STVD_CONTEXT handle =
        warm ? STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide) : nullptr;
    if (warm) RefreshOnce(handle);
    long frames = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
            state.ResumeTiming();
        }
        frames += RefreshOnce(handle);
        if (!warm) {
            state.PauseTiming();
            STVD_CloseDatabase(handle);
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
    if (warm) STVD_CloseDatabase(handle);
}
BENCHMARK(BM_FullRefresh)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame's step when the bottom layer's thread has queued 256 cells.
void BM_FrameDrain256(benchmark::State& state) {
    GLScope gl;
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(PaintedDocument().c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    STVD_WaitRefreshed2(handle);
    CPaintCanvas* canvas = CanvasOf(handle);
    CPaintLayer* bottom = dynamic_cast<CPaintLayer*>(canvas->GetLayerAt(0));
    for (auto _ : state) {
        STVD_StartRefreshing(handle);
        while (bottom->GetQueuedCount() < 256) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto start = std::chrono::steady_clock::now();
        STVD_CanvasDisplayPrepare(handle);
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        STVD_CancelRefreshing(handle);
    }
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_FrameDrain256)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
