// The root layer's one table of engine notifications, and its handlers.

#include "MainView.h"

#include "BackgroundPanel.h"
#include "BrushesBar.h"
#include "CCDirector.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "EraserBar.h"
#include "FileImageUtils.h"
#include "ImageFiltersBar.h"
#include "ImageFiltersNamePanel.h"
#include "LayerPanel.h"
#include "LayerPosBar.h"
#include "LumikotState.h"
#include "PlayBar.h"
#include "PlayView.h"
#include "PointBezierPathPanel.h"
#include "TextAdvancedFeaturesPanel.h"
#include "TextBar.h"
#include "ToolPanel.h"
#include "ZoomBar.h"
#include "WindowServices.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// Routes named engine notifications to the objects that act on them. A constant table pairs a name
// with a kind of observer and a method; addObservers and removeObservers walk it and ask
// observerTarget for the live object, passing over rows whose object is not there yet. Rows for
// the canvas view, panels and bars go straight to those objects, while the rest land in the root
// layer's handlers. These funnel bar requests through barAppear and tool changes through setState,
// both of which rely on allBarDisappear to clear the previous bar. The play handlers share
// m_pPlayView, whose being non-null means that playback is open.
enum Observer {
    kRoot,
    kCanvas,
    kLayerPanelObserver,
    kLayerPosBarObserver,
    kTextBarObserver,
    kAdvancedFeaturesObserver,
    kPointBezierPathObserver,
    kImageFiltersBarObserver,
};

// One row: when a notification called name is posted, selector is called on the object that
// observerTarget gives for observer. For example, kNotificationZoomValue with kCanvas ends in
// DrawView::zoom on m_pDrawView.
struct Registration {
    const char* name;
    Observer observer;
    // Must be a method of the class that observer stands for. callfuncO_selector casts the member
    // pointer, so the compiler accepts a row that pairs, say, kCanvas with a TextBar method, and
    // the call would then run on the wrong type.
    SEL_CallFuncO selector;
};

// In registration order. A row whose observer is a panel or bar is
// registered once that panel exists.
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
    {kNotificationTextEdgeColorChanged, kTextBarObserver, callfuncO_selector(TextBar::setEdgeColor)},
    {kNotificationTextFontColorChanged, kTextBarObserver, callfuncO_selector(TextBar::setFontColor)},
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
    {kNotificationSetTextBarFont, kTextBarObserver, callfuncO_selector(TextBar::setFontColor)},
    {kNotificationTabletPressure, kCanvas, callfuncO_selector(DrawView::pushPressure)},
    {kNotificationSetTextBarEditbox, kTextBarObserver, callfuncO_selector(TextBar::setText)},
    {kNotificationSetTextBarGeneralDrawingFormat, kTextBarObserver, callfuncO_selector(TextBar::setDrawingFormat)},
    {kNotificationSetEdgePanelAdvanceDrawingFormat, kAdvancedFeaturesObserver,
     callfuncO_selector(TextAdvancedFeaturesPanel::setAdvancedDrawingFormat)},
    {kNotificationLayerPosSetLayerAlpha, kLayerPosBarObserver, callfuncO_selector(LayerPosBar::refreshLayerAlpha)},
    {kNotificationSetPointBezierPathPanel, kPointBezierPathObserver,
     callfuncO_selector(PointBezierPathPanel::setPathType)},
    {kNotificationPopUpPanelDisappear, kRoot, callfuncO_selector(MainView::setPopUpPanelDisapper)},
    {kNotificationSetBackgroundCell, kLayerPanelObserver, callfuncO_selector(LayerPanel::setBackgroundCell)},
    {kNotificationTableViewReloadCell, kLayerPanelObserver, callfuncO_selector(LayerPanel::updateCell)},
    {kNotificationSetImageFilterBar, kImageFiltersBarObserver, callfuncO_selector(ImageFiltersBar::setImageFiltersBar)},
    {kNotificationSetImageFilterBarColorBtn, kImageFiltersBarObserver,
     callfuncO_selector(ImageFiltersBar::setImageFiltersBarColorBtn)},
    {kNotificationBackgroundPanelDone, kRoot, callfuncO_selector(MainView::backgroundPanelDone)},
    {kNotificationRightMouseDown, kCanvas, callfuncO_selector(DrawView::rightMouseDown)},
    {kNotificationRightMouseMove, kCanvas, callfuncO_selector(DrawView::rightMouseMove)},
    {kNotificationRightMouseUp, kCanvas, callfuncO_selector(DrawView::rightMouseUp)},
    {kNotificationScrollWheel, kRoot, callfuncO_selector(MainView::scrollWheel)},
    {kNotificationSetZoomBar, kRoot, callfuncO_selector(MainView::setZoomBarValue)},
    {kNotificationSetTransformBar, kRoot, callfuncO_selector(MainView::setTransformBarValue)},
};

}  // namespace

