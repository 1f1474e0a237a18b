// The canvas view's tool states, the layer-position and transform tools'
// touches, the text tool's touches and the brush.

#include "DrawView.h"

#include <cmath>

#include "BrushConfig.h"
#include "LayerInfo.h"
#include "MainView.h"
#include "STVD.h"
#include "support/CCPointExtension.h"
#include "TransformController.h"
#include "WindowServices.h"
#include "platform/CCCommon.h"

using namespace cocos2d;

namespace {

// The same id starts the plug-in on entering the selection state and stops it on leaving.
const LK_PLUGIN_ID kSelectionPlugin = LK_PLUGIN_ID(2);
const float kSmallestRotation = 0.00001f;

}  // namespace

// ---- tool states ---------------------------------------------------------------

void DrawView::setLumikotState(tagLumikotState state) {
    // This runs before m_state is overwritten, because the old state tells whether the selection
    // plug-in is running. Choosing selection while it is already active stops the plug-in here and
    // starts it again below.
    if (m_state == kLumikotStateSelection && m_pContext) STVD_StopPlugin(m_pContext, kSelectionPlugin);
    m_state = state;
    m_bLayerMoving = false;
    if (!m_pContext) return;
    // The transform state returns before the pending check, so it neither asks about an unapplied
    // transform nor hides the controller here. What follows is left to cbLayerswitched().
    if (state == kLumikotStateTransform) {
        cbLayerswitched();
        return;
    }
    // m_state already holds the new state here, though its set-up below is skipped.
    // applyTransform() later clears the pending flag and calls this method again with m_state, and
    // that second pass does the skipped work.
    if (m_bTransformPending) {
        // The controller stays until the transform is applied or dropped.
        alertApplyTransform();
        return;
    }
    // Hiding also cancels the layer's transform preview and resets the pending angle and the
    // selected point, so no half-made transform follows into the next tool.
    Transform_EnableShowController(false);
    const int active = activeLayer();
    switch (state) {
    case kLumikotStateSelection:
        STVD_RunPlugin(m_pContext, kSelectionPlugin);
        break;
    case kLumikotStateDraw:
    case kLumikotStateEraser:
        // Drawing and erasing need a paint layer. From an active text layer the search runs from
        // the highest order down and takes the first paint layer it meets; if there is none, the
        // text layer stays active.
        if (layerType(active) == TEXT_LAYER) {
            for (int order = STVD_Layer_GetCount(m_pContext) - 1; order >= 0; --order) {
                const int id = STVD_Layer_GetIDWithOrder(m_pContext, order);
                if (layerType(id) == PAINT_LAYER) {
                    STVD_Layer_SetActive(m_pContext, id);
                    break;
                }
            }
            refreshLayerListState();
        }
        break;
    case kLumikotStateText:
        // With no active layer the first test fails, so the text bar gets its initial format, just
        // as it does over a paint layer.
        if (active >= 0 && layerType(active) != PAINT_LAYER) getAndSetTextUIInfo(active);
        else setTextBarInitialDrawingFormat();
        break;
    case kLumikotStateImage:
        refreshImageFiltersBar();
        break;
    default:
        break;
    }
}

// ---- layer position and transform tools --------------------------------------------

void DrawView::movingBegan(const CCPoint& point) {
    // Cleared before the early returns, so a touch refused below leaves no move for movingMoved()
    // or movingEnded() to carry on.
    m_bLayerMoving = false;
    const int active = activeLayer();
    if (active < 0) return;
    if (!STVD_Layer_IsVisible(m_pContext, active)) {
        CCMessageBox("The curent Layer is hidden", "Please set the layer visible!");
        return;
    }
    if (m_bTransformShown) {
        // The hit test reads m_controllerPoints, while a previewed rotation lives only in
        // m_fPendingAngle. It is folded into the points first, so that the touch is tested against
        // the corners as they are shown.
        if (m_fPendingAngle > kSmallestRotation) Transform_Rotate(m_fPendingAngle, true);
        m_nSelectedPoint = WhichControlPointSelected(point);
        showController(m_controllerPoints, m_nSelectedPoint);
        // A touch that misses the control points leaves the selection at -1 and m_bLayerMoving
        // false, so the moves that follow change nothing.
        if (m_nSelectedPoint >= 0) m_transformTouchStart = point;
        return;
    }
    m_bLayerMoving = true;
    m_moveStartPoint = point;
    if (!m_bAutoSelectLayer) return;
    // Upwards from the bottom: the topmost layer under the touch ends
    // active, unless the lowest one already was.
    const lkpoint p = viewToCanvas(point);
    const int count = STVD_Layer_GetCount(m_pContext);
    for (int order = 0; order < count; ++order) {
        const int id = STVD_Layer_GetIDWithOrder(m_pContext, order);
        // The strict test leaves the edges out: a touch exactly on a layer's border does not
        // select that layer.
        if (id < 0 || !layerContains(id, p, true)) continue;
        // The active layer is read anew on each pass, so it may be the one set a pass earlier.
        // With ids 4, 7 and 9 all under the touch and 7 active, the loop activates 4, 7 and 9 in
        // turn and 9 stays. With 4 active it stops at once.
        if (id == activeLayer()) break;
        setActiveLayerWithCallback(id);
    }
}

