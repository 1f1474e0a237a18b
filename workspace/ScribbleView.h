#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CutOutRequest.h"
#include "ScribbleSurfaceLink.h"
#include "StvRect.h"
#include "SurfaceGeometry.h"

class CutOutWorker;
class MatteManager;
class QTemporaryDir;
class RectangleMarkerView;
class ShowImageView;
namespace velmora { struct Notification; }

// The workspace's drawing surface: a transparent view over the GL view in
// which the canvas document is drawn. Marks are real brush strokes on three
// canvas layers the surface owns (the photo, the scribble layer of the first
// mode, the trimap layer of the second); a finished stroke becomes a request
// for the cut-out worker.
//
// Coordinates: the arithmetic keeps the bottom-left origin of the window's
// content view (the overlay over the GL view, y up); Qt positions are
// converted once, at the event boundary.
//
// Threads: the canvas is main-thread only. When a request is queued the main
// thread copies what it needs of the canvas (layer pixels, the target
// rectangle, the cut algorithm) into it, so the worker never calls the
// canvas. Results come back through notifications posted on the worker and
// are handed to the main thread without the worker waiting.
class ScribbleView : public QWidget, public ScribbleSurfaceLink {
public:
    explicit ScribbleView(QWidget* parent = nullptr);
    ~ScribbleView() override;

    // --- Links --------------------------------------------------------------
    void setLKContext(void* context) { m_LKContext = context; }
    void* getLKContext() const { return m_LKContext; }
    void setPluginID(int id) { m_pluginID = id; }
    void setShowImageView(ShowImageView* view) { m_showImageView = view; }
    void setRectangleMarkerView(RectangleMarkerView* view) { m_rectangleMarkerView = view; }

    // --- ScribbleSurfaceLink -------------------------------------------------
    float getCanvasScale() const override { return m_fScale; }
    QString getImageFilePath() const override { return m_sImageFilePath; }
    QString imageFileOriginalPath() const override { return m_sImageFileOriginalPath; }
    std::shared_ptr<const FullSizeCutOut> fullSizeCutOut() const override;
    std::shared_ptr<const void> photoFiles() const override { return m_importCopies; }
    int imageOriginalWidth() const override { return m_nImageOriginalWidth; }
    int imageOriginalHeight() const override { return m_nImageOriginalHeight; }
    int imageHeight() const override { return m_nImageHeight; }
    QWidget* surfaceWidget() override { return this; }

    // --- Tools --------------------------------------------------------------
    // While a scribble is held, tool and size changes wait for its release:
    // the held stroke goes on as it began.
    void changeColor(uint32_t colour);
    void changeBrush(const char* name);
    void changeBrushRadius(float value);
    void setPaintStatus(int status) { m_paintStatus = status; }
    int getPaintStatus() const { return m_paintStatus; }
    void setPan(bool pan) { m_bPan = pan; }
    bool isPanningCanvas() const { return m_bPan; }
    bool beResponsingMouseEvents() const { return m_dPrevTime != 0; }
    // Ends a held scribble where it got to, as its release would: one whole
    // undo step, with the cut it asks for. Whatever changes the marks or
    // opens a window calls it first.
    void endHeldStroke();
    void* brush() const { return m_hBrush; }

    // --- Modes ----------------------------------------------------------------
    void setVelmoraMode(int mode);
    int getVelmoraMode() const { return m_nVelmoraMode; }
    void clearScribble();
    // Undo and redo step over the marks of the current mode (the scribbles,
    // or the trimap): each takes the canvas's history back or on to the
    // nearest step that paints on the mode's layer, with the steps the mode
    // does not show on the way. Offered exactly when such a step exists, so
    // that pressing them always changes the marks; never while the second
    // mode waits for the cut's trimap. A held scribble counts as a step.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Called when a scribble begins or ends, which changes what undo offers.
    void setHistoryObserver(std::function<void()> observer) { m_historyObserver = std::move(observer); }

    // --- Worker and requests ---------------------------------------------------
    void cutWithScribble();
    void sharedMattingWithTrimp(bool small);
    void sharedMattingWithCutMask();
    void sharemattingOriginalPath();
    int stopCutOutImageThread();
    int cancelCutOutImageThread();
    bool isEndThreadStatus() const;
    void setMatteAlgorithm(int algorithm);
    MatteManager* matteManager() const { return m_matteManager.get(); }
    // Blocks until the worker has nothing left (tests and benchmarks).
    void waitUntilWorkerDrained();
    // Tests: holds each request on the worker as it is taken (see CutOutWorker).
    void setRequestTakenHook(std::function<void(const std::atomic<bool>& stop)> hook);

