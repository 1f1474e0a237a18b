/*
 * Creates brushes and draws strokes with them. A stroke is a begin call, points through
 * STVD_StrokeTo and the matching end call. The begin sets painting status, so the points and the
 * end do not set it again.
 */
#include "STVDStroke.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

void* STVD_CreateBrush(STVD_CONTEXT handle, const char* path) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->CreateBrush(path) : nullptr;
}

void* STVD_CreateBrushFromPackage(STVD_CONTEXT handle, const char* entryName) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->CreateBrushFromPackage(entryName) : nullptr;
}

void STVD_DestroyBursh(STVD_CONTEXT handle, void* brush) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->DestroyBursh(brush);
}

int STVD_SetBrushParam(STVD_CONTEXT handle, void* brush, int setting, float value) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->SetBrushParam(brush, setting, value) : -1;
}

// Without a canvas the result is 0, which looks the same as a setting whose value is 0.
float STVD_GetBrushParam(STVD_CONTEXT handle, void* brush, int setting) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->GetBrushParam(brush, setting) : 0.0f;
}

void STVD_BeginOneStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return;
    // Entered before the stroke begins, so the redo tail is cut before the stroke adds to the
    // history.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    canvas->BeginOneStroke();
}

void STVD_StrokeTo(STVD_CONTEXT handle, void* brush, unsigned colour, int x, int y, float pressure,
                   float interval) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return;
    // The canvas call needs a cell map; here it starts empty for each point and is dropped on
    // return, so callers of this interface get nothing from it.
    STROKE_CELL_MAP cells;
    canvas->StrokeTo(brush, colour, x, y, pressure, interval, cells);
}

int STVD_EndOneStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->EndOneStroke() : -1;
}

void STVD_LayerBeginOneStroke(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    canvas->LayerBeginOneStroke(layerID);
}

// Returns nothing, so a missing canvas goes unreported, where STVD_EndOneStroke gives -1.
void STVD_LayerEndOneStroke(STVD_CONTEXT handle, int layerID) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->LayerEndOneStroke(layerID);
}