// Null tells addObservers and removeObservers to skip the row. A new Observer value needs a case
// here, or its rows fall to the default and are silently left unregistered. The const_cast is
// there because the centre takes a mutable target while this method is const.
CCObject* MainView::observerTarget(int observer) const {
    switch (observer) {
    case kRoot: return const_cast<MainView*>(this);
    case kCanvas: return m_pDrawView;
    case kLayerPanelObserver: return m_pLayerPanel;
    case kLayerPosBarObserver: return m_pLayerPosBar;
    case kTextBarObserver: return m_pTextBar;
    case kAdvancedFeaturesObserver: return m_pAdvancedFeaturesPanel;
    case kPointBezierPathObserver: return m_pPointBezierPathPanel;
    case kImageFiltersBarObserver: return m_pImageFiltersBar;
    default: return nullptr;
    }
}

// Registering again is harmless: the centre ignores a target and name it
// already has, so a new panel's rows are added by calling this again.
void MainView::addObservers() {
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // The null last argument accepts the notification whatever object it is posted with. As the
    // centre tells registrations apart by target and name, two rows with the same observer and
    // name would leave only the first in force.
    for (const Registration& r : kObservers)
        if (CCObject* target = observerTarget(r.observer)) center->addObserver(target, r.selector, r.name, nullptr);
}

// Looks the targets up through the current member pointers, so it has to run while those are still
// set. A pointer cleared beforehand makes its rows be skipped, and their registrations stay in the
// centre.
void MainView::removeObservers() {
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    for (const Registration& r : kObservers)
        if (CCObject* target = observerTarget(r.observer)) center->removeObserver(target, r.name);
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
    // The cast yields null both for a null object and for one of another type, so a notification
    // without a dictionary does nothing.
    auto* info = dynamic_cast<CCDictionary*>(object);
    if (!info) return;
    // A missing key, or a value that is not a CCFloat, reads as 0.
    auto value = [info](const char* key) {
        auto* number = dynamic_cast<CCFloat*>(info->objectForKey(std::string(key)));
        return number ? number->getValue() : 0.0f;
    };
    // Compared below with panel positions, so it has to be in this layer's coordinates.
    const CCPoint at(value("MousePositionX"), value("MousePositionY"));
    // The layer panel is tried first, so it takes the wheel where the two panels overlap.
    for (const char* name : {"LayerPanel", "BackgroundPanel"}) {
        auto it = m_openPanels.find(name);
        // find is used because operator[] would insert a null entry for a panel that is not open.
        if (it == m_openPanels.end() || !it->second) continue;
        // The position is taken as the panel's lower left corner. A panel at (10, 10) measuring
        // 200 by 300 takes the wheel for x from 10 to 210 and y from 10 to 310.
        const CCPoint p = it->second->getPosition();
        const CCSize s = it->second->getContentSize();
        if (!CCRect(p.x, p.y, s.width, s.height).containsPoint(at)) continue;
        // The map holds plain CCNode pointers, so comparing with the members finds the typed
        // object whose scrollWheel can be called.
        if (it->second == m_pLayerPanel) m_pLayerPanel->scrollWheel(value("WheelDeltaX"), value("WheelDeltaY"));
        else if (it->second == m_pBackgroundPanel)
            m_pBackgroundPanel->scrollWheel(value("WheelDeltaX"), value("WheelDeltaY"));
        // A panel under the pointer uses the event up, so the canvas does not zoom as well.
        return;
    }
    // Away from the open panels the wheel zooms, but only once the zoom bar has been made, since
    // the ratio is read from it. With a ratio of 1.0 and a WheelDeltaY of 10, the bar is given
    // 1.1.
    if (m_pZoomBar) m_pZoomBar->setZoomRatio(m_pZoomBar->getZoomRatio() + value("WheelDeltaY") / 100);
}

