/*
 * Opens a recorded document for playback, moves through it and later hands it over to editing, all
 * on one handle. Opening builds the playback canvas and wraps it in a handle; the playback calls
 * get that canvas back through PlaybackOf and forward to it. STVD_PB_Close_Database ends the life
 * of both.
 */
#include "STVDPlayBack.h"

#include <cstdio>

#include "CPlayBackPaintCanvas.h"
#include "STVDHandle.h"

namespace {

// The cast gives null for a null handle and for one on an ordinary canvas, which callers answer
// with -1 or null. After STVD_PB_EnterEdit the object still has the playback type and passes, so
// refusing to play on is left to the canvas.
CPlayBackPaintCanvas* PlaybackOf(STVD_CONTEXT handle) {
    return dynamic_cast<CPlayBackPaintCanvas*>(CanvasOf(handle));
}

}  // namespace

STVD_CONTEXT STVD_PB_OpenDatabaseAndTable2(const char* newPath, const char* recordedPath,
                                           STVD_NOTIFY_CALLBACK callback, int viewX, int viewY, int viewW,
                                           int viewH) {
    CPlayBackPaintCanvas* canvas =
        new CPlayBackPaintCanvas(newPath, recordedPath, STV_RECT{viewX, viewY, viewW, viewH}, callback);
    // A constructor returns no code, so failure is asked for afterwards. The message is printed
    // before the delete because it comes from the canvas.
    if (!canvas->IsReady()) {
        printf("Error: the recorded document %s cannot be played back: %s\n", recordedPath ? recordedPath : "(null)",
               canvas->GetError().c_str());
        delete canvas;
        return nullptr;
    }
    return MakeHandle(canvas);
}

STVD_CONTEXT STVD_PB_OpenDatabaseAndTable(const char* newPath, const char* recordedPath,
                                          STVD_NOTIFY_CALLBACK callback) {
    // This view is centred on the origin: x and y each run from -512 to 512.
    return STVD_PB_OpenDatabaseAndTable2(newPath, recordedPath, callback, -512, -512, 1024, 1024);
}

int STVD_PB_PlayBackNextEvent(STVD_CONTEXT handle, bool pointByPoint) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->PlayBackNextEvent(pointByPoint) : -1;
}

int STVD_PB_PlayBackSeekTo(STVD_CONTEXT handle, int eventIndex) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->PlayBackSeekTo(eventIndex) : -1;
}

int STVD_PB_PlayBackNext(STVD_CONTEXT handle, int unused) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->PlayBackNext(unused) : -1;
}

int STVD_PB_PlayAgain(STVD_CONTEXT handle) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->PlayAgain() : -1;
}

int STVD_PB_GetMaxStroke(STVD_CONTEXT handle) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->GetMaxStroke() : -1;
}

int STVD_PB_GetMaxEventIndex(STVD_CONTEXT handle) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    return canvas ? canvas->GetMaxEventIndex() : -1;
}

STVD_CONTEXT STVD_PB_EnterEdit(STVD_CONTEXT handle, const char* path, int* x, int* y, int* w, int* h,
                               char* brushName, float* brushValues) {
    CPlayBackPaintCanvas* canvas = PlaybackOf(handle);
    if (!canvas) return nullptr;
    canvas->Edit(path, x, y, w, h, brushName, brushValues);
    return handle;
}

void STVD_PB_Close_Database(STVD_CONTEXT handle) {
    if (!handle) return;
    // The canvas goes first because its pointer is held in the cell freed next. The handle
    // returned by STVD_PB_EnterEdit is this same one, so it must not be closed a second time.
    delete CanvasOf(handle);
    delete static_cast<STVD_HANDLE_CELL*>(handle);
}
