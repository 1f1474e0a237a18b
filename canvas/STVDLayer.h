#pragma once

// Layers: the paint, text, image and selection-mask layers of a canvas, their
// order (position 0 at the bottom), state, offsets and transforms.

#include "STVDTypes.h"

// Layers without the selection mask.
int STVD_Layer_GetCount(STVD_CONTEXT handle);
// Id at a position of the layer order (0 bottom), -1 when none.
int STVD_Layer_GetIDWithOrder(STVD_CONTEXT handle, int position);
// Position of a layer in the order, -1 when there is no such layer.
int STVD_Layer_GetOrder(STVD_CONTEXT handle, int layerID);
// layerType (LayerInfo.h), -1 when none.
int STVD_Layer_GetType(STVD_CONTEXT handle, int layerID);
// The active layer's id, -1 when none.
int STVD_Layer_GetActive(STVD_CONTEXT handle);
int STVD_Layer_SetActive(STVD_CONTEXT handle, int layerID);

// A new empty layer at the position (the count puts it on top), which becomes
// active; its id, or -1.
int STVD_Layer_Add(STVD_CONTEXT handle, int position);
int STVD_Layer_Add2(STVD_CONTEXT handle, int position, int type);
// A new layer of the type at the position, offset (x, y) and size w x h,
// filled with the premultiplied pixels; it becomes active. -1 on failure.
int STVD_Layer_Add_ImageData(STVD_CONTEXT handle, int type, int position, unsigned char* rgba, int w, int h, int x,
                             int y);
// Draws premultiplied pixels into a paint or image layer at (x, y) as one
// undoable step.
int STVD_LayerPaint_ImportImageData(STVD_CONTEXT handle, int layerID, unsigned char* rgba, int w, int h, int x,
                                    int y);
// A copy of the layer, which becomes active. 0 or -1.
int STVD_Layer_Copy(STVD_CONTEXT handle, int layerID);
// Converts a layer to another type. 0, -1, -2 or -3 (an empty text).
int STVD_Layer_Convert(STVD_CONTEXT handle, int layerID, int type);
int STVD_Layer_Delete(STVD_CONTEXT handle, int layerID, bool record);
// Clears the layer's content as one recorded step.
int STVD_Layer_Clear(STVD_CONTEXT handle, int layerID);
int STVD_Layer_ChangeOrder(STVD_CONTEXT handle, int layerID, int position);

bool STVD_Layer_IsVisible(STVD_CONTEXT handle, int layerID);
int STVD_Layer_SetVisible(STVD_CONTEXT handle, int layerID, bool visible);
// Opacity 0..255; without save it is drawn but neither saved nor recorded.
int STVD_Layer_GetAlpha(STVD_CONTEXT handle, int layerID);
int STVD_Layer_SetAlpha(STVD_CONTEXT handle, int layerID, int alpha, bool save);
int STVD_Layer_GetOffset(STVD_CONTEXT handle, int layerID, int* x, int* y);
int STVD_Layer_SetOffset(STVD_CONTEXT handle, int layerID, int x, int y);

// Preview, cancel and apply a move or an affine transform
// (x, y) -> (a x + c y + tx, b x + d y + ty) of a layer.
int STVD_Layer_PreviewMovingOffset(STVD_CONTEXT handle, int layerID, int x, int y);
int STVD_Layer_PreviewMovingTransform(STVD_CONTEXT handle, int layerID, float a, float b, float c, float d,
                                      float tx, float ty);
int STVD_Layer_CancelPreviewTransform(STVD_CONTEXT handle, int layerID);
int STVD_Layer_ApplyTransform(STVD_CONTEXT handle, int layerID, float a, float b, float c, float d, float tx,
                              float ty);

// The layer's bounding rectangle in canvas pixels; -1 gives the rectangle
// enclosing every layer's. 0.
int STVD_GetBoundRect(STVD_CONTEXT handle, int layerID, int* x, int* y, int* w, int* h);

// The layer's 256 x 256 RGBA thumbnail.
int STVD_Layer_GetThumbSize(STVD_CONTEXT handle, int layerID, int* w, int* h);
int STVD_Layer_GetThumbData(STVD_CONTEXT handle, int layerID, unsigned char* rgba);

// Switches painting through the selection mask on or off.
int STVD_EnableSeletionLayerOperation(STVD_CONTEXT handle, bool enable);

// Kept for the callers that name them; they do nothing and return 0.
int STVD_Layer_Combine(STVD_CONTEXT handle, int layerID, int otherID, int mode);
int STVD_Layer_AddPaintingFromText(STVD_CONTEXT handle, int layerID, int position);
int STVD_Layer_PasteImage(STVD_CONTEXT handle, char* path, bool fromResource, int x, int y, int w, int h,
                          float scale);
int STVD_Layer_EnableLayer(STVD_CONTEXT handle, int layerID, int enable);
