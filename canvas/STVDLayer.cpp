/*
 * Answers questions about layers by passing them to the canvas behind the handle, with -1 when
 * there is none. No call here sets painting status, so asking after an undo leaves redo possible.
 */
#include "STVDLayer.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

// Check for -1 before using the count as a position.
int STVD_Layer_GetCount(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetCountNoMask() : -1;
}

int STVD_Layer_GetIDWithOrder(STVD_CONTEXT handle, int position) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetIDWithOrder(position) : -1;
}

int STVD_Layer_GetOrder(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetOrder(layerID) : -1;
}

int STVD_Layer_GetType(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetType(layerID) : -1;
}

int STVD_Layer_GetActive(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetActive() : -1;
}
