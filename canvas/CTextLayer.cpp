/*
 * Holds a text, its font and its format, and redraws the whole picture from them at a refresh. The
 * constructor reads all three from the database for one history position and estimates a first
 * bound from the path's points. The setters only store new values; they leave m_nStatus alone, and
 * UpdateInfoToTexture draws only while that status is not 4. Points are kept without the layer
 * offset, which is added when a bound or a drawing is made.
 */
#include "CTextLayer.h"

#include <algorithm>
#include <cstdio>

#include "CDatabase.h"
#include "CDisplayTexture.h"
#include "CRenderFont.h"
#include "FontFileLookup.h"
#include "Utf8Bound.h"

namespace {

const int kDefaultFontSize = 72;
// The first bound reaches this far beyond the path's points.
const int kBoundMargin = 128;

// Truncated toward zero, then toward zero to a multiple of 64. Values
// beyond int (a damaged format) are held at its range.
int CellFloor(float v) {
    // Only NaN differs from itself; it must go before the cast to int, which is undefined for it.
    if (!(v == v)) return 0;
    const float limit = 1073741824.0f;
    const int i = static_cast<int>(std::max(-limit, std::min(limit, v)));
    // Integer division drops the remainder toward zero: 130 gives 128, and -70 gives -64, not
    // -128.
    return i / 64 * 64;
}

}  // namespace

CTextLayer::CTextLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
                       void* callbackData, int historyPosition)
    : CVirtualLayer(row, view, database, callback, callbackData, historyPosition) {
    // The defaults come first so that m_Format is defined even without a database or with a size
    // that skips the reading below.
    InitTextFormat(&m_Format);
    m_rcBound = STV_RECT{0, 0, 0, 0};
    // 4 means up to date, so a new layer draws nothing until its status is changed.
    m_nStatus = 4;
    m_nPreviousStatus = 4;

    std::string font;
    int size = kDefaultFontSize;
    int encoding = 0;
    if (m_pDatabase) {
        std::string text;
        m_pDatabase->TEXT_GetText(text, m_nLayerID, historyPosition);
        m_strText = BoundedUtf8(text.c_str(), kMaxLayerTextBytes);
        m_pDatabase->TEXT_GetFontInfo(font, size, encoding, m_nLayerID, historyPosition);
    }
    // Without a stored font name the stored size is dropped as well, but the encoding is kept.
    if (font.empty()) {
        font = kDefaultFontFile;
        size = kDefaultFontSize;
    }
    // With a size of 0 or less neither font nor format is read: m_pFont stays null and the default
    // format stands.
    if (size > 0) {
        LoadFont(font, size, encoding);
        if (m_pDatabase) m_pDatabase->TEXT_GetFormat(&m_Format, m_nLayerID, historyPosition);
    }
    m_LastSavedFormat = m_Format;

    const float xs[4] = {m_Format.BPx0, m_Format.BPx1, m_Format.BPx2, m_Format.BPx3};
    const float ys[4] = {m_Format.BPy0, m_Format.BPy1, m_Format.BPy2, m_Format.BPy3};
    // The default points with no offset give left 0 - 128 = -128, top 64 - 128 = -64, right 768 +
    // 128 = 896 and bottom 64 + 128 = 192, so the bound is (-128, -64, 1024, 256).
    const int left = CellFloor(*std::min_element(xs, xs + 4)) + m_nOffsetX - kBoundMargin;
    const int top = CellFloor(*std::min_element(ys, ys + 4)) + m_nOffsetY - kBoundMargin;
    const int right = CellFloor(*std::max_element(xs, xs + 4)) + m_nOffsetX + kBoundMargin;
    const int bottom = CellFloor(*std::max_element(ys, ys + 4)) + m_nOffsetY + kBoundMargin;
    m_rcBound = STV_RECT{left, top, right - left, bottom - top};
}

CTextLayer::~CTextLayer() {
    delete m_pFont;
}

