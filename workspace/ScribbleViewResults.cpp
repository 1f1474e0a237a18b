// Where the matting results go: the result view and the trimap mask kept for
// the second mode.
#include "ScribbleView.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CutOutWorker.h"
#include "MainThread.h"
#include "MatteManager.h"
#include "MattingCallbacks.h"
#include "NotificationCenter.h"
#include "STVD.h"
#include "ScribbleBuffers.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

namespace {

// Takes the heap block of a mask notification over (the poster frees a block
// nobody takes).
std::vector<unsigned char> takeMask(const velmora::Notification& n) {
    const auto* data = reinterpret_cast<const unsigned char*>(
        static_cast<quintptr>(n.userInfo.value("data").toULongLong()));
    const int w = n.userInfo.value("width").toInt();
    const int h = n.userInfo.value("height").toInt();
    std::vector<unsigned char> mask;
    if (data && w > 0 && h > 0) mask.assign(data, data + static_cast<size_t>(w) * h);
    std::free(const_cast<unsigned char*>(data));
    markMaskTaken();
    return mask;
}

}  // namespace

void ScribbleView::displayMattImage(const velmora::Notification& n) {
    // Results of other surfaces' workers are theirs.
    if (!m_worker || !m_worker->isWorkerThread()) return;
    const QImage image = n.userInfo.value(kNotificationObjectKey).value<QImage>();
    if (m_showImageView) {
        m_showImageView->setImage(image);
        m_showImageView->setNeedsDisplay();
    }
}

void ScribbleView::refreshTrimapMask(const velmora::Notification& n) {
    if (!m_worker || !m_worker->isWorkerThread()) return;
    // Kept until the cut ends, which hands it over with or without a mask.
    m_cutMask = takeMask(n);
}

void ScribbleView::handOverCutMask(uint64_t serial) {
    std::vector<unsigned char> mask = std::move(m_cutMask);
    m_cutMask = std::vector<unsigned char>();
    std::weak_ptr<int> alive = m_alive;
    // Handed over without waiting: the main thread may be waiting for this
    // worker (a cancel), and the mask travels with its request's serial.
    velmora::runOnMainThread([this, alive, mask = std::move(mask), serial]() mutable {
        if (alive.expired()) return;
        keepTrimapMask(std::move(mask), serial);
    });
}

void ScribbleView::keepTrimapMask(std::vector<unsigned char> mask, uint64_t serial) {
    // A cut queued before the last import worked on the previous photo.
    if (serial < m_nImportSerial) return;
    const bool delivered = !mask.empty();
    if (delivered) {
        m_dataTraimapMask = std::move(mask);
        m_nMaskSerial = serial;
    }
    // Still current: nothing was stopped or queued since this cut.
    const bool current = serial == m_nRequestSerial && !m_worker->isStopped();
    if (m_bAwaitingCutTrimap && serial == m_nCutSerial && (delivered || current)) {
        // The second mode waited for this cut; one that ended without a mask
        // leaves the trimap layer as it is.
        m_bAwaitingCutTrimap = false;
        importTrimapMask();
        if (current) sharedMattingWithTrimp(true);
        return;
    }
    // Only the cut that is still current goes on to request 4; a mask that
    // arrives after a stop or a newer request is kept for the second mode.
    if (delivered && current && m_nVelmoraMode != 2) sharedMattingWithCutMask();
}

bool ScribbleView::hasCurrentCutMask() const {
    return !m_dataTraimapMask.empty() && m_nCutSerial != 0 && m_nMaskSerial == m_nCutSerial;
}

void ScribbleView::refreshExpandTrimapMask(const velmora::Notification& n) {
    if (!m_worker || !m_worker->isWorkerThread()) return;
    m_dataExpandTrimapMask = takeMask(n);
}

void ScribbleView::importTrimapMask() {
    // Only the mask of the last cut queued: an older one was made for another
    // rectangle or other scribbles.
    if (!hasCurrentCutMask() || !m_LKContext) return;
    cocos2d::CCGLContextGuard guard;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &x, &y, &w, &h);
    if (w <= 0 || h <= 0 || m_dataTraimapMask.size() != static_cast<size_t>(w) * h) return;
    STVD_LayerBeginOneStroke(m_LKContext, m_nTrimapLayerID);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    convertTrimp8To32(m_dataTraimapMask.data(), rgba.data(), w, h, false);
    STV_RECT rect;
    rect.x = x;
    rect.y = y;
    rect.width = w;
    rect.height = h;
    setMask(rgba.data(), rect);
    STVD_LayerEndOneStroke(m_LKContext, m_nTrimapLayerID);
    if (STVD_Layer_GetActive(m_LKContext) == m_nTrimapLayerID) STVD_StartRefreshingActiveLayer(m_LKContext);
}

int ScribbleView::setMask(const unsigned char* rgba, STV_RECT rect) {
    if (!m_LKContext || !rgba) return 0;
    writeRectIntoCells(
        rgba, rect.x, rect.y, rect.width, rect.height,
        [this](int c, int r) { return STVD_Layer_GetCellBuffer(m_LKContext, m_nTrimapLayerID, c, r, 0); },
        [this](int c, int r) { STVD_Layer_SaveCellInfo(m_LKContext, m_nTrimapLayerID, c, r); });
    return 0;
}
