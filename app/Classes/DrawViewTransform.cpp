// The canvas view's transform controller over the active layer.

#include "DrawView.h"

#include "EngineNotifications.h"
#include "STVD.h"
#include "TransformController.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

const int kPoints = TransformController::kPointCount;

void copyPoints(const lkpoint* from, lkpoint* to) {
    for (int i = 0; i < kPoints; ++i) to[i] = from[i];
}

}  // namespace

// Changes only what is shown: m_controllerPoints is not touched, so callers can pass temporary
// points for a drag or a rotation and still start from the unmoved ones next time.
void DrawView::showController(const lkpoint points[5], int selected) {
    copyPoints(points, m_shownPoints);
    lkpoint start[kPoints];
    // The engine is handed a copy, so m_startPoints cannot change through the call.
    copyPoints(m_startPoints, start);
    STVD_SetTransformContorllerPoints(m_pContext, 1, m_shownPoints, start, selected);
}

void DrawView::previewTransform(const lkpoint points[5]) {
    const int active = activeLayer();
    LKAffineTransform t;
    // A layer without area has no transform to preview.
    if (active < 0 || !TransformController::transformBetween(m_startPoints, points, &t)) return;
    // The transform runs from the start points to the given ones, so it holds the whole change
    // since the controller appeared, not the last step.
    STVD_Layer_PreviewMovingTransform(m_pContext, active, t.a, t.b, t.c, t.d, t.tx, t.ty);
}

void DrawView::Transform_EnableShowController(bool show) {
    if (!m_pContext) return;
    const int active = activeLayer();
    int x = 0, y = 0, w = 0, h = 0;
    // Without an active layer there is nothing to put the controller on.
    if (show && (active < 0 || STVD_GetBoundRect(m_pContext, active, &x, &y, &w, &h) != 0)) show = false;
    if (show) {
        TransformController::fromRect(float(x), float(y), float(w), float(h), m_controllerPoints);
        // Start and current points begin equal, which means no change yet; later edits move only
        // m_controllerPoints.
        copyPoints(m_controllerPoints, m_startPoints);
        showController(m_controllerPoints, -1);
        m_bTransformShown = true;
    } else {
        STVD_SetTransformContorllerPoints(m_pContext, 0, nullptr, nullptr, -1);
        m_bTransformShown = false;
        if (active >= 0) STVD_Layer_CancelPreviewTransform(m_pContext, active);
    }
    // Reset on showing and on hiding alike. Any unapplied edit is forgotten here, so apply it
    // first if it is to be kept.
    m_fPendingAngle = 0;
    m_nSelectedPoint = -1;
    m_bTransformPending = false;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationSetTransformBar);
}

int DrawView::WhichControlPointSelected(const CCPoint& point) {
    if (!m_pContext) return -1;
    lkpoint corners[4];
    for (int i = 0; i < 4; ++i) {
        // Copies are converted, so m_controllerPoints stays in canvas coordinates. Only the first
        // four of the points take part in the hit test.
        corners[i] = m_controllerPoints[i];
        STVD_ConvertLogicalToView(m_pContext, &corners[i]);
    }
    return TransformController::hitTest(corners, point.x, point.y);
}

void DrawView::Transform_Rotate(float degrees, bool keep) {
    if (!m_bTransformShown) return;
    lkpoint turned[kPoints];
    TransformController::rotate(m_controllerPoints, degrees, turned);
    // Without keep the angle is a total from the kept points, not a step: previews of 10 and then
    // 25 degrees show 25, not 35. With keep the turned points become the new base and the pending
    // angle returns to zero.
    if (keep) {
        copyPoints(turned, m_controllerPoints);
        m_fPendingAngle = 0;
    } else {
        m_fPendingAngle = degrees;
    }
    showController(turned, -1);
    previewTransform(turned);
    if (degrees > 0) m_bTransformPending = true;
}

void DrawView::Transform_Translate(float dx, float dy, bool keep) {
    if (!m_bTransformShown || !m_pContext) return;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // Guards both divisions: w divides here, and a scale of zero would divide below.
    if (w <= 0 || m_nCanvasWidth <= 0) return;
    const float scale = float(m_nCanvasWidth) / float(w);
    lkpoint moved[kPoints];
    // With a canvas 2000 wide and 500 of it visible, scale is 4, so a dx of 8 moves the points by
    // 2.
    for (int i = 0; i < kPoints; ++i) moved[i] = lkpoint{m_controllerPoints[i].x + dx / scale, m_controllerPoints[i].y + dy / scale};
    // Transform_Apply() reads m_controllerPoints, so a shift made without keep is previewed only.
    if (keep) copyPoints(moved, m_controllerPoints);
    showController(moved, -1);
    previewTransform(moved);
    m_bTransformPending = true;
}

void DrawView::Transform_Apply() {
    if (!m_bTransformPending) return;
    // A rotation still in preview is folded into the points first, or the applied transform would
    // lack it.
    if (m_fPendingAngle != 0) Transform_Rotate(m_fPendingAngle, true);
    const int active = activeLayer();
    LKAffineTransform t;
    if (active >= 0 && TransformController::transformBetween(m_startPoints, m_controllerPoints, &t))
        STVD_Layer_ApplyTransform(m_pContext, active, t.a, t.b, t.c, t.d, t.tx, t.ty);
    m_bTransformPending = false;
}

void DrawView::applyTransform(bool apply) {
    if (apply) {
        Transform_Apply();
        // Applying leaves the start points as they were. Showing the controller again fits it to
        // the layer's present bounds, so the next transform starts afresh.
        Transform_EnableShowController(true);
    } else {
        Transform_EnableShowController(false);
    }
    // Runs the set-up that setLumikotState() put off while the transform was pending.
    setLumikotState(m_state);
}
