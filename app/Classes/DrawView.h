#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BackgroundDelegate.h"
#include "BrushDelegate.h"
#include "CITableViewDataSource.h"
#include "CITableViewDelegate.h"
#include "CImageFilterInfo.h"
#include "DrawingTextFormat.h"
#include "ImageFilterDelegate.h"
#include "LayerDelegate.h"
#include "LumikotState.h"
#include "PluginModule.h"
#include "STVDTypes.h"
#include "TextDelegate.h"
#include "TransformDelegate.h"
#include "cocoa/CCGeometry.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCDictionary;
class CCString;
class CCTouch;
}  // namespace cocos2d

class MainView;
class WorkingDocumentLock;

// The layer that shows the canvas document in the scene. It owns the canvas
// context through which the rest of the program (the workspace plug-in
// included) reaches the document, opens the working document a moment after
// start-up, draws it every frame, undoes and redoes, moves the view over the
// canvas and hosts the plug-in calls. It also reacts to touches by tool
// state, keeps the transform controller, the brush and the stroke colour,
// and serves the editor's layer list and its layer, text and filter
// controls. Services that name a layer answer 0, -1 (no such layer, or no
// document) or -2 (a layer of the wrong type), as the canvas does.
class DrawView : public cocos2d::CCLayer,
                 public CITableViewDataSource,
                 public CITableViewDelegate,
                 public BrushDelegate,
                 public TransformDelegate,
                 public LayerDelegate,
                 public BackgroundDelegate,
                 public TextDelegate,
                 public ImageFilterDelegate {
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
    // Whether path names the working or second document of this or of
    // another instance: each instance empties its own when it starts.
    bool isWorkingDocument(const char* path) const;
    const char* getSaveFilePath() const { return m_saveFilePath.c_str(); }
    void setSaveFilePath(const char* path) { m_saveFilePath = path ? path : ""; }
    bool doesNeedSave() const { return m_bNeedSave; }
    void setNeedSave(bool needSave) { m_bNeedSave = needSave; }
    // Writes a consistent copy of the working document to path (replacing
    // it only once complete). 0, or -1 with path untouched and the reason in
    // *why when given.
    int saveDocumentCopy(const char* path, std::string* why = nullptr);
    // Why the working document cannot be opened or does not take the
    // changes made (a full disk); empty while it works.
    std::string workingDocumentProblem() const;
    // Tells the user, once, of damage that the full check of the document's
    // file found after it opened (the check runs beside the open document);
    // true when it did.
    bool reportNewDocumentDamage();

    void getPos(int* x, int* y, int* w, int* h) override;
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
    // Stroke colour 0x00BBGGRR.
    void setCurrentColor(int r, int g, int b) { m_nCurrentColor = r | g << 8 | b << 16; }
    int currentColor() const { return m_nCurrentColor; }
    void onPickColor();
    // The 3 x 3 average of the frame buffer around a view point (bottom-left
    // origin, points); false when it cannot be read.
    bool pickColorAt(const cocos2d::CCPoint& point, int* r, int* g, int* b);
    // Each channel's integer mean over nine RGBA pixels.
    static void averageColor(const unsigned char rgba[36], int* r, int* g, int* b);
    void getBoundsRect(int* x, int* y, int* w, int* h);
    // The text caret lost its edit box: the caret goes and a text layer
    // shows its text again in the controls.
    void editBoxLostFocus() override;

    // The tools' empty handlers.
    void drawingWithTouchBegan(cocos2d::CCTouch*) {}
    void drawingWithTouchMoved(cocos2d::CCTouch*) {}
    void drawingWithTouchEnd(cocos2d::CCTouch*) {}
    void dragLayerWithTouchBegan(cocos2d::CCTouch*) {}
    void dragLayerWithTouchMoved(cocos2d::CCTouch*) {}
    void dragLayerWithTouchEnded(cocos2d::CCTouch*) {}
    void imageWithTouchBegan(cocos2d::CCTouch*) {}
    void imageWithTouchMoved(cocos2d::CCTouch*) {}
    void imageWithTouchEnded(cocos2d::CCTouch*) {}

    // ---- transform controller ---------------------------------------------------
    void Transform_EnableShowController(bool show) override;
    void Transform_Rotate(float degrees, bool keep) override;
    void Transform_Apply() override;
    void Transform_Translate(float dx, float dy, bool keep);
    // true: apply the pending transform and show the controller on the new
    // bounds; false: drop it. Both re-enter the current tool state.
    void applyTransform(bool apply);
    // The control point under a view point: 2i corner i, 2i + 1 the middle
    // of the edge after it; -1 none.
    int WhichControlPointSelected(const cocos2d::CCPoint& point);
    bool isTransformControllerShown() const { return m_bTransformShown; }
    bool isTransformPending() const { return m_bTransformPending; }
    int selectedControlPoint() const { return m_nSelectedPoint; }
    float pendingAngle() const { return m_fPendingAngle; }
    // The five controller points (corners, centre) in canvas coordinates.
    const lkpoint* controllerPoints() const { return m_controllerPoints; }
    const lkpoint* shownControllerPoints() const { return m_shownPoints; }

    // ---- layer list (the editor's table) ---------------------------------------
    cocos2d::CCSize cellSizeForTable(cocos2d::extension::CCTableView* table) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int row) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView*) override {}
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}
    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    void tableCellMoved(int from, int to) override;
    void setCellSize(const cocos2d::CCSize& size) { m_cellSize = size; }
    void onLayerVisible(cocos2d::CCObject* sender, unsigned int controlEvent);
    // The layer shown on a row: rows run from the top layer down; -1 none.
    int layerIdForRow(int row) const;

    // ---- layers ----------------------------------------------------------------
    // Imports an image file as a new image layer centred in the view.
    // -1 when the file cannot be decoded; nothing changes then.
    int importImage(const char* path, bool fromResource);
    int addLayer() override;
    int addLayer2();
    int deleteLayer() override;
    int clearLayer();
    int getActiveLayerOrder() const { return m_nActiveLayerOrder; }
    int getLayerCount() const override { return m_nLayerCount; }
    int getActiveLayer() const { return m_nActiveLayer; }
    void LayerPos_EnableAutoSlectLayer(bool on) override { m_bAutoSelectLayer = on; }
    bool isAutoSelectLayer() const { return m_bAutoSelectLayer; }
    int setLayerPreviewOffset(int x, int y);
    int setLayerOffset(int x, int y);
    int LayerPos_SetAlpha(int alpha, bool record) override;
    int LayerPos_GetAlpha() override;
    void LayerPos_refreshBarInfo(int id);
    void cbLayerswitched();
    void setBackgroundImage(const char* name, bool fromResource, bool tiled) override;
    void setBackgroundRatio(float ratio, bool record) override;
    float getBackgroundRatio() override;
    const std::string& backgroundName() const { return m_backgroundName; }

    // ---- text layers -----------------------------------------------------------
    int setLayerText(cocos2d::CCString* text) override;
    void setLayerTextFont(cocos2d::CCObject* font);
    int setLayerTextDrawingFormat(DRAWING_TEXT_FORMAT* format, bool record) override;
    // The layer's format (-1: the active layer); zeros without one.
    DRAWING_TEXT_FORMAT getLayerTextDrawingFormat(int id);
    // The same into *format: 0, or -1 (no such layer) / -2 (not a text
    // layer) with *format untouched.
    int getLayerTextDrawingFormat(int id, DRAWING_TEXT_FORMAT* format) override;
    int setLayerTextShowBezier(bool show);
    void setTextBarInitialDrawingFormat();
    void getAndSetTextUIInfo(int id);
    void getAndSetTextBPathUI(int id);

    // ---- image filters of the active layer ----------------------------------------
    int layerChangeFilter(const std::string& name) override;
    int layerSetFilterParam(int index, VARIABLE_VALUE value, bool record) override;
    void layerGetFilterParam(const std::string& name, int filter);
    void refreshImageFiltersBar();
    int currentFilter() const { return m_nCurrentFilter; }