    // --- Photo import ------------------------------------------------------------
    // 0, kPhotoIncomplete for a photo imported with parts missing, or a
    // PhotoImportError / -1 (see PhotoImport.h). A photo that cannot be
    // imported leaves the current photo and marks untouched, and none of its
    // copies. adopted: a folder of newImportCopies that holds the file at
    // path (a paste), which becomes the import's own copy as it stands.
    // file: the file's bytes as read already (off the main thread), else
    // path is read here.
    int importImage(const QString& path, std::shared_ptr<const QTemporaryDir> adopted = nullptr,
                    const QByteArray* file = nullptr);
    // What kept the last import's copies from being written, and where.
    QString importProblem() const { return m_sImportProblem; }
    // A folder of its own for an import's copies in the private temporary
    // folder, removed with everything in it when the last holder lets go;
    // null, with the reason in *why, when none can be made.
    std::shared_ptr<const QTemporaryDir> newImportCopies(QString* why);
    // Places the decoded working picture (rgba: its pixels, bottom row first).
    int dealImportImage(const QString& workingFile, const QImage& picture, std::vector<unsigned char>& rgba);
    // 0, or why the sample could not be opened: an import error, or -1.
    int openSample(const QString& path);

    // --- Results ----------------------------------------------------------------
    void importTrimapMask();
    int setMask(const unsigned char* rgba, STV_RECT rect);
    bool hasTrimapMask() const { return !m_dataTraimapMask.empty(); }
    const std::vector<unsigned char>& trimapMask() const { return m_dataTraimapMask; }

    // --- Geometry and zoom ---------------------------------------------------------
    QPointF convertNSViewPointToCanvasView(QPointF windowPoint) const;
    QPointF convertCanvasViewToNSViewPoint(QPointF canvasPixel) const;
    QSizeF windowResizedDelta() const;
    QRectF getImageRectInView() const;
    void changeShowImageRect();
    void changeGrabcutViewFrame();
    CutRect getCutRect();
    void changeCanvasScale(float scale);
    void onFitToView();
    void onNormalView();
    void moveCanvasToPos();
    void scrollWheelDelta(double deltaY);
    void WindowWillStartLive();
    void resizeScribbleView(QSizeF delta);
    float minScale() const { return m_fMinScale; }
    float maxScale() const { return m_fMaxScale; }
    // Keeps the result view and the marker on the photo whatever moves the
    // canvas (the right mouse, the shell's keys, zooming): each time the GL
    // view under the surface shows a frame, a photo that moved is followed.
    void followCanvasDisplay();

    // --- State, for the workspace and for tests ---------------------------------------
    int imageWidth() const { return m_nImageWidth; }
    int imageLayerID() const { return m_nImageLayerID; }
    int scribbleLayerID() const { return m_nScribbleLayerID; }
    int trimapLayerID() const { return m_nTrimapLayerID; }
    CutRect cutRectInImage() const { return m_recCutInImage; }
    void setCutRectInImage(const CutRect& rect) { m_recCutInImage = rect; }
    // The surface's private temporary folder, made on first use; empty when
    // it cannot be made.
    QString temporaryFolder() const;
    QString ensureTemporaryFolder();

    // Cocoa-style mouse handlers, window points with a bottom-left origin.
    void mouseDownAt(QPointF windowPoint);
    void mouseDraggedAt(QPointF windowPoint);
    void mouseUpAt(QPointF windowPoint);
    bool modalWindowOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void initData();
    void initView();
    void initImageData();
    void releaseData();

    // Requests (ScribbleViewRequests.cpp).
    void runRequest(const CutOutRequest& request);
    void dealcutWithScribble(const CutOutRequest& request);
    void dealSharedMattingWithTrimp(const CutOutRequest& request, bool small);
    void dealSharedMattingWithCutMask(const CutOutRequest& request);
    int dealSharemattingOriginalPath(const CutOutRequest& request);
    CutOutRequest makeRequest(int code);
    std::shared_ptr<std::vector<unsigned char>> copyLayerRegion(int layerID, int& w, int& h);
    STV_RECT imageRegion() const;
    CutRect cutRectFromMarker() const;
    void postStatus(const QString& text);
    // Raises or clears the stop of the matting and of the filters together.
    void setComputeStops(bool stop);
    void postFullSizeFailure(const QString& error);
    void setFullSizeCutOut(std::shared_ptr<const FullSizeCutOut> cutOut);

