#include "ScribbleView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>

#include "CutOutWorker.h"
#include "FullSizeCutOut.h"
#include "MatteManager.h"
#include "MattingCallbacks.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "STVD.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

namespace {

constexpr int kMarkLayerAlpha = 120;
constexpr int kBrushHardness = 4;
constexpr int kBrushLogRadius = 3;

double secondsNow() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

}  // namespace

ScribbleView::ScribbleView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
    initData();
    initView();
}

ScribbleView::~ScribbleView() {
    // Observers first: other surfaces' workers post too.
    velmora::NotificationCenter::defaultCenter().removeObserver(this);
    m_dataTraimapMask.clear();
    releaseData();
    m_importCopies.reset();
    m_temporaryDir.reset();  // removes the reduced copies and the full-size matte
}

void ScribbleView::initData() {
    m_alive = std::make_shared<int>(0);
    m_matteManager = std::make_unique<MatteManager>();
    m_matteManager->createMattingInstances(workspaceMattingCallbacks());
    initImageData();
    m_worker = std::make_unique<CutOutWorker>([this](const CutOutRequest& r) { runRequest(r); });
}

void ScribbleView::initView() {
    auto& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kChangeTrimap, nullptr, [this](const velmora::Notification&) {
        // A changed rectangle (or cut algorithm) is a new action: what was
        // undone before it stays undone.
        if (m_LKContext) STVD_DropUndoneSteps(m_LKContext);
        cutWithScribble();
    });
    center.addObserver(this, kStopCutOutThread, nullptr,
                       [this](const velmora::Notification&) { stopCutOutImageThread(); });
    center.addObserver(this, kChangeGrabcutViewFrame, nullptr,
                       [this](const velmora::Notification&) { changeGrabcutViewFrame(); });
    center.addObserver(this, kDisplayMattImage, nullptr,
                       [this](const velmora::Notification& n) { displayMattImage(n); });
    center.addObserver(this, kRefreshTrimapMask, nullptr,
                       [this](const velmora::Notification& n) { refreshTrimapMask(n); });
    center.addObserver(this, kRefreshExpandTrimapMask, nullptr,
                       [this](const velmora::Notification& n) { refreshExpandTrimapMask(n); });
    center.addObserver(this, kVelmoraWindowWillStartLive, nullptr,
                       [this](const velmora::Notification&) { WindowWillStartLive(); });
    center.addObserver(this, kAppWillTerminate, nullptr,
                       [this](const velmora::Notification&) { cancelCutOutImageThread(); });
}

void ScribbleView::initImageData() {
    m_nVelmoraMode = 0;
    m_sImageFilePath.clear();
    m_fScale = m_fMinScale = m_fMaxScale = 0;
    m_nImageLayerID = m_nScribbleLayerID = m_nTrimapLayerID = -1;
    m_nImageWidth = m_nImageHeight = 0;
    m_recCutInImage = CutRect();
    m_sImageFileOriginalPath.clear();
    setFullSizeCutOut(nullptr);
    m_nImageOriginalWidth = m_nImageOriginalHeight = 0;
    m_bNeedSave = true;
    m_dataTraimapMask.clear();
    // Called right after the import's cancel moved the serial on: whatever a
    // request queued before hands over from now on is of the previous photo.
    m_nImportSerial = m_nRequestSerial;
    m_nCutSerial = m_nMaskSerial = 0;
    m_bAwaitingCutTrimap = false;
}

void ScribbleView::setFullSizeCutOut(std::shared_ptr<const FullSizeCutOut> cutOut) {
    std::lock_guard<std::mutex> lock(m_fullSizeMutex);
    m_fullSizeCutOut = std::move(cutOut);
}

std::shared_ptr<const FullSizeCutOut> ScribbleView::fullSizeCutOut() const {
    std::lock_guard<std::mutex> lock(m_fullSizeMutex);
    return m_fullSizeCutOut;
}

void ScribbleView::releaseData() {
    if (!m_worker) return;
    stopCutOutImageThread();
    m_worker->quit();
    m_worker.reset();
    // Only now: a full-size request may have been reading it.
    m_sImageFileOriginalPath.clear();
    m_matteManager.reset();
    if (m_LKContext && m_hBrush) {
        cocos2d::CCGLContextGuard guard;
        STVD_DestroyBursh(m_LKContext, m_hBrush);
    }
    m_hBrush = nullptr;
    m_dataExpandTrimapMask.clear();
}