int CTextLayer::InitTextFormat(DRAWING_TEXT_FORMAT* format) {
    format->FontColor = 0xff208060;
    format->EdgeColor = 0xff208060;
    format->TxtMode = 0;
    format->Spacing = 1.0f;
    // The four path points lie on one level line, y = 100 from x = 0 to 800, so new text starts
    // out straight.
    format->BPx0 = 0.0f;
    format->BPy0 = 100.0f;
    format->BPx1 = 50.0f;
    format->BPy1 = 100.0f;
    format->BPx2 = 700.0f;
    format->BPy2 = 100.0f;
    format->BPx3 = 800.0f;
    format->BPy3 = 100.0f;
    format->bEdge = 0;
    format->bEFilled = 0;
    format->EScale = 1.0f;
    format->EWidth = 2.0f;
    format->Align = 0;
    format->LineW = 400;
    format->LineS = 1.0f;
    format->TextStyleIndex = 0;
    return 0;
}

void CTextLayer::LoadFont(const std::string& path, int size, int encoding) {
    if (SetFont(path, size, encoding) != 0)
        printf("Error: text layer %d has no font to draw with.\n", m_nLayerID);
}

int CTextLayer::SetFont(const std::string& path, int size, int encoding) {
    // The font object is made once and reused. It exists even after both loads fail, so a non-null
    // m_pFont does not prove that a font was loaded.
    if (!m_pFont) m_pFont = new CRenderFont();
    if (m_pFont->Init(path, size, encoding)) return 0;
    // No font on this machine at all, or a size no face takes: a clear
    // error instead of stopping the program.
    if (m_pFont->Init(kDefaultFontFile, size, encoding)) return 0;
    return -1;
}

int CTextLayer::GetFont(std::string& path, int& size, int& encoding) {
    if (!m_pFont) {
        path.clear();
        size = 0;
        encoding = 0;
        return 0;
    }
    path = m_pFont->GetPath();
    size = m_pFont->GetSize();
    encoding = m_pFont->GetEncoding();
    return 0;
}

int CTextLayer::SetText(const std::string& text) {
    m_strText = BoundedUtf8(text.c_str(), kMaxLayerTextBytes);
    return 0;
}

int CTextLayer::SetDrawingTextFormat(const DRAWING_TEXT_FORMAT* format, bool commit) {
    if (!format) return -1;
    m_Format = *format;
    // A preview leaves the saved format untouched, so a caller can still go back to it.
    if (commit) m_LastSavedFormat = *format;
    return 0;
}

int CTextLayer::SetShowBezier(bool show) {
    m_bShowBezier = show;
    return 0;
}

STV_RECT CTextLayer::GetBoundRect() {
    // A limit with either side 0 counts as not set. m_rcBound already has the offset in it from
    // the constructor, so it is returned as it is.
    if (m_rcLimited.width != 0 && m_rcLimited.height != 0)
        return STV_RECT{m_rcLimited.x + m_nOffsetX, m_rcLimited.y + m_nOffsetY, m_rcLimited.width,
                        m_rcLimited.height};
    return m_rcBound;
}

int CTextLayer::Clear(CDisplayTexture*, int) {
    m_strText.clear();
    return 0;
}

int CTextLayer::UpdateInfoToTexture(CDisplayTexture* target, bool) {
    if (m_nStatus == 4) return -1;
    if (target) {
        // The offset goes into a copy; added to m_Format itself, it would pile up with each
        // refresh.
        DRAWING_TEXT_FORMAT moved = m_Format;
        const float dx = static_cast<float>(m_nOffsetX);
        const float dy = static_cast<float>(m_nOffsetY);
        moved.BPx0 += dx;
        moved.BPx1 += dx;
        moved.BPx2 += dx;
        moved.BPx3 += dx;
        moved.BPy0 += dy;
        moved.BPy1 += dy;
        moved.BPy2 += dy;
        moved.BPy3 += dy;
        if (bVisible() && m_pFont)
            target->UpdateTextToFBO(m_strText, &moved, m_rcView, m_pFont, m_rcBound, false, m_bShowBezier);
        // The filter and opacity are set for a hidden or fontless layer too. The 0 to 255 alpha is
        // scaled to 0 to 1, so 51 becomes 0.2.
        target->SetImageFilter(GetFirstImageFilter(), m_nAlpha / 255.0f);
    }
    // The status settles even when target is null, so the next call returns -1 until the status is
    // changed again.
    m_nStatus = 4;
    return 5;
}

int CTextLayer::WaitForRefreshed(CDisplayTexture* target) {
    // With no refresh thread to wait for, the drawing is done here and now; its result is dropped,
    // so an up-to-date layer also gives 0.
    UpdateInfoToTexture(target, true);
    return 0;
}