private:
    void clearDocumentState();
    void prepareWorkingDocument(const char* source);
    void afterOpen();
    void publishBackgroundName();
    void refreshLayerListState();
    void moveView();
    // The active layer's id, -1 without a document or an active layer.
    int activeLayer() const;
    // -1 without such a layer, else its type.
    int layerType(int id) const;
    bool layerContains(int id, const lkpoint& canvasPoint, bool strictly) const;
    void setActiveLayerWithCallback(int id);
    MainView* rootLayer() const;
    // A view displacement in canvas units.
    lkpoint canvasDisplacement(float dx, float dy) const;
    // A view point (bottom-left origin) in canvas coordinates.
    lkpoint viewToCanvas(const cocos2d::CCPoint& point) const;

    cocos2d::CCPoint touchPointFromTop(cocos2d::CCObject* touches);
    cocos2d::CCPoint touchPointInView(cocos2d::CCSet* touches);
    void canvasDragBegan(const cocos2d::CCPoint& point);
    void canvasDragMoved(const cocos2d::CCPoint& point);
    void canvasDragEnded(const cocos2d::CCPoint& point);
    void movingBegan(const cocos2d::CCPoint& point);
    void movingMoved(const cocos2d::CCPoint& point);
    void movingEnded(const cocos2d::CCPoint& point);
    void textBegan(const cocos2d::CCPoint& point);
    void textMoved(const cocos2d::CCPoint& point);
    void textEnded(const cocos2d::CCPoint& point);
    void pickColorTouch(const cocos2d::CCPoint& point);
    // Shows points on the canvas and previews the transform from the
    // starting corners to them.
    void previewTransform(const lkpoint points[5]);
    void showController(const lkpoint points[5], int selected);

    STVD_CONTEXT m_pContext = nullptr;
    void* m_pBrush = nullptr;
    float m_fBrushSize = 0.5f;
    std::unique_ptr<WorkingDocumentLock> m_lock;
    std::string m_tempFilePath;
    std::string m_secondFilePath;
    std::string m_saveFilePath;
    bool m_bNeedSave = false;
    bool m_bDocumentOpen = false;
    bool m_bOpenFailed = false;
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

    // Layer move.
    bool m_bLayerMoving = false;
    cocos2d::CCPoint m_moveStartPoint;
    bool m_bAutoSelectLayer = false;

    // Transform controller.
    bool m_bTransformShown = false;
    bool m_bTransformPending = false;
    int m_nSelectedPoint = -1;
    float m_fPendingAngle = 0;
    cocos2d::CCPoint m_transformTouchStart;
    lkpoint m_controllerPoints[5] = {};
    lkpoint m_startPoints[5] = {};
    lkpoint m_shownPoints[5] = {};

    // Text tool.
    cocos2d::CCPoint m_textPreviousPoint;

    // Layer list.
    int m_nActiveLayer = -1;
    int m_nActiveLayerOrder = -1;
    int m_nLayerCount = 0;
    cocos2d::CCSize m_cellSize = cocos2d::CCSize(200, 50);
    int m_nCurrentFilter = -1;
};
