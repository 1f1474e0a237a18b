// Brushes made through the canvas, and strokes on its layers.

#include <cstdio>

#include "CDatabase.h"
#include "CPaintCanvas.h"
#include "STVPaint.h"

namespace {

const int kBrushSettings = 38;

CPaintLayer* AsPaintLayer(CVirtualLayer* layer) {
    return layer && layer->GetLayerType() != TEXT_LAYER ? dynamic_cast<CPaintLayer*>(layer) : nullptr;
}

// A stroke's end reaches the brush's waiting point with a point of this
// interval (the paint engine's end of a stroke).
const float kFinishInterval = -1.0f;

// Spreads stroke ids over the seed space.
unsigned StrokeSeed(int strokeID) {
    return static_cast<unsigned>(strokeID) * 2654435761u + 0x9E3779B9u;
}

// Para4 1 marks a layer offset in Para2 and Para3 (undo and redo read it).
void CarryOffset(myeventinfo& event, const int* offset) {
    if (!offset) return;
    event.Para2 = offset[0];
    event.Para3 = offset[1];
    event.Para4 = 1.0f;
}

}  // namespace

void* CPaintCanvas::CreateBrush(const char* path) {
    // A stroke is painted with one brush: the one it began with reaches its
    // last point first.
    EndOpenStroke();
    myeventinfo event;
    event.FileName = path ? path : "";
    // Recorded before the brush is made, and kept when making it fails.
    AddEvent(event, CREATE_BRUSH, true);
    Brush* brush = path ? STV_CreateBrush(nullptr, path) : nullptr;
    if (brush) m_mapBrush[brush] = path;
    return brush;
}

void* CPaintCanvas::CreateBrushFromPackage(const char* entryName) {
    EndOpenStroke();
    myeventinfo event;
    event.FileName = entryName ? entryName : "";
    AddEvent(event, CREATE_BRUSH, true);
    Brush* brush = entryName ? STV_CreateBrushFromPackage(nullptr, entryName) : nullptr;
    if (brush) m_mapBrush[brush] = entryName;
    return brush;
}

int CPaintCanvas::SetBrushParam(void* brush, int setting, float value) {
    if (!brush || setting < 0 || setting >= kBrushSettings) return -1;
    Brush* engineBrush = static_cast<Brush*>(brush);
    myeventinfo event;
    event.Para1 = setting;
    event.Para2 = value;
    event.Para3 = STV_GetBrushParam(nullptr, engineBrush, setting);
    auto named = m_mapBrush.find(brush);
    if (named != m_mapBrush.end()) event.FileName = named->second;
    AddEvent(event, SET_BRUSH_PARAM, true);
    STV_SetBrushParam(nullptr, engineBrush, setting, value);
    return 0;
}

float CPaintCanvas::GetBrushParam(void* brush, int setting) {
    return STV_GetBrushParam(nullptr, static_cast<Brush*>(brush), setting);
}

void CPaintCanvas::DestroyBursh(void* brush) {
    auto named = m_mapBrush.find(brush);
    // Brushes this canvas did not make are not its to destroy.
    if (named == m_mapBrush.end()) return;
    // A brush going ends the stroke first: the stroke's own reaches its last
    // point, and a replay, which paints with one brush, never loses it in the
    // middle of a stroke.
    EndOpenStroke();
    Brush* engineBrush = static_cast<Brush*>(brush);
    myeventinfo event;
    event.FileName = named->second;
    m_mapBrush.erase(named);
    if (m_strokePoints.brush == brush) m_strokePoints.brush = nullptr;
    if (m_strokePoints.seededBrush == brush) m_strokePoints.seededBrush = nullptr;
    event.Para1 = STV_GetBrushParam(nullptr, engineBrush, 0);
    event.Para2 = STV_GetBrushParam(nullptr, engineBrush, 1);
    event.Para3 = STV_GetBrushParam(nullptr, engineBrush, 2);
    event.Para4 = STV_GetBrushParam(nullptr, engineBrush, 3);
    AddEvent(event, DESTROY_BRUSH, true);
    STV_DestroyBursh(nullptr, engineBrush);
}

void CPaintCanvas::PostCancelAllRefreshing() {
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->PostCancelRefreshing();
}

void CPaintCanvas::StartStrokePoints(int seedStrokeID) {
    m_strokePoints = STROKE_POINTS{};
    m_strokePoints.seedStrokeID = seedStrokeID;
}

void CPaintCanvas::FinishStrokePoints(CPaintLayer* layer) {
    const STROKE_POINTS last = m_strokePoints;
    m_strokePoints.brush = nullptr;
    if (!m_bFinishStrokes || !last.brush || last.layer != layer || AsPaintLayer(GetRealActiveLayer()) != layer)
        return;
    if (!STV_BrushHasWaitingPoint(nullptr, static_cast<Brush*>(last.brush))) return;
    STROKE_CELL_MAP cells;
    StrokeTo(last.brush, last.colour, last.x, last.y, last.pressure, kFinishInterval, cells);
}

void CPaintCanvas::EndOpenStroke() {
    if (!m_bFinishStrokes || m_nOpenStrokeLayerID < 0) return;
    LayerEndOneStroke(m_nOpenStrokeLayerID);
    m_nOpenStrokeLayerID = -1;  // also when its layer has gone
}

