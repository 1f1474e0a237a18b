// Layer functions of the interface for pictures, the selection mask and
// transforms.

#include "CPaintCanvas.h"
#include "STVDHandle.h"
#include "STVDLayer.h"

// Only the handle is checked here; the type, position, size and pixel pointer reach the canvas as
// given.
int STVD_Layer_Add_ImageData(STVD_CONTEXT handle, int type, int position, unsigned char* rgba, int w, int h, int x,
                             int y) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_AddImageData(type, position, rgba, w, h, x, y) : -1;
}

int STVD_LayerPaint_ImportImageData(STVD_CONTEXT handle, int layerID, unsigned char* rgba, int w, int h, int x,
                                    int y) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // Cuts the redo tail before the pixels of the existing layer change.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->LayerPaint_ImportImageData(layerID, rgba, w, h, x, y);
}

int STVD_EnableSeletionLayerOperation(STVD_CONTEXT handle, bool enable) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // Set whichever way the switch goes, so turning the selection on or off after an undo gives up
    // the redo.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    canvas->EnableSeletionLayerOperation(enable);
    return 0;
}

// Does not set painting status itself, unlike STVD_Layer_ApplyTransform.
int STVD_Layer_PreviewMovingTransform(STVD_CONTEXT handle, int layerID, float a, float b, float c, float d,
                                      float tx, float ty) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // The six numbers keep their order. With a = d = 2, b = c = 0, tx = 10 and ty = 0, the point
    // (3, 4) goes to (16, 8).
    LKAffineTransform t = LKAffineTransformMake(a, b, c, d, tx, ty);
    return canvas->Layer_PreviewMovingTransform(layerID, t);
}

int STVD_Layer_CancelPreviewTransform(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_CancelPreviewTransform(layerID) : -1;
}

int STVD_Layer_ApplyTransform(STVD_CONTEXT handle, int layerID, float a, float b, float c, float d, float tx,
                              float ty) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // Comes after the handle check and before the transform, so the redo tail is gone by the time
    // the layer changes.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    LKAffineTransform t = LKAffineTransformMake(a, b, c, d, tx, ty);
    return canvas->Layer_ApplyTransform(layerID, t);
}
