/*
 * Builds the main layer around one canvas view and links the application to it and to the tool
 * panels. Document, zoom, transform and plug-in calls go on to the canvas view, tool calls to the
 * tool palette; both may be absent, and such calls then do nothing or return a neutral or failing
 * value. Each show method stores its flag before it touches the panel. Property bars are taken off
 * the layer but kept alive for reuse, so the destructor releases them after the children are
 * removed.
 */
#include "MainView.h"

#include "AddBrushPanel.h"
#include "BackgroundPanel.h"
#include "BrushesBar.h"
#include "CCDirector.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EraserBar.h"
#include "FileImageUtils.h"
#include "FileManagement.h"
#include "ImageFiltersBar.h"
#include "ImageFiltersNamePanel.h"
#include "LayerPanel.h"
#include "LayerPosBar.h"
#include "PlayBar.h"
#include "PointBezierPathPanel.h"
#include "TextAdvancedFeaturesPanel.h"
#include "TextBar.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "WindowServices.h"
#include "ZoomBar.h"
#include "platform/CCCommon.h"

using namespace cocos2d;

namespace {

// Height of the strip watched for the mouse; init() and showPropertyPanel() must use the same
// value.
const int kPropertyBarHeight = 50;
const char* const kPropertyBar = "PropertyBar";

}  // namespace

MainView* MainView::create() {
    // The object is not autoreleased, so the caller owns the reference and must release it. When
    // init() fails, the destructor runs on a partly built view, which is why it tests its
    // pointers.
    MainView* view = new MainView();
    if (view->init()) return view;
    delete view;
    return nullptr;
}

MainView::MainView() = default;

MainView::~MainView() {
    // Observers go first, so that no notification reaches the view while it is being taken apart.
    // Removing the children drops the layer's references; the releases below then drop those held
    // by the members.
    removeObservers();
    removeAllChildren();
    closePlayView();
    for (CCObject* panel : std::initializer_list<CCObject*>{
             m_pToolPanel, m_pColorPanel, m_pBrushesBar, m_pEraserBar, m_pZoomBar, m_pTransformBar, m_pAddBrushPanel,
             m_pLayerPanel, m_pLayerPosBar, m_pBackgroundPanel, m_pTextBar, m_pAdvancedFeaturesPanel,
             m_pPointBezierPathPanel, m_pImageFiltersBar, m_pImageFiltersNamePanel, m_pPlayBar})
        if (panel) panel->release();
    if (m_pDrawView) m_pDrawView->release();
}

bool MainView::init() {
    if (!CCLayer::init()) return false;
    CCDirector* director = CCDirector::sharedDirector();
    const CCSize visible = director->getVisibleSize();
    const CCPoint origin = director->getVisibleOrigin();

    m_pDrawView = DrawView::create();
    // Without a canvas view the layer is useless, so init() fails before any observer is
    // registered.
    if (!m_pDrawView) return false;
    m_pDrawView->setPosition(origin);
    m_pDrawView->setContentSize(visible);
    addChild(m_pDrawView, 0);

    addObservers();
    // The strip covers the full width: with a visible height of 768 it starts at y 718 and is 50
    // high.
    addMouseTrackingArea(kPropertyBar, 0, visible.height - kPropertyBarHeight, visible.width, kPropertyBarHeight);
    return true;
}

// ---- forwarders -------------------------------------------------------------

void MainView::saveImage(unsigned char* buffer, int* width, int* height, const char** path) {
    if (m_pDrawView) m_pDrawView->saveImage(buffer, width, height, path);
}

void MainView::newImage() {
    if (!m_pDrawView) return;
    m_pDrawView->newImage();
    // Replacing the document is followed by setting the bar's current brush again; openImage()
    // does the same.
    if (m_pBrushesBar) m_pBrushesBar->setCurrentBrush();
}

