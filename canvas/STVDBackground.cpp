/*
 * Forwards background changes and queries from a handle to its canvas. Both setters put the canvas
 * into painting status before they pass the change on, and answer -1 when the handle has no
 * canvas.
 */
#include "STVDBackground.h"

#include <cstring>
#include <string>

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_SetBackground(STVD_CONTEXT handle, const char* name, bool fromResource, bool tiled) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->SetBackground(name, fromResource, tiled, true);
}

int STVD_GetBackground(STVD_CONTEXT handle, char* buffer) {
    if (!buffer) return 0;
    CPaintCanvas* canvas = CanvasOf(handle);
    // No canvas reads the same as no background: "null", still with result 0.
    const std::string name = canvas ? canvas->getCurrentBackground() : std::string("null");
    // The NUL needs a byte too, so 1023 characters fit and 1024 do not.
    if (name.size() >= static_cast<size_t>(STVD_BACKGROUND_NAME_SIZE))
        buffer[0] = '\0';
    else
        memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

int STVD_SetBackgroundRatio(STVD_CONTEXT handle, float ratio, bool save) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->SetBackgroundRatio(ratio, save);
}

float STVD_GetBackgroundRatio(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->GetBackgroundRatio() : -1.0f;
}
