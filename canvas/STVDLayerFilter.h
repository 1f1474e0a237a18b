#pragma once

// A layer's chain of image filters. Parameter n counts after the filter's
// leading opacity parameter.

#include "CImageFilterInfo.h"
#include "STVDTypes.h"

// Number of filters, -1 for no such layer.
int STVD_Layer_GetImageFiltersCount(STVD_CONTEXT handle, int layerID);
// Appends a filter of the catalogue entry named so.
int STVD_Layer_AddImageFilter(STVD_CONTEXT handle, int layerID, const char* name);
int STVD_Layer_RemoveImageFilter(STVD_CONTEXT handle, int layerID, int index);
// Copies the filter's algorithm name with its NUL. 0.
int STVD_Layer_GetFilterName(STVD_CONTEXT handle, int layerID, int index, char* buffer);
// Without save the value is drawn but neither saved nor recorded.
void STVD_Layer_SetFilterParam(STVD_CONTEXT handle, int layerID, int index, int n, VARIABLE_VALUE value, bool save);
VARIABLE_VALUE STVD_Layer_GetFilterParam(STVD_CONTEXT handle, int layerID, int index, int n);
