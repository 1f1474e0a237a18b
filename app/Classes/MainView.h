#pragma once
#include <map>
#include <string>

#include "CIPanelDelegate.h"
#include "PluginModule.h"
#include "STVDTypes.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCSprite;
}

class AddBrushPanel;
class BrushesBar;
class ColorPanel;
class DrawView;
class EraserBar;
class ToolPanel;
class TransformBar;
class ZoomBar;

// The root layer of the engine's only scene. It owns the canvas view,
// registers the engine notifications through which the shell, the canvas
// view and the editor's palette, bars and panels command each other, and
// forwards the application's commands to the canvas view. It makes the
// editor's palette, bars and panels when they are first asked for.
class MainView : public cocos2d::CCLayer, public CIPanelDelegate {
public:
    // Child tags by which the layer finds the editor's panels and bars.
    enum Tag {
        kTagBackgroundPanel = 101,
        kTagAddBrushPanel = 102,
        kTagPointBezierPathPanel = 106,
        kTagTextAdvancedFeaturesPanel = 107,
        kTagImageFiltersNamePanel = 108,
        kTagBrushesBar = 201,
        kTagZoomBar = 202,
        kTagTextBar = 203,
        kTagEraserBar = 204,
        kTagPlayBar = 205,
        kTagImageFiltersBar = 206,
        kTagTransformBar = 207,
        kTagLayerPosBar = 208,
        kTagTextCaret = 1000,
    };

    // One reference owned by the caller (not autoreleased); null on failure.
    static MainView* create();

    MainView();
    ~MainView() override;

    bool init() override;

    void addObservers();
    void removeObservers();

    DrawView* drawView() const { return m_pDrawView; }
    // The editor's panels and bars made so far; null until first shown.
    ToolPanel* toolPanel() const { return m_pToolPanel; }
    ColorPanel* colorPanel() const { return m_pColorPanel; }
    BrushesBar* brushesBar() const { return m_pBrushesBar; }
    EraserBar* eraserBar() const { return m_pEraserBar; }
    ZoomBar* zoomBar() const { return m_pZoomBar; }
    TransformBar* transformBar() const { return m_pTransformBar; }
    AddBrushPanel* addBrushPanel() const { return m_pAddBrushPanel; }

    // CIPanelDelegate.
    void closePanel(cocos2d::CCNode* panel) override;
    void minimizePanel(cocos2d::CCNode*) override {}
    void resizePanel(cocos2d::CCNode*) override {}
    void donePanel(cocos2d::CCNode* panel) override;
    // The favourite-brush selector slides out, then is disabled.
    void CloseAddBrushPanel();
    void CloseAddBrushNow();

    // The blinking text caret at a point of this layer; one at a time.
    void addFocusOnCanvas(const cocos2d::CCPoint& point);
    void removeFocusOnCanvas();
    cocos2d::CCSprite* textCaret() const { return m_pTextCaret; }

    // ---- forwarders to the canvas view (nothing without one) ----------------
    void saveImage(unsigned char* buffer, int* width, int* height, const char** path);
    void newImage();
    void openImage(const char* path);
    // Copies the file into Documents under a new name and imports the copy
    // as an image layer. False when nothing was imported.
    bool importImage(const char* path);
    bool importBackgroundImage(const char* path);
    void clearLayer();
    bool doesNeedSave();
    void setNeedSave(bool needSave);
    const char* getTempFilePath();
    void setSaveFilePath(const char* path);
    const char* getSaveFilePath();
    int saveDocumentCopy(const char* path);
    void canvasZoomLeft();
    void canvasZoomRight();
    void canvasZoomUp();
    void canvasZoomDown();
    void layerZoomLeft();
    void layerZoomRight();
    void layerZoomUp();
    void layerZoomDown();
    void applyTransform(bool apply);
    void registPlugin(LK_PLUGIN_MODULE* module, void* parentWindow);
    void runPlugin(LK_PLUGIN_ID id);

