/*
 * Creates, opens, saves and closes canvas documents behind opaque handles, and passes the brush
 * package and colour calls straight to the STV functions. A handle is a small cell that leads to a
 * CPaintCanvas; both are made here and both end in STVD_CloseDatabase. A document can be opened in
 * two steps, create then open, or in one, and either way the file check starts only once the open
 * has succeeded.
 */
#include "STVDCanvas.h"

#include <cstdio>
#include <string>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "STVDHandle.h"
#include "STVPaint.h"

namespace {

const int kDefaultCanvasSide = 1024;

STV_RECT Rect(int x, int y, int w, int h) {
    STV_RECT rect;
    rect.x = x;
    rect.y = y;
    rect.width = w;
    rect.height = h;
    return rect;
}

}  // namespace

STVD_CONTEXT STVD_CreateContext() {
    return MakeHandle(new CPaintCanvas());
}

int STVD_OpenDatabase(STVD_CONTEXT handle, const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                      int viewW, int viewH, int canvasW, int canvasH) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    STV_RECT view = Rect(viewX, viewY, viewW, viewH);
    // Any failure code of the canvas becomes -1, and the file check is not started.
    if (canvas->OpenDatabase(path, view, callback, canvasW, canvasH) != 0) return -1;
    canvas->StartFileCheck();
    return 0;
}

STVD_CONTEXT STVD_OpenDatabaseAndTable2(const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                                        int viewW, int viewH, int canvasW, int canvasH) {
    STV_RECT view = Rect(viewX, viewY, viewW, viewH);
    CPaintCanvas* canvas = new CPaintCanvas(path, view, callback, canvasW, canvasH);
    // A constructor has no result to return, so success is asked for afterwards.
    if (!canvas->IsOpen()) {
        // A handle on no document would silently record nothing.
        delete canvas;
        return nullptr;
    }
    canvas->StartFileCheck();
    return MakeHandle(canvas);
}

STVD_CONTEXT STVD_OpenDatabaseAndTable(const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                                       int viewW, int viewH) {
    return STVD_OpenDatabaseAndTable2(path, callback, viewX, viewY, viewW, viewH, kDefaultCanvasSide,
                                      kDefaultCanvasSide);
}

void STVD_CloseDatabase(STVD_CONTEXT handle) {
    if (!handle) return;
    // The canvas goes first, because it is reached through the cell freed on the next line. The
    // handle must not be used again after this.
    delete CanvasOf(handle);
    delete static_cast<STVD_HANDLE_CELL*>(handle);
}

int STVD_GetCanvasSize(STVD_CONTEXT handle, int* width, int* height) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    canvas->GetCanvasSize(width, height);
    return 0;
}

int STVD_SaveDocumentCopy(STVD_CONTEXT handle, const char* path) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->SaveDocumentCopy(path) : -1;
}

const char* STVD_GetSaveError(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // "" also comes back when there is no canvas or no database, so it proves a good save only
    // together with a result of 0.
    return canvas && canvas->GetDatabase() ? canvas->GetDatabase()->GetSaveError().c_str() : "";
}

int STVD_GetWriteProblem(STVD_CONTEXT handle, char* text, int size) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // One local copy serves both the text and the result, so the two agree.
    const std::string why = canvas && canvas->GetDatabase() ? canvas->GetDatabase()->GetWriteProblem() : "";
    // A long reason is cut to size - 1 characters. With a null text or a size of 0 or less the
    // caller still gets the 0 or 1.
    if (text && size > 0) std::snprintf(text, size_t(size), "%s", why.c_str());
    return why.empty() ? 0 : 1;
}

void STVD_Init(const char* packagePath) {
    STV_Init(packagePath);
}

int STVD_Exit() {
    return STV_Exit();
}

void STVD_RGBtoHSVf(float* r, float* g, float* b) {
    STV_RGBtoHSVf(r, g, b);
}

void STVD_HSVtoRGBf(float* h, float* s, float* v) {
    STV_HSVtoRGBf(h, s, v);
}