void DrawView::movingMoved(const CCPoint& point) {
    const int active = activeLayer();
    if (active < 0) return;
    if (m_bTransformShown && m_nSelectedPoint >= 0) {
        // The displacement is measured from the start of the touch, and m_controllerPoints stays
        // unchanged until release. Each move therefore yields the whole drag afresh, and rounding
        // does not add up. The y part is negated because view y grows upwards and canvas y
        // downwards.
        const lkpoint d = canvasDisplacement(point.x - m_transformTouchStart.x, point.y - m_transformTouchStart.y);
        lkpoint moved[TransformController::kPointCount];
        TransformController::drag(m_controllerPoints, m_nSelectedPoint, d.x, -d.y, moved);
        showController(moved, m_nSelectedPoint);
        // Set on each move, so that switching tools in the middle of a drag already asks whether
        // to apply the transform.
        m_bTransformPending = true;
    } else if (m_bLayerMoving) {
        const lkpoint d = canvasDisplacement(point.x - m_moveStartPoint.x, point.y - m_moveStartPoint.y);
        // Rounded: the node transform leaves whole drags a hair short.
        STVD_Layer_PreviewMovingOffset(m_pContext, active, int(std::lround(d.x)), int(std::lround(-d.y)));
    }
}

void DrawView::movingEnded(const CCPoint& point) {
    const int active = activeLayer();
    // The active layer may have gone during the drag; the move is then dropped without writing an
    // offset.
    if (active < 0) {
        m_bLayerMoving = false;
        return;
    }
    if (m_bTransformShown && m_nSelectedPoint >= 0) {
        const lkpoint d = canvasDisplacement(point.x - m_transformTouchStart.x, point.y - m_transformTouchStart.y);
        lkpoint moved[TransformController::kPointCount];
        TransformController::drag(m_controllerPoints, m_nSelectedPoint, d.x, -d.y, moved);
        // Only the release writes the dragged points back. They become the base for the next drag
        // or rotation and are what Transform_Apply() later measures against the start points.
        for (int i = 0; i < TransformController::kPointCount; ++i) m_controllerPoints[i] = moved[i];
        m_nSelectedPoint = -1;
        // During the drag only the controller follows the touch; the layer's own preview is
        // brought up to date here, once the points are final.
        previewTransform(m_controllerPoints);
        m_bTransformPending = true;
    } else if (m_bLayerMoving) {
        const lkpoint d = canvasDisplacement(point.x - m_moveStartPoint.x, point.y - m_moveStartPoint.y);
        const int dx = int(std::lround(d.x)), dy = int(std::lround(-d.y));
        STVD_Layer_PreviewMovingOffset(m_pContext, active, dx, dy);
        int x = 0, y = 0;
        // The drag is added to the layer's stored offset, then the preview offset goes back to
        // zero, or the shift would count twice. From an offset of (10, 20), a drag of 5 right and
        // 3 up gives dx 5 and dy -3, so (15, 17) is stored.
        if (STVD_Layer_GetOffset(m_pContext, active, &x, &y) == 0) {
            STVD_Layer_SetOffset(m_pContext, active, x + dx, y + dy);
            STVD_Layer_PreviewMovingOffset(m_pContext, active, 0, 0);
        }
        m_bLayerMoving = false;
        STVD_StartRefreshingActiveLayer(m_pContext);
        STVD_WaitRefreshed2(m_pContext);
    }
}

// ---- text tool ---------------------------------------------------------------------------

void DrawView::textBegan(const CCPoint& point) {
    // Stored ahead of the checks, as textMoved() measures its first step from this point.
    m_textPreviousPoint = point;
    MainView* root = rootLayer();
    if (!m_pContext || !m_bDocumentOpen || !root) return;
    // The touch is in this view's space, while the caret belongs to the parent, so this view's
    // position is added.
    const CCPoint inRoot = ccpAdd(point, getPosition());
    const lkpoint p = viewToCanvas(point);
    // Searching from the top down lets the uppermost text win where several overlap. The bounds
    // test includes the edges here, unlike the one for moving layers.
    for (int order = STVD_Layer_GetCount(m_pContext) - 1; order >= 0; --order) {
        const int id = STVD_Layer_GetIDWithOrder(m_pContext, order);
        if (layerType(id) != TEXT_LAYER || !layerContains(id, p, false)) continue;
        // Touching a text closes any caret and selects its layer.
        root->addFocusOnCanvas(inRoot);
        root->removeFocusOnCanvas();
        setActiveLayerWithCallback(id);
        return;
    }
    // No text lies under the touch: a caret opens there and the text bar starts from its initial
    // format.
    root->addFocusOnCanvas(inRoot);
    setTextBarInitialDrawingFormat();
}