    // ---- the tool palette (nothing without one) ------------------------------
    void toolSelection();
    void toolBrush();
    void toolEraser();
    void toolText();
    void toolImage();
    void toolPlay();
    void toolPickColor();
    void toolCanvasZoom();
    void setColor(int r, int g, int b);

    // ---- panel visibility ------------------------------------------------------
    void showToolPanel(bool show);
    void showColorPanel(bool show);
    void showLayerPanel(bool show);
    void showPropertyPanel(bool show);
    bool isToolPanelShow() const { return m_bToolPanelShow; }
    bool isColorPanelShow() const { return m_bColorPanelShow; }
    bool isLayerPanelShow() const { return m_bLayerPanelShow; }
    bool isPropertyPanelShow() const { return m_bPropertyPanelShow; }
    void allBarDisappear();

    // ---- engine notification handlers ------------------------------------------
    void onUndo(cocos2d::CCObject*);
    void onRedo(cocos2d::CCObject*);
    void scrollWheel(cocos2d::CCObject* info);
    void setPopUpPanelDisapper(cocos2d::CCObject*);
    void colorPickerValueChanged(cocos2d::CCObject*);
    void openBgImagPanel(cocos2d::CCObject*);
    void backgroundPanelDone(cocos2d::CCObject* panel);
    void openAddBrushPanel(cocos2d::CCObject*);
    void brushBarAppear(cocos2d::CCObject*);
    void eraserBarAppear(cocos2d::CCObject*);
    void textBarAppear(cocos2d::CCObject*);
    void imageFiltersBarAppear(cocos2d::CCObject*);
    void zoomBarAppear(cocos2d::CCObject*);
    void appearLayerPosBar(cocos2d::CCObject*);
    void transformBarAppear(cocos2d::CCObject*);
    void playBarAppear(cocos2d::CCObject*);
    void setStateSelection(cocos2d::CCObject*);
    void setStateLayerPos(cocos2d::CCObject*);
    void setStateTransform(cocos2d::CCObject*);
    void setStateDraw(cocos2d::CCObject*);
    void setStateEraser(cocos2d::CCObject*);
    void setStateText(cocos2d::CCObject*);
    void setStateCanvasZoom(cocos2d::CCObject*);
    void setStateLayerZoom(cocos2d::CCObject*);
    void setStatePickColor(cocos2d::CCObject*);
    void setStateImage(cocos2d::CCObject*);
    void openPlayPanel(cocos2d::CCObject*);
    void playEdit(cocos2d::CCObject*);
    void playExit(cocos2d::CCObject*);
    void openImageFiltersNamePanel(cocos2d::CCObject*);
    void openPointBezierPathPanel(cocos2d::CCObject*);
    void openAdvancedFeaturesPanel(cocos2d::CCObject*);
    void setZoomBarValue(cocos2d::CCObject*);
    void setTransformBarValue(cocos2d::CCObject*);

private:
    void setState(int state, const char* name);
    void barAppear(int tag, const char* bar);
    void panelNotBuilt(const char* what) const;
    // The bar of that tag, made on first use; null for bars of other work.
    cocos2d::CCNode* barForTag(int tag);
    void toolPanelOnScreen();
    void colorPanelOnScreen();
    // The bar of the canvas view's tool state, or 0.
    int barTagForState() const;

    DrawView* m_pDrawView = nullptr;
    ToolPanel* m_pToolPanel = nullptr;
    ColorPanel* m_pColorPanel = nullptr;
    BrushesBar* m_pBrushesBar = nullptr;
    EraserBar* m_pEraserBar = nullptr;
    ZoomBar* m_pZoomBar = nullptr;
    TransformBar* m_pTransformBar = nullptr;
    AddBrushPanel* m_pAddBrushPanel = nullptr;
    cocos2d::CCSprite* m_pTextCaret = nullptr;
    bool m_bToolPanelShow = false;
    bool m_bColorPanelShow = false;
    bool m_bLayerPanelShow = false;
    bool m_bPropertyPanelShow = false;
    // "LayerPanel" and "BackgroundPanel" while open: where the wheel goes.
    std::map<std::string, cocos2d::CCNode*> m_openPanels;
};
