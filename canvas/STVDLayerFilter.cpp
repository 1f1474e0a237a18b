/*
 * Reads and edits a layer's filter chain through the canvas handle. Adding, removing and setting
 * enter painting status before the change, which cuts the redo tail; the getters do not.
 */
#include "STVDLayerFilter.h"

#include <cstring>

#include "CPaintCanvas.h"
#include "STVDHandle.h"

// Parameter n of the interface counts after the filter's leading opacity
// parameter: it is the canvas's parameter n + 1.

int STVD_Layer_GetImageFiltersCount(STVD_CONTEXT handle, int layerID) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->Layer_GetImageFiltersCount(layerID) : -1;
}

int STVD_Layer_AddImageFilter(STVD_CONTEXT handle, int layerID, const char* name) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // Both checks come before the status change, so a null name leaves the redo tail alone.
    if (!canvas || !name) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->Layer_AddImageFilter(layerID, name);
}

int STVD_Layer_RemoveImageFilter(STVD_CONTEXT handle, int layerID, int index) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->Layer_RemoveImageFilter(layerID, index);
}

int STVD_Layer_GetFilterName(STVD_CONTEXT handle, int layerID, int index, char* buffer) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas || !buffer) return 0;
    const std::string name = canvas->Layer_GetFilterName(layerID, index);
    // The extra byte is the NUL: a four-letter name writes five bytes, and the caller's buffer
    // must have room for them.
    memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

void STVD_Layer_SetFilterParam(STVD_CONTEXT handle, int layerID, int index, int n, VARIABLE_VALUE value, bool save) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return;
    // Set even when save is false, so merely trying out a value cuts the redo tail too.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    canvas->Layer_SetFilterParam(layerID, index, n + 1, value, save);
}

VARIABLE_VALUE STVD_Layer_GetFilterParam(STVD_CONTEXT handle, int layerID, int index, int n) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) {
        VARIABLE_VALUE none;
        // Clearing has to come first, as it would wipe out the -1 if done afterwards.
        memset(&none, 0, sizeof(none));
        none.nValue = -1;
        return none;
    }
    return canvas->Layer_GetFilterParam(layerID, index, n + 1);
}
