// The root layer's editor panels and bars: made on first use, kept for the
// next time, and the panel delegate's answers.

#include "MainView.h"

#include <algorithm>

#include "AddBrushPanel.h"
#include "BrushesBar.h"
#include "CCDirector.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EraserBar.h"
#include "KitImages.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "WindowServices.h"
#include "ZoomBar.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;

namespace {

const float kBarHeight = 50;
const float kMargin = 10;
const CCSize kToolPanelSize(50, 500);
const CCSize kColorPanelSize(300, 400);
const CCSize kAddBrushPanelSize(300, 480);
const float kAddBrushPanelX = 400;
const float kSlideSeconds = 0.5f;

CCSize visibleSize() { return CCDirector::sharedDirector()->getVisibleSize(); }

// A bar across the top of the view, under which the canvas stays visible.
void placeBar(CCNode* bar, int tag) {
    const CCSize visible = visibleSize();
    bar->setTag(tag);
    bar->setContentSize(CCSize(visible.width, kBarHeight));
    bar->setPosition(CCPoint(0, visible.height - kBarHeight));
}

}  // namespace

CCNode* MainView::barForTag(int tag) {
    switch (tag) {
    case kTagBrushesBar:
        if (!m_pBrushesBar) {
            m_pBrushesBar = new BrushesBar();
            m_pBrushesBar->setBrushDelegate(m_pDrawView);
            placeBar(m_pBrushesBar, tag);
        }
        return m_pBrushesBar;
    case kTagEraserBar:
        if (!m_pEraserBar) {
            m_pEraserBar = new EraserBar();
            m_pEraserBar->setBrushDelegate(m_pDrawView);
            placeBar(m_pEraserBar, tag);
        }
        return m_pEraserBar;
    case kTagZoomBar:
        if (!m_pZoomBar) {
            m_pZoomBar = new ZoomBar();
            placeBar(m_pZoomBar, tag);
        }
        return m_pZoomBar;
    case kTagTransformBar:
        if (!m_pTransformBar) {
            m_pTransformBar = new TransformBar();
            m_pTransformBar->SetView(m_pDrawView);
            placeBar(m_pTransformBar, tag);
        }
        return m_pTransformBar;
    default:
        return nullptr;
    }
}

int MainView::barTagForState() const {
    if (!m_pDrawView) return 0;
    switch (m_pDrawView->getLumikotState()) {
    case kLumikotStateDraw: return kTagBrushesBar;
    case kLumikotStateEraser: return kTagEraserBar;
    case kLumikotStateText: return kTagTextBar;
    case kLumikotStateCanvasZoom: return kTagZoomBar;
    case kLumikotStateImage: return kTagImageFiltersBar;
    default: return 0;
    }
}

void MainView::toolPanelOnScreen() {
    if (!m_pToolPanel) {
        m_pToolPanel = new ToolPanel();
        m_pToolPanel->setPanelDelegate(this);
        m_pToolPanel->setContentSize(kToolPanelSize);
        const float top = visibleSize().height - kBarHeight - kMargin;
        m_pToolPanel->setPosition(CCPoint(kMargin, std::max(0.0f, top - kToolPanelSize.height)));
        m_pToolPanel->setParentLayer(this);
        return;
    }
    m_pToolPanel->enable(true);
}

void MainView::colorPanelOnScreen() {
    if (!m_pColorPanel) {
        m_pColorPanel = new ColorPanel();
        m_pColorPanel->setPanelDelegate(this);
        m_pColorPanel->setContentSize(kColorPanelSize);
        const CCSize visible = visibleSize();
        const float top = visible.height - kBarHeight - kMargin;
        m_pColorPanel->setPosition(CCPoint(std::max(0.0f, visible.width - kColorPanelSize.width - kMargin),
                                           std::max(0.0f, top - kColorPanelSize.height)));
        m_pColorPanel->setParentLayer(this);
        return;
    }
    m_pColorPanel->enable(true);
}

// ---- favourite-brush selector ----------------------------------------------------

void MainView::openAddBrushPanel(CCObject*) {
    if (getChildByTag(kTagAddBrushPanel)) return;
    const float vh = visibleSize().height;
    if (!m_pAddBrushPanel) {
        m_pAddBrushPanel = new AddBrushPanel();
        m_pAddBrushPanel->setContentSize(kAddBrushPanelSize);
        m_pAddBrushPanel->setTag(kTagAddBrushPanel);
        m_pAddBrushPanel->setPanelDelegate(this);
        m_pAddBrushPanel->setTitle("Favorite Brushes Selector");
        m_pAddBrushPanel->setParentLayer(this);
    } else {
        m_pAddBrushPanel->enable(true);
    }
    if (m_pAddBrushPanel->getParent() != this) return;
    reorderChild(m_pAddBrushPanel, 0);
    m_pAddBrushPanel->stopAllActions();
    m_pAddBrushPanel->setPosition(CCPoint(kAddBrushPanelX, vh));
    m_pAddBrushPanel->runAction(
        CCMoveTo::create(kSlideSeconds, CCPoint(kAddBrushPanelX, vh - kAddBrushPanelSize.height - kBarHeight)));
}

void MainView::CloseAddBrushPanel() {
    if (!m_pAddBrushPanel || !m_pAddBrushPanel->getParent()) return;
    m_pAddBrushPanel->stopAllActions();
    m_pAddBrushPanel->runAction(CCSequence::createWithTwoActions(
        CCMoveTo::create(kSlideSeconds, CCPoint(kAddBrushPanelX, visibleSize().height)),
        CCCallFunc::create(this, callfunc_selector(MainView::CloseAddBrushNow))));
}

void MainView::CloseAddBrushNow() {
    if (m_pAddBrushPanel) m_pAddBrushPanel->enable(false);
}

// ---- panel delegate -----------------------------------------------------------------

void MainView::closePanel(CCNode* node) {
    if (!node) return;
    if (node == m_pAddBrushPanel) {
        CloseAddBrushPanel();
        return;
    }
    if (auto* panel = dynamic_cast<CIPanel*>(node)) panel->enable(false);
    if (node == getChildByTag(kTagBackgroundPanel)) m_openPanels.erase("BackgroundPanel");
    if (node == m_pToolPanel) {
        m_bToolPanelShow = false;
        ::closePanel(0);
    } else if (node == m_pColorPanel) {
        m_bColorPanelShow = false;
        ::closePanel(1);
    }
}

void MainView::donePanel(CCNode* node) {
    if (node && node == m_pAddBrushPanel) {
        if (m_pBrushesBar) m_pBrushesBar->refreshBrushes();
        return;
    }
    backgroundPanelDone(node);
}

// ---- text caret -----------------------------------------------------------------------

void MainView::addFocusOnCanvas(const CCPoint& point) {
    removeFocusOnCanvas();
    m_pTextCaret = KitImages::sprite("text_spacing.png");
    if (!m_pTextCaret) return;
    m_pTextCaret->setAnchorPoint(CCPoint(0, 0));
    m_pTextCaret->setPosition(point);
    addChild(m_pTextCaret, 2, kTagTextCaret);
    m_pTextCaret->runAction(CCRepeatForever::create(CCBlink::create(1, 1)));
}

void MainView::removeFocusOnCanvas() {
    removeChildByTag(kTagTextCaret, true);
    m_pTextCaret = nullptr;
}

// ---- bars told by the canvas view -----------------------------------------------------

void MainView::setZoomBarValue(CCObject*) {
    if (m_pZoomBar) m_pZoomBar->setUIValue();
}

void MainView::setTransformBarValue(CCObject*) {
    if (m_pTransformBar) m_pTransformBar->setUIValue();
}
