#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CImageFilterInfo.h"
#include "CPaintLayer.h"
#include "CTempSignManagerment.h"
#include "CanvasPictureStack.h"
#include "DrawingTextFormat.h"
#include "EventInfo.h"
#include "LKAffineTransform.h"
#include "PluginModule.h"
#include "STVDTypes.h"

class CDatabase;
class CDisplayTexture;
class CFileCheckThread;
class CMovingBackgroundTexture;
class CVirtualLayer;

enum enumPAINTING_STATUS {
    PAINTING_STATUS_PAINTING = 1,  // recording on
    PAINTING_STATUS_UNDO = 2,      // recording off
    PAINTING_STATUS_REDO = 3,      // recording off
};

// Refresh status of the canvas.
enum {
    CANVAS_REFRESHING = 1,
    CANVAS_ACTIVE_REFRESHED = 3,  // still refreshing; the active layer's part is done
    CANVAS_REFRESHED = 4,
    CANVAS_VIEW_MOVING = 6,
};

// The canvas document: a fixed-size picture of ordered layers whose whole
// history of cells and events lives in one document file. It owns the
// database with its writer thread, the layers, the five canvas-sized display
// textures, the brushes made through it and the registered plug-ins, and it
// keeps the counters that tie the history together.
//
// Main thread only, except PaintLayer_CopyToContinuousMemory. Lock order:
// the layer list, then a cell cache, then the writer's queue.
//
// The methods of each concern live in their own file: CPaintCanvas.cpp
// (opening, closing, status), CPaintCanvasStrokes.cpp (brushes, strokes),
// CPaintCanvasRefresh.cpp (refresh), CPaintCanvasLayers.cpp (layer list),
// and the files named in the sections below.
class CPaintCanvas {
public:
    // Builds the canvas on the document at path (see OpenDatabase).
    CPaintCanvas(const char* path, STV_RECT& view, STVD_NOTIFY_CALLBACK callback, int width, int height);
    // A canvas without a document; OpenDatabase completes it.
    CPaintCanvas();
    virtual ~CPaintCanvas();
    CPaintCanvas(const CPaintCanvas&) = delete;
    CPaintCanvas& operator=(const CPaintCanvas&) = delete;

    // 0; -1 when the document cannot be opened (the canvas stays without one).
    int OpenDatabase(const char* path, STV_RECT& view, STVD_NOTIFY_CALLBACK callback, int width, int height);
    bool IsOpen() const;
    void GetCanvasSize(int* w, int* h);
    // Status 1 turns recording on; the first change after an undo or redo
    // deletes the redo tail and moves to a new stroke id. 2 and 3 turn it off.
    void setPaintingStatus(enumPAINTING_STATUS status);
    // The selection mask when it exists and is active, else the first active
    // layer of the list; null when none is active.
    CVirtualLayer* GetRealActiveLayer();
    int RefreshFrameBuffer();
    int NotifyRefreshCB(int layerID, int code, int value);
    // A consistent snapshot of the document at path, without the undone
    // steps (the document itself keeps them for redo); 0 or -1 (path
    // untouched).
    int SaveDocumentCopy(const char* path);

    // Brushes and strokes (CPaintCanvasStrokes.cpp).
    void* CreateBrush(const char* path);
    void* CreateBrushFromPackage(const char* entryName);
    int SetBrushParam(void* brush, int setting, float value);
    float GetBrushParam(void* brush, int setting);
    void DestroyBursh(void* brush);
    int BeginOneStroke();
    void StrokeTo(void* brush, unsigned colour, int x, int y, float pressure, float interval,
                  STROKE_CELL_MAP& cells);
    // 1 when no refresh ran, 0 when the refresh was restarted, -1 when the
    // stroke was refused (a cell under it could not be read).
    int EndOneStroke();
    // With offset, the stroke's begin event carries the layer's offset before
    // it and its end event the offset after it (strokes that move it).
    void LayerBeginOneStroke(int layerID, const int* offset = nullptr);
    void LayerEndOneStroke(int layerID, const int* offset = nullptr);
    int PrepareForNextStroke();

