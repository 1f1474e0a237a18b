#pragma once

// Brushes and strokes. A stroke is STVD_BeginOneStroke, any number of
// STVD_StrokeTo and STVD_EndOneStroke, all with the same live brush, on the
// active layer; it is recorded as one undoable step.

#include "STVDTypes.h"

// Brushes from a brush file or a brush-package entry (e.g. "brush_1.bru");
// null when the paint engine cannot make them.
void* STVD_CreateBrush(STVD_CONTEXT handle, const char* path);
void* STVD_CreateBrushFromPackage(STVD_CONTEXT handle, const char* entryName);
// Destroys a brush made through this handle; any other brush is left alone.
void STVD_DestroyBursh(STVD_CONTEXT handle, void* brush);
// Base value of brush setting 0..37. Set returns 0.
int STVD_SetBrushParam(STVD_CONTEXT handle, void* brush, int setting, float value);
float STVD_GetBrushParam(STVD_CONTEXT handle, void* brush, int setting);

void STVD_BeginOneStroke(STVD_CONTEXT handle);
// colour 0x00BBGGRR; x, y in canvas pixels; pressure 0..1; interval the
// seconds since the previous point (above 5 starts a new track of points).
void STVD_StrokeTo(STVD_CONTEXT handle, void* brush, unsigned colour, int x, int y, float pressure,
                   float interval);
// 1 when no refresh was running, 0 when the refresh was restarted; -1 when the
// stroke was refused because a cell it touched could not be read (nothing of
// the refused part was stored).
int STVD_EndOneStroke(STVD_CONTEXT handle);

// Bracket direct cell writes to one layer (STVD_Layer_GetCellBuffer,
// STVD_Layer_SaveCellInfo) as one undoable step.
void STVD_LayerBeginOneStroke(STVD_CONTEXT handle, int layerID);
void STVD_LayerEndOneStroke(STVD_CONTEXT handle, int layerID);
