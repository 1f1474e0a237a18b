#pragma once
#include <string>

#include "PluginModule.h"
#include "platform/linux/CCApplication.h"

class MainView;

// The engine's application object: configures the director, runs the root
// layer in the only scene and forwards the application's commands to it.
class AppDelegate : public cocos2d::CCApplication {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    MainView* mainView() const { return m_pMainView; }

    // Ends the engine: the scene and the root layer go, so the document is
    // closed while the GL context still exists.
    void shutdown();

    // Post "notificationUndo" / "notificationRedo".
    void undo();
    void redo();

    // The rest reach the root layer, then the canvas view; nothing (or
    // null, false, -1) without them.
    void saveImage(unsigned char* buffer, int* width, int* height, const char** path);
    void newImage();
    void openImage(const char* path);
    bool importImage(const std::string& bytes, const char* name);
    bool importBackgroundImage(const char* path);
    void clearLayer();
    bool doesNeedSave();
    void setNeedSave(bool needSave);
    const char* getTempFilePath();
    void setSaveFilePath(const char* path);
    const char* getSaveFilePath();
    int saveDocumentCopy(const char* path, std::string* why = nullptr);
    std::string workingDocumentProblem();
    bool reportNewDocumentDamage();
    bool isWorkingDocument(const char* path);
    void canvasZoomLeft();
    void canvasZoomRight();
    void canvasZoomUp();
    void canvasZoomDown();
    void layerZoomLeft();
    void layerZoomRight();
    void layerZoomUp();
    void layerZoomDown();
    void applyTransform(bool apply);
    void registPlugin(void* module, void* parentWindow);
    void runPlugin(int id);

    void showToolPanel(bool show);
    void showColorPanel(bool show);
    void showLayerPanel(bool show);
    void showPropertyPanel(bool show);
    bool isToolPanelShow();
    bool isColorPanelShow();
    bool isLayerPanelShow();
    bool isPropertyPanelShow();

    void toolSelection();
    void toolBrush();
    void toolEraser();
    void toolText();
    void toolImage();
    void toolPlay();
    void toolPickColor();
    void toolCanvasZoom();

private:
    MainView* m_pMainView = nullptr;
};
