#pragma once

// Refreshing the display textures from the stored cells. Layers are read on
// background threads; the main thread moves their cells into the display
// once a frame with STVD_CanvasDisplayPrepare.

#include "STVDTypes.h"

// Main thread, once a frame before STVD_CanvasDisplay2.
void STVD_CanvasDisplayPrepare(STVD_CONTEXT handle);
// Clears the display and refreshes every layer into it.
int STVD_StartRefreshing(STVD_CONTEXT handle);
// Refreshes the active layer only (a running full refresh completes first).
int STVD_StartRefreshingActiveLayer(STVD_CONTEXT handle);
// Blocks until the running refresh has finished.
int STVD_WaitRefreshed2(STVD_CONTEXT handle);
// Redraws every visible layer into the active layer's picture, synchronously.
int STVD_WaitRefreshed(STVD_CONTEXT handle);
// Stops every layer's refresh thread and waits for it.
int STVD_CancelRefreshing(STVD_CONTEXT handle);
// The notify callback with (1, 0). Returns 0.
int STVD_RefreshFrameBuffer(STVD_CONTEXT handle);
