// Undo and redo of one 200-point stroke on a 2048 x 2048 document with four
// layers and a history of 10,000 strokes, each until the display has been
// rebuilt; and a copy of a layer whose 2048 x 2048 pixels are all painted.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CanvasBenchSupport.h"
#include "CCDirector.h"
#include "CDatabase.h"
#include "CLKContextInfo.h"
#include "CPaintCanvas.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "STVPaint.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

const int kSide = 2048;
const int kLayers = 4;
const int kHistoryStrokes = 10000;

// Writes a document's rows straight into its file: the layers, and per
// stroke one cell of one layer (cycling over the layers and over a band of
// cells) with its begin, one point and end events.
bool WriteHistory(const std::string& path, int layers, int strokes) {
    { CDatabase schema(path.c_str(), 8000); }  // makes the tables
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int id = 1; id <= layers; ++id) {
        const std::string sql = "INSERT INTO Layer VALUES(" + std::to_string(id) + ",0," + std::to_string(id) +
                                ".0,1,0,0,255,0," + (id == layers ? "1" : "0") + ",0,0,0,0,0)";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* cell = nullptr;
    sqlite3_stmt* event = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO StrokesDataInfo VALUES(?,?,?,?,?)", -1, &cell, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO EventDataInfo(EventIndex,Time,EventClass,StrokeID,FileName,Para1,Para2,Para3,"
                       "Para4,Para5,Para6,Para7,Para8,Para9,FileNameFrom) VALUES(?,0,?,?,'',?,0,0,0,0,0,0,0,0,'')",
                       -1, &event, nullptr);
    std::vector<unsigned char> pixels(CELL_BYTES, 0);
    int index = 0;
    auto addEvent = [&](int eventClass, int stroke, int layer) {
        sqlite3_bind_int(event, 1, ++index);
        sqlite3_bind_int(event, 2, eventClass);
        sqlite3_bind_int(event, 3, stroke);
        sqlite3_bind_double(event, 4, layer);
        sqlite3_step(event);
        sqlite3_reset(event);
    };
    addEvent(LAYER_ADD, 0, 1);
    for (int stroke = 1; stroke <= strokes; ++stroke) {
        const int layer = 1 + stroke % layers;
        const int position = stroke / layers;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = static_cast<unsigned char>(stroke);
            pixels[i + 3] = 255;
        }
        sqlite3_bind_int(cell, 1, stroke);
        sqlite3_bind_int(cell, 2, position % 32);
        sqlite3_bind_int(cell, 3, (position / 32) % 32);
        sqlite3_bind_int(cell, 4, layer);
        sqlite3_bind_blob(cell, 5, pixels.data(), CELL_BYTES, SQLITE_STATIC);
        sqlite3_step(cell);
        sqlite3_reset(cell);
        addEvent(BEGIN_ONE_STROKE, stroke, layer);
        addEvent(STROKE_TO, stroke, 0);
        addEvent(END_ONE_STROKE, stroke, layer);
    }
    sqlite3_finalize(cell);
    sqlite3_finalize(event);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool Prepare(benchmark::State& state, canvasbench::GLScope& gl) {
    if (STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str()) != 0) {
        state.SkipWithError("brush.dat is missing; build the brush_package target");
        return false;
    }
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return false;
    }
    return true;
}

// A new document with the 10,000-stroke history, open and refreshed; null
// (the benchmark skipped) when it cannot be written.
STVD_CONTEXT OpenHistory(benchmark::State& state, const char* name) {
    const std::string path = canvasbench::ScratchPath(name);
    if (!WriteHistory(path, kLayers, kHistoryStrokes)) {
        state.SkipWithError("the history cannot be written");
        return nullptr;
    }
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    STVD_WaitRefreshed2(handle);
    return handle;
}

// Undo (direction 0) or redo (1) of a 200-point stroke, each measured until
// the refresh it starts has reached the display textures; the other
// direction runs untimed in between.
void UndoRedo(benchmark::State& state, int direction) {
    canvasbench::GLScope gl;
    if (!Prepare(state, gl)) return;
    STVD_CONTEXT handle = OpenHistory(state, direction == 0 ? "undo" : "redo");
    if (!handle) return;
    void* pen = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    STVD_BeginOneStroke(handle);
    for (int i = 0; i < 200; ++i) STVD_StrokeTo(handle, pen, 0x0000FF, 300 + 6 * i, 1200 + (i % 40), 1.0f, 0.01f);
    STVD_EndOneStroke(handle);
    STVD_WaitRefreshed2(handle);
    for (auto _ : state) {
        if (direction == 1) {
            state.PauseTiming();
            STVD_UndoStroke(handle);
            STVD_WaitRefreshed2(handle);
            state.ResumeTiming();
        }
        if (direction == 0 ? STVD_UndoStroke(handle) : STVD_RedoStroke(handle)) {
            state.SkipWithError("no step");
            break;
        }
        STVD_WaitRefreshed2(handle);
        glFinish();
        if (direction == 0) {
            state.PauseTiming();
            STVD_RedoStroke(handle);
            STVD_WaitRefreshed2(handle);
            state.ResumeTiming();
        }
    }
    STVD_DestroyBursh(handle, pen);
    STVD_CloseDatabase(handle);
}

