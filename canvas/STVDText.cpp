/*
 * Turns calls on an opaque handle into text-layer calls on a CPaintCanvas. Each function resolves
 * the handle with CanvasOf first and gives a failure value, or a zeroed format, when there is no
 * canvas. The functions that change text, font or format set the painting status before they pass
 * the change on. The getters copy results out, so callers work on their own memory.
 */
#include "STVDText.h"

#include <algorithm>
#include <cstring>

#include "CPaintCanvas.h"
#include "STVDHandle.h"
#include "Utf8Bound.h"

int STVD_LayerText_SetText(STVD_CONTEXT handle, int layerID, const char* utf8) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    // The layer bounds the text; only as much of it is read as can be kept.
    return canvas->LayerText_SetText(layerID, utf8 ? std::string(utf8, strnlen(utf8, kMaxLayerTextBytes + 3))
                                                   : std::string());
}

int STVD_LayerText_GetText(STVD_CONTEXT handle, int layerID, char* buffer, int n) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    const std::string text = canvas->LayerText_GetText(layerID);
    if (buffer && n >= 0) {
        // With a 10-byte text and n = 4, four bytes and a NUL at buffer[4] are written and 10 is
        // returned, so a result above n tells the caller the copy was cut. The cut counts bytes
        // and may split a UTF-8 character.
        const size_t copied = std::min(text.size(), static_cast<size_t>(n));
        memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int>(text.size());
}

int STVD_LayerText_SetFont(STVD_CONTEXT handle, int layerID, const char* fontFile, int size, int style) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // The scan stops at FONT_NAME_SIZE, so 1023 bytes pass and 1024 are refused. An accepted name
    // therefore fits the buffer of STVD_LayerText_GetFont with its NUL.
    if (!canvas || !fontFile || strnlen(fontFile, FONT_NAME_SIZE) >= static_cast<size_t>(FONT_NAME_SIZE))
        return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->LayerText_SetFont(layerID, fontFile, size, style);
}

int STVD_LayerText_GetFont(STVD_CONTEXT handle, int layerID, char* buffer, int& size, int& style) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    std::string path;
    const int rc = canvas->LayerText_GetFont(layerID, path, size, style);
    if (rc != 0) return rc;
    if (buffer) {
        const size_t copied = std::min(path.size(), static_cast<size_t>(FONT_NAME_SIZE - 1));
        memcpy(buffer, path.data(), copied);
        buffer[copied] = '\0';
    }
    return 0;
}

int STVD_LayerText_SetDrawingTextFormat(STVD_CONTEXT handle, int layerID, DRAWING_TEXT_FORMAT* format, bool save) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas || !format) return -1;
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return canvas->LayerText_SetDrawingTextFormat(layerID, format, save);
}

DRAWING_TEXT_FORMAT STVD_LayerText_GetDrawingTextFormat(STVD_CONTEXT handle, int layerID) {
    DRAWING_TEXT_FORMAT copy;
    // Zeroed first because this result has no error code: without a canvas or a format, the caller
    // gets all zeros.
    memset(&copy, 0, sizeof(copy));
    CPaintCanvas* canvas = CanvasOf(handle);
    DRAWING_TEXT_FORMAT* format = canvas ? canvas->LayerText_GetDrawingTextFormat(layerID) : nullptr;
    if (format) copy = *format;
    return copy;
}

int STVD_LayerText_SetShowBezier(STVD_CONTEXT handle, int layerID, bool show) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->LayerText_SetShowBezier(layerID, show) : -1;
}