    // Refresh (CPaintCanvasRefresh.cpp).
    int StartRefreshing(bool activeOnly);
    // The per-frame step: draws the cells strokes changed since the last
    // frame, and moves refreshed cells into the display textures.
    void ContinueRefresh();
    // Draws the cells strokes changed since the last frame. Whatever reads or
    // shows the display textures outside the frame step calls it first.
    void FlushPendingCells();
    // Until the refresh has finished; -1 when it cannot finish (nothing runs).
    int WaitRefreshedOnly();
    // Every visible layer composited into target (the active layer's texture
    // when null), synchronously.
    int WaitRefreshed(CDisplayTexture* target);
    int CancelRefreshing();

    // The layer list (CPaintCanvasLayers.cpp).
    CVirtualLayer* GetLayerFromLayerID(int layerID);
    // Position in the list; -1 when there is no such layer.
    int Layer_GetOrder(int layerID);
    // Id at a position, -1 outside the list.
    int Layer_GetIDWithOrder(int position);
    int Layer_GetCountNoMask();
    // First active layer that is not the selection mask, -1 when none.
    int Layer_GetActive();
    CVirtualLayer* GetActiveLayer();
    int Layer_GetType(int layerID);
    // Adds a layer (mode -1 new, 1 restoring a deleted row) at a position of
    // the order; id -1 picks a new id. Its id, or -1.
    int Layer_Add(int position, int type, int id, int historyPosition, int mode);
    double GetInsertValueForNewLayer(int position);
    // -1 no such layer, -2 a text layer, else the layer's copy. Any thread.
    int PaintLayer_CopyToContinuousMemory(int layerID, STV_RECT rect, unsigned char* buffer);

    // ---- Text layers (CPaintCanvasText.cpp) ----
    // -1 no such layer, -2 not a text layer. The setters refresh nothing;
    // the caller asks for a refresh.
    int LayerText_SetText(int layerID, const std::string& text);
    // The font is a file or a family name; -1 also when no font loads.
    int LayerText_SetFont(int layerID, const std::string& path, int size, int encoding);
    // Without commit the format is a preview: drawn, neither saved nor recorded.
    int LayerText_SetDrawingTextFormat(int layerID, const DRAWING_TEXT_FORMAT* format, bool commit);
    int LayerText_SetShowBezier(int layerID, bool show);
    int LayerText_GetFont(int layerID, std::string& path, int& size, int& encoding);
    // The text; "-1" for no such layer, "-2" for a layer of another type.
    std::string LayerText_GetText(int layerID);
    // Null for no such layer or another type.
    DRAWING_TEXT_FORMAT* LayerText_GetDrawingTextFormat(int layerID);
    int EventSave_SetText(const std::string& text, const std::string& previous, int layerID);
    int EventSave_SetFontInfo(const std::string& path, int size, int encoding, const std::string& previousPath,
                              int previousSize, int previousEncoding, int layerID);
    int EventSave_SetFormat(const DRAWING_TEXT_FORMAT* format, const DRAWING_TEXT_FORMAT* previous, int layerID);
    // ---- end of text layers ----

    CDatabase* GetDatabase() const { return m_pDatabase; }
    int GetCurrentStrokeID() const { return m_nCurrentStrokeID; }
    int GetCurrentEventIndex() const { return m_nCurrentEventIndex; }
    int GetLastEventIndex() const { return m_nLastEventIndex; }
    int GetRefreshStatus() const { return m_nRefreshStatus; }
    enumPAINTING_STATUS GetPaintingStatus() const { return m_ePaintingStatus; }
    bool GetRecord() const { return m_bRecord; }
    int GetLayerCount() const { return static_cast<int>(m_vectorPaintLayer.size()); }
    CVirtualLayer* GetLayerAt(int position) const;
    bool HasBrush(void* brush) const { return m_mapBrush.count(brush) != 0; }
    CDisplayTexture* GetActiveLayerTexture() const { return m_pActiveLayerTexture; }
    CDisplayTexture* GetUpperLayersTexture() const { return m_pUpperLayersTexture; }
    CDisplayTexture* GetLowerLayersTexture() const { return m_pLowerLayersTexture; }
    CDisplayTexture* GetMovingTexture() const { return m_pMovingTexture; }
    CDisplayTexture* GetTempLayerTexture() const { return m_pTempLayerTexture; }

    // Appends a made layer, gives it the record flag and sorts the list.
    void InsertLayer(CVirtualLayer* layer);
    // Makes layer the one active layer; the mask, switched on beside the
    // active layer, keeps its flag.
    void ActivateOnly(CVirtualLayer* layer);

