// The cut-out requests of the scribble surface: queueing and cancelling on
// the main thread, running on the worker.
#include "ScribbleView.h"

#include <cstring>

#include "CutOutWorker.h"
#include "FailureReason.h"
#include "FullSizeCutOut.h"
#include "MatteManager.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "STVD.h"
#include "ScribbleBuffers.h"
#include "ShowImageView.h"
#include "TrimapClasses.h"
#include "WorkspaceNotifications.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

namespace {

const char* statusTextOf(int code) {
    switch (code) {
    case kRequestCut:
    case kRequestLowThenWorking:
        return "The object is being cut out.";
    case kRequestWorking:
        return "Fine-tuning is in processing. ";
    case kRequestCutMask:
        return "Fine-tuning is in processing.";
    default:
        return nullptr;
    }
}

// The status line's words for a cut or matting that ended with reason.
QString failureTextOf(int code, const QString& reason) {
    const QString what = code == kRequestCut ? QStringLiteral("The object could not be cut out.")
                                             : QStringLiteral("Fine-tuning could not be done.");
    return reason.isEmpty() ? what : what + QLatin1Char(' ') + reason;
}

}  // namespace

// --- Queueing (main thread) ----------------------------------------------------

STV_RECT ScribbleView::imageRegion() const {
    STV_RECT region;
    region.width = m_nImageWidth;
    region.height = m_nImageHeight;
    if (m_LKContext && m_nImageLayerID >= 0) {
        int x = 0, y = 0, w = 0, h = 0;
        if (STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &x, &y, &w, &h) == 0 && w > 0 && h > 0) {
            region.x = x;
            region.y = y;
            region.width = w;
            region.height = h;
        }
    }
    return region;
}

std::shared_ptr<std::vector<unsigned char>> ScribbleView::copyLayerRegion(int layerID, int& w, int& h) {
    const STV_RECT region = imageRegion();
    w = region.width;
    h = region.height;
    auto pixels = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(w) * h * 4, 0);
    if (m_LKContext && layerID >= 0 && w > 0 && h > 0) {
        cocos2d::CCGLContextGuard guard;
        STVD_PaintLayer_CopyToContinuousMemory(m_LKContext, layerID, region, pixels->data());
    }
    return pixels;
}

CutOutRequest ScribbleView::makeRequest(int code) {
    CutOutRequest request;
    request.code = code;
    request.serial = m_nRequestSerial;
    if (m_sImageFilePath.isEmpty()) return request;  // no photo: the request does nothing
    switch (code) {
    case kRequestCut: {
        m_recCutInImage = cutRectFromMarker();
        request.cutRect = m_recCutInImage;
        request.cutAlgorithm = m_showImageView ? m_showImageView->getImageCutAlgorithm() : 2;
        request.pixels = copyLayerRegion(m_nScribbleLayerID, request.regionWidth, request.regionHeight);
        break;
    }
    case kRequestLowThenWorking:
    case kRequestWorking:
        request.pixels = copyLayerRegion(m_nTrimapLayerID, request.regionWidth, request.regionHeight);
        break;
    case kRequestCutMask:
        if (m_dataTraimapMask.size() == static_cast<size_t>(m_nImageWidth) * m_nImageHeight) {
            request.pixels = std::make_shared<std::vector<unsigned char>>(m_dataTraimapMask);
            request.regionWidth = m_nImageWidth;
            request.regionHeight = m_nImageHeight;
        }
        break;
    default:
        break;
    }
    return request;
}

void ScribbleView::cutWithScribble() {
    stopCutOutImageThread();
    CutOutRequest request = makeRequest(kRequestCut);
    if (request.pixels) m_nCutSerial = request.serial;
    m_worker->push(std::move(request));
}

void ScribbleView::secondModeMatting() {
    // The second mode works on the trimap of the current cut: while that is
    // still to come, the cut runs (again) and its mask is imported first.
    if (m_bAwaitingCutTrimap) cutWithScribble();
    else sharedMattingWithTrimp(true);
}

