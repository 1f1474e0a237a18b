#include "DrawView.h"

#include "BrushConfig.h"
#include "CCDirector.h"
#include "EngineNotifications.h"
#include "MainView.h"
#include "STVD.h"
#include "WindowServices.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCSet.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

namespace {

const float kDisplaySide = 2048.0f;
const LK_PLUGIN_ID kSelectionPlugin = LK_PLUGIN_ID(2);
const int kTextLayer = 1;
const int kPaintLayer = 0;

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

}  // namespace

// ---- touches ---------------------------------------------------------------

CCPoint DrawView::touchPointFromTop(CCObject* touches) {
    auto* set = dynamic_cast<CCSet*>(touches);
    auto* touch = set ? dynamic_cast<CCTouch*>(set->anyObject()) : nullptr;
    if (!touch) return CCPoint();
    CCPoint p = convertTouchToNodeSpace(touch);
    p.y = CCDirector::sharedDirector()->getVisibleSize().height - p.y;
    return p;
}

void DrawView::ccTouchesBegan(CCSet* touches, CCEvent*) {
    post(kNotificationPopUpPanelDisappear);
    if (m_state == kLumikotStateCanvasZoom) canvasDragBegan(touchPointFromTop(touches));
}

void DrawView::ccTouchesMoved(CCSet* touches, CCEvent*) {
    if (m_state == kLumikotStateCanvasZoom) canvasDragMoved(touchPointFromTop(touches));
}

void DrawView::ccTouchesEnded(CCSet* touches, CCEvent*) {
    if (m_state == kLumikotStateCanvasZoom) canvasDragEnded(touchPointFromTop(touches));
}

void DrawView::ccTouchesCancelled(CCSet* touches, CCEvent* event) { ccTouchesEnded(touches, event); }

void DrawView::rightMouseDown(CCObject* touches) { canvasDragBegan(touchPointFromTop(touches)); }

void DrawView::rightMouseMove(CCObject* touches) { canvasDragMoved(touchPointFromTop(touches)); }

void DrawView::rightMouseUp(CCObject* touches) { canvasDragEnded(touchPointFromTop(touches)); }

void DrawView::pushPressure(CCObject* pressure) {
    if (auto* value = dynamic_cast<CCFloat*>(pressure)) m_pressures.push_back(value->getValue());
}

// ---- canvas drag -------------------------------------------------------------

void DrawView::canvasDragBegan(const CCPoint& point) {
    if (!m_pContext) return;
    m_bCanvasDragging = true;
    m_currentPoint = point;
    m_previousPoint = point;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    m_dragStartRect = CCRect(float(x), float(y), float(w), float(h));
    m_viewRect = m_dragStartRect;
}

void DrawView::canvasDragMoved(const CCPoint& point) {
    if (!m_pContext) return;
    if (!m_bCanvasDragging) {
        canvasDragBegan(point);
        return;
    }
    // Each move places the canvas relative to where the drag began.
    m_currentPoint = point;
    const float w = m_dragStartRect.size.width;
    const float h = m_dragStartRect.size.height;
    const float dx = (m_currentPoint.x - m_previousPoint.x) * w / kDisplaySide;
    const float dy = (m_currentPoint.y - m_previousPoint.y) * h / kDisplaySide;
    m_viewRect = CCRect(m_dragStartRect.origin.x - dx, m_dragStartRect.origin.y - dy, w, h);
    moveView();
}

void DrawView::canvasDragEnded(const CCPoint& point) {
    if (!m_pContext || !m_bCanvasDragging) return;
    canvasDragMoved(point);
    m_bCanvasDragging = false;
    STVD_StartRefreshing(m_pContext);
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    m_viewRect = CCRect(float(x), float(y), float(w), float(h));
}

// ---- tool states -------------------------------------------------------------

