/*
 * Supplies the set-up that canvas benchmarks need before they can time anything. GLScope makes a
 * context current and ties the engine's shared objects to it for its own lifetime, so it must
 * outlive the GL work done under it. ScratchPath() names new files in one temporary directory per
 * process, and the document builders write cells through CDatabase to such a path and return it
 * once saving has finished. Callers then open the file by that path.
 */
#pragma once
// What the canvas benchmarks share: a display-less Mesa context with the
// engine's 2D projection, scratch document paths, the brush package and a
// fully painted four-layer document.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CDatabase.h"
#include "CLKContextInfo.h"
#include "CellItem.h"
#include "LayerInfo.h"
#include "STVPaint.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace canvasbench {

using namespace cocos2d;

const int kSide = 2048;

// A surfaceless Mesa context with the engine's 2D projection over a screen of
// the canvas's size; the engine's GL caches go before the context.
class GLScope {
public:
    // Each early return leaves m_valid false, which callers read through valid(); m_context
    // records how much the destructor has to undo.
    explicit GLScope(int screenWidth = kSide, int screenHeight = kSide) {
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
        // This object's address is the key for the canvas registry; the destructor passes the same
        // one to FreeAll().
        CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setProjection(kCCDirectorProjection2D);
        m_valid = true;
    }
    ~GLScope() {
        if (m_context == EGL_NO_CONTEXT) return;
        if (m_valid) {
            // Everything in this block may delete GL objects, so it runs while the context is
            // still current. The autorelease pools are emptied before the director and the shader
            // cache go.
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

// Owns a temporary directory: created with the object, removed with all its contents when the
// object is destroyed.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        const char* tmp = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-XXXXXX";
        // mkdtemp() replaces the X characters in place, so pattern holds the real directory name
        // afterwards.
        if (!mkdtemp(pattern.data())) abort();
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(path, ec);
    }
};

inline std::string ScratchPath(const std::string& name) {
    // Made on the first call and destroyed at process exit, so the files stay usable for the whole
    // run. The counter is shared by all names: "stroke" and then "painted" give stroke-0.lkdb and
    // painted-1.lkdb, and no path is returned twice.
    static ScratchDir dir;
    static int counter = 0;
    return dir.path + "/" + name + "-" + std::to_string(counter++) + ".lkdb";
}

inline bool InitBrushes(benchmark::State& state) {
    // STV_Init() returns 0 on success. On false the benchmark is already marked as skipped, so the
    // caller only has to return.
    if (STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str()) == 0) return true;
    state.SkipWithError("brush.dat is missing; build the brush_package target");
    return false;
}

// A document of one layer and `cells` painted cells whose pixels differ
// from cell to cell, each cell a stroke of its own, ended by its event when
// asked (the event table stays empty otherwise).
inline std::string CellsDocument(const std::string& name, int cells, bool strokeEvents = false) {
    const std::string path = ScratchPath(name);
    CDatabase db(path.c_str(), 2000);
    lk_layer_info row;
    row.layerID = 1;
    row.dOrder = 1;
    db.UpdateOrCreateLayer(&row);
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int i = 0; i < cells; ++i) {
        // The sum is cut to a byte: cell 1 starts at 7, and cell 37 at 259 - 256 = 3.
        for (int b = 0; b < CELL_BYTES; ++b) cell[b] = static_cast<unsigned char>(i * 7 + b % 251);
        // Cells fill rows of 64 and strokes count from 1: i = 130 goes to column 2, row 2, as
        // stroke 131 on layer 1.
        db.SaveCellInfo(cell.data(), i % 64, i / 64, i + 1, 1);
        if (!strokeEvents) continue;
        myeventinfo end;
        end.EventIndex = i + 1;
        end.EventClass = END_ONE_STROKE;
        end.StrokeID = i + 1;
        end.Para1 = 1;
        db.SaveEventInfo(&end);
    }
    // The path is handed out for others to open, so the saves have to be complete first.
    db.WaitFinfishSaving();
    return path;
}

// A 2048 x 2048 document of four paint layers whose every cell is painted.
inline std::string PaintedDocument() {
    // Built on the first call only; later calls return the same file, so anything a benchmark
    // changes in it is seen by the next one.
    static std::string path;
    if (!path.empty()) return path;
    path = ScratchPath("painted");
    CDatabase db(path.c_str(), 8000);
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int id = 1; id <= 4; ++id) {
        lk_layer_info row;
        row.layerID = id;
        row.dOrder = id;
        // Only layer 3 is marked active.
        row.bActive = id == 3;
        db.UpdateOrCreateLayer(&row);
        // Each layer gets its own range of values: layer 1 holds 40 to 136, while layer 4 starts
        // at 160 and its top value, 256, wraps to 0. Every cell of a layer has the same content.
        for (int i = 0; i < CELL_BYTES; ++i) cell[i] = static_cast<unsigned char>(id * 40 + i % 97);
        for (int r = 0; r < kSide / CELL_SIDE; ++r)
            for (int c = 0; c < kSide / CELL_SIDE; ++c) db.SaveCellInfo(cell.data(), c, r, id, id);
    }
    db.WaitFinfishSaving();
    return path;
}

}  // namespace canvasbench
