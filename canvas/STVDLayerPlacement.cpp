// The bounding rectangle of the interface, before the layer operations'
// own file brings it.

#include "CPaintCanvas.h"
#include "STVDHandle.h"
#include "STVDLayer.h"

int STVD_GetBoundRect(STVD_CONTEXT handle, int layerID, int* x, int* y, int* w, int* h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    const STV_RECT rect = canvas->GetBoundRect(layerID);
    if (x) *x = rect.x;
    if (y) *y = rect.y;
    if (w) *w = rect.width;
    if (h) *h = rect.height;
    return 0;
}
