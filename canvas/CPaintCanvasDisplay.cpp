// Putting the canvas on the screen each frame, the mapping between canvas
// (logical) and view coordinates, and moving or zooming the view.

#include "CDisplayTexture.h"
#include "CMovingBackgroundTexture.h"
#include "CPaintCanvas.h"
#include "CTexture2D.h"

namespace {

LKAffineTransform Translation(float dx, float dy) {
    return LKAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, dx, dy);
}

}  // namespace

// Maps the view rectangle m_rcView onto the whole canvas picture and turns y over: the view's top
// edge lands at the canvas height, its bottom edge at 0. With a canvas 1000 wide and a view at x
// 100, width 500, the scale is 2 and the shift -200, so logical 100 gives 0 and 600 gives 1000. A
// view without area gives the identity, since both scales divide by its sides.
LKAffineTransform CPaintCanvas::TransformConvertLogicalToView(bool inPicture) {
    const STV_RECT v = m_rcView;
    if (v.width <= 0 || v.height <= 0) return LKAffineTransformMakeIdentity();
    const float w = static_cast<float>(m_nCanvasWidth);
    const float h = static_cast<float>(m_nCanvasHeight);
    // The offsets are multiplied as long long, because a far view position times the canvas size
    // can exceed an int.
    const LKAffineTransform m = LKAffineTransformMake(
        w / v.width, 0.0f, 0.0f, -h / v.height,
        -static_cast<float>(static_cast<long long>(v.x) * m_nCanvasWidth) / v.width,
        static_cast<float>(static_cast<long long>(v.y) * m_nCanvasHeight) / v.height + h);
    if (inPicture) return m;
    const cocos2d::CCPoint o = CTexture2D::ScreenViewToCanvasView(m_nCanvasWidth, m_nCanvasHeight);
    return LKAffineTransformConcat(m, Translation(o.x, o.y));
}

// Undoes the mapping above in reverse order: the screen offset comes off first, then scale and
// shift are inverted. Concat applies its left operand first, so the translation stands on the left
// here and on the right there.
LKAffineTransform CPaintCanvas::TransformConvertViewToLogical(bool inPicture) {
    const LKAffineTransform inverse = LKAffineTransformInvert(TransformConvertLogicalToView(true));
    if (inPicture) return inverse;
    const cocos2d::CCPoint o = CTexture2D::ScreenViewToCanvasView(m_nCanvasWidth, m_nCanvasHeight);
    return LKAffineTransformConcat(Translation(-o.x, -o.y), inverse);
}

void CPaintCanvas::ConvertLogicalToView(lkpoint* point) {
    if (point) *point = LKPointApplyAffineTransform(*point, TransformConvertLogicalToView(false));
}

// Takes the same two steps as TransformConvertViewToLogical(false), but on the point itself; a
// null point is ignored.
void CPaintCanvas::ConvertViewToLogical(lkpoint* point) {
    if (!point) return;
    const cocos2d::CCPoint o = CTexture2D::ScreenViewToCanvasView(m_nCanvasWidth, m_nCanvasHeight);
    lkpoint p{point->x - o.x, point->y - o.y};
    *point = LKPointApplyAffineTransform(p, LKAffineTransformInvert(TransformConvertLogicalToView(true)));
}

void CPaintCanvas::SetContorllerPoints(bool show, lkpoint* points, lkpoint* points2, int selected) {
    m_signManager.SetContorllerPoints(show, points, points2, selected);
}

