// The layer operations of the function interface. Changing calls put the
// canvas into painting status first (which cuts a redo tail); readers never
// do, so reading after an undo leaves redo possible.

#include <cstring>

#include "CPaintCanvas.h"
#include "STVDHandle.h"
#include "STVDLayer.h"

namespace {

// Turns a handle into a canvas ready for a change. The status is set before the operation is
// tried, so a call that then fails, say for an unknown layer, has already entered painting status.
// Calls that only read must use CanvasOf instead.
CPaintCanvas* Painting(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (canvas) canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas;
}

}  // namespace

// Choosing the active layer goes through Painting as well, so picking another layer after an undo
// gives up the redo.
int STVD_Layer_SetActive(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_SetActive(layerID) : -1;
}

// The same canvas call as STVD_Layer_Add2, with the type fixed to PAINT_LAYER.
int STVD_Layer_Add(STVD_CONTEXT handle, int position) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Add(position, PAINT_LAYER, -1, -1, -1) : -1;
}

int STVD_Layer_Add2(STVD_CONTEXT handle, int position, int type) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Add(position, type, -1, -1, -1) : -1;
}

int STVD_Layer_Copy(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Copy(layerID, -1, -1) : -1;
}

// The canvas's own codes pass through unchanged, so -1 can also mean that the handle has no
// canvas.
int STVD_Layer_Convert(STVD_CONTEXT handle, int layerID, int type) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Convert(layerID, type, -1, -1) : -1;
}

// The flag is the parameter the header calls record.
int STVD_Layer_Delete(STVD_CONTEXT handle, int layerID, bool flag) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Delete(layerID, flag) : -1;
}

int STVD_Layer_Clear(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Clear(layerID) : -1;
}

int STVD_Layer_ChangeOrder(STVD_CONTEXT handle, int layerID, int position) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_ChangeOrder(layerID, position) : -1;
}

// A bool has no room for the -1 used elsewhere, and without a canvas the answer is true. A true
// result therefore does not prove that the layer exists.
bool STVD_Layer_IsVisible(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_IsVisible(layerID) : true;
}

int STVD_Layer_SetVisible(STVD_CONTEXT handle, int layerID, bool visible) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_SetVisible(layerID, visible) : -1;
}

// The -1 lies outside the opacity range 0..255, so it cannot be mistaken for a real value.
int STVD_Layer_GetAlpha(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetAlpha(layerID) : -1;
}

// Painting status is set even when save is false, so trying out an opacity already ends the chance
// to redo.
int STVD_Layer_SetAlpha(STVD_CONTEXT handle, int layerID, int alpha, bool save) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_SetAlpha(layerID, alpha, save) : -1;
}

// Without a canvas x and y are left untouched, so check the result before using them.
int STVD_Layer_GetOffset(STVD_CONTEXT handle, int layerID, int* x, int* y) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetOffset(layerID, x, y) : -1;
}

int STVD_Layer_SetOffset(STVD_CONTEXT handle, int layerID, int x, int y) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_SetOffset(layerID, x, y) : -1;
}

// Unlike STVD_Layer_PreviewMovingTransform, this preview goes through Painting, so the first
// preview of a move already cuts the redo tail.
int STVD_Layer_PreviewMovingOffset(STVD_CONTEXT handle, int layerID, int x, int y) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_PreviewMovingOffset(layerID, x, y) : -1;
}

int STVD_GetBoundRect(STVD_CONTEXT handle, int layerID, int* x, int* y, int* w, int* h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // Without a canvas a default rectangle is written out and the call still returns 0, so the
    // result code does not tell the two cases apart.
    const STV_RECT rect = canvas ? canvas->GetBoundRect(layerID) : STV_RECT{};
    // Each output is optional: a caller that wants only the size can pass null for x and y.
    if (x) *x = rect.x;
    if (y) *y = rect.y;
    if (w) *w = rect.width;
    if (h) *h = rect.height;
    return 0;
}

int STVD_Layer_GetThumbSize(STVD_CONTEXT handle, int layerID, int* w, int* h) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetThumbSize(layerID, w, h) : -1;
}

// The caller provides the buffer, which must take a whole thumbnail: 256 x 256 pixels of 4 bytes
// are 262144 bytes.
int STVD_Layer_GetThumbData(STVD_CONTEXT handle, int layerID, unsigned char* rgba) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetThumbData(layerID, rgba) : -1;
}

// Unlike the three calls after it, this one reaches the canvas and enters painting status on the
// way. Without a canvas it returns 0, not -1.
int STVD_Layer_Combine(STVD_CONTEXT handle, int layerID, int otherID, int mode) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_Combine(layerID, otherID, mode) : 0;
}

// The arguments are ignored, so 0 comes back even for a null handle and does not mean that a layer
// was made.
int STVD_Layer_AddPaintingFromText(STVD_CONTEXT, int, int) {
    return 0;
}

int STVD_Layer_PasteImage(STVD_CONTEXT, char*, bool, int, int, int, int, float) {
    return 0;
}

int STVD_Layer_EnableLayer(STVD_CONTEXT, int, int) {
    return 0;
}

// Single cells (the cut-out workspace's trimap import).

int STVD_SetCellsColor(STVD_CONTEXT handle, int layerID, int cellX, int cellY, unsigned colour, int countX,
                       int countY) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->SetCellsColor(layerID, cellX, cellY, colour, countX, countY) : -1;
}

unsigned char* STVD_Layer_GetCellBuffer(STVD_CONTEXT handle, int layerID, int cellX, int cellY, int readOnly) {
    // No painting status is set here, whatever readOnly says; STVD_Layer_UpdateCell and
    // STVD_Layer_SaveCellInfo set it when they are called.
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetCellBuffer(layerID, cellX, cellY, readOnly) : nullptr;
}

int STVD_Layer_UpdateCell(STVD_CONTEXT handle, int layerID, int cellX, int cellY, bool flag) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_UpdateCell(layerID, cellX, cellY, flag) : -1;
}

int STVD_Layer_SaveCellInfo(STVD_CONTEXT handle, int layerID, int cellX, int cellY) {
    CPaintCanvas* canvas = Painting(handle);
    return canvas ? canvas->Layer_SaveCellInfo(layerID, cellX, cellY) : -1;
}
