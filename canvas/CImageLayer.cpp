/*
 * Keeps one picture of a layer's limit rectangle beside the cells that hold its pixels, and draws
 * that picture instead of the cells. The cells are the source and the picture is derived from
 * them. CellChanged only notes a changed cell; UpdatePicture, run before the picture is drawn or
 * handed out, copies the noted area and uploads it. Undo, redo and a new limit over existing
 * content rebuild the picture whole. While the layer is hidden or its limit is empty there is no
 * picture.
 */
#include "CImageLayer.h"

#include <algorithm>
#include <cstring>

#include "CDisplayTexture.h"
#include "CImageFilter.h"
#include "CTexture2D.h"

// The base comes first because the picture is read from its cells.
CImageLayer::CImageLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database,
                         LAYER_NOTIFY_CALLBACK callback, void* callbackData, int historyPosition)
    : CPaintLayer(row, view, database, callback, callbackData, historyPosition) {
    BuildPicture(false);
    m_bRecord = true;
}

CImageLayer::~CImageLayer() = default;

// Fills the image with the whole limit, taking new memory only on reset or when the size does not
// fit.
int CImageLayer::RefreshImageFromCellsData(CSTVImage& image, bool reset) {
    const STV_RECT limit = m_rcLimited;
    if (reset || image.IsEmpty() || image.GetWidth() != limit.width || image.GetHeight() != limit.height) {
        // A picture of another size than the limit would be written past.
        if (image.Init(limit.width, limit.height, nullptr) != 0) return 0;
    }
    // Row 0 of the copy is the limit's highest layer row: the picture's bottom.
    CopyToContinuousMemory(limit, image.GetData());
    // Must follow the copy, as it is what brings the new pixels to the texture.
    image.UpdateDataToTexture();
    return 0;
}

// Not supported in this direction: pixels reach the cells by other ways, such as ImportImageData.
int CImageLayer::RefreshCellsDataFromImage(CSTVImage&, bool) {
    return -1;
}

// The limit is in layer coordinates and the offset moves it: x 10 with offset 5 gives 15, the size
// unchanged.
STV_RECT CImageLayer::GetBoundRect() {
    STV_RECT rect;
    rect.x = m_rcLimited.x + m_nOffsetX;
    rect.y = m_rcLimited.y + m_nOffsetY;
    rect.width = m_rcLimited.width;
    rect.height = m_rcLimited.height;
    return rect;
}

// The base call comes first because BuildPicture asks bVisible. Hiding gives the picture's memory
// back; showing builds it again from the cells, which stay meanwhile.
int CImageLayer::SetVisible(bool visible) {
    CVirtualLayer::SetVisible(visible);
    if (!visible)
        m_picture.Free();
    else if (m_picture.IsEmpty())
        BuildPicture(false);
    return 0;
}

int CImageLayer::ImportImageData(CDisplayTexture*, unsigned char* rgba, int w, int h, int x, int y, int strokeID) {
    // Into a layer without cells the pixels are stored as they are: a
    // picture that fills the limit is the pixels themselves, uploaded once.
    const bool blank = !HasContent();
    // HasContent has to be asked before this call, which may itself create cells.
    const int rc = CPaintLayer::ImportImageData(nullptr, rgba, w, h, x, y, strokeID);
    const STV_RECT limit = m_rcLimited;
    if (rc == 0 && blank && ShowsPicture() && limit.x == x && limit.y == y && limit.width == w &&
        limit.height == h) {
        m_picture.Init(w, h, rgba);
        // The picture already holds these pixels, so cells noted during the import need no second
        // copy.
        m_setChangedCells.clear();
    }
    return rc;
}

bool CImageLayer::ShowsPicture() {
    return m_rcLimited.width != 0 && m_rcLimited.height != 0 && bVisible();
}

// Reads everything anew, so changes noted until now are covered and dropped first.
void CImageLayer::BuildPicture(bool reset) {
    m_setChangedCells.clear();
    if (ShowsPicture())
        RefreshImageFromCellsData(m_picture, reset);
    else
        m_picture.Free();
}

void CImageLayer::RebuildPicture() {
    BuildPicture(true);
    SetNeedRefresh();
}

// Cheap enough to be called for each cell of a stroke; the copying waits for UpdatePicture.
void CImageLayer::CellChanged(int cx, int cy) {
    m_setChangedCells.insert(STROKE_POSXY{cx, cy});
}