// Shows the part of the pictures between a and b, in picture pixels, in the screen area between c
// and d. Once a refresh is complete the three layer pictures are drawn; until then the moving
// composite stands in, scaled and shifted from m_rcView to m_rcMovingTo, and a and b reach only
// the background.
void CPaintCanvas::Display2(lkpoint a, lkpoint b, lkpoint c, lkpoint d) {
    if (!m_pActiveLayerTexture) return;
    CVirtualLayer* active = GetRealActiveLayer();
    if (!active) return;
    const STV_RECT cv = m_rcView;
    const STV_RECT tv = m_rcMovingTo;
    const long long wv = m_pActiveLayerTexture->GetValidWidth();
    const long long hv = m_pActiveLayerTexture->GetValidHeight();
    // Both rectangles have area (MoivingToPos refuses others); a canvas
    // without pictures has nothing to show.
    if (wv <= 0 || hv <= 0 || cv.width <= 0 || cv.height <= 0 || tv.width <= 0 || tv.height <= 0) return;
    // Where the pictures of the old view lie in the requested one.
    const long long l = cv.width * wv / tv.width;
    const long long r = cv.height * hv / tv.height;
    // The distance between the centres of the two views, in picture pixels. For a picture 1000
    // wide, an old view at x 0, width 1000, and a requested one at x 100, width 500, l is 2000 and
    // gx is 1000 * (-250 - 100 + 0 + 500) / 500 = 300.
    const long long gx = wv * (-(tv.width / 2) - static_cast<long long>(tv.x) + cv.x + cv.width / 2) / tv.width;
    const long long gy = hv * (-(tv.height / 2) - static_cast<long long>(tv.y) + cv.y + cv.height / 2) / tv.height;

    if (m_pMovingBackgroundTexture) m_pMovingBackgroundTexture->Display2(a, b, c, d);
    const int x = static_cast<int>(c.x);
    const int y = static_cast<int>(c.y);
    const int w = static_cast<int>(d.x - c.x);
    const int h = static_cast<int>(d.y - c.y);

    if (m_nRefreshStatus != CANVAS_REFRESHED) {
        m_pMovingTexture->Draw(static_cast<float>(x + w / 2 + gx - l / 2), static_cast<float>(y + h / 2 + gy - r / 2),
                               static_cast<float>(l), static_cast<float>(r), 0.0f, 1.0f, 0.0f, 1.0f, nullptr);
        // The signs follow the requested view here, as the composite was just fitted to it; the
        // refreshed branch below uses m_rcView.
        m_signManager.Show(m_rcMovingTo);
        return;
    }

    // Picture pixels become texture coordinates: 256 of 1024 gives 0.25.
    const float s0 = a.x / wv;
    const float s1 = b.x / wv;
    const float t0 = a.y / hv;
    const float t1 = b.y / hv;
    int ox = 0;
    int oy = 0;
    // Non-zero means there is no preview offset, so both values are reset before they are used.
    if (active->GetPreviewMovingOffset(ox, oy) != 0) ox = oy = 0;
    // From logical units to picture pixels: an offset of 50 in a view 500 wide, on a picture 1000
    // wide, moves it by 100.
    const float px = static_cast<float>(ox * wv / cv.width);
    const float py = static_cast<float>(oy * hv / cv.height);
    LKAffineTransform preview;
    LKAffineTransform drawing;
    // The preview transform is in logical coordinates, so the drawing goes from view to logical,
    // through the preview, and back to view. Without a preview, drawing stays unset and must not
    // be passed on.
    const bool transformed = active->GetPreviewMovingTransform(preview) == 0;
    if (transformed)
        drawing = LKAffineTransformConcat(LKAffineTransformConcat(TransformConvertViewToLogical(false), preview),
                                          TransformConvertLogicalToView(false));

    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Drawn from bottom to top; only the active layer's picture takes the preview offset and
    // transform.
    m_pLowerLayersTexture->Draw(fx, fy, fw, fh, s0, s1, t0, t1, nullptr);
    m_pActiveLayerTexture->Draw(fx + px, fy + py, fw, fh, s0, s1, t0, t1, transformed ? &drawing : nullptr);
    m_pUpperLayersTexture->Draw(fx, fy, fw, fh, s0, s1, t0, t1, nullptr);
    m_signManager.Show(m_rcView);
}

