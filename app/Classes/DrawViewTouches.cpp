// The canvas view's touches by tool state, the right-mouse canvas drag and
// colour picking.

#include "DrawView.h"

#include "CCDirector.h"
#include "EngineNotifications.h"
#include "LayerInfo.h"
#include "MainView.h"
#include "STVD.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCSet.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

namespace {

// Drag distances are divided by this side, so a drag of 2048 units covers the full width or height
// of the rectangle given by STVD_GetPos.
const float kDisplaySide = 2048.0f;

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

// Gives null for a null or foreign object as well as for an empty set; the two callers below turn
// that into the point (0, 0).
CCTouch* firstTouch(CCObject* touches) {
    auto* set = dynamic_cast<CCSet*>(touches);
    return set ? dynamic_cast<CCTouch*>(set->anyObject()) : nullptr;
}

}  // namespace

// ---- shared helpers -------------------------------------------------------------

int DrawView::activeLayer() const {
    // Callers test for a negative id, which covers the missing context and the closed document
    // together.
    if (!m_pContext || !m_bDocumentOpen) return -1;
    return STVD_Layer_GetActive(m_pContext);
}

// Accepts a negative id and answers -1, so the result of activeLayer() can be passed in unchecked
// and matches no layer type.
int DrawView::layerType(int id) const {
    if (!m_pContext || !m_bDocumentOpen || id < 0) return -1;
    return STVD_Layer_GetType(m_pContext, id);
}