void DrawView::setLumikotState(tagLumikotState state) {
    if (m_state == kLumikotStateSelection && m_pContext) STVD_StopPlugin(m_pContext, kSelectionPlugin);
    m_state = state;
    if (!m_pContext) return;
    if (state == kLumikotStateTransform) {
        cbLayerswitched();
        return;
    }
    if (m_bTransformPending) {
        // The controller stays until the transform is applied or dropped.
        alertApplyTransform();
        return;
    }
    Transform_EnableShowController(false);
    const int active = STVD_Layer_GetActive(m_pContext);
    switch (state) {
    case kLumikotStateSelection:
        STVD_RunPlugin(m_pContext, kSelectionPlugin);
        break;
    case kLumikotStateDraw:
    case kLumikotStateEraser:
        if (active >= 0 && STVD_Layer_GetType(m_pContext, active) == kTextLayer) {
            for (int order = STVD_Layer_GetCount(m_pContext) - 1; order >= 0; --order) {
                const int id = STVD_Layer_GetIDWithOrder(m_pContext, order);
                if (STVD_Layer_GetType(m_pContext, id) == kPaintLayer) {
                    STVD_Layer_SetActive(m_pContext, id);
                    break;
                }
            }
            refreshLayerListState();
        }
        break;
    case kLumikotStateText:
    case kLumikotStateImage:
        CCLog("DrawView: the text and image filter controls are not built yet");
        break;
    default:
        break;
    }
}

void DrawView::onPickColor() { CCLog("pick color"); }

// ---- transform controller ----------------------------------------------------

void DrawView::Transform_EnableShowController(bool show) {
    if (!m_pContext) return;
    const int active = STVD_Layer_GetActive(m_pContext);
    if (show) {
        int x = 0, y = 0, w = 0, h = 0;
        STVD_GetBoundRect(m_pContext, active, &x, &y, &w, &h);
        const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
        m_controllerPoints[0] = {fx, fy};
        m_controllerPoints[1] = {fx, fy + fh};
        m_controllerPoints[2] = {fx + fw, fy + fh};
        m_controllerPoints[3] = {fx + fw, fy};
        m_controllerPoints[4] = {fx + fw / 2, fy + fh / 2};
        for (int i = 0; i < 5; ++i) m_startPoints[i] = m_controllerPoints[i];
        STVD_SetTransformContorllerPoints(m_pContext, 1, m_controllerPoints, m_startPoints, -1);
        m_bTransformShown = true;
    } else {
        STVD_SetTransformContorllerPoints(m_pContext, 0, nullptr, nullptr, -1);
        m_bTransformShown = false;
        if (active >= 0) STVD_Layer_CancelPreviewTransform(m_pContext, active);
    }
    m_fPendingAngle = 0;
    m_bTransformPending = false;
    post(kNotificationSetTransformBar);
}

void DrawView::getBoundsRect(int* x, int* y, int* w, int* h) {
    if (m_pContext) STVD_GetBoundRect(m_pContext, -1, x, y, w, h);
}

// ---- brushes -------------------------------------------------------------------

void DrawView::setBrush(const char* name) {
    if (!m_pContext || !name) return;
    if (m_pBrush) STVD_DestroyBursh(m_pContext, m_pBrush);
    const std::string entry = std::string(name) + ".bru";
    m_pBrush = STVD_CreateBrushFromPackage(m_pContext, entry.c_str());
    if (!m_pBrush) return;
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    if (!config->doesHaveRecord(name))
        config->recordBrushParam(name, STVD_GetBrushParam(m_pContext, m_pBrush, 3),
                                 STVD_GetBrushParam(m_pContext, m_pBrush, 0), m_fBrushSize,
                                 STVD_GetBrushParam(m_pContext, m_pBrush, 4));
}

void DrawView::setBrushProperty(int index, float value) {
    if (index == 5) {
        m_fBrushSize = value;
        return;
    }
    if (m_pContext && m_pBrush) STVD_SetBrushParam(m_pContext, m_pBrush, index, value);
}