    // Results (ScribbleViewResults.cpp).
    void displayMattImage(const velmora::Notification& n);
    void refreshTrimapMask(const velmora::Notification& n);
    void refreshExpandTrimapMask(const velmora::Notification& n);
    void handOverCutMask(uint64_t serial);
    void keepTrimapMask(std::vector<unsigned char> mask, uint64_t serial);
    bool hasCurrentCutMask() const;
    void secondModeMatting();

    // Geometry helpers (ScribbleViewGeometry.cpp).
    SurfaceMetrics metrics() const;
    QWidget* contentView() const;
    QPointF surfaceToContent(QPointF surfacePoint) const;
    QPointF contentToSurface(QPointF contentPoint) const;
    QPointF eventWindowPoint(const QPointF& localQtPoint) const;
    QRectF frameInSuperview() const;
    float radiusSliderValue(bool* found) const;
    void forwardAsRightMouse(QMouseEvent* event);
    void strokeAt(QPointF windowPoint, float interval);
    void watchWindow();
    int activeTargetLayer() const;
    // Whether the layer shows any mark, anywhere.
    bool layerHasMarks(int layerID) const;
    // After an undo or redo changed the mode's marks: the cut or the matting
    // they ask for.
    void marksStepped();

    ShowImageView* m_showImageView = nullptr;
    RectangleMarkerView* m_rectangleMarkerView = nullptr;
    void* m_LKContext = nullptr;
    int m_pluginID = 3;
    void* m_hBrush = nullptr;
    QString m_sImageFilePath;
    int m_nImageLayerID = -1;
    int m_nScribbleLayerID = -1;
    int m_nTrimapLayerID = -1;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    CutRect m_recCutInImage;
    int m_paintStatus = 0;
    int m_nVelmoraMode = 0;
    uint32_t m_nColor = 0;
    double m_dPrevTime = 0;
    float m_fScale = 0;
    float m_fMinScale = 0;
    float m_fMaxScale = 0;
    bool m_bPan = false;
    // Tool changes made while a scribble was held.
    std::optional<std::string> m_pendingBrush;
    std::optional<uint32_t> m_pendingColor;
    std::optional<float> m_pendingRadius;
    QPointer<QWidget> m_watchedWindow;  // its dialogs and focus end a held scribble
    std::function<void()> m_historyObserver;

    std::vector<unsigned char> m_dataTraimapMask;      // main thread
    std::vector<unsigned char> m_dataExpandTrimapMask;  // worker
    std::vector<unsigned char> m_cutMask;               // worker: the running cut's mask
    QString m_sImageFileOriginalPath;
    // Made by the worker's full-size request, read by the save it announces
    // and dropped at an import.
    mutable std::mutex m_fullSizeMutex;
    std::shared_ptr<const FullSizeCutOut> m_fullSizeCutOut;
    int m_nImageOriginalWidth = 0;
    int m_nImageOriginalHeight = 0;
    std::atomic<bool> m_bNeedSave{true};
    std::unique_ptr<MatteManager> m_matteManager;
    // The view the last zoom set and what its rounding dropped (SurfaceMetrics).
    ViewRect m_zoomedView;
    int m_nOriginalOffsetX = 0;
    int m_nOriginalOffsetY = 0;
    QSizeF m_sizeDelataSum;
    QPointer<QWidget> m_followedDisplay;  // the GL view whose frames are followed
    QRectF m_shownImageRect;              // the photo rectangle last given to the result view

    // Serial of the main thread's request state: every stop or cancel moves
    // it on, so a hand-over from an older request is recognised as stale.
    uint64_t m_nRequestSerial = 0;
    uint64_t m_nImportSerial = 0;  // request serial at the last import: older hand-overs are stale
    uint64_t m_nCutSerial = 0;     // serial of the last cut queued for this photo; 0 none
    uint64_t m_nMaskSerial = 0;    // serial of the cut whose mask is kept
    // The second mode waits for the trimap of the current cut, which a cut
    // still running (or stopped before it ended) has not delivered yet.
    bool m_bAwaitingCutTrimap = false;
    uint64_t m_nRunningSerial = 0;         // worker: the request running
    std::unique_ptr<QTemporaryDir> m_temporaryDir;
    // The current photo's copies; the full-size cut-out and a background
    // read hold them too while they read them.
    std::shared_ptr<const QTemporaryDir> m_importCopies;
    QString m_sImportProblem;
    std::shared_ptr<int> m_alive;
    std::unique_ptr<CutOutWorker> m_worker;  // last: joined first
};
