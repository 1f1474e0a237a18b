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
class BackgroundPanel;
class BrushesBar;
class ColorPanel;
class DrawView;
class EraserBar;
class ImageFiltersBar;
class ImageFiltersNamePanel;
class LayerPanel;
class LayerPosBar;
class PlayBar;
class PlayView;
class PointBezierPathPanel;
class TextAdvancedFeaturesPanel;
class TextBar;
class ToolPanel;
class TransformBar;
class ZoomBar;

// The root layer of the engine's only scene. It owns the canvas view,
// registers the engine notifications through which the shell, the canvas
// view and the editor's palette, bars and panels command each other, and
// forwards the application's commands to the canvas view. It makes the
// editor's palette, bars and panels when they are first asked for and keeps
// them for the next time; a panel's observers are registered once it exists.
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
    LayerPanel* layerPanel() const { return m_pLayerPanel; }
    LayerPosBar* layerPosBar() const { return m_pLayerPosBar; }
    BackgroundPanel* backgroundPanel() const { return m_pBackgroundPanel; }
    TextBar* textBar() const { return m_pTextBar; }
    TextAdvancedFeaturesPanel* advancedFeaturesPanel() const { return m_pAdvancedFeaturesPanel; }
    PointBezierPathPanel* pointBezierPathPanel() const { return m_pPointBezierPathPanel; }
    ImageFiltersBar* imageFiltersBar() const { return m_pImageFiltersBar; }
    ImageFiltersNamePanel* imageFiltersNamePanel() const { return m_pImageFiltersNamePanel; }
    PlayBar* playBar() const { return m_pPlayBar; }
    PlayView* playView() const { return m_pPlayView; }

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
    // Stores a picture file's bytes into Documents under a new name (see
    // storeIntoDocuments) and imports that file as an image layer. False
    // when nothing was imported.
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
    void barAppear(int tag);
    // The bar of that tag, made on first use.
    cocos2d::CCNode* barForTag(int tag);
    void toolPanelOnScreen();
    void colorPanelOnScreen();
    void layerPanelOnScreen();
    void backgroundPanelOnScreen();
    // The text panels of tags 106 and 107, made on first use.
    cocos2d::CCNode* textPanelForTag(int tag);
    // The canvas view tells the new panels and bars what they show.
    void fillFromCanvas(cocos2d::CCNode* made);
    void imageFiltersNamePanelOnScreen();
    void closePlayView();
    // The object behind a row of the notification table, null while that
    // panel does not exist.
    cocos2d::CCObject* observerTarget(int observer) const;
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
    LayerPanel* m_pLayerPanel = nullptr;
    LayerPosBar* m_pLayerPosBar = nullptr;
    BackgroundPanel* m_pBackgroundPanel = nullptr;
    TextBar* m_pTextBar = nullptr;
    TextAdvancedFeaturesPanel* m_pAdvancedFeaturesPanel = nullptr;
    PointBezierPathPanel* m_pPointBezierPathPanel = nullptr;
    ImageFiltersBar* m_pImageFiltersBar = nullptr;
    ImageFiltersNamePanel* m_pImageFiltersNamePanel = nullptr;
    PlayBar* m_pPlayBar = nullptr;
    PlayView* m_pPlayView = nullptr;
    cocos2d::CCSprite* m_pTextCaret = nullptr;
    bool m_bToolPanelShow = false;
    bool m_bColorPanelShow = false;
    bool m_bLayerPanelShow = false;
    bool m_bPropertyPanelShow = false;
    // "LayerPanel" and "BackgroundPanel" while open: where the wheel goes.
    std::map<std::string, cocos2d::CCNode*> m_openPanels;
};
