// The root layer's one table of engine notifications, and its handlers.

#include "MainView.h"

#include "BrushesBar.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "EraserBar.h"
#include "ZoomBar.h"
#include "LumikotState.h"
#include "WindowServices.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

enum Observer { kRoot, kCanvas };

struct Registration {
    const char* name;
    Observer observer;
    SEL_CallFuncO selector;
};

// In registration order. Rows whose observer is one of the editor's panels
// or bars are registered by those panels: none exists in this program.
const Registration kObservers[] = {
    {kNotificationColorPickerValueChanged, kRoot, callfuncO_selector(MainView::colorPickerValueChanged)},
    {kNotificationBackgroundPanelOpen, kRoot, callfuncO_selector(MainView::openBgImagPanel)},
    {kNotificationActiveAddBrushPanel, kRoot, callfuncO_selector(MainView::openAddBrushPanel)},
    {kNotificationBarTextAppear, kRoot, callfuncO_selector(MainView::textBarAppear)},
    {kNotificationBarImageAppear, kRoot, callfuncO_selector(MainView::imageFiltersBarAppear)},
    {kNotificationBarLayerPosAppear, kRoot, callfuncO_selector(MainView::appearLayerPosBar)},
    {kNotificationBarTransformAppear, kRoot, callfuncO_selector(MainView::transformBarAppear)},
    {kNotificationBarBrushAppear, kRoot, callfuncO_selector(MainView::brushBarAppear)},
    {kNotificationBarZoomAppear, kRoot, callfuncO_selector(MainView::zoomBarAppear)},
    {kNotificationUndo, kRoot, callfuncO_selector(MainView::onUndo)},
    {kNotificationRedo, kRoot, callfuncO_selector(MainView::onRedo)},
    {kNotificationBarEraserAppear, kRoot, callfuncO_selector(MainView::eraserBarAppear)},
    {kNotificationOpenImageFiltersPanel, kRoot, callfuncO_selector(MainView::openImageFiltersNamePanel)},
    {kNotificationTextOpenPointBezierPathPanel, kRoot, callfuncO_selector(MainView::openPointBezierPathPanel)},
    {kNotificationTextFontChanged, kCanvas, callfuncO_selector(DrawView::setLayerTextFont)},
    {kNotificationZoomValue, kCanvas, callfuncO_selector(DrawView::zoom)},
    {kNotificationPlay, kRoot, callfuncO_selector(MainView::openPlayPanel)},
    {kNotificationBarPlayAppear, kRoot, callfuncO_selector(MainView::playBarAppear)},
    {kNotificationPlayEdit, kRoot, callfuncO_selector(MainView::playEdit)},
    {kNotificationPlayExit, kRoot, callfuncO_selector(MainView::playExit)},
    {kNotificationTextOpenAdvancedFeaturesPanel, kRoot, callfuncO_selector(MainView::openAdvancedFeaturesPanel)},
    {kNotificationStateSelection, kRoot, callfuncO_selector(MainView::setStateSelection)},
    {kNotificationStateLayerPos, kRoot, callfuncO_selector(MainView::setStateLayerPos)},
    {kNotificationStateTransformLayer, kRoot, callfuncO_selector(MainView::setStateTransform)},
    {kNotificationStateDraw, kRoot, callfuncO_selector(MainView::setStateDraw)},
    {kNotificationStateEraser, kRoot, callfuncO_selector(MainView::setStateEraser)},
    {kNotificationStateText, kRoot, callfuncO_selector(MainView::setStateText)},
    {kNotificationStateCanvasZoom, kRoot, callfuncO_selector(MainView::setStateCanvasZoom)},
    {kNotificationStateLayerZoom, kRoot, callfuncO_selector(MainView::setStateLayerZoom)},
    {kNotificationStatePickColor, kRoot, callfuncO_selector(MainView::setStatePickColor)},
    {kNotificationStateImage, kRoot, callfuncO_selector(MainView::setStateImage)},
    {kNotificationTabletPressure, kCanvas, callfuncO_selector(DrawView::pushPressure)},
    {kNotificationPopUpPanelDisappear, kRoot, callfuncO_selector(MainView::setPopUpPanelDisapper)},
    {kNotificationBackgroundPanelDone, kRoot, callfuncO_selector(MainView::backgroundPanelDone)},
    {kNotificationRightMouseDown, kCanvas, callfuncO_selector(DrawView::rightMouseDown)},
    {kNotificationRightMouseMove, kCanvas, callfuncO_selector(DrawView::rightMouseMove)},
    {kNotificationRightMouseUp, kCanvas, callfuncO_selector(DrawView::rightMouseUp)},
    {kNotificationScrollWheel, kRoot, callfuncO_selector(MainView::scrollWheel)},
    {kNotificationSetZoomBar, kRoot, callfuncO_selector(MainView::setZoomBarValue)},
    {kNotificationSetTransformBar, kRoot, callfuncO_selector(MainView::setTransformBarValue)},
};

}  // namespace

