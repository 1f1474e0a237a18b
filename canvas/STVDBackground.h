#pragma once

// The canvas background shown under the layers.

#include "STVDTypes.h"

// The named image ("null" for none), from the application's resources or a
// file, tiled or not; recorded.
int STVD_SetBackground(STVD_CONTEXT handle, const char* name, bool fromResource, bool tiled);
// The buffer STVD_GetBackground writes into holds this many bytes.
const int STVD_BACKGROUND_NAME_SIZE = 1024;

// Copies the current name ("null" when none) with its NUL into a buffer of
// STVD_BACKGROUND_NAME_SIZE bytes; a name that does not fit is given as ""
// rather than cut into another name. Nothing for a null buffer. 0.
int STVD_GetBackground(STVD_CONTEXT handle, char* buffer);
// The background image's zoom ratio; with save the change is recorded.
int STVD_SetBackgroundRatio(STVD_CONTEXT handle, float ratio, bool save);
float STVD_GetBackgroundRatio(STVD_CONTEXT handle);