    // ---- Damage (CPaintCanvasDamage.cpp) ----
    // What opening found unreadable in the document, with the faults the
    // full check of its file found once that has ended; all 0 for a sound
    // one. Reading it takes the news (TakeNewDamage).
    const STVD_DAMAGE& GetDamage();
    bool IsDamaged() const;
    // Adds the faults of the file's structure to the damage: for a document
    // that comes from elsewhere. 0 sound, 1 damaged, -1 without a document.
    int CheckDocument();
    // Begins the full check of the open document's file on a thread of its
    // own (CFileCheckThread); the canvas's destruction stops it.
    void StartFileCheck();
    // Whether that check runs still.
    bool IsCheckingFile();
    // True once, when the full check has found faults in a file whose
    // damage, as last read, showed none: the damage then says what.
    bool TakeNewDamage();

    // ---- Undo and redo (CPaintCanvasUndo.cpp) ----
    // 0 after a step, -1 when no step with a visible effect is left (nothing
    // changes then), -32 the layer of a stroke is missing.
    int UndoStroke();
    // 0 after a step, -1 nothing to redo (nothing changes then), -10 the
    // layer of a stroke is missing.
    int RedoStroke();
    // The step the next undo would revert, or the next redo apply, as the
    // event that undo or redo takes it at, without taking it: 0, or -1 when
    // there is none.
    int GetUndoStep(myeventinfo* step);
    int GetRedoStep(myeventinfo* step);
    // The nearest step undo (redo) reaches that paints on layerID (a stroke
    // on it, its clear), passing over every other step: 0 with the step's
    // event as above, -1 when there is none.
    int FindUndoStepPainting(int layerID, myeventinfo* step);
    int FindRedoStepPainting(int layerID, myeventinfo* step);

    // ---- Plug-in host (CPaintCanvasPlugins.cpp) ----
    // A second registration under one id replaces the first (which is
    // neither stopped nor destroyed).
    int RegisterPlugin(LK_PLUGIN_MODULE module, void* handle, void* parentWindow);
    int RunPlugin(LK_PLUGIN_ID id);
    int StopPlugin(LK_PLUGIN_ID id);
    int UnregisterPlugin(LK_PLUGIN_ID id);
    // Records a plug-in's event as the newest of the history while recording.
    int RecordEvent(myeventinfo* event);
    // The plug-in event's undo (0), redo (1) or play (2) entry; nothing for an
    // id without a plug-in. -1 then, else the entry's result.
    int RoutePluginEvent(const myeventinfo& event, int direction);
    bool HasPlugin(LK_PLUGIN_ID id) const { return m_mapPlugin.count(id) != 0; }

    // ---- Layer operations (CPaintCanvasLayerOps.cpp, CPaintCanvasConvert.cpp) ----
    // -1 no such layer, -2 a layer of the wrong type.
    int Layer_Delete(int layerID, bool flag = false);
    int Layer_SetActive(int layerID);
    int Layer_ChangeOrder(int layerID, int position);
    int Layer_SetVisible(int layerID, bool visible);
    // True for an unknown id.
    bool Layer_IsVisible(int layerID);
    // -1 also when alpha is the layer's last saved opacity.
    int Layer_SetAlpha(int layerID, int alpha, bool commit);
    int Layer_GetAlpha(int layerID);
    int Layer_SetOffset(int layerID, int x, int y);
    int Layer_GetOffset(int layerID, int* x, int* y);
    int Layer_PreviewMovingOffset(int layerID, int x, int y);
    int Layer_SetLimited(int layerID, STV_RECT rect);
    STV_RECT Layer_GetLimited(int layerID);
    int Layer_Clear(int layerID);
    // -1 when the source has no stored cells (text layers) or does not exist.
    int Layer_Copy(int layerID, int newID, int historyPosition);
    // Text to paint only; -3 for an empty text.
    int Layer_Convert(int layerID, int type, int newID, int historyPosition);
    int Layer_GetThumbSize(int layerID, int* w, int* h);
    int Layer_GetThumbData(int layerID, unsigned char* buffer);
    // One layer's content, or the union of every layer's for -1.
    STV_RECT GetBoundRect(int layerID);
    int GetPosCellCenter(int& cx, int& cy);
    int SetCellsColor(int layerID, int cellX, int cellY, unsigned colour, int countX, int countY);
    unsigned char* Layer_GetCellBuffer(int layerID, int cellX, int cellY, int mode);
    int Layer_UpdateCell(int layerID, int cellX, int cellY, bool flag);
    int Layer_SaveCellInfo(int layerID, int cellX, int cellY);
    int Layer_EnableLayer(int, int) { return 0; }
    int Layer_Combine(int, int, int) { return 0; }
    int Layer_Split(int, int, int) { return 0; }