void ScribbleView::sharedMattingWithTrimp(bool small) {
    stopCutOutImageThread();
    m_worker->push(makeRequest(small ? kRequestLowThenWorking : kRequestWorking));
}

void ScribbleView::sharedMattingWithCutMask() { m_worker->push(makeRequest(kRequestCutMask)); }

void ScribbleView::sharemattingOriginalPath() {
    stopCutOutImageThread();
    m_worker->push(makeRequest(kRequestFullSize));
}

int ScribbleView::stopCutOutImageThread() {
    ++m_nRequestSerial;
    m_worker->stop();
    // The filters too: a full-size save runs its composition inside the request.
    setComputeStops(true);
    return 0;
}

int ScribbleView::cancelCutOutImageThread() {
    if (!m_worker) return 0;
    ++m_nRequestSerial;
    m_worker->cancel([this] { setComputeStops(true); });
    return 0;
}

bool ScribbleView::isEndThreadStatus() const { return m_worker->isIdle(); }

void ScribbleView::waitUntilWorkerDrained() { m_worker->waitUntilDrained(); }

void ScribbleView::setRequestTakenHook(std::function<void(const std::atomic<bool>&)> hook) {
    m_worker->setTakenHook(std::move(hook));
}

void ScribbleView::setMatteAlgorithm(int algorithm) {
    if (!m_matteManager) return;
    stopCutOutImageThread();
    m_matteManager->setMatteAlgorithm(algorithm);
    if (m_nVelmoraMode == 1) {
        cutWithScribble();
    } else if (m_nVelmoraMode == 2) {
        secondModeMatting();
    }
}

// --- Running (worker) ------------------------------------------------------------

void ScribbleView::setComputeStops(bool stop) {
    if (m_matteManager) m_matteManager->stopMatting(stop);
    if (m_showImageView) m_showImageView->cancelDrawFiltersInThread(stop);
}

void ScribbleView::postStatus(const QString& text) {
    QVariantMap info;
    info[kNotificationObjectKey] = text;
    velmora::NotificationCenter::defaultCenter().post(kRefreshInfoStatus, this, info);
}

void ScribbleView::postFullSizeFailure(const QString& error) {
    // The save waiting for the full-size result learns that none comes; a
    // cut-out of an earlier save is not used.
    setFullSizeCutOut(nullptr);
    velmora::NotificationCenter::defaultCenter().post(kSaveOriginalImage, this, {{"error", error}});
}

void ScribbleView::runRequest(const CutOutRequest& request) {
    const int c = request.code;
    m_nRunningSerial = request.serial;
    if (c != kRequestFullSize) m_bNeedSave = true;
    // The stops of an earlier request are cleared; a Cancel that landed
    // since the worker took this one (its own stop, cleared only at the take)
    // stands: checked after the clearing, so it is never undone.
    setComputeStops(false);
    if (m_worker->isStopped()) setComputeStops(true);
    if (const char* text = statusTextOf(c)) postStatus(QString::fromUtf8(text));
    QString failure;  // what the status line says at the end; nothing when all went well
    try {
        if (request.pixels) {
            switch (c) {
            case kRequestCut:
                dealcutWithScribble(request);
                break;
            case kRequestLowThenWorking:
                dealSharedMattingWithTrimp(request, true);
                break;
            case kRequestWorking:
                dealSharedMattingWithTrimp(request, false);
                break;
            case kRequestCutMask:
                dealSharedMattingWithCutMask(request);
                break;
            default:
                break;
            }
        } else if (c == kRequestFullSize) {
            if (dealSharemattingOriginalPath(request) != 0 && !m_worker->isStopped())
                postFullSizeFailure(QStringLiteral("The full-size picture could not be made."));
        }
    } catch (const std::exception& e) {
        // Memory running short (a buffer, a thread) ends the request, never
        // the program: the save hears why, a cut or matting says so.
        std::printf("cut-out request %d failed: %s\n", c, e.what());
        if (c == kRequestFullSize) postFullSizeFailure(failureReason(e));
        else failure = failureTextOf(c, failureReason(e));
    } catch (...) {
        std::printf("cut-out request %d failed\n", c);
        if (c == kRequestFullSize) postFullSizeFailure(QStringLiteral("The full-size picture could not be made."));
        else failure = failureTextOf(c, QString());
    }
    // Every cut reports its end, with its mask or without one.
    if (c == kRequestCut && request.pixels) handOverCutMask(request.serial);
    postStatus(failure);
}

