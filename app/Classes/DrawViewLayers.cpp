#include "DrawView.h"

#include <new>
#include <vector>

#include "EngineNotifications.h"
#include "FileImageUtils.h"
#include "MainView.h"
#include "STVD.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

const int kPaintLayer = 0;
const int kTextLayer = 1;
const int kImageLayer = 2;

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

}  // namespace

int DrawView::importImage(const char* path, bool fromResource) {
    if (!m_pContext || !path) return -1;
    int w = 0, h = 0;
    if (GetImageInfo(path, fromResource, &w, &h, nullptr, 0) != 0 || w <= 0 || h <= 0) {
        CCLog("DrawView: %s is not an image that can be read", path);
        return -1;
    }
    std::vector<unsigned char> pixels;
    try {
        pixels.resize(size_t(w) * size_t(h) * 4);
    } catch (const std::bad_alloc&) {
        CCLog("DrawView: %s is too large to import", path);
        return -1;
    }
    int negativeHeight = -h;
    if (GetImageInfo(path, fromResource, &w, &negativeHeight, pixels.data(), 0) != 0) return -1;

    int x = 0, y = 0, cw = 0, ch = 0;
    STVD_GetPos(m_pContext, &x, &y, &cw, &ch);
    const int active = STVD_Layer_GetActive(m_pContext);
    // Above the active layer, like every other new layer of the canvas view.
    const int position = active < 0 ? STVD_Layer_GetCount(m_pContext) : STVD_Layer_GetOrder(m_pContext, active) + 1;
    const int result = STVD_Layer_Add_ImageData(m_pContext, kImageLayer, position, pixels.data(), w, h,
                                                x + cw / 2 - w / 2, y + ch / 2 - h / 2);
    if (result < 0) return -1;
    STVD_StartRefreshingActiveLayer(m_pContext);
    refreshLayerListState();
    post(kNotificationTableViewAddLayer);
    return 0;
}

void DrawView::clearLayer() {
    if (!m_pContext) return;
    const int active = STVD_Layer_GetActive(m_pContext);
    if (active < 0) return;
    const int type = STVD_Layer_GetType(m_pContext, active);
    if (type == kTextLayer) STVD_LayerText_SetText(m_pContext, active, "");
    else if (type == kPaintLayer) STVD_Layer_Clear(m_pContext, active);
    STVD_StartRefreshingActiveLayer(m_pContext);
    cbLayerswitched();
}

void DrawView::setBackgroundImage(const char* name, bool fromResource, bool tiled) {
    if (!m_pContext || !name) return;
    STVD_SetBackground(m_pContext, name, fromResource, tiled);
    m_backgroundName = name;
    post(kNotificationSetBackgroundCell, CCString::create(m_backgroundName));
}

void DrawView::setLayerTextFont(CCObject* font) {
    auto* info = dynamic_cast<CCDictionary*>(font);
    if (!m_pContext || !info) return;
    auto* name = dynamic_cast<CCString*>(info->objectForKey(std::string("fontName")));
    auto* size = dynamic_cast<CCInteger*>(info->objectForKey(std::string("fontSize")));
    const int active = STVD_Layer_GetActive(m_pContext);
    if (!name || !size || active < 0) return;
    if (STVD_LayerText_SetFont(m_pContext, active, name->getCString(), size->getValue(), 0) >= 0)
        STVD_StartRefreshingActiveLayer(m_pContext);
}

void DrawView::cbLayerswitched() {
    if (!m_pContext) return;
    refreshLayerListState();
    const int type = m_nActiveLayer < 0 ? -1 : STVD_Layer_GetType(m_pContext, m_nActiveLayer);
    auto* root = dynamic_cast<MainView*>(getParent());
    switch (m_state) {
    case kLumikotStateText:
        if (type != kTextLayer && root) root->toolBrush();
        break;
    case kLumikotStateTransform:
        Transform_EnableShowController(false);
        Transform_EnableShowController(true);
        break;
    case kLumikotStateLayerPos: {
        CCDictionary* info = CCDictionary::create();
        info->setObject(CCInteger::create(STVD_Layer_GetAlpha(m_pContext, m_nActiveLayer)), std::string("Alpha"));
        post(kNotificationLayerPosSetLayerAlpha, info);
        break;
    }
    default:
        break;
    }
    if ((m_state == kLumikotStateDraw || m_state == kLumikotStateEraser) && type == kTextLayer && root)
        root->toolText();
}