void MainView::addObservers() {
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (const Registration& r : kObservers) {
        CCObject* target = r.observer == kRoot ? static_cast<CCObject*>(this) : m_pDrawView;
        if (target) center->addObserver(target, r.selector, r.name, nullptr);
    }
}

void MainView::removeObservers() {
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (const Registration& r : kObservers) {
        CCObject* target = r.observer == kRoot ? static_cast<CCObject*>(this) : m_pDrawView;
        if (target) center->removeObserver(target, r.name);
    }
}

// ---- menu ---------------------------------------------------------------------

void MainView::onUndo(CCObject*) {
    if (m_pDrawView) m_pDrawView->onUndo();
}

void MainView::onRedo(CCObject*) {
    if (m_pDrawView) m_pDrawView->onRedo();
}

// ---- wheel and pop-ups ---------------------------------------------------------

void MainView::scrollWheel(CCObject* object) {
    auto* info = dynamic_cast<CCDictionary*>(object);
    if (!info) return;
    auto value = [info](const char* key) {
        auto* number = dynamic_cast<CCFloat*>(info->objectForKey(std::string(key)));
        return number ? number->getValue() : 0.0f;
    };
    const CCPoint at(value("MousePositionX"), value("MousePositionY"));
    for (const char* name : {"LayerPanel", "BackgroundPanel"}) {
        auto it = m_openPanels.find(name);
        if (it == m_openPanels.end() || !it->second) continue;
        const CCPoint p = it->second->getPosition();
        const CCSize s = it->second->getContentSize();
        if (CCRect(p.x, p.y, s.width, s.height).containsPoint(at)) {
            panelNotBuilt(name);
            return;
        }
    }
    if (m_pZoomBar) m_pZoomBar->setZoomRatio(m_pZoomBar->getZoomRatio() + value("WheelDeltaY") / 100);
}

void MainView::setPopUpPanelDisapper(CCObject*) {
    for (int tag : {kTagBackgroundPanel, kTagPointBezierPathPanel, kTagAddBrushPanel, kTagTextAdvancedFeaturesPanel,
                    kTagImageFiltersNamePanel}) {
        CCNode* panel = getChildByTag(tag);
        if (!panel || !panel->isVisible()) continue;
        if (tag == kTagAddBrushPanel) CloseAddBrushPanel();
        else panelNotBuilt("pop-up");
    }
    if (getChildByTag(kTagBackgroundPanel)) m_openPanels.erase("BackgroundPanel");
}

// ---- panels and bars ----------------------------------------------------------

void MainView::colorPickerValueChanged(CCObject*) {
    if (!m_pColorPanel || !m_pDrawView) return;
    int r = 0, g = 0, b = 0;
    m_pColorPanel->getRGBColor(&r, &g, &b);
    m_pDrawView->setCurrentColor(r, g, b);
}

