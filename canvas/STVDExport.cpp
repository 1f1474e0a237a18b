/*
 * Passes pixel export calls from a handle to its canvas, which writes into buffers the caller
 * supplies. Without a canvas each call gives -1 and leaves those buffers alone.
 */
#include "STVDExport.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_PaintLayer_CopyToContinuousMemory(STVD_CONTEXT handle, int layerID, STV_RECT rect, unsigned char* rgba) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // -1 may mean no canvas as well as no such layer.
    return canvas ? canvas->PaintLayer_CopyToContinuousMemory(layerID, rect, rgba) : -1;
}

int STVD_GetExprotImageCount(STVD_CONTEXT handle, int* countX, int* countY, int tileW, int tileH) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // Counted into locals first, so a failure leaves the caller's numbers as they were and either
    // pointer may be null.
    int x = 0, y = 0;
    const int rc = canvas->GetExprotImageCount(x, y, tileW, tileH);
    if (rc != 0) return rc;
    if (countX) *countX = x;
    if (countY) *countY = y;
    return 0;
}

int STVD_ExportToImageBuf(STVD_CONTEXT handle, unsigned char* buffer, int tileX, int tileY, int* w, int* h,
                          int tileW, int tileH) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->ExportToImageBuf(buffer, tileX, tileY, w, h, tileW, tileH) : -1;
}

int STVD_ExportAllToImageBuf(STVD_CONTEXT handle, unsigned char* buffer, int* w, int* h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->ExportAllToImageBuf(buffer, w, h) : -1;
}