QString ScribbleView::temporaryFolder() const { return m_temporaryDir ? m_temporaryDir->path() : QString(); }

QString ScribbleView::ensureTemporaryFolder() {
    if (!m_temporaryDir) {
        // Without the process's own folder there is none: a template with an
        // empty folder would be made in the current one.
        const QString parent = velmora::temporaryDirectory();
        if (parent.isEmpty()) return QString();
        m_temporaryDir = std::make_unique<QTemporaryDir>(QDir(parent).filePath("workspace-XXXXXX"));
        if (!m_temporaryDir->isValid()) {
            m_temporaryDir.reset();
            return QString();
        }
    }
    return m_temporaryDir->path();
}

std::shared_ptr<const QTemporaryDir> ScribbleView::newImportCopies(QString* why) {
    const QString temporary = ensureTemporaryFolder();
    if (temporary.isEmpty()) {
        if (why) *why = QStringLiteral("No private temporary folder could be made");
        return nullptr;
    }
    const QString parent = QDir(temporary).filePath(QStringLiteral("PhotoImage_Resize"));
    QDir().mkpath(parent);
    auto copies = std::make_shared<const QTemporaryDir>(QDir(parent).filePath(QStringLiteral("import-XXXXXX")));
    if (!copies->isValid()) {
        if (why) *why = QStringLiteral("\u201c%1\u201d: %2").arg(temporary, copies->errorString());
        return nullptr;
    }
    return copies;
}

// --- Tools -------------------------------------------------------------------

void ScribbleView::changeColor(uint32_t colour) {
    if (beResponsingMouseEvents()) m_pendingColor = colour;
    else m_nColor = colour;
}

void ScribbleView::changeBrush(const char* name) {
    if (beResponsingMouseEvents()) {
        // Re-creating the brush under a held stroke would paint the rest of
        // it with another tool, and join it to the stroke's start.
        m_pendingBrush = std::string(name ? name : "");
        m_pendingRadius.reset();
        return;
    }
    if (!m_LKContext) return;
    cocos2d::CCGLContextGuard guard;
    if (m_hBrush) STVD_DestroyBursh(m_LKContext, m_hBrush);
    m_hBrush = nullptr;
    if (!name) return;
    m_hBrush = STVD_CreateBrushFromPackage(m_LKContext, name);
    if (!m_hBrush) return;
    if (std::string(name) == "eraser_1.bru") STVD_SetBrushParam(m_LKContext, m_hBrush, kBrushHardness, 1.0f);
    bool found = false;
    const float v = radiusSliderValue(&found);
    if (found) changeBrushRadius(v);
}

void ScribbleView::changeBrushRadius(float value) {
    if (beResponsingMouseEvents()) {
        m_pendingRadius = value;
        return;
    }
    if (!m_LKContext || !m_hBrush || m_fScale <= 0) return;
    STVD_SetBrushParam(m_LKContext, m_hBrush, kBrushLogRadius, value - std::log(m_fScale));
}

// --- Mouse -------------------------------------------------------------------

int ScribbleView::activeTargetLayer() const {
    if (m_nVelmoraMode == 1) return m_nScribbleLayerID;
    if (m_nVelmoraMode == 2) return m_nTrimapLayerID;
    return -1;
}

void ScribbleView::strokeAt(QPointF windowPoint, float interval) {
    const QPointF c = convertNSViewPointToCanvasView(windowPoint);
    int x = 0, y = 0;
    strokePoint(metrics(), {c.x(), c.y()}, x, y);
    STVD_StrokeTo(m_LKContext, m_hBrush, m_nColor, x, y, 1.0f, interval);
}

bool ScribbleView::modalWindowOpen() const {
    // Input that reaches the surface while another window is modal (a
    // queued or forwarded event) must not paint on the canvas.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != window();
}

void ScribbleView::mouseDownAt(QPointF windowPoint) {
    // A press before the release of the last one (the release went to
    // another window) ends that scribble as the release would have.
    endHeldStroke();
    if (modalWindowOpen()) return;
    if (!m_LKContext || m_sImageFilePath.isEmpty() || m_paintStatus == 0) return;
    if (m_nVelmoraMode == 2 && m_bAwaitingCutTrimap) {
        // The cut's trimap is still to come and would overwrite a mark made
        // now; a cut that was cancelled meanwhile runs again.
        if (m_nCutSerial != m_nRequestSerial) cutWithScribble();
        return;
    }
    stopCutOutImageThread();
    cocos2d::CCGLContextGuard guard;
    const int layer = activeTargetLayer();
    if (layer >= 0) {
        if (STVD_Layer_GetAlpha(m_LKContext, layer) != kMarkLayerAlpha)
            STVD_Layer_SetAlpha(m_LKContext, layer, kMarkLayerAlpha, false);
        STVD_Layer_SetActive(m_LKContext, layer);
    }
    if (!m_hBrush) return;
    // The new stroke drops the document's undone steps.
    STVD_BeginOneStroke(m_LKContext);
    strokeAt(windowPoint, 5.1f);
    m_dPrevTime = secondsNow();
    watchWindow();
    if (m_historyObserver) m_historyObserver();
}

