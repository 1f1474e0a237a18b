/*
 * Configures the director and its view at launch, runs one scene around the root layer, and from
 * then on relays commands to that layer. The relayed calls depend on m_pMainView, which is null
 * before applicationDidFinishLaunching and again after shutdown; a call then does nothing or
 * returns a fallback value. Undo and redo take another path, as notifications, and do not look at
 * the pointer. The root layer is created late in the launch, after the services and the view are
 * set up.
 */
#include "AppDelegate.h"

#include "CCDirector.h"
#include "EngineNotifications.h"
#include "MainView.h"
#include "ShellServicesInstaller.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // Does the work of shutdown() when that was not called; after shutdown() the pointer is null,
    // so nothing is released twice.
    if (m_pMainView) {
        m_pMainView->removeFromParent();
        m_pMainView->release();
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The panels may call the shell's services while the root layer builds them.
    installShellServices();
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    // The view goes in first: the projection set next is computed from the director's window size,
    // which comes from the view.
    director->setOpenGLView(view);
    director->setProjection(kCCDirectorProjection2D);
    const CCSize frame = view->getFrameSize();
    director->setContentScaleFactor(1.0f);
    // With the design size equal to the frame, both scale ratios are 1, so a point is a pixel at
    // launch: a 1280 x 800 frame gives a 1280 x 800 scene.
    view->setDesignResolutionSize(frame.width, frame.height, kResolutionNoBorder);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 30);

    m_pMainView = MainView::create();
    CCScene* scene = CCScene::create();
    if (m_pMainView) scene->addChild(m_pMainView);
    director->runWithScene(scene);
    return true;
}

// Stopping the animation halts the director's loop, and with it drawing and scheduled callbacks,
// until startAnimation.
void AppDelegate::applicationDidEnterBackground() { CCDirector::sharedDirector()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { CCDirector::sharedDirector()->startAnimation(); }

void AppDelegate::shutdown() {
    if (!m_pMainView) return;
    // The layer leaves the scene before the reference held here is given up. The null set last
    // makes later calls fall back and leaves the destructor nothing to do.
    m_pMainView->removeFromParent();
    m_pMainView->release();
    m_pMainView = nullptr;
}

void AppDelegate::undo() { CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationUndo); }

void AppDelegate::redo() { CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationRedo); }

// For void methods, as their sole statement: it expands to an if without braces, so an else
// written after it would bind to that if. Methods with a result test the pointer themselves.
#define FORWARD(call) \
    if (m_pMainView) m_pMainView->call

void AppDelegate::saveImage(unsigned char* buffer, int* width, int* height, const char** path) {
    FORWARD(saveImage(buffer, width, height, path));
}
void AppDelegate::newImage() { FORWARD(newImage()); }
void AppDelegate::openImage(const char* path) { FORWARD(openImage(path)); }
bool AppDelegate::importImage(const std::string& bytes, const char* name) {
    return m_pMainView && m_pMainView->importImage(bytes, name);
}
bool AppDelegate::importBackgroundImage(const char* path) {
    return m_pMainView && m_pMainView->importBackgroundImage(path);
}
void AppDelegate::clearLayer() { FORWARD(clearLayer()); }
bool AppDelegate::doesNeedSave() { return m_pMainView && m_pMainView->doesNeedSave(); }
void AppDelegate::setNeedSave(bool needSave) { FORWARD(setNeedSave(needSave)); }
const char* AppDelegate::getTempFilePath() { return m_pMainView ? m_pMainView->getTempFilePath() : nullptr; }
void AppDelegate::setSaveFilePath(const char* path) { FORWARD(setSaveFilePath(path)); }
const char* AppDelegate::getSaveFilePath() { return m_pMainView ? m_pMainView->getSaveFilePath() : nullptr; }
int AppDelegate::saveDocumentCopy(const char* path, std::string* why) {
    // Without a root layer *why stays as the caller left it.
    return m_pMainView ? m_pMainView->saveDocumentCopy(path, why) : -1;
}

std::string AppDelegate::workingDocumentProblem() {
    return m_pMainView ? m_pMainView->workingDocumentProblem() : std::string();
}
bool AppDelegate::reportNewDocumentDamage() { return m_pMainView && m_pMainView->reportNewDocumentDamage(); }
bool AppDelegate::isWorkingDocument(const char* path) { return m_pMainView && m_pMainView->isWorkingDocument(path); }
void AppDelegate::canvasZoomLeft() { FORWARD(canvasZoomLeft()); }
void AppDelegate::canvasZoomRight() { FORWARD(canvasZoomRight()); }
void AppDelegate::canvasZoomUp() { FORWARD(canvasZoomUp()); }
void AppDelegate::canvasZoomDown() { FORWARD(canvasZoomDown()); }
void AppDelegate::layerZoomLeft() { FORWARD(layerZoomLeft()); }
void AppDelegate::layerZoomRight() { FORWARD(layerZoomRight()); }
void AppDelegate::layerZoomUp() { FORWARD(layerZoomUp()); }
void AppDelegate::layerZoomDown() { FORWARD(layerZoomDown()); }
void AppDelegate::applyTransform(bool apply) { FORWARD(applyTransform(apply)); }
void AppDelegate::registPlugin(void* module, void* parentWindow) {
    // The cast from void* checks nothing, so the caller must pass the address of a real
    // LK_PLUGIN_MODULE.
    FORWARD(registPlugin(static_cast<LK_PLUGIN_MODULE*>(module), parentWindow));
}
void AppDelegate::runPlugin(int id) { FORWARD(runPlugin(LK_PLUGIN_ID(id))); }

void AppDelegate::showToolPanel(bool show) { FORWARD(showToolPanel(show)); }
void AppDelegate::showColorPanel(bool show) { FORWARD(showColorPanel(show)); }
void AppDelegate::showLayerPanel(bool show) { FORWARD(showLayerPanel(show)); }
void AppDelegate::showPropertyPanel(bool show) { FORWARD(showPropertyPanel(show)); }
// The && makes a missing root layer read as a hidden panel.
bool AppDelegate::isToolPanelShow() { return m_pMainView && m_pMainView->isToolPanelShow(); }
bool AppDelegate::isColorPanelShow() { return m_pMainView && m_pMainView->isColorPanelShow(); }
bool AppDelegate::isLayerPanelShow() { return m_pMainView && m_pMainView->isLayerPanelShow(); }
bool AppDelegate::isPropertyPanelShow() { return m_pMainView && m_pMainView->isPropertyPanelShow(); }

void AppDelegate::toolSelection() { FORWARD(toolSelection()); }
void AppDelegate::toolBrush() { FORWARD(toolBrush()); }
void AppDelegate::toolEraser() { FORWARD(toolEraser()); }
void AppDelegate::toolText() { FORWARD(toolText()); }
void AppDelegate::toolImage() { FORWARD(toolImage()); }
void AppDelegate::toolPlay() { FORWARD(toolPlay()); }
void AppDelegate::toolPickColor() { FORWARD(toolPickColor()); }
void AppDelegate::toolCanvasZoom() { FORWARD(toolCanvasZoom()); }
