#pragma once

#include "CPaintLayer.h"
#include "CSTVImage.h"

// A paint layer that holds a placed picture (the workspace's photo). Its
// cells store the picture like painted content, so history and read-back
// work unchanged; the display draws the picture from one texture, over the
// limit rectangle moved by the offset, instead of drawing the cells. It runs
// no refresh thread: a refresh draws the picture at once.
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
    // Stores the pixels into the cells as stroke strokeID (as a paint layer
    // does, not drawn into target) and makes them the picture.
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

    const CSTVImage& GetPicture() const { return m_picture; }

private:
    // Whether the layer has a visible limit to show a picture over.
    bool ShowsPicture();
    void RebuildPicture();

    CSTVImage m_picture;
    CSTVImage m_spare;  // kept with the layer; nothing uses it yet
};
