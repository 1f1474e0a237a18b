// The points where layer operations and undo meet concerns of their own: the
// background, the selection mask and the text layer. Classes 6 and 42 have no
// action in either direction.

#include "CPaintCanvas.h"
#include "SerialFormats.h"

namespace {

int IntOf(double value) {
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