// Brings the picture up to date with the noted cells through a single copy and a single upload.
void CImageLayer::UpdatePicture() {
    if (m_setChangedCells.empty()) return;
    const STV_RECT limit = m_rcLimited;
    // Hidden, or without a limit, there is no picture: it is built whole
    // when it shows again.
    if (!ShowsPicture()) {
        m_setChangedCells.clear();
        return;
    }
    if (m_picture.IsEmpty() || m_picture.GetWidth() != limit.width || m_picture.GetHeight() != limit.height) {
        BuildPicture(true);
        return;
    }
    // The changed cells' span inside the limit, read from the cells at once.
    long long left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    // Grows one box around all noted cells: cells (0,0) and (2,1) give a box of 3 by 2 cells,
    // those between included. The sums are 64-bit because a far cell's position may not fit an
    // int.
    for (const STROKE_POSXY& pos : m_setChangedCells) {
        const long long x = static_cast<long long>(pos.posX) * CELL_SIDE;
        const long long y = static_cast<long long>(pos.posY) * CELL_SIDE;
        left = any ? std::min(left, x) : x;
        top = any ? std::min(top, y) : y;
        right = any ? std::max(right, x + CELL_SIDE) : x + CELL_SIDE;
        bottom = any ? std::max(bottom, y + CELL_SIDE) : y + CELL_SIDE;
        any = true;
    }
    m_setChangedCells.clear();
    // Cells can reach past the limit, but the picture has no room for that part.
    left = std::max<long long>(left, limit.x);
    top = std::max<long long>(top, limit.y);
    right = std::min<long long>(right, static_cast<long long>(limit.x) + limit.width);
    bottom = std::min<long long>(bottom, static_cast<long long>(limit.y) + limit.height);
    // Every noted cell lies outside the limit, so the picture is right as it is.
    if (left >= right || top >= bottom) return;
    const STV_RECT span{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top)};
    std::vector<unsigned char> pixels(static_cast<size_t>(span.width) * span.height * 4, 0);
    CopyToContinuousMemory(span, pixels.data());
    // Both list their rows from their highest layer row down.
    const long long firstRow = static_cast<long long>(limit.y) + limit.height - bottom;
    const size_t rowBytes = static_cast<size_t>(span.width) * 4;
    // With limit.y 0, height 100 and bottom 40, firstRow is 60: the span's first row is layer row
    // 39, and row 0 of the picture is layer row 99. Across, each row starts left - limit.x pixels
    // in.
    for (int k = 0; k < span.height; ++k)
        memcpy(m_picture.GetData() + ((firstRow + k) * limit.width + (left - limit.x)) * 4,
               &pixels[static_cast<size_t>(k) * rowBytes], rowBytes);
    m_picture.UpdateDataToTexture();
}

// The reference is to the layer's own picture, which later changes, hiding or a new limit alter.
const CSTVImage& CImageLayer::GetPicture() {
    UpdatePicture();
    return m_picture;
}

// Cuts a list of cells to the limit. A cell wholly inside is passed on with its own pointer, one
// outside is dropped, and one cut by the edge is replaced by a partly blank copy. Results are
// appended to kept, so it should come in empty.
const std::vector<CPaintLayer::CELL_DRAW>& CImageLayer::ShownCells(const std::vector<CELL_DRAW>& cells,
                                                                   std::vector<CELL_DRAW>& kept,
                                                                   std::vector<std::vector<unsigned char>>& scratch) {
    const long long limitLeft = m_rcLimited.x, limitTop = m_rcLimited.y;
    const long long limitRight = limitLeft + m_rcLimited.width, limitBottom = limitTop + m_rcLimited.height;
    kept.reserve(cells.size());
    scratch.reserve(cells.size());
    for (const CELL_DRAW& cell : cells) {
        if (!cell.cell) continue;
        const long long x = static_cast<long long>(cell.cx) * CELL_SIDE;
        const long long y = static_cast<long long>(cell.cy) * CELL_SIDE;
        const long long left = std::max(x, limitLeft), right = std::min(x + CELL_SIDE, limitRight);
        const long long top = std::max(y, limitTop), bottom = std::min(y + CELL_SIDE, limitBottom);
        if (left >= right || top >= bottom) continue;  // nothing of it shows
        if (left == x && top == y && right == x + CELL_SIDE && bottom == y + CELL_SIDE) {
            kept.push_back(cell);
            continue;
        }
        // The copy starts all zero, so what lies past the limit stays transparent. kept points
        // into scratch, which must therefore live as long as kept is used.
        scratch.emplace_back(CELL_BYTES, 0);
        unsigned char* part = scratch.back().data();
        for (long long row = top; row < bottom; ++row) {
            // Source and copy use the same offset, so pixels keep their place in the cell: row 3,
            // column 2 is at (3 * CELL_SIDE + 2) * 4.
            const size_t at = static_cast<size_t>(((row - y) * CELL_SIDE + (left - x)) * 4);
            memcpy(part + at, cell.cell + at, static_cast<size_t>(right - left) * 4);
        }
        kept.push_back(CELL_DRAW{cell.cx, cell.cy, part});
    }
    return kept;
}