void BM_UndoStroke(benchmark::State& state) {
    UndoRedo(state, 0);
}
BENCHMARK(BM_UndoStroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_RedoStroke(benchmark::State& state) {
    UndoRedo(state, 1);
}
BENCHMARK(BM_RedoStroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What a scribble's release asks of the history to offer Undo and Redo
// (STVD_FindUndoStepPainting and STVD_FindRedoStepPainting on the stroked
// layer), right after the stroke ends, while its rows still wait for the
// writer, on the 10,000-stroke history. Argument 0: the layer the stroke
// was on; 1: a layer added after the history, with no stroke of its own.
void BM_UndoOfferAfterAStroke(benchmark::State& state) {
    canvasbench::GLScope gl;
    if (!Prepare(state, gl)) return;
    STVD_CONTEXT handle = OpenHistory(state, "offer");
    if (!handle) return;
    void* pen = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    const int stroked = STVD_Layer_GetActive(handle);
    const int empty = STVD_Layer_Add(handle, 0);
    STVD_Layer_SetActive(handle, stroked);
    const int asked = state.range(0) == 0 ? stroked : empty;
    long strokes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int x = 700 + static_cast<int>(strokes % 8) * 40, y = 800 + static_cast<int>(strokes % 5) * 60;
        ++strokes;
        STVD_BeginOneStroke(handle);
        STVD_StrokeTo(handle, pen, 0x0000FF, x, y, 1.0f, 5.1f);
        for (int i = 0; i < 12; ++i) STVD_StrokeTo(handle, pen, 0x0000FF, x += 30, y += 10, 1.0f, 1.0f / 60.0f);
        STVD_EndOneStroke(handle);
        state.ResumeTiming();
        STVD_HISTORY_STEP step;
        benchmark::DoNotOptimize(STVD_FindUndoStepPainting(handle, asked, &step));
        benchmark::DoNotOptimize(STVD_FindRedoStepPainting(handle, asked, &step));
    }
    STVD_DestroyBursh(handle, pen);
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_UndoOfferAfterAStroke)->ArgName("emptyLayer")->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond);

// STVD_Layer_Copy of a layer whose 1024 cells are all painted, until the
// copied rows are in the file; the copy is deleted again untimed.
void BM_LayerCopyFull(benchmark::State& state) {
    canvasbench::GLScope gl;
    if (!Prepare(state, gl)) return;
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(canvasbench::ScratchPath("copy").c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    STVD_WaitRefreshed2(handle);
    CPaintCanvas* canvas = CanvasOf(handle);
    const int source = STVD_Layer_GetActive(handle);
    STVD_LayerBeginOneStroke(handle, source);
    STVD_SetCellsColor(handle, source, 0, 0, 0x336699FF, kSide / CELL_SIDE, kSide / CELL_SIDE);
    for (int cy = 0; cy < kSide / CELL_SIDE; ++cy)
        for (int cx = 0; cx < kSide / CELL_SIDE; ++cx) {
            STVD_Layer_GetCellBuffer(handle, source, cx, cy, 0);
            STVD_Layer_SaveCellInfo(handle, source, cx, cy);
        }
    STVD_LayerEndOneStroke(handle, source);
    canvas->GetDatabase()->WaitFinfishSaving();
    STVD_WaitRefreshed2(handle);
    for (auto _ : state) {
        if (STVD_Layer_Copy(handle, source) != 0) {
            state.SkipWithError("the copy failed");
            break;
        }
        canvas->GetDatabase()->WaitFinfishSaving();
        STVD_WaitRefreshed2(handle);
        state.PauseTiming();
        STVD_Layer_Delete(handle, STVD_Layer_GetActive(handle), false);
        STVD_Layer_SetActive(handle, source);
        STVD_WaitRefreshed2(handle);
        state.ResumeTiming();
    }
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_LayerCopyFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
