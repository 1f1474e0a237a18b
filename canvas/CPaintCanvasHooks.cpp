// The points where layer operations and undo meet concerns that live with the
// background, the text layer and the selection mask. Each of those adds its
// part here as it lands; until then their events have no effect in either
// direction, like the classes that have no action at all (6, 42).

#include "CPaintCanvas.h"
#include "SerialFormats.h"

namespace {

int IntOf(float value) {
    return static_cast<int>(value);
}

}  // namespace

// Text events: the font, text or format of one side of the event, recording
// nothing (undo and redo run with recording off), then a refresh.
int CPaintCanvas::ApplyTextEvent(const myeventinfo& event, bool forward) {
    const int id = IntOf(event.Para1);
    CVirtualLayer* layer = GetLayerFromLayerID(id);
    if (!layer) return 0;
    const std::string& text = forward ? event.FileName : event.FileNameFrom;
    switch (event.EventClass) {
        case TEXT_SET_FONT:
            LayerText_SetFont(id, text, IntOf((forward ? event.Para2 : event.Para4) + 0.001f),
                              IntOf((forward ? event.Para3 : event.Para5) + 0.001f));
            break;
        case TEXT_SET_TEXT:
            LayerText_SetText(id, text);
            break;
        case TEXT_SET_FORMAT:
            if (DRAWING_TEXT_FORMAT* current = LayerText_GetDrawingTextFormat(id)) {
                DRAWING_TEXT_FORMAT format = *current;
                DecodeStringToDrawingTextFormat(text, &format);
                LayerText_SetDrawingTextFormat(id, &format, true);
            }
            break;
        default:
            return 0;
    }
    StartRefreshing(layer == GetRealActiveLayer());
    return 0;
}

int CPaintCanvas::UndoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        // 9, 12, 14: background; 15: selection operation.
        case TEXT_SET_FONT:
        case TEXT_SET_TEXT:
        case TEXT_SET_FORMAT:
            return ApplyTextEvent(event, false);
        default:
            return 0;
    }
}

int CPaintCanvas::RedoOtherEvent(const myeventinfo& event) {
    switch (event.EventClass) {
        // 12, 14: background; 15, 44: selection mask.
        case TEXT_SET_FONT:
        case TEXT_SET_TEXT:
        case TEXT_SET_FORMAT:
            return ApplyTextEvent(event, true);
        default:
            return 0;
    }
}

int CPaintCanvas::ClearTextLayer(CVirtualLayer* layer) {
    // Clearing a text layer empties its text, recorded as its set-text event.
    return LayerText_SetText(layer->GetLayerID(), "");
}