    // ---- Layer filter chains (CPaintCanvasFilters.cpp) ----
    int Layer_GetImageFiltersCount(int layerID);
    int Layer_AddImageFilter(int layerID, const std::string& name);
    int Layer_RemoveImageFilter(int layerID, int index);
    std::string Layer_GetFilterName(int layerID, int index);
    // param counts the filter's leading opacity parameter as 0.
    int Layer_SetFilterParam(int layerID, int index, int param, VARIABLE_VALUE value, bool record);
    VARIABLE_VALUE Layer_GetFilterParam(int layerID, int index, int param);
    int EventSave_SetFilter(const std::string& newChain, const std::string& oldChain, int layerID);
    // ---- Display and view mapping (CPaintCanvasDisplay.cpp) ----
    // Draws the canvas: the picture part from a to b (picture pixels from
    // its top-left) onto the screen rectangle from c to d (view pixels from
    // the top-left). Nothing without an active layer.
    void Display2(lkpoint a, lkpoint b, lkpoint c, lkpoint d);
    // The pictures unscaled, centred in (x, y, w, h). -1 without an active layer.
    int Display(int x, int y, int w, int h);
    // Logical <-> view (inPicture false) or picture (true) coordinates.
    LKAffineTransform TransformConvertLogicalToView(bool inPicture);
    LKAffineTransform TransformConvertViewToLogical(bool inPicture);
    void ConvertLogicalToView(lkpoint* point);
    void ConvertViewToLogical(lkpoint* point);
    // The view rectangle last requested.
    STV_RECT GetPos() const { return m_rcMovingTo; }
    // Requests a new view rectangle; the display shows the moving composite
    // until the next refresh. 0; -1 for a rectangle without area.
    int MoivingToPos(STV_RECT rect);
    void SetContorllerPoints(bool show, lkpoint* points, lkpoint* points2, int selected);
    CTempSignManagerment& GetSignManager() { return m_signManager; }
    STV_RECT GetViewRect() const { return m_rcView; }

    // ---- Background (CPaintCanvasBackground.cpp) ----
    // 0; the event is recorded even when the picture cannot be read.
    int SetBackground(const char* name, bool fromResource, bool tile, bool record);
    int SetBackgroundRatio(float ratio, bool record);
    float GetBackgroundRatio();
    // The picture's name, "null" when there is none.
    std::string getCurrentBackground();
    CMovingBackgroundTexture* GetBackgroundTexture() const { return m_pMovingBackgroundTexture; }

    // ---- Selection mask (CPaintCanvasSelection.cpp) ----
    // 99999, or -1 when the canvas has the mask already.
    int Layer_CreateSelectionMask(int historyPosition);
    void EnableSeletionLayerOperation(bool on);

    // ---- Image import (CPaintCanvasImport.cpp) ----
    // The picture into a paint or image layer at (x, y) as one recorded
    // stroke. -1 no such layer (or nothing imported), -2 another type.
    int LayerPaint_ImportImageData(int layerID, unsigned char* pixels, int width, int height, int x, int y);
    // Adds a layer of type at position holding the w x h picture, placed at
    // (x, y) by the layer's offset. Its id, or -1.
    int Layer_AddImageData(int type, int position, unsigned char* pixels, int width, int height, int x, int y);

    // ---- Layer transforms (CPaintCanvasTransform.cpp) ----
    int Layer_PreviewMovingTransform(int layerID, LKAffineTransform& t);
    // -1 for no such layer or no preview transform.
    int Layer_GetPreviewMovingTransform(int layerID, LKAffineTransform& t);
    int Layer_CancelPreviewTransform(int layerID);
    // Resamples a paint layer's cells through t as one recorded stroke. -1
    // no such layer (or the resampling failed), -2 not a paint layer.
    int Layer_ApplyTransform(int layerID, LKAffineTransform& t);

