#pragma once

// Undo and redo of the recorded history.

#include "STVDTypes.h"

// 0 after a step, -1 when there is nothing to undo, -32 when the layer of
// the stroke to undo is missing.
int STVD_UndoStroke(STVD_CONTEXT handle);
// 0 after a step, -1 when there is nothing to redo, -10 when the layer of
// the stroke to redo is missing.
int STVD_RedoStroke(STVD_CONTEXT handle);