// Works in steps, unlike movingMoved(): it reads the layer's current format, shifts the four base
// points by the distance since the previous touch and stores that touch for the next call. Nothing
// moves while a caret is open.
void DrawView::textMoved(const CCPoint& point) {
    MainView* root = rootLayer();
    const int active = activeLayer();
    if (!root || root->textCaret() || layerType(active) != TEXT_LAYER) return;
    const lkpoint d = canvasDisplacement(point.x - m_textPreviousPoint.x, point.y - m_textPreviousPoint.y);
    m_textPreviousPoint = point;
    DRAWING_TEXT_FORMAT format = STVD_LayerText_GetDrawingTextFormat(m_pContext, active);
    for (float* x : {&format.BPx0, &format.BPx1, &format.BPx2, &format.BPx3}) *x += d.x;
    // Canvas y runs downwards, so an upward drag lowers the y values.
    for (float* y : {&format.BPy0, &format.BPy1, &format.BPy2, &format.BPy3}) *y -= d.y;
    // The last argument is false while dragging; textEnded() writes the format back once with
    // true.
    if (STVD_LayerText_SetDrawingTextFormat(m_pContext, active, &format, false) >= 0)
        STVD_StartRefreshingActiveLayer(m_pContext);
}

void DrawView::textEnded(const CCPoint&) {
    MainView* root = rootLayer();
    const int active = activeLayer();
    if (!root || root->textCaret() || layerType(active) != TEXT_LAYER) return;
    DRAWING_TEXT_FORMAT format = STVD_LayerText_GetDrawingTextFormat(m_pContext, active);
    STVD_LayerText_SetDrawingTextFormat(m_pContext, active, &format, true);
    getAndSetTextBPathUI(active);
}

void DrawView::editBoxLostFocus() {
    // Without an open caret there is nothing to close, so a repeated call does nothing.
    MainView* root = rootLayer();
    if (!root || !root->textCaret()) return;
    root->removeFocusOnCanvas();
    const int active = activeLayer();
    if (layerType(active) == TEXT_LAYER) getAndSetTextUIInfo(active);
}

void DrawView::getBoundsRect(int* x, int* y, int* w, int* h) {
    // With no context the outputs are left untouched, so callers should set them beforehand. The
    // id -1 stands in place of a layer's id.
    if (m_pContext) STVD_GetBoundRect(m_pContext, -1, x, y, w, h);
}

// ---- brushes -------------------------------------------------------------------

void DrawView::setBrush(const char* name) {
    if (!m_pContext || !name) return;
    const std::string entry = std::string(name) + ".bru";
    // An entry that cannot be loaded keeps the current brush: strokes never
    // run without one.
    void* brush = STVD_CreateBrushFromPackage(m_pContext, entry.c_str());
    if (!brush) {
        CCLog("DrawView: the brush %s cannot be loaded; the current brush stays", entry.c_str());
        return;
    }
    // The old brush is destroyed only after its replacement exists, so m_pBrush does not point to
    // a destroyed brush at any step.
    if (m_pBrush) STVD_DestroyBursh(m_pContext, m_pBrush);
    m_pBrush = brush;
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    // Recorded only the first time a brush is loaded, while its parameters are still those of the
    // package. Later loads leave the existing record alone. The size comes from m_fBrushSize, as
    // this class keeps it itself.
    if (!config->doesHaveRecord(name))
        config->recordBrushParam(name, STVD_GetBrushParam(m_pContext, m_pBrush, 3),
                                 STVD_GetBrushParam(m_pContext, m_pBrush, 0), m_fBrushSize,
                                 STVD_GetBrushParam(m_pContext, m_pBrush, 4));
}

void DrawView::setBrushProperty(int index, float value) {
    // Index 5 is the size, which is held in this view and not passed on here, so it can be set
    // before a brush is loaded. Other indices go straight to the engine brush and are dropped when
    // there is none.
    if (index == 5) {
        m_fBrushSize = value;
        return;
    }
    if (m_pContext && m_pBrush) STVD_SetBrushParam(m_pContext, m_pBrush, index, value);
}
