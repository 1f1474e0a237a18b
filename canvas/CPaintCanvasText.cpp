// The canvas's text-layer operations and the events that record them.

#include "CPaintCanvas.h"
#include "CTextLayer.h"
#include "SerialFormats.h"

namespace {

// -1 no such layer, -2 another type, else 0 with the layer.
int FindTextLayer(CPaintCanvas* canvas, int layerID, CTextLayer*& text) {
    CVirtualLayer* layer = canvas->GetLayerFromLayerID(layerID);
    // Cleared before the checks, so a caller never holds an unset pointer after -1 or -2.
    text = nullptr;
    if (!layer) return -1;
    if (layer->GetLayerType() != TEXT_LAYER) return -2;
    text = dynamic_cast<CTextLayer*>(layer);
    // A layer that claims the text type but fails the cast counts as another type.
    return text ? 0 : -2;
}

}  // namespace

// Ends the open stroke before the lookup, so the stroke ends even when the layer is missing or of
// another type. With recording off the text still changes, but no event is added.
int CPaintCanvas::LayerText_SetText(int layerID, const std::string& text) {
    EndOpenStroke();
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return rc;
    // Copied before the change, because the event needs the old text for its "from" side.
    const std::string previous = layer->GetText();
    layer->SetText(text);
    // The event keeps the text as the layer keeps it.
    if (m_bRecord) EventSave_SetText(layer->GetText(), previous, layerID);
    return 0;
}

// Returns the lookup's -1 or -2, or else whatever the layer's own SetFont gives.
int CPaintCanvas::LayerText_SetFont(int layerID, const std::string& path, int size, int encoding) {
    EndOpenStroke();
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return rc;
    std::string previousPath;
    int previousSize = 0;
    int previousEncoding = 0;
    // Read before SetFont replaces them; afterwards the old values could not be recorded.
    layer->GetFont(previousPath, previousSize, previousEncoding);
    const int result = layer->SetFont(path, size, encoding);
    // A font the layer refuses leaves no event, so undo has no step for a change that did not
    // happen.
    if (result == 0 && m_bRecord)
        EventSave_SetFontInfo(path, size, encoding, previousPath, previousSize, previousEncoding, layerID);
    return result;
}

// With commit false the format is applied to the layer but neither ends the stroke nor adds an
// event. A null format returns -1, the same code as a missing layer.
int CPaintCanvas::LayerText_SetDrawingTextFormat(int layerID, const DRAWING_TEXT_FORMAT* format, bool commit) {
    // A preview records nothing: the stroke goes on until the change is kept.
    if (commit) EndOpenStroke();
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return rc;
    if (!format) return -1;
    // A preview is not the "from" side of the next committed change.
    const DRAWING_TEXT_FORMAT previous = *layer->GetLastSavedDrawngTextFormat();
    layer->SetDrawingTextFormat(format, commit);
    if (m_bRecord && commit) EventSave_SetFormat(format, &previous, layerID);
    return 0;
}

// Not recorded and does not end the open stroke, so undo never steps through it.
int CPaintCanvas::LayerText_SetShowBezier(int layerID, bool show) {
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return rc;
    layer->SetShowBezier(show);
    return 0;
}

// When the lookup fails, path, size and encoding keep the values the caller passed in.
int CPaintCanvas::LayerText_GetFont(int layerID, std::string& path, int& size, int& encoding) {
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return rc;
    return layer->GetFont(path, size, encoding);
}

// A failed lookup comes back as its code in text: "-1" for no such layer, "-2" for another type.
std::string CPaintCanvas::LayerText_GetText(int layerID) {
    CTextLayer* layer;
    const int rc = FindTextLayer(this, layerID, layer);
    if (rc != 0) return std::to_string(rc);
    return layer->GetText();
}

DRAWING_TEXT_FORMAT* CPaintCanvas::LayerText_GetDrawingTextFormat(int layerID) {
    CTextLayer* layer;
    if (FindTextLayer(this, layerID, layer) != 0) return nullptr;
    return layer->GetDrawngTextFormat();
}

int CPaintCanvas::EventSave_SetText(const std::string& text, const std::string& previous, int layerID) {
    myeventinfo event;
    event.Para1 = layerID;
    event.FileName = text;
    event.FileNameFrom = previous;
    AddEvent(event, TEXT_SET_TEXT, true);
    return 0;
}

// New values go to FileName, Para2 and Para3, old ones to FileNameFrom, Para4 and Para5. A change
// from size 24 to 36 stores 36 in Para2 and 24 in Para4.
int CPaintCanvas::EventSave_SetFontInfo(const std::string& path, int size, int encoding,
                                        const std::string& previousPath, int previousSize, int previousEncoding,
                                        int layerID) {
    myeventinfo event;
    event.Para1 = layerID;
    event.FileName = path;
    event.Para2 = size;
    event.Para3 = encoding;
    event.FileNameFrom = previousPath;
    event.Para4 = previousSize;
    event.Para5 = previousEncoding;
    AddEvent(event, TEXT_SET_FONT, true);
    return 0;
}

// Both formats are turned into strings so that they fit the same new and old fields as a text
// change.
int CPaintCanvas::EventSave_SetFormat(const DRAWING_TEXT_FORMAT* format, const DRAWING_TEXT_FORMAT* previous,
                                      int layerID) {
    myeventinfo event;
    event.Para1 = layerID;
    event.FileName = SerialStringDrawingTextFormat(format);
    event.FileNameFrom = SerialStringDrawingTextFormat(previous);
    AddEvent(event, TEXT_SET_FORMAT, true);
    return 0;
}