    // ---- Export (CPaintCanvasExport.cpp) ----
    // Tiles of tileWidth x tileHeight needed for the export area. 0, -1 for
    // a tile without area.
    int GetExprotImageCount(int& countX, int& countY, int tileWidth, int tileHeight);
    // One tile of the export area 1:1 into buffer (top row first), which
    // holds tileWidth x tileHeight x 4 bytes; *width and *height receive the
    // tile's size. 0, or -1 when nothing could be rendered.
    int ExportToImageBuf(unsigned char* buffer, int tileColumn, int tileRow, int* width, int* height,
                         int tileWidth, int tileHeight);
    // The whole export area into an S x S buffer (in: S, a multiple of the
    // canvas size; out: the size written), scaled down when it does not fit.
    int ExportAllToImageBuf(unsigned char* buffer, int* width, int* height);
    // The square around the content in one view, rows bottom first; only
    // for a 1024 x 1024 canvas (the read-back is the canvas's size).
    int ExportAllToImageBuf(unsigned char* buffer, int width, int height);

protected:
    // Records an event while recording: the next event index and the current
    // stroke id; raiseLast also makes it the last event of the history.
    void AddEvent(myeventinfo& event, int eventClass, bool raiseLast);
    // A layer object for a row, by its type; null for a type without one.
    CVirtualLayer* CreateLayerObject(const lk_layer_info& row, int historyPosition);
    void SortLayers();
    int PositionOf(CVirtualLayer* layer) const;
    void PostCancelAllRefreshing();
    // Whether the refresh under way can still end without another start:
    // false while the view moves, or when the lowest layer not drawn yet
    // waits for a read that nobody started.
    bool RefreshCanEnd();
    // Whether every picture but the active layer's shows its layers.
    bool OnlyActiveToRefresh(CVirtualLayer* active);
    void CompleteRefresh();
    void DrawTempOver(CDisplayTexture* target);
    // The lower, active and upper pictures into the moving composite.
    void ComposeMovingTexture();
    // Export: draws the canvas rectangle view into the active picture and
    // reads it back (bottom row first) into scratch. 0 or -1.
    int RenderViewToBuffer(STV_RECT view, unsigned char* scratch);
    // MoivingToPos without composing the moving composite: for views
    // nobody is shown (exports), whose refresh rebuilds it anyway.
    int MoveViewOnly(STV_RECT rect);
    void GetExportArea(int& left, int& top, int& right, int& bottom);

    // Undo and redo of one recorded event (CPaintCanvasUndo.cpp).
    // The next step back from (forward from) the cursor, as above: its index
    // with its event, or -1. passed collects the events that go with the
    // step before them on the way.
    int FindUndoEvent(int cursor, myeventinfo& step, std::vector<myeventinfo>* passed);
    int FindRedoEvent(int cursor, myeventinfo& step);
    int UndoEvent(const myeventinfo& event);
    int RedoEvent(const myeventinfo& event);
    // Shows a layer after an undo or redo moved it across a stroke; event is
    // the stroke's begin (undo) or end (redo).
    void ShowSteppedStroke(CPaintLayer* layer, int strokeID, const myeventinfo& event);
    // Events that are no step of their own, reverted or applied with the
    // step before them.
    void UndoCompanion(const myeventinfo& event);
    void RedoCompanions();
    // Background, text and selection events, classes without an action, and
    // the clear of a text layer (CPaintCanvasHooks.cpp).
    int UndoOtherEvent(const myeventinfo& event);
    int RedoOtherEvent(const myeventinfo& event);
    int ClearTextLayer(CVirtualLayer* layer);
    // A text event's new (forward) or previous side applied without recording.
    int ApplyTextEvent(const myeventinfo& event, bool forward);
    // Text layer pixels into the new paint layer's cells (CPaintCanvasConvert.cpp).
    int RenderTextLayerToCells(CVirtualLayer* text, STV_RECT bound, int newID, int historyPosition);
    // Gives every layer the canvas's record flag.
    void SetLayersRecord();
    // The rows of database that cannot be read, into the damage.
    void FindDamage(CDatabase* database);
    // What the full check found once it has ended, into the damage.
    void CollectFileCheck();
    // Counts the rows that cannot be read once more, after a step met some;
    // damage the count had not shown is news for the user.
    void RecountUnreadable();
    void PrintDamage(const char* file) const;
    // Opening: the rows may name no usable layer to paint on, or several.
    void ChooseActiveLayer();
    // Undo of a layer's creation: the layer active before it, when known.
    void GiveBackActiveLayer(int layerID);
    // Undo of a move: the layer takes back the order value it had.
    void GiveBackOrder(int layerID, double order);
    // Whether undone steps follow the current event (a redo is possible).
    bool HasUndoneSteps() const;
    // Closing after an undo: the undone steps go, so that the document
    // reopens as it was shown.
    void DropUndoneSteps();
    // Deletes the events after the current one and their cells; the new last
    // event index, -1 when the file refuses.
    int CutRedoTail(int& stroke);
    // A stroke begins: no point of it painted yet, its random seed from id.
    void StartStrokePoints(int seedStrokeID);
    // The end of a stroke on layer: the brush's waiting last point is painted
    // as one more point of the stroke (recorded, so a replay paints it too).
    void FinishStrokePoints(CPaintLayer* layer);
    // A change that arrives while a stroke is open (an undo or redo, a layer
    // operation, another stroke, a recorded setting of a layer, a filter,
    // the background or a text, the selection mask switched, a brush made or
    // destroyed) first ends that stroke where it got to, as one whole step:
    // nothing may keep part of a stroke, or paint one stroke with two tools.
    // A brush's settings may change within a stroke. Playing a recording
    // leaves it to the recorded events.
    void EndOpenStroke();