void ScribbleView::watchWindow() {
    QWidget* top = window();
    if (!top || top == this || top == m_watchedWindow) return;
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

void ScribbleView::mouseDraggedAt(QPointF windowPoint) {
    if (!m_LKContext || m_sImageFilePath.isEmpty() || m_paintStatus == 0 || m_dPrevTime == 0) return;
    if (!m_hBrush) return;
    cocos2d::CCGLContextGuard guard;
    const double now = secondsNow();
    strokeAt(windowPoint, static_cast<float>(now - m_dPrevTime));
    m_dPrevTime = now;
}

void ScribbleView::mouseUpAt(QPointF) { endHeldStroke(); }

void ScribbleView::endHeldStroke() {
    if (m_dPrevTime == 0) return;
    m_dPrevTime = 0;
    if (m_LKContext && !m_sImageFilePath.isEmpty()) {
        {
            cocos2d::CCGLContextGuard guard;
            STVD_EndOneStroke(m_LKContext);
        }
        if (m_nVelmoraMode == 1) {
            cutWithScribble();
        } else if (m_nVelmoraMode == 2) {
            secondModeMatting();
        }
    }
    // The tools chosen during the stroke, from the next one on.
    const std::optional<std::string> brush = std::move(m_pendingBrush);
    const std::optional<uint32_t> colour = m_pendingColor;
    const std::optional<float> radius = m_pendingRadius;
    m_pendingBrush.reset();
    m_pendingColor.reset();
    m_pendingRadius.reset();
    if (colour) m_nColor = *colour;
    if (brush) changeBrush(brush->empty() ? nullptr : brush->c_str());
    if (radius) changeBrushRadius(*radius);
    if (m_historyObserver) m_historyObserver();
}

void ScribbleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();  // the overlay hands it to the GL view
        return;
    }
    if (m_bPan) {
        forwardAsRightMouse(event);
        return;
    }
    mouseDownAt(eventWindowPoint(event->position()));
}

void ScribbleView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    if (m_bPan) {
        forwardAsRightMouse(event);
        return;
    }
    mouseDraggedAt(eventWindowPoint(event->position()));
}

void ScribbleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_bPan) {
        forwardAsRightMouse(event);
        return;
    }
    mouseUpAt(eventWindowPoint(event->position()));
}

void ScribbleView::wheelEvent(QWheelEvent* event) {
    if (m_sImageFilePath.isEmpty() || modalWindowOpen()) {
        event->ignore();
        return;
    }
    scrollWheelDelta(event->angleDelta().y() / 120.0 * 10.0);
}

// --- Modes -------------------------------------------------------------------

void ScribbleView::setVelmoraMode(int mode) {
    endHeldStroke();
    m_nVelmoraMode = mode;
    m_bAwaitingCutTrimap = false;
    if (mode == 2) {
        // The layers of the mode are shown first: an undo that takes back
        // the trimap made below shows what it showed then, this mode's.
        if (m_LKContext) {
            cocos2d::CCGLContextGuard guard;
            STVD_Layer_SetVisible(m_LKContext, m_nScribbleLayerID, false);
            STVD_Layer_SetVisible(m_LKContext, m_nTrimapLayerID, true);
            STVD_Layer_SetActive(m_LKContext, m_nTrimapLayerID);
            STVD_Layer_SetAlpha(m_LKContext, m_nTrimapLayerID, kMarkLayerAlpha, false);
        }
        // The second mode starts from the trimap of the current cut; when the
        // cut has not delivered it (still running, or stopped before it
        // ended), the cut runs and its mask is imported when it arrives.
        if (hasCurrentCutMask()) {
            importTrimapMask();
        } else if (m_nCutSerial != 0) {
            m_bAwaitingCutTrimap = true;
            cutWithScribble();
        }
        if (m_showImageView) m_showImageView->hideCutAlgorithm(true);
    } else if (mode == 1) {
        if (m_LKContext) {
            cocos2d::CCGLContextGuard guard;
            STVD_Layer_SetVisible(m_LKContext, m_nScribbleLayerID, true);
            STVD_Layer_SetVisible(m_LKContext, m_nTrimapLayerID, false);
            STVD_Layer_SetActive(m_LKContext, m_nScribbleLayerID);
            STVD_Layer_SetAlpha(m_LKContext, m_nScribbleLayerID, kMarkLayerAlpha, false);
        }
        if (m_showImageView) m_showImageView->hideCutAlgorithm(false);
    }
}

