// The root layer's editor panels and bars: made on first use, kept for the
// next time, and the panel delegate's answers.

#include "MainView.h"

#include <algorithm>
#include <type_traits>

#include "AddBrushPanel.h"
#include "BackgroundPanel.h"
#include "BrushesBar.h"
#include "CCDirector.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EraserBar.h"
#include "ImageFiltersBar.h"
#include "ImageFiltersNamePanel.h"
#include "KitImages.h"
#include "LayerPanel.h"
#include "LayerPosBar.h"
#include "PlayBar.h"
#include "PlayView.h"
#include "PointBezierPathPanel.h"
#include "TextAdvancedFeaturesPanel.h"
#include "TextBar.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "WindowServices.h"
#include "ZoomBar.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocoa/CCString.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;

namespace {

// Builds the editor's bars and panels on first request, places them by the size of the view, and
// keeps them in member pointers so that later requests reuse the same objects. Bars come from
// barForTag unattached, and its caller adds them to the layer; panels are handed the layer through
// setParentLayer and are shown again with enable(true). Those that display canvas data pass
// through fillFromCanvas, which registers their observers and then has them filled, so their
// member pointer must be set by then. Closing goes through closePanel, which also keeps the
// visibility flags and the map of open panels up to date.
const float kBarHeight = 50;
const float kMargin = 10;
const CCSize kToolPanelSize(50, 500);
const CCSize kColorPanelSize(300, 400);
const CCSize kAddBrushPanelSize(300, 480);
const CCSize kLayerPanelSize(200, 300);
const CCSize kLayerRowSize(200, 50);
const CCSize kBackgroundPanelSize(300, 200);
const CCSize kPointBezierPathPanelSize(500, 263);
const CCSize kAdvancedFeaturesPanelSize(300, 223);
const CCSize kImageFiltersNamePanelSize(200, 400);
// Both slides use this same x, so the panel moves straight up and down.
const float kAddBrushPanelX = 400;
const float kSlideSeconds = 0.5f;

CCSize visibleSize() { return CCDirector::sharedDirector()->getVisibleSize(); }

// A bar across the top of the view, under which the canvas stays visible.
void placeBar(CCNode* bar, int tag) {
    // In a view of 1024 by 768 the bar measures 1024 by 50 and sits at (0, 718), as y grows
    // upwards.
    const CCSize visible = visibleSize();
    bar->setTag(tag);
    bar->setContentSize(CCSize(visible.width, kBarHeight));
    bar->setPosition(CCPoint(0, visible.height - kBarHeight));
}

// A bar driving the canvas view through SetView, made on first use; true
// when it was made now.
template <class Bar>
bool makeBarOnce(Bar*& bar, int tag, DrawView* view) {
    // The pointer is taken by reference, so the member itself is set before the caller goes on to
    // fillFromCanvas, which recognises the bar by comparing pointers.
    if (bar) return false;
    bar = new Bar();
    bar->SetView(view);
    placeBar(bar, tag);
    return true;
}

}  // namespace

// Returns the bar without adding it to the layer. The reference from new stays with the member, so
// the bar outlives being taken off the screen. The text, image filter and layer position bars have
// rows in the notification table and are therefore passed to fillFromCanvas when made. The zoom
// and transform bars have none; the root layer updates them through setZoomBarValue and
// setTransformBarValue.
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
        makeBarOnce(m_pTransformBar, tag, m_pDrawView);
        return m_pTransformBar;
    case kTagTextBar:
        // Filled only when new. On later requests the bar comes back as it was left, already
        // registered for its notifications.
        if (makeBarOnce(m_pTextBar, tag, m_pDrawView)) fillFromCanvas(m_pTextBar);
        return m_pTextBar;
    case kTagImageFiltersBar:
        if (makeBarOnce(m_pImageFiltersBar, tag, m_pDrawView)) fillFromCanvas(m_pImageFiltersBar);
        return m_pImageFiltersBar;
    case kTagLayerPosBar:
        if (makeBarOnce(m_pLayerPosBar, tag, m_pDrawView)) fillFromCanvas(m_pLayerPosBar);
        return m_pLayerPosBar;
    case kTagPlayBar:
        if (!m_pPlayBar) {
            m_pPlayBar = new PlayBar();
            placeBar(m_pPlayBar, tag);
        }
        return m_pPlayBar;
    default:
        return nullptr;
    }
}

