#pragma once

// The canvas background shown under the layers.

#include "STVDTypes.h"

// The named image ("null" for none), from the application's resources or a
// file, tiled or not; recorded.
int STVD_SetBackground(STVD_CONTEXT handle, const char* name, bool fromResource, bool tiled);
// Copies the current name ("null" when none) with its NUL; nothing for a null buffer. 0.
int STVD_GetBackground(STVD_CONTEXT handle, char* buffer);
// The background image's zoom ratio; with save the change is recorded.
int STVD_SetBackgroundRatio(STVD_CONTEXT handle, float ratio, bool save);
float STVD_GetBackgroundRatio(STVD_CONTEXT handle);
