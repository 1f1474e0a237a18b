// The canvas view's layer operations, layer position, background and image
// import, and what follows a change of the active layer.

#include "DrawView.h"

#include <new>
#include <vector>

#include "DocumentLimits.h"
#include "EngineNotifications.h"
#include "FileImageUtils.h"
#include "LayerInfo.h"
#include "MainView.h"
#include "STVD.h"
#include "WindowServices.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

}  // namespace

// ---- import ----------------------------------------------------------------------

int DrawView::importImage(const char* path, bool fromResource) {
    // Adds an image file as a new layer in the middle of the present view and returns 0 or -1.
    // GetImageInfo() runs twice: without a buffer to learn the size, then with one to fetch the
    // pixels, so the size can be refused before memory is taken.
    if (!m_pContext || !m_bDocumentOpen || !path) return -1;
    int w = 0, h = 0;
    if (GetImageInfo(path, fromResource, &w, &h, nullptr, 0) != 0 || w <= 0 || h <= 0) {
        CCLog("DrawView: %s is not an image that can be read", path);
        return -1;
    }
    // The document would refuse it: nothing is decoded.
    if (w > doclimits::kMaxPictureSide || h > doclimits::kMaxPictureSide) {
        CCLog("DrawView: %s is %d x %d, larger than a layer holds (%d a side)", path, w, h,
              doclimits::kMaxPictureSide);
        return -1;
    }
    std::vector<unsigned char> pixels;
    try {
        // Four bytes a pixel; the casts make the product a size_t, as an int could overflow for
        // large sides.
        pixels.resize(size_t(w) * size_t(h) * 4);
    } catch (const std::bad_alloc&) {
        CCLog("DrawView: %s is too large to import", path);
        return -1;
    }
    // The negated height goes into a variable of its own, so h stays positive for the placement
    // below.
    int negativeHeight = -h;
    if (GetImageInfo(path, fromResource, &w, &negativeHeight, pixels.data(), 0) != 0) return -1;

    int x = 0, y = 0, cw = 0, ch = 0;
    STVD_GetPos(m_pContext, &x, &y, &cw, &ch);
    const int active = activeLayer();
    // Above the active layer, like every other new layer of the canvas view.
    const int position = active < 0 ? STVD_Layer_GetCount(m_pContext) : STVD_Layer_GetOrder(m_pContext, active) + 1;
    // The image's centre lands on the view's centre: a view at x 100 that is 800 wide and an image
    // 200 wide give 100 + 400 - 100 = 400, so the image spans 400 to 600 around 500.
    const int result = STVD_Layer_Add_ImageData(m_pContext, IMAGE_LAYER, position, pixels.data(), w, h,
                                                x + cw / 2 - w / 2, y + ch / 2 - h / 2);
    if (result < 0) return -1;
    STVD_StartRefreshingActiveLayer(m_pContext);
    refreshLayerListState();
    post(kNotificationTableViewAddLayer);
    return 0;
}

// ---- layer operations ------------------------------------------------------------------

namespace {

// Where a new layer goes: above the active one, else on top.
int positionAboveActive(STVD_CONTEXT context, int active) {
    // With the active layer at order 2, the new one goes to 3; with no active layer among five, it
    // goes to 5, past the last order.
    return active < 0 ? STVD_Layer_GetCount(context) : STVD_Layer_GetOrder(context, active) + 1;
}

}  // namespace

// Adds a layer of the engine's default kind and returns 0 or -1, not the new id. It is refused,
// with a prompt, while a transform is pending.
int DrawView::addLayer() {
    if (!m_pContext || !m_bDocumentOpen) return -1;
    if (m_bTransformPending) {
        alertApplyTransform();
        return -1;
    }
    const int id = STVD_Layer_Add(m_pContext, positionAboveActive(m_pContext, activeLayer()));
    cbLayerswitched();
    return id < 0 ? -1 : 0;
}

// Adds a text layer. Unlike addLayer(), it neither checks for a pending transform nor runs
// cbLayerswitched(), so the caller has to fill the text controls, as setLayerText() does.
int DrawView::addLayer2() {
    if (!m_pContext || !m_bDocumentOpen) return -1;
    const int id = STVD_Layer_Add2(m_pContext, positionAboveActive(m_pContext, activeLayer()), TEXT_LAYER);
    refreshLayerListState();
    // After the layer exists, so that the list shows it.
    post(kNotificationTableViewAddLayer);
    return id < 0 ? -1 : 0;
}