CCNode* MainView::textPanelForTag(int tag) {
    const CCSize visible = visibleSize();
    auto place = [&](CIPanel* panel, const CCSize& size) {
        panel->setPanelDelegate(this);
        panel->setContentSize(size);
        panel->setTag(tag);
        // Centred, and just below the bar. In a view of 1024 by 768 the 500 by 263 panel goes to x
        // = (1024 - 500) / 2 = 262 and y = 768 - 50 - 10 - 263 = 445. In a view too small for it
        // the coordinates stop at 0.
        panel->setPosition(CCPoint(std::max(0.0f, (visible.width - size.width) / 2),
                                   std::max(0.0f, visible.height - kBarHeight - kMargin - size.height)));
        panel->setParentLayer(this);
        fillFromCanvas(panel);
    };
    // The parameter is a reference to the member pointer, so the assignment inside sets the member
    // before place reaches fillFromCanvas. With a copy, observerTarget would still see null and
    // the panel's rows would not be registered.
    auto open = [&](auto*& panel, const CCSize& size) -> CCNode* {
        if (panel) {
            // A panel made earlier keeps its position and is not filled again here.
            panel->enable(true);
            return panel;
        }
        // decltype(*panel) is a reference type, which new cannot create, so the reference is
        // stripped to get the panel's class.
        panel = new std::remove_reference_t<decltype(*panel)>();
        panel->SetView(m_pDrawView);
        place(panel, size);
        return panel;
    };
    if (tag == kTagPointBezierPathPanel) return open(m_pPointBezierPathPanel, kPointBezierPathPanelSize);
    if (tag == kTagTextAdvancedFeaturesPanel) return open(m_pAdvancedFeaturesPanel, kAdvancedFeaturesPanelSize);
    return nullptr;
}

void MainView::fillFromCanvas(CCNode* made) {
    // The new panel's observers first, so that it hears the canvas view.
    addObservers();
    // The observers are registered even without a canvas view; only the filling is left out.
    if (!m_pDrawView) return;
    const int active = m_pDrawView->getActiveLayer();
    if (made == m_pLayerPanel) {
        // Calls directly the method that kNotificationSetBackgroundCell otherwise reaches, so the
        // new panel has its first value at once.
        m_pLayerPanel->setBackgroundCell(CCString::create(m_pDrawView->backgroundName()));
    } else if (made == m_pLayerPosBar) {
        m_pDrawView->LayerPos_refreshBarInfo(active);
    } else if (made == m_pImageFiltersBar) {
        m_pDrawView->refreshImageFiltersBar();
    } else if (made == m_pTextBar || made == m_pAdvancedFeaturesPanel || made == m_pPointBezierPathPanel) {
        m_pDrawView->getAndSetTextUIInfo(active);
    }
}

// Covers only five states. The others give 0, although the layer position and transform bars do
// exist. 0 is no bar's tag, and barForTag answers it with null.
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
        // In a view 768 high, y is 768 - 50 - 10 - 500 = 208. Below a height of 560 it stays at 0.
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
        // Against the right edge: in a view of 1024 by 768 it goes to x = 1024 - 300 - 10 = 714
        // and y = 768 - 60 - 400 = 308.
        m_pColorPanel->setPosition(CCPoint(std::max(0.0f, visible.width - kColorPanelSize.width - kMargin),
                                           std::max(0.0f, top - kColorPanelSize.height)));
        m_pColorPanel->setParentLayer(this);
        return;
    }
    m_pColorPanel->enable(true);
}