void MainView::setPopUpPanelDisapper(CCObject*) {
    // Only the pop-ups that carry a tag are listed. The tool, colour and layer panels are not
    // among them and stay as they are.
    for (int tag : {kTagBackgroundPanel, kTagPointBezierPathPanel, kTagAddBrushPanel, kTagTextAdvancedFeaturesPanel,
                    kTagImageFiltersNamePanel}) {
        CCNode* panel = getChildByTag(tag);
        if (!panel || !panel->isVisible()) continue;
        // This panel leaves by sliding, and is disabled by CloseAddBrushNow when the slide ends.
        // Disabling it here would cut the movement short.
        if (tag == kTagAddBrushPanel) {
            CloseAddBrushPanel();
            continue;
        }
        if (auto* p = dynamic_cast<CIPanel*>(panel)) p->enable(false);
        // Keeps the map in step with the screen; a leftover entry would let the hidden panel go on
        // catching the wheel in scrollWheel.
        if (tag == kTagBackgroundPanel) m_openPanels.erase("BackgroundPanel");
        // Undoes the setLayerTextShowBezier(true) made when either text panel was opened.
        if ((tag == kTagPointBezierPathPanel || tag == kTagTextAdvancedFeaturesPanel) && m_pDrawView)
            m_pDrawView->setLayerTextShowBezier(false);
    }
}

// ---- panels and bars ----------------------------------------------------------

void MainView::colorPickerValueChanged(CCObject*) {
    // The notification's object is ignored: the colour is read back from the panel, so both the
    // panel and the canvas view must exist.
    if (!m_pColorPanel || !m_pDrawView) return;
    int r = 0, g = 0, b = 0;
    m_pColorPanel->getRGBColor(&r, &g, &b);
    m_pDrawView->setCurrentColor(r, g, b);
}

void MainView::openBgImagPanel(CCObject*) { backgroundPanelOnScreen(); }

// The poster passes the panel itself as the object. Anything that is not a node becomes null,
// which donePanel ignores; the background panel goes on from there to closePanel.
void MainView::backgroundPanelDone(CCObject* panel) { donePanel(dynamic_cast<CCNode*>(panel)); }

void MainView::barAppear(int tag) {
    // While the property panel is switched off, requests for bars are dropped and not remembered.
    if (!m_bPropertyPanelShow) return;
    // Has to come before addChild. The same bar object is used again for each request, and cocos2d
    // does not accept a child that already has a parent.
    allBarDisappear();
    CCNode* bar = barForTag(tag);
    // barForTag gives null for a tag that is not a bar's, and by then the previous bar has already
    // been dismissed.
    if (!bar) return;
    addChild(bar, 1);
    if (tag == kTagTransformBar) bar->setVisible(true);
    if (tag == kTagTextBar) m_pTextBar->setTextBarVisible(true);
}

void MainView::brushBarAppear(CCObject*) { barAppear(kTagBrushesBar); }
void MainView::eraserBarAppear(CCObject*) { barAppear(kTagEraserBar); }
void MainView::textBarAppear(CCObject*) { barAppear(kTagTextBar); }
void MainView::imageFiltersBarAppear(CCObject*) { barAppear(kTagImageFiltersBar); }
void MainView::zoomBarAppear(CCObject*) { barAppear(kTagZoomBar); }
void MainView::appearLayerPosBar(CCObject*) { barAppear(kTagLayerPosBar); }
void MainView::transformBarAppear(CCObject*) { barAppear(kTagTransformBar); }

// The play bar shows whether or not the property bar does.
void MainView::playBarAppear(CCObject*) {
    // Comes first for the same reason as in barAppear: the kept play bar must be without a parent
    // when it is added again. The reset afterwards makes a reused bar start afresh.
    allBarDisappear();
    CCNode* bar = barForTag(kTagPlayBar);
    addChild(bar, 1);
    m_pPlayBar->reset();
}

