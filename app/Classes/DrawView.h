#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BrushDelegate.h"
#include "LumikotState.h"
#include "PluginModule.h"
#include "STVDTypes.h"
#include "cocoa/CCGeometry.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

class WorkingDocumentLock;

// The layer that shows the canvas document in the scene. It owns the canvas
// context through which the rest of the program (the workspace plug-in
// included) reaches the document, opens the working document a moment after
// start-up, draws it every frame, undoes and redoes, moves the view over the
// canvas and hosts the plug-in calls.
class DrawView : public cocos2d::CCLayer, public BrushDelegate {
public:
    // One reference owned by the caller (not autoreleased); null on failure.
    static DrawView* create();

    DrawView();
    ~DrawView() override;

    bool init() override;
    void draw() override;

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesCancelled(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // BrushDelegate: names without ".bru"; property 5 is the brush size,
    // kept here instead of in the paint engine.
    void setBrush(const char* name) override;
    void setBrushProperty(int index, float value) override;

    // ---- document ----------------------------------------------------------
    void initDataWithoutDataFile(const char* source);
    void openDataFile(float dt);
    void initData(const char* source);
    void releaseData();

    void onUndo();
    void onRedo();
    void newImage();
    void openImage(const char* path);
    void playEdit(const char* path, STV_RECT* rect);

    void saveImage(unsigned char* buffer, int* width, int* height, const char** path);
    // The working document, in the user's Caches folder, owned by this
    // running instance.
    const char* getTempFilePath() const { return m_tempFilePath.c_str(); }
    const char* getSecondFilePath() const { return m_secondFilePath.c_str(); }
    const char* getSaveFilePath() const { return m_saveFilePath.c_str(); }
    void setSaveFilePath(const char* path) { m_saveFilePath = path ? path : ""; }
    bool doesNeedSave() const { return m_bNeedSave; }
    void setNeedSave(bool needSave) { m_bNeedSave = needSave; }
    // Writes a consistent copy of the working document to path (replacing
    // it only once complete). 0, or -1 with path untouched.
    int saveDocumentCopy(const char* path);

    void getPos(int* x, int* y, int* w, int* h);
    STVD_CONTEXT context() const { return m_pContext; }
    void* brush() const { return m_pBrush; }
    float brushSize() const { return m_fBrushSize; }
    int canvasWidth() const { return m_nCanvasWidth; }
    int canvasHeight() const { return m_nCanvasHeight; }
    bool isDocumentOpen() const { return m_bDocumentOpen; }

    // ---- view position and scale --------------------------------------------
    void zoom(cocos2d::CCObject* percentage);
    void onZoomIn();
    void onZoomOut();
    void canvasZoomLeft();
    void canvasZoomRight();
    void canvasZoomUp();
    void canvasZoomDown();
    void layerZoomLeft() {}
    void layerZoomRight() {}
    void layerZoomUp() {}
    void layerZoomDown() {}
    void startRefreshing(float dt = 0);
    const cocos2d::CCRect& viewRect() const { return m_viewRect; }

    // ---- plug-ins ------------------------------------------------------------
    void registPlugin(LK_PLUGIN_MODULE* module, void* parentWindow);
    void runPlugin(LK_PLUGIN_ID id);
    static int NotifyRefreshCallback(int code, int value);

    // ---- tools and input -----------------------------------------------------
    void setLumikotState(tagLumikotState state);
    tagLumikotState getLumikotState() const { return m_state; }
    void pushPressure(cocos2d::CCObject* pressure);
    const std::vector<float>& pressureSamples() const { return m_pressures; }
    void rightMouseDown(cocos2d::CCObject* touches);
    void rightMouseMove(cocos2d::CCObject* touches);
    void rightMouseUp(cocos2d::CCObject* touches);
    void setCurrentColor(int r, int g, int b) { m_nCurrentColor = r | g << 8 | b << 16; }
    int currentColor() const { return m_nCurrentColor; }
    void onPickColor();
    void Transform_EnableShowController(bool show);
    bool isTransformControllerShown() const { return m_bTransformShown; }
    void getBoundsRect(int* x, int* y, int* w, int* h);

    // ---- layers ----------------------------------------------------------------
    // Imports an image file as a new image layer centred in the view.
    // -1 when the file cannot be decoded; nothing changes then.
    int importImage(const char* path, bool fromResource);
    void clearLayer();
    void setBackgroundImage(const char* name, bool fromResource, bool tiled);
    void setLayerTextFont(cocos2d::CCObject* font);
    int getActiveLayerOrder() const { return m_nActiveLayerOrder; }
    int getLayerCount() const { return m_nLayerCount; }
    const std::string& backgroundName() const { return m_backgroundName; }

private:
    void clearDocumentState();
    void prepareWorkingDocument(const char* source);
    void afterOpen();
    void publishBackgroundName();
    void refreshLayerListState();
    void cbLayerswitched();
    void moveView();

    cocos2d::CCPoint touchPointFromTop(cocos2d::CCObject* touches);
    void canvasDragBegan(const cocos2d::CCPoint& point);
    void canvasDragMoved(const cocos2d::CCPoint& point);
    void canvasDragEnded(const cocos2d::CCPoint& point);

    STVD_CONTEXT m_pContext = nullptr;
    void* m_pBrush = nullptr;
    float m_fBrushSize = 0.5f;
    std::unique_ptr<WorkingDocumentLock> m_lock;
    std::string m_tempFilePath;
    std::string m_secondFilePath;
    std::string m_saveFilePath;
    bool m_bNeedSave = false;
    bool m_bDocumentOpen = false;
    int m_nCanvasWidth = 0;
    int m_nCanvasHeight = 0;
    cocos2d::CCRect m_viewRect;
    std::string m_backgroundName = "null";

    tagLumikotState m_state = kLumikotStateDraw;
    std::vector<float> m_pressures;
    int m_nCurrentColor = 0;

    // Canvas drag.
    bool m_bCanvasDragging = false;
    cocos2d::CCPoint m_currentPoint;
    cocos2d::CCPoint m_previousPoint;
    cocos2d::CCRect m_dragStartRect;

    // Transform controller.
    bool m_bTransformShown = false;
    bool m_bTransformPending = false;
    float m_fPendingAngle = 0;
    lkpoint m_controllerPoints[5] = {};
    lkpoint m_startPoints[5] = {};

    // Layer list.
    int m_nActiveLayer = -1;
    int m_nActiveLayerOrder = -1;
    int m_nLayerCount = 0;
};
