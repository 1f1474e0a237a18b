#pragma once

#include <set>
#include <vector>

#include "CPaintLayer.h"
#include "CSTVImage.h"
#include "StrokePos.h"

// A paint layer that holds a placed picture (the workspace's photo). Its
// cells store the picture like painted content, so history and read-back
// work unchanged; the display draws the picture from one texture, over the
// limit rectangle moved by the offset, instead of drawing the cells. The
// picture is always what the cells give inside the limit: the parts over
// cells that changed (strokes, imports, clears, direct writes) are brought up
// to date before the picture is next drawn or read, and cells shown one by
// one while they are painted show only inside the limit. It runs no refresh
// thread: a refresh draws the picture at once.
class CImageLayer : public CPaintLayer {
public:
    CImageLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
                void* callbackData, int historyPosition);
    ~CImageLayer() override;

    // The limit rectangle's cells into image, bottom row first; with reset
    // (or an empty image) the image starts transparent at the limit's size.
    int RefreshImageFromCellsData(CSTVImage& image, bool reset);
    // Not supported: -1.
    int RefreshCellsDataFromImage(CSTVImage& image, bool reset);

    // (limit x + offset x, limit y + offset y, limit width, limit height).
    STV_RECT GetBoundRect() override;
    // Hiding frees the picture; showing rebuilds it from the cells.
    int SetVisible(bool visible) override;
    // Stores the pixels into the cells as stroke strokeID, as a paint layer
    // does (under what the cells hold; not drawn into target); the picture
    // follows the cells.
    int ImportImageData(CDisplayTexture* target, unsigned char* rgba, int w, int h, int x, int y,
                        int strokeID) override;
    // A step through the history, or a new limit, rebuilds the picture from
    // the cells as they are at the layer's position (a limit over no cells
    // leaves no picture).
    int UndoOneStroke(CDisplayTexture* target, int strokeID) override;
    int RedoOneStroke(CDisplayTexture* target, int strokeID) override;
    int SetLayerLimited(STV_RECT rect) override;
    // Draws the picture for the view with the layer's first filter and its
    // opacity; 5, or -1 when it is refreshed already.
    int UpdateInfoToTexture(CDisplayTexture* target, bool) override;
    int WaitForRefreshed(CDisplayTexture* target) override;

    // No refresh thread: a new view only re-arms the refresh.
    int SetViewPos(STV_RECT view) override;
    void SetNeedRefresh() override;
    int StartRefresh(bool) override;

    // The picture, up to date with the cells.
    const CSTVImage& GetPicture();

protected:
    void CellChanged(int cx, int cy) override;
    // Only the parts of cells inside the limit show.
    const std::vector<CELL_DRAW>& ShownCells(const std::vector<CELL_DRAW>& cells, std::vector<CELL_DRAW>& kept,
                                             std::vector<std::vector<unsigned char>>& scratch) override;

private:
    // Whether the layer has a visible limit to show a picture over.
    bool ShowsPicture();
    // The whole picture from the cells (none without a limit to show).
    void BuildPicture(bool reset);
    void RebuildPicture();
    // The parts of the picture over changed cells from the cells.
    void UpdatePicture();

    CSTVImage m_picture;
    CSTVImage m_spare;  // kept with the layer; nothing uses it yet
    // Cells whose part of the picture is out of date.
    std::set<STROKE_POSXY, stroke_posxy_cmp> m_setChangedCells;
};