void MainView::openPlayPanel(CCObject*) {
    // A second request while a play view exists is ignored, so there is one at a time.
    if (m_pPlayView || !m_pDrawView) return;
    int x = 0, y = 0, w = 0, h = 0;
    m_pDrawView->getBoundsRect(&x, &y, &w, &h);
    // The working document is open and written in the background: the play
    // view gets a consistent copy of it, which it copies again into its own
    // folder, so the copy made here goes at once.
    std::string source = std::string(m_pDrawView->getTempFilePath()) + ".play";
    // Zero means success. If the copy fails, the play view is given the working document's own
    // path, and the removal below is skipped so that the working document is not deleted.
    const bool copied = m_pDrawView->saveDocumentCopy(source.c_str()) == 0;
    // The reference from new stays with m_pPlayView, and addChild takes another; closePlayView
    // gives both back.
    m_pPlayView = new PlayView(copied ? source.c_str() : m_pDrawView->getTempFilePath(), x, y, w, h);
    if (copied) RemoveFile(source.c_str());
    m_pPlayView->setPosition(CCPoint(0, 0));
    m_pPlayView->setContentSize(CCDirector::sharedDirector()->getVisibleSize());
    addChild(m_pPlayView, 1);
}

void MainView::playEdit(CCObject*) {
    if (!m_pPlayView || !m_pDrawView) return;
    const char* path = nullptr;
    STV_RECT rect{};
    BRUSH_INFO brush{};
    // A view with nothing to hand over stays; the play bar can still leave it.
    if (!m_pPlayView->playEdit(&path, &rect, &brush) || !path) return;
    // The path lives in the play view's folder, which goes with the view.
    const std::string document = path;
    // The canvas view takes the document over before the play view is closed, because the file
    // would be gone afterwards. The string above likewise outlives the pointer that the play view
    // handed out.
    m_pDrawView->playEdit(document.c_str(), &rect);
    closePlayView();
    // Playback has ended, so the palette is put back on the brush tool.
    if (m_pToolPanel) m_pToolPanel->toolBrush();
    setWindowTitle("Untitled");
}

// Unlike playEdit, hands no document to the canvas view before closing the play view.
void MainView::playExit(CCObject*) {
    if (!m_pPlayView) return;
    closePlayView();
    if (m_pToolPanel) m_pToolPanel->toolBrush();
}

void MainView::openImageFiltersNamePanel(CCObject*) {
    // A panel that is on this layer already is left alone. One made earlier but since taken off is
    // enabled again by imageFiltersNamePanelOnScreen.
    if (!getChildByTag(kTagImageFiltersNamePanel)) imageFiltersNamePanelOnScreen();
}

void MainView::openPointBezierPathPanel(CCObject*) {
    textPanelForTag(kTagPointBezierPathPanel);
    // Stays on until the panel is dismissed, when closePanel or setPopUpPanelDisapper switches it
    // off.
    if (m_pDrawView) m_pDrawView->setLayerTextShowBezier(true);
}

void MainView::openAdvancedFeaturesPanel(CCObject*) {
    textPanelForTag(kTagTextAdvancedFeaturesPanel);
    if (m_pDrawView) m_pDrawView->setLayerTextShowBezier(true);
}

// ---- tool states ---------------------------------------------------------------

void MainView::setState(int state, const char* name) {
    // Without a canvas view the whole change is dropped, including the report of the state's name
    // at the end. The number and the name are passed separately, so a caller must keep the two in
    // agreement.
    if (!m_pDrawView) return;
    // Selection clears the bars before the canvas view changes state, whereas picking a colour
    // clears them after it.
    if (state == kLumikotStateSelection) allBarDisappear();
    m_pDrawView->setLumikotState(tagLumikotState(state));
    if (state == kLumikotStatePickColor) allBarDisappear();
    // The bar passes on its current brush only after the state has changed. If the bar has not
    // been made yet there is nothing to pass on, and the step is skipped.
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
