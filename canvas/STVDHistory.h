#pragma once

// Undo and redo of the recorded history, and what they would do.

#include "STVDTypes.h"

// 0 after a step, -1 when there is nothing to undo, -32 when the layer of
// the stroke to undo is missing.
int STVD_UndoStroke(STVD_CONTEXT handle);
// 0 after a step, -1 when there is nothing to redo, -10 when the layer of
// the stroke to redo is missing.
int STVD_RedoStroke(STVD_CONTEXT handle);

// A step of the history as undo or redo takes it: the index and class of
// the event it is taken at (a stroke is undone at its begin and redone at
// its end), the layer it works on (-1 for none: the background, the
// selection, a plug-in's own event) and whether it changes that layer's
// pixels (a stroke, a clear) rather than how the layer shows or where it is.
struct STVD_HISTORY_STEP {
    int eventIndex = 0;
    int eventClass = 0;
    int layerID = -1;
    bool paints = false;
};

// The step the next undo would revert, or the next redo apply, without
// taking it: 0, or -1 when there is none (the undo or redo would do nothing).
int STVD_GetUndoStep(STVD_CONTEXT handle, STVD_HISTORY_STEP* step);
int STVD_GetRedoStep(STVD_CONTEXT handle, STVD_HISTORY_STEP* step);
// The nearest step undo (redo) reaches that paints on layerID, passing over
// every other step: 0 with the step, -1 when there is none. Undoing
// (redoing) up to and including it changes the layer.
int STVD_FindUndoStepPainting(STVD_CONTEXT handle, int layerID, STVD_HISTORY_STEP* step);
int STVD_FindRedoStepPainting(STVD_CONTEXT handle, int layerID, STVD_HISTORY_STEP* step);

// Drops what redo could bring back, as a new change does (for a change the
// caller keeps outside the history). 0, -1 without a document.
int STVD_DropUndoneSteps(STVD_CONTEXT handle);