int CPaintCanvas::BeginOneStroke() {
    EndOpenStroke();
    CPaintLayer* layer = AsPaintLayer(GetRealActiveLayer());
    if (!layer) return 0;
    layer->BeginOneStroke(m_nCurrentStrokeID);
    m_nOpenStrokeLayerID = layer->GetLayerID();
    StartStrokePoints(m_nCurrentStrokeID);
    myeventinfo event;
    event.Para1 = layer->GetLayerID();
    AddEvent(event, BEGIN_ONE_STROKE, true);
    if (m_nRefreshStatus != CANVAS_REFRESHED) PostCancelAllRefreshing();
    return 0;
}

void CPaintCanvas::StrokeTo(void* brush, unsigned colour, int x, int y, float pressure, float interval,
                            STROKE_CELL_MAP& cells) {
    CPaintLayer* layer = AsPaintLayer(GetRealActiveLayer());
    if (!layer || !brush) return;
    CVirtualLayer* mask = GetLayerFromLayerID(SELECTION_LAYER_ID);
    layer->SetMask(mask && mask->GetLayerType() == SELECTION_LAYER ? dynamic_cast<CPaintLayer*>(mask) : nullptr);
    // While the pictures are rebuilt the point shows on the composite, over
    // what is there; otherwise it replaces its cells in the active picture.
    const bool refreshing = m_nRefreshStatus != CANVAS_REFRESHED;
    // Each stroke's dabs come from its own seed, so a replay of the stroke
    // scatters them as they were, whatever the brush painted before.
    if (m_strokePoints.seededBrush != brush) {
        STV_SetBrushRandomSeed(nullptr, static_cast<Brush*>(brush), StrokeSeed(m_strokePoints.seedStrokeID));
        m_strokePoints.seededBrush = brush;
    }
    const int rc = layer->StrokeTo(refreshing ? m_pMovingTexture : m_pActiveLayerTexture, brush, colour, x, y,
                                   pressure, interval, cells, refreshing);
    if (rc != 0) return;  // a refused point changed nothing
    if (interval < 0.0f) {
        m_strokePoints.brush = nullptr;
    } else {
        m_strokePoints.brush = brush;
        m_strokePoints.layer = layer;
        m_strokePoints.colour = colour;
        m_strokePoints.x = x;
        m_strokePoints.y = y;
        m_strokePoints.pressure = pressure;
    }
    myeventinfo event;
    event.Para2 = colour;
    event.Para3 = x;
    event.Para4 = y;
    event.Para5 = pressure;
    event.Para6 = interval;
    AddEvent(event, STROKE_TO, false);
}

int CPaintCanvas::EndOneStroke() {
    // An end with no stroke open (one that a change in between ended
    // already) records nothing: an end of its own would be a redo step
    // that does nothing.
    if (m_bFinishStrokes && m_nOpenStrokeLayerID < 0) return 1;
    CPaintLayer* layer = AsPaintLayer(GetRealActiveLayer());
    if (!layer) return 0;
    m_nOpenStrokeLayerID = -1;
    FinishStrokePoints(layer);
    const bool refused = layer->EndOneStroke() != 0;
    myeventinfo event;
    event.Para1 = layer->GetLayerID();
    AddEvent(event, END_ONE_STROKE, true);
    ++m_nCurrentStrokeID;
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    int rc = 1;
    if (m_nRefreshStatus != CANVAS_REFRESHED) rc = StartRefreshing(false);
    return refused ? -1 : rc;
}

void CPaintCanvas::LayerBeginOneStroke(int layerID, const int* offset) {
    EndOpenStroke();
    CVirtualLayer* found = GetLayerFromLayerID(layerID);
    if (!found) {
        printf("Error: no layer %d to paint on.\n", layerID);
        return;
    }
    CPaintLayer* layer = AsPaintLayer(found);
    if (!layer) return;
    layer->BeginOneStroke(m_nCurrentStrokeID);
    m_nOpenStrokeLayerID = layerID;
    StartStrokePoints(m_nCurrentStrokeID);
    myeventinfo event;
    event.Para1 = layerID;
    CarryOffset(event, offset);
    AddEvent(event, BEGIN_ONE_STROKE, true);
    if (m_nRefreshStatus != CANVAS_REFRESHED) PostCancelAllRefreshing();
}

void CPaintCanvas::LayerEndOneStroke(int layerID, const int* offset) {
    if (m_bFinishStrokes && m_nOpenStrokeLayerID != layerID) return;
    m_nOpenStrokeLayerID = -1;
    CVirtualLayer* found = GetLayerFromLayerID(layerID);
    if (!found) {
        printf("Error: no layer %d to paint on.\n", layerID);
        return;
    }
    CPaintLayer* layer = AsPaintLayer(found);
    if (!layer) return;
    FinishStrokePoints(layer);
    layer->EndOneStroke();
    myeventinfo event;
    event.Para1 = layerID;
    CarryOffset(event, offset);
    AddEvent(event, END_ONE_STROKE, true);
    ++m_nCurrentStrokeID;
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    if (m_nRefreshStatus != CANVAS_REFRESHED && layer->bVisible()) StartRefreshing(false);
}

int CPaintCanvas::PrepareForNextStroke() {
    ++m_nCurrentStrokeID;
    m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    return 1;
}
