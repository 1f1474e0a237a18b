// A layer's image-filter chain by layer id, and the one event (its chain
// before and after) that each committed change records.

#include <cstring>

#include "CPaintCanvas.h"

// -1 means there is no such layer, which keeps it apart from a layer with no filters.
int CPaintCanvas::Layer_GetImageFiltersCount(int layerID) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->GetImageFiltersCount() : -1;
}

// The open stroke is ended first, so that the filter event does not fall inside it. The chain is
// serialised before the change, as it cannot be had afterwards, and a refused filter records
// nothing.
int CPaintCanvas::Layer_AddImageFilter(int layerID, const std::string& name) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    const std::string before = layer->GetImgFiltersSerialString();
    if (layer->AddImageFilter(name) != 0) return -1;
    EventSave_SetFilter(layer->GetImgFiltersSerialString(), before, layerID);
    return 0;
}

int CPaintCanvas::Layer_RemoveImageFilter(int layerID, int index) {
    EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    const std::string before = layer->GetImgFiltersSerialString();
    if (layer->RemoveImageFilter(index) != 0) return -1;
    // The event holds both whole chains rather than the removed index, so either side can be
    // restored from the text alone.
    EventSave_SetFilter(layer->GetImgFiltersSerialString(), before, layerID);
    return 0;
}

std::string CPaintCanvas::Layer_GetFilterName(int layerID, int index) {
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    return layer ? layer->GetFilterName(index) : std::string();
}

// With record false this is a preview and leaves an open stroke alone. If the saved value is 10
// and a drag passes 20 and 30 before ending at 40 with record true, one event from 10 to 40 is
// added.
int CPaintCanvas::Layer_SetFilterParam(int layerID, int index, int param, VARIABLE_VALUE value, bool record) {
    if (record) EndOpenStroke();
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) return -1;
    // A slider drag records nothing until its last call, which records one
    // step from the chain last saved.
    const std::string before = layer->GetLastSavedImgFiltersSerialString();
    if (layer->SetFilterParam(index, param, value, record) != 0) return -1;
    if (record) EventSave_SetFilter(layer->GetImgFiltersSerialString(), before, layerID);
    return 0;
}

// An unknown layer is answered with nValue -1; clearing the value first keeps its other bytes from
// being undefined.
VARIABLE_VALUE CPaintCanvas::Layer_GetFilterParam(int layerID, int index, int param) {
    VARIABLE_VALUE value;
    memset(&value, 0, sizeof(value));
    CVirtualLayer* layer = GetLayerFromLayerID(layerID);
    if (!layer) {
        value.nValue = -1;
        return value;
    }
    return layer->GetFilterParam(index, param);
}

// FileName carries the new chain and FileNameFrom the old, the same sides that text events use for
// redo and undo. Swapping the arguments would reverse the step.
int CPaintCanvas::EventSave_SetFilter(const std::string& newChain, const std::string& oldChain, int layerID) {
    myeventinfo event;
    event.Para1 = layerID;
    event.FileName = newChain;
    event.FileNameFrom = oldChain;
    AddEvent(event, LAYER_SET_FILTERS, true);
    return 0;
}