void MainView::openBgImagPanel(CCObject*) { panelNotBuilt("background panel"); }

void MainView::backgroundPanelDone(CCObject*) { m_openPanels.erase("BackgroundPanel"); }

void MainView::barAppear(int tag, const char* name) {
    if (!m_bPropertyPanelShow) return;
    allBarDisappear();
    CCNode* bar = barForTag(tag);
    if (!bar) {
        panelNotBuilt(name);
        return;
    }
    addChild(bar, 1);
    if (tag == kTagTransformBar) bar->setVisible(true);
}

void MainView::brushBarAppear(CCObject*) { barAppear(kTagBrushesBar, "brushes bar"); }
void MainView::eraserBarAppear(CCObject*) { barAppear(kTagEraserBar, "eraser bar"); }
void MainView::textBarAppear(CCObject*) { barAppear(kTagTextBar, "text bar"); }
void MainView::imageFiltersBarAppear(CCObject*) { barAppear(kTagImageFiltersBar, "image filters bar"); }
void MainView::zoomBarAppear(CCObject*) { barAppear(kTagZoomBar, "zoom bar"); }
void MainView::appearLayerPosBar(CCObject*) { barAppear(kTagLayerPosBar, "layer position bar"); }
void MainView::transformBarAppear(CCObject*) { barAppear(kTagTransformBar, "transform bar"); }

void MainView::playBarAppear(CCObject*) {
    allBarDisappear();
    panelNotBuilt("play bar");
}

void MainView::openPlayPanel(CCObject*) { panelNotBuilt("play view"); }

// Without a play view there is nothing to edit from or leave.
void MainView::playEdit(CCObject*) {}
void MainView::playExit(CCObject*) {}

void MainView::openImageFiltersNamePanel(CCObject*) {
    if (!getChildByTag(kTagImageFiltersNamePanel)) panelNotBuilt("image filter names");
}

void MainView::openPointBezierPathPanel(CCObject*) { panelNotBuilt("Bezier path"); }

void MainView::openAdvancedFeaturesPanel(CCObject*) { panelNotBuilt("advanced text features"); }

// ---- tool states ---------------------------------------------------------------

void MainView::setState(int state, const char* name) {
    if (!m_pDrawView) return;
    if (state == kLumikotStateSelection) allBarDisappear();
    m_pDrawView->setLumikotState(tagLumikotState(state));
    if (state == kLumikotStatePickColor) allBarDisappear();
    if (state == kLumikotStateDraw && m_pBrushesBar) m_pBrushesBar->setCurrentBrush();
    if (state == kLumikotStateEraser && m_pEraserBar) m_pEraserBar->setCurrentEraser();
    ::setLumikotState(name);
}

void MainView::setStateSelection(CCObject*) { setState(kLumikotStateSelection, "kLumikotStateSelection"); }
void MainView::setStateLayerPos(CCObject*) { setState(kLumikotStateLayerPos, "kLumikotStateLayerPos"); }
void MainView::setStateTransform(CCObject*) { setState(kLumikotStateTransform, "kLumikotStateTransform"); }
void MainView::setStateDraw(CCObject*) { setState(kLumikotStateDraw, "kLumikotStateDraw"); }
void MainView::setStateEraser(CCObject*) { setState(kLumikotStateEraser, "kLumikotStateEraser"); }
void MainView::setStateText(CCObject*) { setState(kLumikotStateText, "kLumikotStateText"); }
void MainView::setStateCanvasZoom(CCObject*) { setState(kLumikotStateCanvasZoom, "kLumikotStateCanvasZoom"); }
void MainView::setStateLayerZoom(CCObject*) { setState(kLumikotStateLayerZoom, "kLumikotStateLayerZoom"); }
void MainView::setStatePickColor(CCObject*) { setState(kLumikotStatePickColor, "kLumikotStatePickColor"); }
void MainView::setStateImage(CCObject*) { setState(kLumikotStateImage, "kLumikotStateImage"); }