bool DrawView::layerContains(int id, const lkpoint& p, bool strictly) const {
    int x = 0, y = 0, w = 0, h = 0;
    // A layer whose bounds cannot be read, or that has no area, contains no point. With x 10 and w
    // 20, the values 10 and 30 are inside only when the test is not strict.
    if (STVD_GetBoundRect(m_pContext, id, &x, &y, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (strictly) return p.x > x && p.x < x + w && p.y > y && p.y < y + h;
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}

void DrawView::setActiveLayerWithCallback(int id) {
    // The callback runs only on a real change, so selecting the active layer again has no side
    // effects.
    if (id < 0 || id == activeLayer()) return;
    STVD_Layer_SetActive(m_pContext, id);
    cbLayerswitched();
}

// Null when the parent is not a MainView or the view has not been added yet, so callers check it.
// The const_cast lets this const method call getParent().
MainView* DrawView::rootLayer() const { return dynamic_cast<MainView*>(const_cast<DrawView*>(this)->getParent()); }

// Scales a distance on the view to canvas units by the part of the canvas now visible: with w
// 1024, a drag of 100 gives 50. The sign of y is kept, so callers negate it themselves. Without a
// context the result is zero.
lkpoint DrawView::canvasDisplacement(float dx, float dy) const {
    int x = 0, y = 0, w = 0, h = 0;
    if (m_pContext) STVD_GetPos(m_pContext, &x, &y, &w, &h);
    return lkpoint{dx * float(w) / kDisplaySide, dy * float(h) / kDisplaySide};
}

// The engine converts the point in place; without a context the view point comes back unchanged.
lkpoint DrawView::viewToCanvas(const CCPoint& point) const {
    lkpoint p{point.x, point.y};
    if (m_pContext) STVD_ConvertViewToLogical(m_pContext, &p);
    return p;
}

CCPoint DrawView::touchPointFromTop(CCObject* touches) {
    CCTouch* touch = firstTouch(touches);
    if (!touch) return CCPoint();
    CCPoint p = convertTouchToNodeSpace(touch);
    // Node space counts y from the bottom, the canvas drag from the top: with a visible height of
    // 768, y 700 becomes 68.
    p.y = CCDirector::sharedDirector()->getVisibleSize().height - p.y;
    return p;
}

CCPoint DrawView::touchPointInView(CCSet* touches) {
    CCTouch* touch = firstTouch(touches);
    return touch ? convertTouchToNodeSpace(touch) : CCPoint();
}

// ---- touches ---------------------------------------------------------------------
// In the draw state, the state after start-up, left touches only close the
// pop-ups; the right mouse drags the canvas in every state.

void DrawView::ccTouchesBegan(CCSet* touches, CCEvent*) {
    post(kNotificationPopUpPanelDisappear);
    switch (m_state) {
    case kLumikotStateLayerPos:
    case kLumikotStateTransform: movingBegan(touchPointInView(touches)); break;
    case kLumikotStateText: textBegan(touchPointInView(touches)); break;
    case kLumikotStateCanvasZoom: canvasDragBegan(touchPointFromTop(touches)); break;
    case kLumikotStatePickColor: pickColorTouch(touchPointInView(touches)); break;
    default: break;
    }
}

void DrawView::ccTouchesMoved(CCSet* touches, CCEvent*) {
    switch (m_state) {
    case kLumikotStateLayerPos:
    case kLumikotStateTransform: movingMoved(touchPointInView(touches)); break;
    case kLumikotStateText: textMoved(touchPointInView(touches)); break;
    case kLumikotStateCanvasZoom: canvasDragMoved(touchPointFromTop(touches)); break;
    case kLumikotStatePickColor: pickColorTouch(touchPointInView(touches)); break;
    default: break;
    }
}

void DrawView::ccTouchesEnded(CCSet* touches, CCEvent*) {
    switch (m_state) {
    case kLumikotStateLayerPos:
    case kLumikotStateTransform: movingEnded(touchPointInView(touches)); break;
    case kLumikotStateText: textEnded(touchPointInView(touches)); break;
    case kLumikotStateCanvasZoom: canvasDragEnded(touchPointFromTop(touches)); break;
    case kLumikotStatePickColor: pickColorTouch(touchPointInView(touches)); break;
    default: break;
    }
}

// A cancelled touch counts as a finished one: a layer move under way is written to the layer, not
// rolled back.
void DrawView::ccTouchesCancelled(CCSet* touches, CCEvent* event) { ccTouchesEnded(touches, event); }

// The right mouse shares the drag methods and their members with the canvas zoom tool but skips
// the test of m_state.
void DrawView::rightMouseDown(CCObject* touches) { canvasDragBegan(touchPointFromTop(touches)); }

void DrawView::rightMouseMove(CCObject* touches) { canvasDragMoved(touchPointFromTop(touches)); }

void DrawView::rightMouseUp(CCObject* touches) { canvasDragEnded(touchPointFromTop(touches)); }

void DrawView::pushPressure(CCObject* pressure) {
    if (auto* value = dynamic_cast<CCFloat*>(pressure)) m_pressures.push_back(value->getValue());
}

// ---- canvas drag -------------------------------------------------------------------

void DrawView::canvasDragBegan(const CCPoint& point) {
    if (!m_pContext) return;
    m_bCanvasDragging = true;
    m_currentPoint = point;
    m_previousPoint = point;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // This rectangle stays fixed for the whole drag; the moves are worked out from it and from
    // m_previousPoint, which keeps the starting point despite its name.
    m_dragStartRect = CCRect(float(x), float(y), float(w), float(h));
    m_viewRect = m_dragStartRect;
}

void DrawView::canvasDragMoved(const CCPoint& point) {
    if (!m_pContext) return;
    // A move that arrives without a beginning starts the drag at this point instead of jumping
    // from an old one.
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
    // The visible rectangle moves against the drag, so the canvas follows the pointer. With w 1024
    // and origin x 300, a drag of 200 to the right gives dx 100 and a new origin of 200.
    m_viewRect = CCRect(m_dragStartRect.origin.x - dx, m_dragStartRect.origin.y - dy, w, h);
    moveView();
}

void DrawView::canvasDragEnded(const CCPoint& point) {
    if (!m_pContext || !m_bCanvasDragging) return;
    // The last point is applied while m_bCanvasDragging is still set; were it cleared first,
    // canvasDragMoved() would begin a new drag.
    canvasDragMoved(point);
    m_bCanvasDragging = false;
    STVD_StartRefreshing(m_pContext);
    int x = 0, y = 0, w = 0, h = 0;
    // The rectangle is read back from the engine, so m_viewRect ends with the position in effect
    // and not merely the one asked for.
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    m_viewRect = CCRect(float(x), float(y), float(w), float(h));
    const int active = activeLayer();
    if (layerType(active) == TEXT_LAYER) getAndSetTextBPathUI(active);
}

// ---- colour picking ------------------------------------------------------------------

void DrawView::averageColor(const unsigned char rgba[36], int* r, int* g, int* b) {
    // Sums nine pixels of four bytes, leaving out alpha. The division drops the fraction: eight
    // values of 10 and one of 18 add up to 98 and give 10.
    int sum[3] = {0, 0, 0};
    for (int i = 0; i < 9; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[4 * i + c];
    *r = sum[0] / 9;
    *g = sum[1] / 9;
    *b = sum[2] / 9;
}

bool DrawView::pickColorAt(const CCPoint& point, int* r, int* g, int* b) {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view || !view->isOpenGLReady()) return false;
    // From this node's space to the frame buffer's pixels.
    const CCPoint world = convertToWorldSpace(point);
    const CCRect viewport = view->getViewPortRect();
    // Scaling comes first and the viewport's corner after, as that corner is already in pixels.
    // The y axis needs no flip, since both OpenGL and cocos2d count from the bottom.
    const int x = int(world.x * view->getScaleX() + viewport.origin.x);
    const int y = int(world.y * view->getScaleY() + viewport.origin.y);
    unsigned char pixels[36] = {};
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Three RGBA pixels take 12 bytes, a multiple of 4, so the rows follow without padding and
    // fill the 36 bytes exactly. An alignment of 8 would pad rows to 16 bytes and write past the
    // array.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Errors left by earlier calls are cleared, so that the check after the read speaks for this
    // read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Starting one pixel left and below centres the block on the touched pixel.
    glReadPixels(x - 1, y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const bool read = glGetError() == GL_NO_ERROR;
    // The former alignment is put back before the result is tested, so a failed read restores it
    // too.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (!read) return false;
    averageColor(pixels, r, g, b);
    return true;
}

void DrawView::pickColorTouch(const CCPoint& point) {
    int r = 0, g = 0, b = 0;
    // A failed read leaves the current colour as it was.
    if (!pickColorAt(point, &r, &g, &b)) return;
    if (MainView* root = rootLayer()) root->setColor(r, g, b);
}

void DrawView::onPickColor() { CCLog("pick color"); }
