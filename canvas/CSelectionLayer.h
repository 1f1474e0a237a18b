#pragma once

#include <vector>

#include "CPaintLayer.h"

// The selection mask (always layer id 99999): a paint layer whose painted
// pixels are the selected area. It is shown as a shade over everything not
// selected, and only once its refresh has delivered every cell, because a
// mask with content shades the cells it does not have too.
class CSelectionLayer : public CPaintLayer {
public:
    CSelectionLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
                    void* callbackData, int historyPosition);

    // Collects the refresh; once it is complete, draws it shaded: 5 then,
    // -1 when refreshed already, else the refresh status.
    int UpdateInfoToTexture(CDisplayTexture* target, bool) override;
    // One cell shaded (cell, or the cache's when null) into target.
    virtual int UpdateCellToDisplay(CDisplayTexture* target, int cx, int cy, bool blend, unsigned char* cell);
    int CancelRefreshing() override;
    // Empties every cell with content as stroke strokeID and refreshes. -1
    // when the mask has none.
    int Clear(CDisplayTexture* target, int strokeID) override;
    // True when painting is not constrained: no content, or hidden.
    bool bEffect();
    bool HasSelection() const { return m_bHasContent; }

    // Premultiplied black at alpha 129, shown where nothing is selected.
    static const unsigned char kShade[4];

private:
    void DrawShadedCells(CDisplayTexture* target, std::vector<CELL_DRAW>& cells, bool blend);

    bool m_bHasContent = false;
    // The refresh as delivered so far; drawn once its end marker is in.
    std::vector<CELL_ITEM> m_vectorCollected;
};
