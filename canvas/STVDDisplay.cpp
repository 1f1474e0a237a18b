/*
 * Hands drawing, view movement and coordinate conversion from a handle to its canvas. Calls that
 * return a value give -1 without a canvas, while the void ones do nothing, so a point passed for
 * conversion then keeps its old values.
 */
#include "STVDDisplay.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

void STVD_CanvasDisplay2(STVD_CONTEXT handle, lkpoint a, lkpoint b, lkpoint c, lkpoint d) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->Display2(a, b, c, d);
}

int STVD_CanvasDisplay(STVD_CONTEXT handle, int x, int y, int w, int h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Display(x, y, w, h) : -1;
}

int STVD_GetPos(STVD_CONTEXT handle, int* x, int* y, int* w, int* h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // One copy of the rectangle supplies all four values. Each pointer may be null when the caller
    // does not need that part, and none is written when there is no canvas.
    const STV_RECT view = canvas->GetPos();
    if (x) *x = view.x;
    if (y) *y = view.y;
    if (w) *w = view.width;
    if (h) *h = view.height;
    return 0;
}

int STVD_MoivingToPos(STVD_CONTEXT handle, int x, int y, int w, int h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->MoivingToPos(STV_RECT{x, y, w, h}) : -1;
}

void STVD_ConvertLogicalToView(STVD_CONTEXT handle, lkpoint* point) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->ConvertLogicalToView(point);
}

void STVD_ConvertViewToLogical(STVD_CONTEXT handle, lkpoint* point) {
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->ConvertViewToLogical(point);
}

void STVD_SetTransformContorllerPoints(STVD_CONTEXT handle, int show, lkpoint* points, lkpoint* startPoints,
                                       int selected) {
    // Any non-zero show counts as true.
    if (CPaintCanvas* canvas = CanvasOf(handle)) canvas->SetContorllerPoints(show != 0, points, startPoints, selected);
}
