/*
 * Drives the refresh of the display: a start call sets it going, STVD_CanvasDisplayPrepare carries
 * it on from frame to frame, and other calls wait for it or cancel it.
 */
#include "STVDRefresh.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

void STVD_CanvasDisplayPrepare(STVD_CONTEXT handle) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->ContinueRefresh();
}

int STVD_StartRefreshing(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->StartRefreshing(false) : -1;
}

// Shares StartRefreshing with the full refresh; true limits it to the active layer.
int STVD_StartRefreshingActiveLayer(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->StartRefreshing(true) : -1;
}

// This is the plain wait; STVD_WaitRefreshed, despite its name, also redraws layers.
int STVD_WaitRefreshed2(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->WaitRefreshedOnly() : -1;
}

int STVD_WaitRefreshed(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->WaitRefreshed(nullptr) : -1;
}

int STVD_CancelRefreshing(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->CancelRefreshing() : -1;
}

int STVD_RefreshFrameBuffer(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->RefreshFrameBuffer() : -1;
}
