#include "STVDHistory.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_UndoStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->UndoStroke() : -1;
}

int STVD_RedoStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->RedoStroke() : -1;
}
