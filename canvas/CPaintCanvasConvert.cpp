// Converting a text layer into a paint layer: the text is drawn 1:1 in tiles
// and the tiles' pixels become the new layer's cells.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CDatabase.h"
#include "CDisplayTexture.h"
#include "CPaintCanvas.h"
#include "CPaintLayer.h"

namespace {

const int kTileSide = 1024;

}  // namespace

int CPaintCanvas::Layer_Convert(int layerID, int type, int newID, int historyPosition) {
    EndOpenStroke();
    CVirtualLayer* source = GetLayerFromLayerID(layerID);
    if (!source || !m_pDatabase) return -1;
    if (type == source->GetLayerType()) return Layer_Copy(layerID, newID, historyPosition);
    if (source->GetLayerType() == PAINT_LAYER) return -2;
    if (newID == -1) {
        const int largest = m_pDatabase->GetMaxLayerID();
        if (largest < 0) return -1;
        newID = largest + 1;
    }
    if (source->GetLayerType() != TEXT_LAYER || type != PAINT_LAYER) return 0;
    const STV_RECT bound = source->GetBoundRect();
    if (bound.width <= 0 || bound.height <= 0) return -3;
    // The pasted cells belong to the stroke the conversion's event names, so
    // that a redo at that stroke shows them and a cut of the redo tail
    // removes them; -1 (the interface's "now") is the current stroke.
    const int stroke = historyPosition == -1 ? m_nCurrentStrokeID : historyPosition;
    if (m_bRecord && RenderTextLayerToCells(source, bound, newID, stroke) != 0) {
        printf("Error: layer %d cannot be drawn for its conversion; nothing is converted.\n", layerID);
        return -1;
    }
    const int previous = Layer_GetActive();
    lk_layer_info row;
    row.layerID = newID;
    row.layerType = PAINT_LAYER;
    row.dOrder = GetInsertValueForNewLayer(PositionOf(source) + 1);
    row.bVisible = source->bVisible() ? 1 : 0;
    row.nMethod = source->GetMothodToCombine();
    row.nAlpha = 255;
    row.bActive = 1;
    m_pDatabase->UpdateOrCreateLayer(&row);
    CVirtualLayer* converted = new CPaintLayer(&row, m_rcView, m_pDatabase, MyNotifyRefreshCB, this, stroke);
    InsertLayer(converted);
    ActivateOnly(converted);
    myeventinfo event;
    event.Para1 = layerID;
    event.Para2 = newID;
    event.Para3 = PAINT_LAYER;
    // The layer active before, given back when the conversion is undone.
    event.Para4 = previous;
    AddEvent(event, LAYER_CONVERT, true);
    // A replay keeps the canvas's stroke id and its undo or redo status.
    if (m_bRecord) PrepareForNextStroke();
    StartRefreshing(false);
    return 0;
}

int CPaintCanvas::RenderTextLayerToCells(CVirtualLayer* text, STV_RECT bound, int newID, int stroke) {
    CDisplayTexture* scratch = m_pTempLayerTexture;
    if (!scratch || !scratch->IsValid()) return -1;
    const int pictureW = scratch->GetValidWidth();
    const int pictureH = scratch->GetValidHeight();
    // The scratch picture is canvas-sized; a tile never exceeds it.
    const int side = std::min(kTileSide, std::min(pictureW, pictureH));
    if (side <= 0) return -1;
    const STV_RECT savedView = text->GetViewPos();
    std::vector<unsigned char> readBack(static_cast<size_t>(side) * side * 4);
    std::vector<unsigned char> tile(readBack.size());
    int result = 0;
    for (long long i = 0; i <= (static_cast<long long>(bound.height) - 1) / side && result == 0; ++i) {
        for (long long j = 0; j <= (static_cast<long long>(bound.width) - 1) / side && result == 0; ++j) {
            const int tileX = static_cast<int>(bound.x + side * j);
            const int tileY = static_cast<int>(bound.y + side * i);
            // The last row and column of tiles hold only what is left of the bound.
            const int w = static_cast<int>(std::min<long long>(side, bound.width - side * j));
            const int h = static_cast<int>(std::min<long long>(side, bound.height - side * i));
            // A view of the picture's own size draws the text 1:1, the tile
            // at the picture's top-left.
            STV_RECT view;
            view.x = tileX;
            view.y = tileY;
            view.width = pictureW;
            view.height = pictureH;
            text->SetViewPos(view);
            scratch->ClearFBO(0, 0, 0, 0);
            text->UpdateInfoToTexture(scratch, true);
            // The frame buffer's rows run bottom-up: the tile's top row is
            // frame-buffer row pictureH - 1.
            STV_RECT area;
            area.x = 0;
            area.y = pictureH - h;
            area.width = w;
            area.height = h;
            if (scratch->GetPixelData(readBack.data(), &area) != 0) {
                result = -1;
                break;
            }
            const size_t rowBytes = static_cast<size_t>(w) * 4;
            for (int r = 0; r < h; ++r)
                std::copy_n(readBack.data() + static_cast<size_t>(h - 1 - r) * rowBytes, rowBytes,
                            tile.data() + static_cast<size_t>(r) * rowBytes);
            if (m_pDatabase->PasteImageDataToLayer(tileX, tileY, newID, tile.data(), w, h, stroke) != 0) result = -1;
        }
    }
    text->SetViewPos(savedView);
    scratch->ClearFBO(0, 0, 0, 0);
    return result;
}