    // The stroke in progress: the brush and values of its last point, so its
    // end can reach a point the brush keeps waiting.
    struct STROKE_POINTS {
        void* brush = nullptr;         // null once nothing is left to paint
        CPaintLayer* layer = nullptr;
        unsigned colour = 0;
        int x = 0, y = 0;
        float pressure = 0.0f;
        void* seededBrush = nullptr;   // the brush whose random source the stroke restarted
        int seedStrokeID = 0;
    };
    STROKE_POINTS m_strokePoints;
    // Whether ending a stroke paints its waiting point. A replay plays the
    // recorded end points instead, and documents recorded before them left
    // the waiting point to the next stroke, as the replay must too.
    bool m_bFinishStrokes = true;
    // The layer of the stroke begun and not ended yet, -1 when none is open.
    int m_nOpenStrokeLayerID = -1;

    int m_nCurrentStrokeID = 0;
    int m_nCurrentEventIndex = 0;
    int m_nLastEventIndex = 0;
    CDatabase* m_pDatabase = nullptr;
    bool m_bRecord = true;
    enumPAINTING_STATUS m_ePaintingStatus = PAINTING_STATUS_PAINTING;
    CDisplayTexture* m_pActiveLayerTexture = nullptr;
    CDisplayTexture* m_pUpperLayersTexture = nullptr;
    CDisplayTexture* m_pLowerLayersTexture = nullptr;
    CDisplayTexture* m_pMovingTexture = nullptr;
    CDisplayTexture* m_pTempLayerTexture = nullptr;
    CMovingBackgroundTexture* m_pMovingBackgroundTexture = nullptr;
    CTempSignManagerment m_signManager;
    CanvasPictureStack m_pictureStack{4};      // the steady frame's one-pass draw
    CanvasPictureStack m_compositeStack{3};    // the moving composite's
    std::vector<CVirtualLayer*> m_vectorPaintLayer;
    STV_RECT m_rcView;
    STV_RECT m_rcMovingTo;
    STVD_NOTIFY_CALLBACK m_pfnNotify = nullptr;
    std::map<void*, std::string> m_mapBrush;
    int m_nRefreshStatus = CANVAS_REFRESHED;
    int m_nCanvasWidth = 0;
    int m_nCanvasHeight = 0;
    std::map<int, LK_PLUGIN_MODULE> m_mapPlugin;
    STVD_DAMAGE m_damage;
    std::unique_ptr<CFileCheckThread> m_pFileCheck;
    bool m_bFileCheckCollected = false;
    bool m_bNewDamage = false;
    // Guards the layer list against a reader on another thread; the main
    // thread takes it only to change the list.
    std::mutex m_mutexLayers;

    static int s_nLastLayer;
};

// The callback every layer of a canvas gets, with the canvas as data.
int MyNotifyRefreshCB(int layerID, int code, int value, void* canvas);