// Returns -1 both without an active layer and when only one layer is left. In the second case
// cbLayerswitched() still runs, so the controls are brought up to date either way.
int DrawView::deleteLayer() {
    const int active = activeLayer();
    if (active < 0) return -1;
    int result = -1;
    // The last layer stays.
    if (STVD_Layer_GetCount(m_pContext) > 1) {
        result = STVD_Layer_Delete(m_pContext, active, false);
        refreshLayerListState();
    }
    cbLayerswitched();
    return result;
}

// Emptying depends on the type: a text layer gets an empty text, a paint layer is cleared by the
// engine. Other types, such as an image layer, are left alone and give -2, while -1 means there is
// no active layer.
int DrawView::clearLayer() {
    const int active = activeLayer();
    if (active < 0) return -1;
    int result = -2;
    const int type = layerType(active);
    if (type == TEXT_LAYER) result = STVD_LayerText_SetText(m_pContext, active, "");
    else if (type == PAINT_LAYER) result = STVD_Layer_Clear(m_pContext, active);
    if (result < 0) return result;
    STVD_StartRefreshingActiveLayer(m_pContext);
    cbLayerswitched();
    return result;
}

// ---- layer position ------------------------------------------------------------------------

int DrawView::setLayerPreviewOffset(int x, int y) {
    const int active = activeLayer();
    return active < 0 ? -1 : STVD_Layer_PreviewMovingOffset(m_pContext, active, x, y);
}

int DrawView::setLayerOffset(int x, int y) {
    const int active = activeLayer();
    if (active < 0) return -1;
    const int result = STVD_Layer_SetOffset(m_pContext, active, x, y);
    if (result >= 0) STVD_StartRefreshingActiveLayer(m_pContext);
    return result;
}

int DrawView::LayerPos_SetAlpha(int alpha, bool record) {
    const int active = activeLayer();
    return active < 0 ? -1 : STVD_Layer_SetAlpha(m_pContext, active, alpha, record);
}

int DrawView::LayerPos_GetAlpha() {
    const int active = activeLayer();
    return active < 0 ? -1 : STVD_Layer_GetAlpha(m_pContext, active);
}

void DrawView::LayerPos_refreshBarInfo(int id) {
    // layerType() is negative for an id that names no layer, so the bar is not sent an alpha for
    // it.
    if (layerType(id) < 0) return;
    CCDictionary* info = CCDictionary::create();
    info->setObject(CCInteger::create(STVD_Layer_GetAlpha(m_pContext, id)), std::string("Alpha"));
    post(kNotificationLayerPosSetLayerAlpha, info);
}

// ---- active layer changed -------------------------------------------------------------------

void DrawView::cbLayerswitched() {
    if (!m_pContext) return;
    // Comes first, as everything below works from m_nActiveLayer and has to see the state after
    // the change.
    refreshLayerListState();
    const int type = layerType(m_nActiveLayer);
    MainView* root = rootLayer();
    switch (m_state) {
    case kLumikotStateText:
        // A text layer fills the text controls; with another type the text tool has nothing to
        // edit and gives way to the brush.
        if (type == TEXT_LAYER) getAndSetTextUIInfo(m_nActiveLayer);
        else if (root) root->toolBrush();
        break;
    case kLumikotStateTransform:
        // Switching the controller off and on again sets it up afresh for the layer that is active
        // now.
        Transform_EnableShowController(false);
        Transform_EnableShowController(true);
        break;
    case kLumikotStateLayerPos:
        LayerPos_refreshBarInfo(m_nActiveLayer);
        break;
    default:
        break;
    }
    // Cannot undo the toolBrush() call above, even if that call changes m_state: toolBrush() runs
    // only when the type is not TEXT_LAYER, and this needs the type to be TEXT_LAYER.
    if ((m_state == kLumikotStateDraw || m_state == kLumikotStateEraser) && type == TEXT_LAYER && root)
        root->toolText();
    if (m_state == kLumikotStateImage) refreshImageFiltersBar();
}

// ---- background ------------------------------------------------------------------------------

void DrawView::setBackgroundImage(const char* name, bool fromResource, bool tiled) {
    if (!m_pContext || !name) return;
    STVD_SetBackground(m_pContext, name, fromResource, tiled);
    m_backgroundName = name;
    post(kNotificationSetBackgroundCell, CCString::create(m_backgroundName));
}

void DrawView::setBackgroundRatio(float ratio, bool record) {
    if (m_pContext) STVD_SetBackgroundRatio(m_pContext, ratio, record);
}

// Without a context the answer is -1, so a caller can tell it from a ratio the engine reports.
float DrawView::getBackgroundRatio() { return m_pContext ? STVD_GetBackgroundRatio(m_pContext) : -1.0f; }
