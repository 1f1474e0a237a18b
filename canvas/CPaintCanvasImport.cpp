// Pictures into layers: the recorded import into a paint or image layer,
// and a new layer holding a picture.

#include <cstdio>

#include "CPaintCanvas.h"
#include "CPaintLayer.h"
#include "DocumentLimits.h"

int CPaintCanvas::LayerPaint_ImportImageData(int layerID, unsigned char* pixels, int width, int height, int x,
                                             int y) {
    CVirtualLayer* found = GetLayerFromLayerID(layerID);
    if (!found) return -1;
    const int type = found->GetLayerType();
    CPaintLayer* layer = dynamic_cast<CPaintLayer*>(found);
    if ((type != PAINT_LAYER && type != IMAGE_LAYER) || !layer) return -2;
    // Nothing to store: no stroke is begun, nothing is recorded.
    if (!pixels || width <= 0 || height <= 0) return -1;
    // What a reopening could not read is not stored.
    if (!doclimits::PictureCellsFit(x, y, width, height) ||
        (type == IMAGE_LAYER && !doclimits::PictureSideFits(width, height))) {
        printf("Error: a picture of %d x %d at (%d, %d) cannot be kept by layer %d; it is not imported.\n", width,
               height, x, y, layerID);
        return -1;
    }
    CVirtualLayer* active = GetRealActiveLayer();
    if (!active) return -1;
    // The stroke is the layer's own, whichever layer is active: undo, redo
    // and playback step that layer.
    LayerBeginOneStroke(layerID);
    const bool beside = layer != active;
    // A layer beside the active one is not drawn into the active picture.
    const int rc =
        layer->ImportImageData(beside ? nullptr : m_pActiveLayerTexture, pixels, width, height, x, y, m_nCurrentStrokeID);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = width;
    event.Para3 = height;
    event.Para4 = x;
    event.Para5 = y;
    AddEvent(event, LAYER_IMPORT_IMAGE, false);
    // Ending the stroke restarts a refresh that is running; otherwise start
    // one when the pictures do not show the import yet (another layer's
    // cells, or an image layer, which shows its picture, not its cells).
    LayerEndOneStroke(layerID);
    if ((beside || type == IMAGE_LAYER) && m_nRefreshStatus == CANVAS_REFRESHED) StartRefreshing(false);
    return rc;
}

int CPaintCanvas::Layer_AddImageData(int type, int position, unsigned char* pixels, int width, int height, int x,
                                     int y) {
    if (!pixels || width <= 0 || height <= 0) return -1;
    // The layer's limit is the picture's size: a side the document cannot
    // read back is refused before anything is added or recorded.
    if (!doclimits::PictureSideFits(width, height) || !doclimits::CoordinateFits(x) ||
        !doclimits::CoordinateFits(y)) {
        printf("Error: a picture of %d x %d at (%d, %d) cannot be kept by a layer (at most %d pixels a side); it "
               "is not imported.\n",
               width, height, x, y, doclimits::kMaxPictureSide);
        return -1;
    }
    setPaintingStatus(PAINTING_STATUS_PAINTING);
    const int id = Layer_Add(position, type, -1, -1, -1);
    if (id == -1) return -1;
    Layer_SetOffset(id, x, y);
    STV_RECT limit;
    limit.width = width;
    limit.height = height;
    Layer_SetLimited(id, limit);
    setPaintingStatus(PAINTING_STATUS_PAINTING);
    const int rc = LayerPaint_ImportImageData(id, pixels, width, height, 0, 0);
    return rc < 0 ? rc : id;
}