void MainView::openImage(const char* path) {
    if (!m_pDrawView) return;
    m_pDrawView->openImage(path);
    if (m_pBrushesBar) m_pBrushesBar->setCurrentBrush();
    if (m_pBackgroundPanel) m_pBackgroundPanel->setZoomRatio(-1);
}

bool MainView::importImage(const std::string& bytes, const char* name) {
    if (!m_pDrawView) return false;
    // The import reads from a copy in the documents folder, so the bytes must be stored first. An
    // empty path means that storing failed, and there is nothing to remove.
    const std::string copy = storeIntoDocuments(bytes, name);
    if (copy.empty()) return false;
    // Zero means success; any other result takes the copy away again.
    if (m_pDrawView->importImage(copy.c_str(), false) == 0) return true;
    // Nothing refers to a copy that could not be imported.
    RemoveFile(copy.c_str());
    return false;
}

bool MainView::importBackgroundImage(const char* path) {
    if (!m_pDrawView) return false;
    const std::string copy = copyIntoDocuments(path);
    if (copy.empty()) return false;
    m_pDrawView->setBackgroundImage(copy.c_str(), false, false);
    // True says only that the copy was made and handed to the canvas view.
    return true;
}

void MainView::clearLayer() {
    if (m_pDrawView) m_pDrawView->clearLayer();
}

bool MainView::doesNeedSave() { return m_pDrawView && m_pDrawView->doesNeedSave(); }

void MainView::setNeedSave(bool needSave) {
    if (m_pDrawView) m_pDrawView->setNeedSave(needSave);
}

// Callers must allow for null, which is returned while there is no canvas view.
const char* MainView::getTempFilePath() { return m_pDrawView ? m_pDrawView->getTempFilePath() : nullptr; }

void MainView::setSaveFilePath(const char* path) {
    if (m_pDrawView) m_pDrawView->setSaveFilePath(path);
}

const char* MainView::getSaveFilePath() { return m_pDrawView ? m_pDrawView->getSaveFilePath() : nullptr; }

int MainView::saveDocumentCopy(const char* path, std::string* why) {
    // Without a canvas view the answer is -1 and why is left untouched.
    return m_pDrawView ? m_pDrawView->saveDocumentCopy(path, why) : -1;
}

std::string MainView::workingDocumentProblem() {
    return m_pDrawView ? m_pDrawView->workingDocumentProblem() : std::string();
}

bool MainView::reportNewDocumentDamage() { return m_pDrawView && m_pDrawView->reportNewDocumentDamage(); }

bool MainView::isWorkingDocument(const char* path) { return m_pDrawView && m_pDrawView->isWorkingDocument(path); }

void MainView::canvasZoomLeft() {
    if (m_pDrawView) m_pDrawView->canvasZoomLeft();
}

void MainView::canvasZoomRight() {
    if (m_pDrawView) m_pDrawView->canvasZoomRight();
}

void MainView::canvasZoomUp() {
    if (m_pDrawView) m_pDrawView->canvasZoomUp();
}

void MainView::canvasZoomDown() {
    if (m_pDrawView) m_pDrawView->canvasZoomDown();
}

void MainView::layerZoomLeft() {
    if (m_pDrawView) m_pDrawView->layerZoomLeft();
}

void MainView::layerZoomRight() {
    if (m_pDrawView) m_pDrawView->layerZoomRight();
}

void MainView::layerZoomUp() {
    if (m_pDrawView) m_pDrawView->layerZoomUp();
}

void MainView::layerZoomDown() {
    if (m_pDrawView) m_pDrawView->layerZoomDown();
}

void MainView::applyTransform(bool apply) {
    if (m_pDrawView) m_pDrawView->applyTransform(apply);
}

void MainView::registPlugin(LK_PLUGIN_MODULE* module, void* parentWindow) {
    if (m_pDrawView) m_pDrawView->registPlugin(module, parentWindow);
}

void MainView::runPlugin(LK_PLUGIN_ID id) {
    if (m_pDrawView) m_pDrawView->runPlugin(id);
}

