// The points where layer operations and undo meet concerns of their own: the
// background, the selection mask and the text layer. The text layer adds its
// classes here as it lands; until then its events have no effect in either
// direction, like the classes that have no action at all (6, 42).

#include "CPaintCanvas.h"

int CPaintCanvas::UndoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        case LEGACY_BACKGROUND_UNDO:
            SetBackground(event.FileName.c_str(), event.Para1 != 0.0f, event.Para2 != 0.0f, false);
            return 0;
        case SET_BACKGROUND:
            SetBackground(event.FileNameFrom.c_str(), event.Para5 != 0.0f, event.Para6 != 0.0f, false);
            return 0;
        case SET_BACKGROUND_RATIO:
            SetBackgroundRatio(event.Para3, false);
            return 0;
        case SELECTION_OPERATION:
            EnableSeletionLayerOperation(static_cast<int>(event.Para2) != 1);
            return 0;
        // 60, 61, 62: text.
        default:
            return 0;
    }
}

int CPaintCanvas::RedoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        case SET_BACKGROUND:
            SetBackground(event.FileName.c_str(), event.Para2 != 0.0f, event.Para3 != 0.0f, false);
            return 0;
        case SET_BACKGROUND_RATIO:
            SetBackgroundRatio(event.Para2, false);
            return 0;
        case SELECTION_OPERATION:
            EnableSeletionLayerOperation(static_cast<int>(event.Para2) != 0);
            return 0;
        case LAYER_CREATE_SELECTION_MASK:
            Layer_CreateSelectionMask(event.StrokeID - 1);
            return 0;
        // 60, 61, 62: text.
        default:
            return 0;
    }
}

int CPaintCanvas::ClearTextLayer(CVirtualLayer* layer) {
    // Clearing a text layer empties its text; the text concern records it
    // (as its set-text event) once it lands.
    layer->Clear(nullptr, m_nCurrentStrokeID);
    return 0;
}