void ScribbleView::dealcutWithScribble(const CutOutRequest& request) {
    const int w = request.regionWidth;
    const int h = request.regionHeight;
    if (w <= 0 || h <= 0 || !m_matteManager) return;
    std::vector<unsigned char> labels(static_cast<size_t>(w) * h, 0);
    convertScribbleToLabels(request.pixels->data(), labels.data(), w, h, &m_worker->stopFlag());
    const CutRect& r = request.cutRect;
    m_matteManager->cutWithScibbleInRect(r.x, r.y, r.width, r.height, labels.data(), w, h, request.cutAlgorithm);
}

void ScribbleView::dealSharedMattingWithTrimp(const CutOutRequest& request, bool small) {
    const int w = request.regionWidth;
    const int h = request.regionHeight;
    if (w <= 0 || h <= 0 || !m_matteManager) return;
    std::vector<unsigned char> trimap(static_cast<size_t>(w) * h, 128);
    convertTrimp32To8(request.pixels->data(), trimap.data(), w, h, true, &m_worker->stopFlag());
    if (m_worker->isStopped()) return;
    // Matting propagates from both sides: a trimap without one would give
    // its prior everywhere, a ghost of the whole photo. What it gives instead
    // is what Clear leaves, the photo uncut, at every size the save makes.
    cv::Mat trimapPixels(h, w, CV_8UC1, trimap.data());
    const IplImage trimapImage = cvIplImage(trimapPixels);
    const TrimapClasses classes = classifyTrimap(&trimapImage, 0, 255);
    if (!classes.background || !classes.foreground) {
        m_matteManager->matteUncut();
        return;
    }
    m_matteManager->dealMattingWithTrimp(trimap.data(), w, h, small);
    if (small) {
        // Code 3 follows on the same trimap, unless the request was stopped
        // or something newer is waiting.
        CutOutRequest next = request;
        next.code = kRequestWorking;
        m_worker->pushFollowUp(std::move(next));
    }
}

void ScribbleView::dealSharedMattingWithCutMask(const CutOutRequest& request) {
    if (!m_matteManager || request.regionWidth <= 0 || request.regionHeight <= 0) return;
    std::vector<unsigned char> mask(*request.pixels);
    m_matteManager->dealMattingWithTrimp(mask.data(), request.regionWidth, request.regionHeight, false);
}

int ScribbleView::dealSharemattingOriginalPath(const CutOutRequest&) {
    // The paths change only at an import, which waits until the worker is idle.
    const QString original = m_sImageFileOriginalPath;
    if (original.isEmpty() || !m_matteManager) return -1;
    // The full-size cut-out is made band by band while the save composes, from
    // the photo and a copy of the working matte taken now: no full-size
    // matting object and no full-size intermediate file.
    if (m_bNeedSave || !fullSizeCutOut()) {
        cv::Mat alpha, background;
        if (!m_matteManager->copyWorkingMatte(alpha, background)) return -1;
        setFullSizeCutOut(std::make_shared<FullSizeCutOut>(
            original, QSize(m_nImageOriginalWidth, m_nImageOriginalHeight), std::move(alpha), std::move(background),
            photoFiles()));
        m_bNeedSave = false;
    }
    velmora::NotificationCenter::defaultCenter().post(kSaveOriginalImage, this);
    return 0;
}

CutRect ScribbleView::getCutRect() {
    if (m_worker->isStopped()) return m_recCutInImage;
    m_recCutInImage = cutRectFromMarker();
    return m_recCutInImage;
}