void MainView::layerPanelOnScreen() {
    if (!m_pLayerPanel) {
        // Takes its size, row size and canvas view in the constructor, so there are no separate
        // setContentSize and SetView calls as for other panels.
        m_pLayerPanel = new LayerPanel(kLayerPanelSize, kLayerRowSize, m_pDrawView);
        m_pLayerPanel->setPanelDelegate(this);
        const CCSize visible = visibleSize();
        m_pLayerPanel->setPosition(CCPoint(std::max(0.0f, visible.width - kLayerPanelSize.width - kMargin), kMargin));
        m_pLayerPanel->setParentLayer(this);
        fillFromCanvas(m_pLayerPanel);
    } else {
        m_pLayerPanel->enable(true);
    }
    // Set on each showing, not just the first, because closePanel erases the entry. Without it
    // scrollWheel would not send the wheel here.
    m_openPanels["LayerPanel"] = m_pLayerPanel;
}

void MainView::backgroundPanelOnScreen() {
    if (!m_pBackgroundPanel) {
        m_pBackgroundPanel = new BackgroundPanel();
        // The panel reads the canvas's ratio while it builds its controls.
        m_pBackgroundPanel->setView(m_pDrawView);
        m_pBackgroundPanel->setPanelDelegate(this);
        m_pBackgroundPanel->setContentSize(kBackgroundPanelSize);
        m_pBackgroundPanel->setTag(kTagBackgroundPanel);
        const CCSize visible = visibleSize();
        // Leaves room for the layer panel on its right. In a view 1024 wide, x is 1024 - 200 - 300
        // - 20 = 504, so the panel ends at 804, 10 short of the layer panel at 814.
        m_pBackgroundPanel->setPosition(CCPoint(
            std::max(0.0f, visible.width - kLayerPanelSize.width - kBackgroundPanelSize.width - 2 * kMargin), kMargin));
        m_pBackgroundPanel->setParentLayer(this);
    } else {
        m_pBackgroundPanel->enable(true);
    }
    m_openPanels["BackgroundPanel"] = m_pBackgroundPanel;
}

void MainView::imageFiltersNamePanelOnScreen() {
    if (m_pImageFiltersNamePanel) {
        m_pImageFiltersNamePanel->enable(true);
        return;
    }
    m_pImageFiltersNamePanel = new ImageFiltersNamePanel();
    m_pImageFiltersNamePanel->SetView(m_pDrawView);
    m_pImageFiltersNamePanel->setPanelDelegate(this);
    m_pImageFiltersNamePanel->setContentSize(kImageFiltersNamePanelSize);
    m_pImageFiltersNamePanel->setTag(kTagImageFiltersNamePanel);
    const float top = visibleSize().height - kBarHeight - kMargin;
    m_pImageFiltersNamePanel->setPosition(CCPoint(kMargin, std::max(0.0f, top - kImageFiltersNamePanelSize.height)));
    m_pImageFiltersNamePanel->setParentLayer(this);
}

void MainView::closePlayView() {
    if (!m_pPlayView) return;
    PlayView* view = m_pPlayView;
    // Cleared first, so that nothing called during the removal finds a view that is on its way out
    // through playView().
    m_pPlayView = nullptr;
    removeChild(view, true);
    // Gives back the reference from new; removeChild has dropped only the one taken by addChild.
    view->release();
}

// ---- favourite-brush selector ----------------------------------------------------

void MainView::openAddBrushPanel(CCObject*) {
    // The panel is still a child while it slides out, so a request to open it during that half
    // second is ignored.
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
    // The steps below need the panel to be a child of this layer: reorderChild works only on the
    // layer's own children.
    if (m_pAddBrushPanel->getParent() != this) return;
    // Bars are added at order 1, so at 0 the panel slides out from behind them.
    reorderChild(m_pAddBrushPanel, 0);
    m_pAddBrushPanel->stopAllActions();
    // Starts just above the upper edge. In a view 768 high it moves from y = 768 to 768 - 480 - 50
    // = 238, where its top, at 718, meets the lower edge of the bar.
    m_pAddBrushPanel->setPosition(CCPoint(kAddBrushPanelX, vh));
    m_pAddBrushPanel->runAction(
        CCMoveTo::create(kSlideSeconds, CCPoint(kAddBrushPanelX, vh - kAddBrushPanelSize.height - kBarHeight)));
}

