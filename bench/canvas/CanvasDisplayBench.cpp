// The canvas on the screen and out of it, on Mesa's software renderer: one
// display frame (prepare and display) of a 2048 x 2048 document with four
// painted layers in a 1440 x 900 view, steady and while zooming, and the
// export of that document to RGBA.

#include <vector>

#include "CanvasBenchSupport.h"
#include "CPaintCanvas.h"
#include "STVD.h"
#include "STVDHandle.h"

namespace {

using canvasbench::GLScope;
using canvasbench::kSide;
using canvasbench::PaintedDocument;

const int kScreenW = 1440;
const int kScreenH = 900;

// An off-screen 1440 x 900 colour buffer standing in for the window.
class Screen {
public:
    Screen() {
        glGenRenderbuffers(1, &m_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenW, kScreenH);
        glGenFramebuffers(1, &m_fbo);
        Bind();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        glViewport(0, 0, kScreenW, kScreenH);
    }
    ~Screen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_colour);
    }
    void Bind() { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo); }

private:
    GLuint m_fbo = 0;
    GLuint m_colour = 0;
};

// The painted document, opened and refreshed, with the shell's view.
STVD_CONTEXT OpenPainted() {
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(PaintedDocument().c_str(), nullptr, 0, 0, kSide, kSide, kSide,
                                                     kSide);
    if (!handle) return nullptr;
    STVD_StartRefreshing(handle);
    STVD_WaitRefreshed2(handle);
    return handle;
}

// One frame as the shell's canvas view draws it.
void Frame(STVD_CONTEXT handle, Screen& screen) {
    screen.Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    STVD_CanvasDisplayPrepare(handle);
    const lkpoint a{(kSide - kScreenW) / 2.0f, (kSide - kScreenH) / 2.0f};
    const lkpoint b{a.x + kScreenW, a.y + kScreenH};
    STVD_CanvasDisplay2(handle, a, b, lkpoint{0, 0}, lkpoint{static_cast<float>(kScreenW), static_cast<float>(kScreenH)});
    glFinish();
}

void BM_DisplayFrame(benchmark::State& state) {
    GLScope gl(kScreenW, kScreenH);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    Screen screen;
    STVD_CONTEXT handle = OpenPainted();
    for (auto _ : state) Frame(handle, screen);
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_DisplayFrame)->Unit(benchmark::kMillisecond);

// A zoom slider dragged: every frame asks for a new view and shows the
// moving composite. Argument 1 counts the first frame of each drag too,
// which composes the moving composite from the three pictures.
void BM_DisplayFrameZooming(benchmark::State& state) {
    GLScope gl(kScreenW, kScreenH);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const bool firstFrames = state.range(0) != 0;
    Screen screen;
    STVD_CONTEXT handle = OpenPainted();
    int step = 0;
    for (auto _ : state) {
        if (firstFrames) {
            state.PauseTiming();
            STVD_StartRefreshing(handle);
            STVD_WaitRefreshed2(handle);
            state.ResumeTiming();
        }
        const int side = kSide - 16 * (step++ % 64);
        STVD_MoivingToPos(handle, (kSide - side) / 2, (kSide - side) / 2, side, side);
        Frame(handle, screen);
    }
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_DisplayFrameZooming)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole document out: argument 0 the scaled export into 2048 x 2048
// (what saving a picture asks for), 1 the export area 1:1 as one tile.
void BM_Export(benchmark::State& state) {
    GLScope gl(kScreenW, kScreenH);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    STVD_CONTEXT handle = OpenPainted();
    const bool whole = state.range(0) != 0;
    int countX = 0, countY = 0;
    STVD_GetExprotImageCount(handle, &countX, &countY, 64, 64);
    const int tile = countX * 64;
    std::vector<unsigned char> buffer(static_cast<size_t>(whole ? tile : kSide) * (whole ? tile : kSide) * 4);
    for (auto _ : state) {
        int w = kSide, h = kSide;
        const int rc = whole ? STVD_ExportToImageBuf(handle, buffer.data(), 0, 0, &w, &h, tile, tile)
                             : STVD_ExportAllToImageBuf(handle, buffer.data(), &w, &h);
        if (rc != 0) {
            state.SkipWithError("export failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        state.PauseTiming();
        STVD_WaitRefreshed2(handle);  // the refresh the export restarts
        state.ResumeTiming();
    }
    STVD_CloseDatabase(handle);
}
BENCHMARK(BM_Export)->ArgName("oneToOne")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