bool ScribbleView::layerHasMarks(int layerID) const {
    if (!m_LKContext || layerID < 0) return false;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(m_LKContext, layerID, &x, &y, &w, &h);
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    if (STVD_PaintLayer_CopyToContinuousMemory(m_LKContext, layerID, STV_RECT{x, y, w, h}, pixels.data()) != 0)
        return true;  // unreadable: taken for marked, so that a clear still clears it
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0) return true;
    return false;
}

void ScribbleView::clearScribble() {
    endHeldStroke();
    if (!m_LKContext) return;
    stopCutOutImageThread();
    cocos2d::CCGLContextGuard guard;
    // Clearing a layer without marks would be a step that no undo can show.
    if (m_nVelmoraMode == 1) {
        if (layerHasMarks(m_nScribbleLayerID)) STVD_Layer_Clear(m_LKContext, m_nScribbleLayerID);
        cutWithScribble();
    } else if (m_nVelmoraMode == 2) {
        m_bAwaitingCutTrimap = false;  // an empty trimap is what was asked for
        if (layerHasMarks(m_nTrimapLayerID)) STVD_Layer_Clear(m_LKContext, m_nTrimapLayerID);
        // The result, and every save of it, follows the trimap, as after an undo.
        secondModeMatting();
    }
}

bool ScribbleView::canUndo() const {
    const int layer = activeTargetLayer();
    if (!m_LKContext || layer < 0 || m_sImageFilePath.isEmpty() || m_bAwaitingCutTrimap) return false;
    // Undo ends a held scribble and takes it back.
    if (beResponsingMouseEvents()) return true;
    STVD_HISTORY_STEP step;
    return STVD_FindUndoStepPainting(m_LKContext, layer, &step) == 0;
}

bool ScribbleView::canRedo() const {
    const int layer = activeTargetLayer();
    if (!m_LKContext || layer < 0 || m_sImageFilePath.isEmpty() || m_bAwaitingCutTrimap) return false;
    // A scribble begun dropped what was undone.
    if (beResponsingMouseEvents()) return false;
    STVD_HISTORY_STEP step;
    return STVD_FindRedoStepPainting(m_LKContext, layer, &step) == 0;
}

void ScribbleView::marksStepped() {
    if (m_nVelmoraMode == 1) cutWithScribble();
    else secondModeMatting();
}

void ScribbleView::undo() {
    endHeldStroke();
    const int layer = activeTargetLayer();
    if (!m_LKContext || layer < 0 || m_sImageFilePath.isEmpty() || m_bAwaitingCutTrimap) return;
    cocos2d::CCGLContextGuard guard;
    STVD_HISTORY_STEP target;
    if (STVD_FindUndoStepPainting(m_LKContext, layer, &target) != 0) return;
    // The steps after the mark go back with it: the other mode's marks, and
    // the layers its switches showed and hid. The mark was made in this
    // mode, so the photo shows what this mode showed then.
    STVD_HISTORY_STEP next;
    while (STVD_GetUndoStep(m_LKContext, &next) == 0 && next.eventIndex >= target.eventIndex) {
        if (STVD_UndoStroke(m_LKContext) == -1) break;
    }
    marksStepped();
}

void ScribbleView::redo() {
    endHeldStroke();
    const int layer = activeTargetLayer();
    if (!m_LKContext || layer < 0 || m_sImageFilePath.isEmpty() || m_bAwaitingCutTrimap) return;
    cocos2d::CCGLContextGuard guard;
    STVD_HISTORY_STEP target;
    if (STVD_FindRedoStepPainting(m_LKContext, layer, &target) != 0) return;
    STVD_HISTORY_STEP next;
    while (STVD_GetRedoStep(m_LKContext, &next) == 0 && next.eventIndex <= target.eventIndex) {
        if (STVD_RedoStroke(m_LKContext) == -1) break;
    }
    marksStepped();
}
