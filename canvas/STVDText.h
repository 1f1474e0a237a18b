#pragma once

// Text layers. Negative results mean failure: -1 no such layer, -2 not a
// text layer.

#include "DrawingTextFormat.h"
#include "STVDTypes.h"

// Bytes of a font name buffer, its NUL included; longer names are refused.
const int FONT_NAME_SIZE = 1024;

// Any UTF-8; malformed sequences become U+FFFD and the text is cut to at most
// 64 KiB at a character boundary.
int STVD_LayerText_SetText(STVD_CONTEXT handle, int layerID, const char* utf8);
// Copies at most n bytes of the text and a NUL (the buffer holds n + 1 bytes)
// and returns the whole text's length; a null buffer asks for the length.
// The text reads "-1" for no such layer and "-2" for a layer of another type.
int STVD_LayerText_GetText(STVD_CONTEXT handle, int layerID, char* buffer, int n);
// fontFile is a font file or a family name (fontconfig picks the face); one
// that cannot be loaded falls back to the default font. -1 when no font loads
// or the name does not fit FONT_NAME_SIZE.
int STVD_LayerText_SetFont(STVD_CONTEXT handle, int layerID, const char* fontFile, int size, int style);
// Copies the font name into buffer (FONT_NAME_SIZE bytes); writes size and
// style. 0.
int STVD_LayerText_GetFont(STVD_CONTEXT handle, int layerID, char* buffer, int& size, int& style);
// Without save the format is drawn but neither saved nor recorded.
int STVD_LayerText_SetDrawingTextFormat(STVD_CONTEXT handle, int layerID, DRAWING_TEXT_FORMAT* format, bool save);
DRAWING_TEXT_FORMAT STVD_LayerText_GetDrawingTextFormat(STVD_CONTEXT handle, int layerID);
int STVD_LayerText_SetShowBezier(STVD_CONTEXT handle, int layerID, bool show);
