// The points where layer operations and undo meet concerns that live with the
// background, the text layer and the selection mask. Each of those adds its
// part here as it lands; until then their events have no effect in either
// direction, like the classes that have no action at all (6, 42).

#include "CPaintCanvas.h"

int CPaintCanvas::UndoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        // 9, 12, 14: background; 15: selection operation; 60, 61, 62: text.
        default:
            return 0;
    }
}

int CPaintCanvas::RedoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        // 12, 14: background; 15, 44: selection mask; 60, 61, 62: text.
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
