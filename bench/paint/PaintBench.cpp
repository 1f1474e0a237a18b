#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BrushSettings.h"
#include "STVPaint.h"
#include "TiledSurface.h"

void* BenchTileContext();

namespace {

// Dabs of a soft round brush moving across the canvas.
void BM_DrawDab(benchmark::State& state) {
    const float radius = static_cast<float>(state.range(0));
    TiledSurface surface;
    surface.setContext(BenchTileContext());
    surface.begin_atomic();
    float x = 200.0f, y = 300.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            surface.draw_dab(x, y, radius, 0.9f, 0.4f, 0.1f, 0.8f, 0.8f, 1.0f, 1.0f, 0.0f));
        x += 1.7f;
        if (x > 1800.0f) {
            x = 200.0f;
            y = y > 1700.0f ? 300.0f : y + 37.0f;
        }
        if (surface.GetDirtyCount() > 64) surface.ClearDirty();
    }
    surface.end_atomic();
    state.SetItemsProcessed(state.iterations());
    state.counters["dabs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawDab)->Arg(2)->Arg(20)->Arg(100);

// One STV_StrokeTo per pointer point, as the canvas makes it: the package's
// pen at the given radius, points 3 pixels apart at 100 points per second,
// the changed cells collected and cleared after every point.
void BM_StrokeTo(benchmark::State& state) {
    const std::string package = std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat";
    if (STV_Init(package.c_str()) != 0) {
        state.SkipWithError("brush.dat is missing; build the brush_package target");
        return;
    }
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    STV_SetContext(canvas, BenchTileContext());
    Brush* pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    if (!pen) {
        state.SkipWithError("pen_1.bru does not load");
        STV_DestroyCanvas(canvas);
        return;
    }
    STV_SetBrushParam(nullptr, pen, BRUSH_RADIUS_LOGARITHMIC,
                      std::log(static_cast<float>(state.range(0))));

    int x = 200, y = 300;
    STV_BeginOneStroke(canvas);
    STV_StrokeTo(canvas, pen, 0x0000FF, x, y, 1.0f, 5.1f);
    for (auto _ : state) {
        x += 3;
        if (x > 1800) {
            x = 200;
            y = y > 1700 ? 300 : y + 41;
        }
        STV_StrokeTo(canvas, pen, 0x0000FF, x, y, 1.0f, 0.01f);
        int tx, ty;
        for (int i = 0, n = STV_GetDirtyCellCount(canvas); i < n; ++i) {
            benchmark::DoNotOptimize(STV_GetDirtyCellInfo(canvas, i, &tx, &ty));
        }
        STV_ClearDirty(canvas);
    }
    STV_EndOneStroke(canvas);
    STV_DestroyBursh(nullptr, pen);
    STV_DestroyCanvas(canvas);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrokeTo)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The worst a brush can ask of one point: settings far past what a brush
// file may give (set straight through STV_SetBrushParam), strokes of 100 px
// steps. Case 0: 800 px dabs at 200000 per base radius; case 1: a 1 px brush
// whose random dabs grow to 800 px, 7 per base radius.
void BM_GreedyBrushPoint(benchmark::State& state) {
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    STV_SetContext(canvas, BenchTileContext());
    Brush* brush = STV_CreateBrush(nullptr, (std::string(VELMORA_SOURCE_DIR) + "/resources/brushes/pen_1.bru").c_str());
    if (!brush) {
        state.SkipWithError("pen_1.bru does not load");
        STV_DestroyCanvas(canvas);
        return;
    }
    if (state.range(0) == 0) {
        STV_SetBrushParam(nullptr, brush, BRUSH_RADIUS_LOGARITHMIC, 6.68f);
        STV_SetBrushParam(nullptr, brush, BRUSH_DABS_PER_ACTUAL_RADIUS, 0.0f);
        STV_SetBrushParam(nullptr, brush, BRUSH_DABS_PER_BASIC_RADIUS, 200000.0f);
    } else {
        STV_SetBrushParam(nullptr, brush, BRUSH_RADIUS_LOGARITHMIC, 0.0f);
        STV_SetBrushParam(nullptr, brush, BRUSH_RADIUS_BY_RANDOM, 5.0f);
        STV_SetBrushParam(nullptr, brush, BRUSH_DABS_PER_ACTUAL_RADIUS, 0.0f);
        STV_SetBrushParam(nullptr, brush, BRUSH_DABS_PER_BASIC_RADIUS, 7.0f);
    }
    int x = 200;
    STV_StrokeTo(canvas, brush, 0x0000FF, x, 1000, 1.0f, 5.1f);
    for (auto _ : state) {
        x = x >= 1800 ? 200 : x + 100;
        STV_StrokeTo(canvas, brush, 0x0000FF, x, 1000, 1.0f, 0.02f);
        STV_ClearDirty(canvas);
    }
    STV_DestroyBursh(nullptr, brush);
    STV_DestroyCanvas(canvas);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GreedyBrushPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