// Draws around the centre of the given area at the pictures' own size, without the preview offset,
// transform or signs that Display2 handles. Returns -1 when there is nothing to draw.
int CPaintCanvas::Display(int x, int y, int w, int h) {
    if (!m_pActiveLayerTexture || !GetRealActiveLayer()) return -1;
    const STV_RECT cv = m_rcView;
    const STV_RECT tv = m_rcMovingTo;
    const long long wv = m_pActiveLayerTexture->GetValidWidth();
    const long long hv = m_pActiveLayerTexture->GetValidHeight();
    if (wv <= 0 || hv <= 0 || tv.width <= 0 || tv.height <= 0) return -1;
    if (m_pMovingBackgroundTexture) m_pMovingBackgroundTexture->Display(x, y, w, h);
    // The area only sets the centre, not the scale: a picture 1000 wide in an area at 0, width
    // 800, starts at -100.
    const STV_RECT centred{static_cast<int>(x + w / 2 - wv / 2), static_cast<int>(y + h / 2 - hv / 2),
                           static_cast<int>(wv), static_cast<int>(hv)};
    if (m_nRefreshStatus == CANVAS_REFRESHED) {
        for (CDisplayTexture* picture : {m_pLowerLayersTexture, m_pActiveLayerTexture, m_pUpperLayersTexture})
            picture->DrawInRect(centred);
        return 0;
    }
    // The same mapping from the old view to the requested one as in Display2.
    const long long l = cv.width * wv / tv.width;
    const long long r = cv.height * hv / tv.height;
    const long long gx = wv * (-(tv.width / 2) - static_cast<long long>(tv.x) + cv.x + cv.width / 2) / tv.width;
    const long long gy = hv * (-(tv.height / 2) - static_cast<long long>(tv.y) + cv.y + cv.height / 2) / tv.height;
    m_pMovingTexture->DrawInRect(STV_RECT{static_cast<int>(x + w / 2 - l / 2 + gx), static_cast<int>(y + h / 2 - r / 2 + gy),
                                          static_cast<int>(l), static_cast<int>(r)});
    // Unlike the composite, this picture is neither scaled nor shifted, and it lies on top.
    // MoivingToPos clears it whenever it builds a new composite.
    m_pTempLayerTexture->DrawInRect(centred);
    return 0;
}

// Requests a new view without starting a refresh. The composite is built only on leaving the
// refreshed state; further moves find CANVAS_VIEW_MOVING and change just m_rcMovingTo, so one
// composite serves the whole movement.
int CPaintCanvas::MoivingToPos(STV_RECT rect) {
    // A view without area has no scale: every mapping would divide by zero.
    if (rect.width <= 0 || rect.height <= 0) return -1;
    if (m_nRefreshStatus == CANVAS_REFRESHED && m_pMovingTexture) {
        // The pictures show m_rcView completely: compose them into the
        // moving composite that stands in until the next refresh.
        FlushPendingCells();
        const float w = static_cast<float>(m_pMovingTexture->GetValidWidth());
        const float h = static_cast<float>(m_pMovingTexture->GetValidHeight());
        m_pMovingTexture->ClearFBO(0, 0, 0, 0);
        m_pTempLayerTexture->ClearFBO(0, 0, 0, 0);
        // Lower, active and upper pictures are laid over each other in this order, which decides
        // what covers what.
        m_pMovingTexture->UpdateTextureToFBOInRect(m_pLowerLayersTexture, 0.0f, 0.0f, w, h, 1.0f, 1.0f, true,
                                                   nullptr);
        float px = 0.0f;
        float py = 0.0f;
        LKAffineTransform drawing;
        bool transformed = false;
        if (CVirtualLayer* active = GetRealActiveLayer()) {
            int ox = 0;
            int oy = 0;
            if (active->GetPreviewMovingOffset(ox, oy) == 0 && m_rcView.width > 0 && m_rcView.height > 0) {
                px = static_cast<float>(static_cast<long long>(ox) * m_nCanvasWidth / m_rcView.width);
                py = static_cast<float>(static_cast<long long>(oy) * m_nCanvasHeight / m_rcView.height);
            }
            LKAffineTransform preview;
            if (active->GetPreviewMovingTransform(preview) == 0) {
                transformed = true;
                // The target is a picture, not the screen, so both mappings leave the screen
                // offset out; Display2 needs it in.
                drawing = LKAffineTransformConcat(
                    LKAffineTransformConcat(TransformConvertViewToLogical(true), preview),
                    TransformConvertLogicalToView(true));
            }
        }
        m_pMovingTexture->UpdateTextureToFBOInRect(m_pActiveLayerTexture, px, py, w, h, 1.0f, 1.0f, true,
                                                   transformed ? &drawing : nullptr);
        m_pMovingTexture->UpdateTextureToFBOInRect(m_pUpperLayersTexture, 0.0f, 0.0f, w, h, 1.0f, 1.0f, true,
                                                   nullptr);
    }
    // Kept because the next line overwrites the status that the test below depends on.
    const int previous = m_nRefreshStatus;
    m_nRefreshStatus = CANVAS_VIEW_MOVING;
    // A refresh for the old view is of no use any more.
    if (previous != CANVAS_REFRESHED && previous != CANVAS_VIEW_MOVING) CancelRefreshing();
    // m_rcView stays as it is: it is the view the composite shows, and both display methods work
    // out their scale and shift from it.
    m_rcMovingTo = rect;
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->SetViewPos(rect);
    return 0;
}
