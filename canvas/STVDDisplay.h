#pragma once

// Drawing the canvas and mapping between the view and the canvas.

#include "STVDTypes.h"

// Draws the background and the composed canvas: the display region from a
// (low corner) to b (high corner), in display pixels, onto the screen
// rectangle from c (low corner) to d (high corner).
void STVD_CanvasDisplay2(STVD_CONTEXT handle, lkpoint a, lkpoint b, lkpoint c, lkpoint d);
int STVD_CanvasDisplay(STVD_CONTEXT handle, int x, int y, int w, int h);
// The view rectangle: the part of the canvas shown, in canvas pixels. 0.
int STVD_GetPos(STVD_CONTEXT handle, int* x, int* y, int* w, int* h);
// Requests a new view rectangle; the display follows after a refresh.
int STVD_MoivingToPos(STVD_CONTEXT handle, int x, int y, int w, int h);
// In place, between canvas (logical) and view coordinates.
void STVD_ConvertLogicalToView(STVD_CONTEXT handle, lkpoint* point);
void STVD_ConvertViewToLogical(STVD_CONTEXT handle, lkpoint* point);
// Shows (show != 0: 5 points, the 4 corners and the centre) or hides the
// transform controller; selected is the point drawn as selected, -1 none.
void STVD_SetTransformContorllerPoints(STVD_CONTEXT handle, int show, lkpoint* points, lkpoint* startPoints,
                                       int selected);
