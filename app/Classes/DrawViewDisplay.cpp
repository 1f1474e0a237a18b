/*
 * Draws the canvas onto the screen and moves the window through which it is seen. Each zoom or pan
 * step reads the engine's present view rectangle, works out a new one in m_viewRect and hands it
 * over through moveView(), so the engine's position, not the member, is the starting point.
 * Panning stops there, the stepwise zooms start a refresh at once and the percentage zoom starts
 * one after a delay. Without a context none of them touches the engine.
 */
#include "DrawView.h"

#include "CCDirector.h"
#include "STVD.h"
#include "cocoa/CCInteger.h"

using namespace cocos2d;

namespace {

const float kDisplaySide = 2048.0f;
const float kPanStep = 10.0f;
// A zoom slider's refresh waits for the slider to pause this long.
const float kZoomRefreshDelay = 0.5f;

lkpoint point(float x, float y) { return lkpoint{x, y}; }

}  // namespace

void DrawView::draw() {
    CCLayer::draw();
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const CCSize content = getContentSize();
    if (!m_pContext) return;

    STVD_CanvasDisplayPrepare(m_pContext);
    lkpoint p1, p2, p3, p4;
    if (m_bTransformShown) {
        // The whole canvas, so the controller can reach past the view.
        p1 = point(0, 0);
        p2 = point(kDisplaySide, kDisplaySide);
        // Centred on the screen, so the origin goes negative on a smaller screen: 1024 x 768
        // visible gives p3 (-512, -640) and p4 (1536, 1408).
        p3 = point((visible.width - kDisplaySide) / 2, (visible.height - kDisplaySide) / 2);
        p4 = point(p3.x + kDisplaySide, p3.y + kDisplaySide);
    } else {
        // Just the middle of the square, as large as the screen: 1024 x 768 visible gives p1 (512,
        // 640) and p2 (1536, 1408).
        p1 = point((kDisplaySide - visible.width) / 2, (kDisplaySide - visible.height) / 2);
        p2 = point(p1.x + visible.width, p1.y + visible.height);
        p3 = point(0, visible.height - content.height);
        p4 = point(content.width, visible.height);
    }
    STVD_CanvasDisplay2(m_pContext, p1, p2, p3, p4);
}

void DrawView::moveView() {
    if (!m_pContext) return;
    STVD_MoivingToPos(m_pContext, int(m_viewRect.origin.x), int(m_viewRect.origin.y), int(m_viewRect.size.width),
                      int(m_viewRect.size.height));
}

void DrawView::startRefreshing(float) {
    if (m_pContext) STVD_StartRefreshing(m_pContext);
}

void DrawView::zoom(CCObject* percentage) {
    auto* value = dynamic_cast<CCInteger*>(percentage);
    // A zero or negative percentage has no view size.
    if (!m_pContext || !value || value->getValue() <= 0) return;
    const float p = float(value->getValue());
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // The view shrinks as the percentage grows: a canvas 1000 wide at 200 percent shows 500.
    const float newWidth = float(m_nCanvasWidth) / (p / 100);
    const float newHeight = float(m_nCanvasHeight) / (p / 100);
    // Half the change in size goes to each side, which keeps the centre: x 0 and w 1000 with a new
    // width of 500 give newX 250.
    const int newX = int(float(x) + (float(w) - newWidth) / 2);
    const int newY = int(float(y) + (float(h) - newHeight) / 2);
    m_viewRect = CCRect(float(newX), float(newY), newWidth, newHeight);
    moveView();
    // Dropping the pending call first starts the delay over, so a run of slider changes ends in
    // one refresh.
    unschedule(schedule_selector(DrawView::startRefreshing));
    scheduleOnce(schedule_selector(DrawView::startRefreshing), kZoomRefreshDelay);
}

void DrawView::onZoomIn() {
    if (!m_pContext) return;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // A twentieth comes off each side, so the centre holds: x 0, w 1000 becomes x 50, w 900.
    m_viewRect = CCRect(x + 0.05f * w, y + 0.05f * h, 0.9f * w, 0.9f * h);
    moveView();
    STVD_StartRefreshing(m_pContext);
}

void DrawView::onZoomOut() {
    if (!m_pContext) return;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // Not the exact inverse of onZoomIn(): a width of 900 grows to 990, not back to 1000.
    m_viewRect = CCRect(x - 0.05f * w, y - 0.05f * h, 1.1f * w, 1.1f * h);
    moveView();
    STVD_StartRefreshing(m_pContext);
}

namespace {

CCRect currentViewRect(STVD_CONTEXT context) {
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(context, &x, &y, &w, &h);
    return CCRect(float(x), float(y), float(w), float(h));
}

}  // namespace

void DrawView::canvasZoomLeft() {
    if (!m_pContext) return;
    m_viewRect = currentViewRect(m_pContext);
    // The view moves right over the canvas, so the picture shifts left; the size, and with it the
    // scale, stays.
    m_viewRect.origin.x += kPanStep;
    moveView();
}

void DrawView::canvasZoomRight() {
    if (!m_pContext) return;
    m_viewRect = currentViewRect(m_pContext);
    m_viewRect.origin.x -= kPanStep;
    moveView();
}

void DrawView::canvasZoomUp() {
    if (!m_pContext) return;
    m_viewRect = currentViewRect(m_pContext);
    m_viewRect.origin.y += kPanStep;
    moveView();
}

void DrawView::canvasZoomDown() {
    if (!m_pContext) return;
    m_viewRect = currentViewRect(m_pContext);
    m_viewRect.origin.y -= kPanStep;
    moveView();
}
