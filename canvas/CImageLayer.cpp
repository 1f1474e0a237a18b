#include "CImageLayer.h"

#include "CDisplayTexture.h"
#include "CImageFilter.h"
#include "CTexture2D.h"

CImageLayer::CImageLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database,
                         LAYER_NOTIFY_CALLBACK callback, void* callbackData, int historyPosition)
    : CPaintLayer(row, view, database, callback, callbackData, historyPosition) {
    if (ShowsPicture()) RefreshImageFromCellsData(m_picture, false);
    m_bRecord = true;
}

CImageLayer::~CImageLayer() = default;

int CImageLayer::RefreshImageFromCellsData(CSTVImage& image, bool reset) {
    const STV_RECT limit = m_rcLimited;
    if (reset || image.IsEmpty() || image.GetWidth() != limit.width || image.GetHeight() != limit.height) {
        // A picture of another size than the limit would be written past.
        if (image.Init(limit.width, limit.height, nullptr) != 0) return 0;
    }
    // Row 0 of the copy is the limit's highest layer row: the picture's bottom.
    CopyToContinuousMemory(limit, image.GetData());
    image.UpdateDataToTexture();
    return 0;
}

int CImageLayer::RefreshCellsDataFromImage(CSTVImage&, bool) {
    return -1;
}

STV_RECT CImageLayer::GetBoundRect() {
    STV_RECT rect;
    rect.x = m_rcLimited.x + m_nOffsetX;
    rect.y = m_rcLimited.y + m_nOffsetY;
    rect.width = m_rcLimited.width;
    rect.height = m_rcLimited.height;
    return rect;
}

int CImageLayer::SetVisible(bool visible) {
    CVirtualLayer::SetVisible(visible);
    if (!visible)
        m_picture.Free();
    else if (m_picture.IsEmpty() && ShowsPicture())
        RefreshImageFromCellsData(m_picture, false);
    return 0;
}

int CImageLayer::ImportImageData(CDisplayTexture*, unsigned char* rgba, int w, int h, int x, int y, int strokeID) {
    const int rc = CPaintLayer::ImportImageData(nullptr, rgba, w, h, x, y, strokeID);
    if (rgba) m_picture.Init(w, h, rgba);
    return rc;
}

bool CImageLayer::ShowsPicture() {
    return m_rcLimited.width != 0 && m_rcLimited.height != 0 && bVisible();
}

void CImageLayer::RebuildPicture() {
    if (ShowsPicture())
        RefreshImageFromCellsData(m_picture, true);
    else
        m_picture.Free();
    SetNeedRefresh();
}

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

int CImageLayer::SetLayerLimited(STV_RECT rect) {
    const int rc = CPaintLayer::SetLayerLimited(rect);
    if (HasContent()) {
        RebuildPicture();
    } else {
        // Over no cells the picture is blank: nothing is drawn without one,
        // and an import that follows brings its own.
        m_picture.Free();
        SetNeedRefresh();
    }
    return rc;
}

int CImageLayer::UpdateInfoToTexture(CDisplayTexture* target, bool) {
    if (m_nStatus == 4) return -1;
    CTexture2D* texture = m_picture.GetTexture();
    if (target && bVisible() && texture && m_rcView.width > 0 && m_rcView.height > 0) {
        const long long vw = target->GetValidWidth();
        const long long vh = target->GetValidHeight();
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
        texture->SetImageFilter(nullptr, 1.0f);
    }
    m_nStatus = 4;
    return 5;
}

int CImageLayer::WaitForRefreshed(CDisplayTexture* target) {
    UpdateInfoToTexture(target, true);
    return 0;
}

int CImageLayer::SetViewPos(STV_RECT view) {
    return CVirtualLayer::SetViewPos(view);
}

void CImageLayer::SetNeedRefresh() {
    CVirtualLayer::SetNeedRefresh();
}

int CImageLayer::StartRefresh(bool activeOnly) {
    return CVirtualLayer::StartRefresh(activeOnly);
}
