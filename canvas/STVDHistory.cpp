/*
 * Takes undo and redo steps for a canvas handle, and describes the step either would take next
 * without taking it. The queries let the canvas fill in an event, which StepOf then turns into the
 * caller's step record. None of the undo, redo or query calls sets painting status, since that
 * would cut the redo tail.
 */
#include "STVDHistory.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

namespace {

// The layer an event's step works on.
int LayerOfStep(const myeventinfo& event) {
    // A class not listed here is taken to carry its layer in Para1, so a new class without a layer
    // has to join the -1 group. A LAYER_COPY with Para1 3 and Para2 7 gives 7.
    switch (event.EventClass) {
        case LAYER_COPY:
        case LAYER_CONVERT:
            return static_cast<int>(event.Para2);
        case SET_BACKGROUND:
        case SET_BACKGROUND_RATIO:
        case LEGACY_BACKGROUND_UNDO:
        case SELECTION_OPERATION:
        case LAYER_CREATE_SELECTION_MASK:
        case PLUGIN_EVENT:
            return -1;
        default:
            return static_cast<int>(event.Para1);
    }
}

// Takes the event by reference because callers fill it in another argument of the same call; a
// copy could be made before the canvas has written it. On a nonzero rc the caller's step stays as
// it was.
int StepOf(int rc, const myeventinfo& event, STVD_HISTORY_STEP* step) {
    if (rc != 0) return -1;
    step->eventIndex = event.EventIndex;
    step->eventClass = event.EventClass;
    step->layerID = LayerOfStep(event);
    step->paints = event.EventClass == BEGIN_ONE_STROKE || event.EventClass == END_ONE_STROKE;
    return 0;
}

}  // namespace

int STVD_UndoStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->UndoStroke() : -1;
}

int STVD_RedoStroke(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->RedoStroke() : -1;
}

int STVD_GetUndoStep(STVD_CONTEXT handle, STVD_HISTORY_STEP* step) {
    CPaintCanvas* canvas = CanvasOf(handle);
    myeventinfo event;
    return canvas && step ? StepOf(canvas->GetUndoStep(&event), event, step) : -1;
}

int STVD_GetRedoStep(STVD_CONTEXT handle, STVD_HISTORY_STEP* step) {
    CPaintCanvas* canvas = CanvasOf(handle);
    myeventinfo event;
    return canvas && step ? StepOf(canvas->GetRedoStep(&event), event, step) : -1;
}

int STVD_FindUndoStepPainting(STVD_CONTEXT handle, int layerID, STVD_HISTORY_STEP* step) {
    CPaintCanvas* canvas = CanvasOf(handle);
    myeventinfo event;
    return canvas && step ? StepOf(canvas->FindUndoStepPainting(layerID, &event), event, step) : -1;
}

int STVD_FindRedoStepPainting(STVD_CONTEXT handle, int layerID, STVD_HISTORY_STEP* step) {
    CPaintCanvas* canvas = CanvasOf(handle);
    myeventinfo event;
    return canvas && step ? StepOf(canvas->FindRedoStepPainting(layerID, &event), event, step) : -1;
}

int STVD_DropUndoneSteps(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas || !canvas->IsOpen()) return -1;
    // Entering painting status is what cuts the redo tail; the result is 0 even when there was
    // nothing to cut.
    canvas->setPaintingStatus(PAINTING_STATUS_PAINTING);
    return 0;
}
