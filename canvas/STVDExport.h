#pragma once

// Export of the composed canvas and direct access to layer cells. A cell is
// 64 x 64 premultiplied RGBA pixels, 256 bytes per row; memory row k holds
// layer row 64 x cell row + k. RGBA images list their rows from the highest
// layer row of their rectangle down.

#include "STVDTypes.h"

// Number of tiles of tileW x tileH needed to cover the export area.
int STVD_GetExprotImageCount(STVD_CONTEXT handle, int* countX, int* countY, int tileW, int tileH);
// One tile of the export area 1:1; w and h receive its size.
int STVD_ExportToImageBuf(STVD_CONTEXT handle, unsigned char* buffer, int tileX, int tileY, int* w, int* h,
                          int tileW, int tileH);
// The composite of all layers; in: a square size, out: the size written.
int STVD_ExportAllToImageBuf(STVD_CONTEXT handle, unsigned char* buffer, int* w, int* h);

// Copies the layer's pixels of rect (canvas pixels, the layer offset not
// applied) into a continuous rect.width x rect.height RGBA buffer; cells
// without content leave the buffer as it was. -1 no such layer, -2 a text
// layer. Safe to call from a worker thread.
int STVD_PaintLayer_CopyToContinuousMemory(STVD_CONTEXT handle, int layerID, STV_RECT rect, unsigned char* rgba);
// Fills countX x countY cells from (cellX, cellY) with one colour whose bytes
// are, from the most significant down, R, G, B, A. -1 no such layer, -2 not a
// paint layer.
int STVD_SetCellsColor(STVD_CONTEXT handle, int layerID, int cellX, int cellY, unsigned colour, int countX,
                       int countY);
// The layer's 16384-byte cell; with readOnly 0 it counts as written by the
// current stroke. Null for no such layer or a text layer.
unsigned char* STVD_Layer_GetCellBuffer(STVD_CONTEXT handle, int layerID, int cellX, int cellY, int readOnly);
// Shows a changed cell in the display.
int STVD_Layer_UpdateCell(STVD_CONTEXT handle, int layerID, int cellX, int cellY, bool blend);
// Records a changed cell for display, history and database.
int STVD_Layer_SaveCellInfo(STVD_CONTEXT handle, int layerID, int cellX, int cellY);