// The rebuild follows the base call, which changes the cells, and happens whatever that call
// returns.
int CImageLayer::UndoOneStroke(CDisplayTexture* target, int strokeID) {
    const int rc = CPaintLayer::UndoOneStroke(target, strokeID);
    RebuildPicture();
    return rc;
}

int CImageLayer::RedoOneStroke(CDisplayTexture* target, int strokeID) {
    const int rc = CPaintLayer::RedoOneStroke(target, strokeID);
    RebuildPicture();
    return rc;
}

// The base sets the new limit first, since the rebuild takes the picture's size from it.
int CImageLayer::SetLayerLimited(STV_RECT rect) {
    const int rc = CPaintLayer::SetLayerLimited(rect);
    if (HasContent()) {
        RebuildPicture();
    } else {
        // Over no cells the picture is blank: nothing is drawn without one,
        // and an import that follows brings its own.
        m_setChangedCells.clear();
        m_picture.Free();
        SetNeedRefresh();
    }
    return rc;
}

// Draws the picture into target and sets the status to 4; while that stands, further calls return
// -1 without drawing.
int CImageLayer::UpdateInfoToTexture(CDisplayTexture* target, bool) {
    if (m_nStatus == 4) return -1;
    UpdatePicture();
    CTexture2D* texture = m_picture.GetTexture();
    if (target && bVisible() && texture && m_rcView.width > 0 && m_rcView.height > 0) {
        const long long vw = target->GetValidWidth();
        const long long vh = target->GetValidHeight();
        // Scales from view to target. With a target 1000 wide, a view 500 wide at 50, limit x 100
        // and offset 20, x is 1000 * (100 + 20 - 50) / 500 = 140. The view sizes were tested
        // above, so nothing divides by zero.
        const float x = static_cast<float>(vw * (static_cast<long long>(m_rcLimited.x) + m_nOffsetX - m_rcView.x)) /
                        m_rcView.width;
        const float y = static_cast<float>(vh * (static_cast<long long>(m_rcLimited.y) + m_nOffsetY - m_rcView.y)) /
                        m_rcView.height;
        const float w = static_cast<float>(vw * m_rcLimited.width) / m_rcView.width;
        const float h = static_cast<float>(vh * m_rcLimited.height) / m_rcView.height;
        // The picture goes through the layer's filter and opacity as it is
        // drawn, so it may be drawn straight into a picture holding others.
        texture->SetImageFilter(GetFirstImageFilter(), m_nAlpha / 255.0f);
        target->UpdateTextureToFBOInRect(texture, x, y, w, h, 1.0f, 1.0f, true);
        // The filter and opacity are only for this draw; left on, they would also affect later
        // uses of the texture.
        texture->SetImageFilter(nullptr, 1.0f);
    }
    // Set even when nothing was drawn, for instance while the layer is hidden.
    m_nStatus = 4;
    return 5;
}

// The drawing is done within the call, so there is nothing left to wait for.
int CImageLayer::WaitForRefreshed(CDisplayTexture* target) {
    UpdateInfoToTexture(target, true);
    return 0;
}

// Names CVirtualLayer's version directly, as the two methods below do, so one in CPaintLayer would
// not run.
int CImageLayer::SetViewPos(STV_RECT view) {
    return CVirtualLayer::SetViewPos(view);
}

void CImageLayer::SetNeedRefresh() {
    CVirtualLayer::SetNeedRefresh();
}

int CImageLayer::StartRefresh(bool activeOnly) {
    return CVirtualLayer::StartRefresh(activeOnly);
}
