// The canvas document on Mesa's software renderer: one stroke point through
// the canvas (engine, display update and queueing) against the paint engine
// alone on the same cells, a full refresh of a 2048 x 2048 document with four
// painted layers from its file, and one frame that drains 256 cells.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BrushSettings.h"
#include "CCDirector.h"
#include "CCellBufferCache.h"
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

// A surfaceless Mesa context with the engine's 2D projection over a screen of
// the canvas's size; the engine's GL caches go before the context.
class GLScope {
public:
    GLScope() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("VELMORA_RESOURCES", VELMORA_BUILD_RESOURCES, 0);
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_API))
            return;
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Surfaceless Mesa may offer no config; a context without one is fine.
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                         2,
                                         EGL_CONTEXT_MINOR_VERSION,
                                         1,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                         EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT || !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            return;
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(kSide, kSide);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setProjection(kCCDirectorProjection2D);
        m_valid = true;
    }
    ~GLScope() {
        if (m_context == EGL_NO_CONTEXT) return;
        if (m_valid) {
            CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
            CCPoolManager::purgePoolManager();
            ccDrawFree();
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCDirector::sharedDirector()->release();
            CCShaderCache::purgeSharedShaderCache();
            ccGLInvalidateStateCache();
        }
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
    bool valid() const { return m_valid; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_valid = false;
};

struct ScratchDir {
    std::string path;
    ScratchDir() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string ScratchPath(const std::string& name) {
    static ScratchDir dir;
    static int counter = 0;
    return dir.path + "/" + name + "-" + std::to_string(counter++) + ".lkdb";
}

bool InitBrushes(benchmark::State& state) {
    if (STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str()) == 0) return true;
    state.SkipWithError("brush.dat is missing; build the brush_package target");
    return false;
}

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
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(ScratchPath("stroke").c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    STVD_WaitRefreshed2(handle);
    void* pen = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    STVD_SetBrushParam(handle, pen, BRUSH_RADIUS_LOGARITHMIC, std::log(static_cast<float>(state.range(0))));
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

// A 2048 x 2048 document of four paint layers whose every cell is painted.
std::string PaintedDocument() {
    static std::string path;
    if (!path.empty()) return path;
    path = ScratchPath("painted");
    CDatabase db(path.c_str(), 8000);
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int id = 1; id <= 4; ++id) {
        lk_layer_info row;
        row.layerID = id;
        row.dOrder = id;
        row.bActive = id == 3;
        db.UpdateOrCreateLayer(&row);
        for (int i = 0; i < CELL_BYTES; ++i) cell[i] = static_cast<unsigned char>(id * 40 + i % 97);
        for (int r = 0; r < kSide / CELL_SIDE; ++r)
            for (int c = 0; c < kSide / CELL_SIDE; ++c) db.SaveCellInfo(cell.data(), c, r, id, id);
    }
    db.WaitFinfishSaving();
    return path;
}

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