// ---- tool palette ------------------------------------------------------------
// Each presses a button of the tool palette when it exists.

void MainView::toolSelection() {
    if (m_pToolPanel) m_pToolPanel->toolSelection();
}
void MainView::toolBrush() {
    if (m_pToolPanel) m_pToolPanel->toolBrush();
}
void MainView::toolEraser() {
    if (m_pToolPanel) m_pToolPanel->toolEraser();
}
void MainView::toolText() {
    if (m_pToolPanel) m_pToolPanel->toolText();
}
void MainView::toolImage() {
    if (m_pToolPanel) m_pToolPanel->toolImage();
}
void MainView::toolPlay() {
    if (m_pToolPanel) m_pToolPanel->toolPlay();
}
void MainView::toolPickColor() {
    if (m_pToolPanel) m_pToolPanel->toolPickColor();
}
void MainView::toolCanvasZoom() {
    if (m_pToolPanel) m_pToolPanel->toolCanvasZoom();
}
void MainView::setColor(int r, int g, int b) {
    // Colours picked from the canvas arrive here; without a colour panel they are dropped.
    if (m_pColorPanel) m_pColorPanel->setRGBColor(r, g, b);
}

// ---- panel visibility ----------------------------------------------------------

void MainView::showToolPanel(bool show) {
    // The flag is stored even when the panel does not exist, so it records what was asked for, not
    // what is on screen.
    m_bToolPanelShow = show;
    if (show) {
        toolPanelOnScreen();
        return;
    }
    if (m_pToolPanel) m_pToolPanel->enable(false);
    // The tracking area goes with the panel, or the mouse would still be followed over an empty
    // place.
    removeMouseTrackingArea("ToolPanel");
}

void MainView::showColorPanel(bool show) {
    m_bColorPanelShow = show;
    if (show) {
        colorPanelOnScreen();
        return;
    }
    if (m_pColorPanel) m_pColorPanel->enable(false);
    removeMouseTrackingArea("ColorPanel");
}

void MainView::showLayerPanel(bool show) {
    m_bLayerPanelShow = show;
    if (show) {
        layerPanelOnScreen();
        return;
    }
    if (m_pLayerPanel) m_pLayerPanel->enable(false);
    removeMouseTrackingArea("LayerPanel");
    // The layer panel is also listed in m_openPanels, so hiding it must remove that entry too.
    m_openPanels.erase("LayerPanel");
}

void MainView::showPropertyPanel(bool show) {
    m_bPropertyPanelShow = show;
    if (!show) {
        // Hiding takes off whichever bar is attached, not just the one for the current state, and
        // stops watching the strip.
        allBarDisappear();
        removeMouseTrackingArea(kPropertyBar);
        return;
    }
    // A tag of zero means that the current state has no bar; the strip is still watched in that
    // case.
    if (const int tag = barTagForState()) barAppear(tag);
    // The size is asked for again, so the strip fits the window as it is now and not as it was in
    // init().
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    addMouseTrackingArea(kPropertyBar, 0, visible.height - kPropertyBarHeight, visible.width, kPropertyBarHeight);
}

void MainView::allBarDisappear() {
    for (int tag : {kTagLayerPosBar, kTagTransformBar, kTagBrushesBar, kTagZoomBar, kTagTextBar, kTagEraserBar,
                    kTagPlayBar, kTagImageFiltersBar}) {
        CCNode* bar = getChildByTag(tag);
        // Only bars now on the layer are found by tag, so calling this twice in a row does no
        // harm.
        if (!bar) continue;
        // The transform and text bars need a step of their own before they are taken off: the
        // first is made invisible, the second is told to hide its contents.
        if (tag == kTagTransformBar) bar->setVisible(false);
        if (tag == kTagTextBar && m_pTextBar) m_pTextBar->setTextBarVisible(false);
        // Our bars are kept for the next time: no cleanup of their actions.
        removeChild(bar, false);
    }
}