void MainView::CloseAddBrushPanel() {
    if (!m_pAddBrushPanel || !m_pAddBrushPanel->getParent()) return;
    // A second close during the slide replaces the first, so CloseAddBrushNow is not queued twice.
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
    // Returns before the general enable(false) below, which would hide the panel before it could
    // slide.
    if (node == m_pAddBrushPanel) {
        CloseAddBrushPanel();
        return;
    }
    if (auto* panel = dynamic_cast<CIPanel*>(node)) panel->enable(false);
    if (node == m_pBackgroundPanel) m_openPanels.erase("BackgroundPanel");
    // The calls written ::closePanel are to the global function, with 0, 1 and 2 for the tool,
    // colour and layer panels. The :: matters: closePanel(0) would compile as this method with a
    // null node and return at once.
    if (node == m_pToolPanel) {
        m_bToolPanelShow = false;
        ::closePanel(0);
    } else if (node == m_pColorPanel) {
        m_bColorPanelShow = false;
        ::closePanel(1);
    } else if (node == m_pLayerPanel) {
        m_bLayerPanelShow = false;
        m_openPanels.erase("LayerPanel");
        ::closePanel(2);
    } else if ((node == m_pPointBezierPathPanel || node == m_pAdvancedFeaturesPanel) && m_pDrawView) {
        m_pDrawView->setLayerTextShowBezier(false);
    }
}

void MainView::donePanel(CCNode* node) {
    if (!node) return;
    if (node == m_pAddBrushPanel) {
        // The brushes bar takes up the new selection, and the selector stays open. Only the
        // background panel is closed by being done.
        if (m_pBrushesBar) m_pBrushesBar->refreshBrushes();
    } else if (node == m_pBackgroundPanel) {
        closePanel(node);
    }
}

// ---- text caret -----------------------------------------------------------------------

void MainView::addFocusOnCanvas(const CCPoint& point) {
    // Keeps to one caret, since the old one is found by its tag. If the image cannot be loaded,
    // the member is left null and no caret shows.
    removeFocusOnCanvas();
    m_pTextCaret = KitImages::sprite("text_spacing.png");
    if (!m_pTextCaret) return;
    // Makes the given point the caret's lower left corner and not its centre.
    m_pTextCaret->setAnchorPoint(CCPoint(0, 0));
    m_pTextCaret->setPosition(point);
    // Order 2 draws the caret above the bars, which are added at 1.
    addChild(m_pTextCaret, 2, kTagTextCaret);
    m_pTextCaret->runAction(CCRepeatForever::create(CCBlink::create(1, 1)));
    if (!m_pTextBar) return;
    // Acts as a press on the text bar's edit box, which opens it for typing without the user
    // touching it.
    if (auto* box = dynamic_cast<extension::CCEditBox*>(m_pTextBar->getChildByTag(TextBar::kEditBoxTag)))
        box->touchDownAction(box, extension::CCControlEventTouchUpInside);
}

void MainView::removeFocusOnCanvas() {
    // The cleanup flag stops the endless blinking. The member takes no reference of its own to the
    // sprite, so it has to be cleared along with the removal.
    removeChildByTag(kTagTextCaret, true);
    m_pTextCaret = nullptr;
}

// ---- bars told by the canvas view -----------------------------------------------------

void MainView::setZoomBarValue(CCObject*) {
    // The root layer receives this notification because the zoom bar has no row in the table.
    // Until the bar has been made, there is nothing to update.
    if (m_pZoomBar) m_pZoomBar->setUIValue();
}

void MainView::setTransformBarValue(CCObject*) {
    if (m_pTransformBar) m_pTransformBar->setUIValue();
}
