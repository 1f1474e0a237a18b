// Where the matting results go: the result view, the trimap mask kept for
// the second mode, the full-size matte of a save.
#include "ScribbleView.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CutOutWorker.h"
#include "MainThread.h"
#include "MatteManager.h"
#include "MattingCallbacks.h"
#include "NotificationCenter.h"
#include "PhotoImport.h"
#include "STVD.h"
#include "ScribbleBuffers.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

namespace {

constexpr int kCellSide = 64;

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

int floorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }
int ceilDiv(int a, int b) { return static_cast<int>(std::ceil(static_cast<double>(a) / b)); }

}  // namespace

void ScribbleView::displayMattImage(const velmora::Notification& n) {
    // Results of other surfaces' workers are theirs.
    if (!m_worker || !m_worker->isWorkerThread()) return;
    QImage image = n.userInfo.value(kNotificationObjectKey).value<QImage>();
    if (image.width() > kMaxWorkingSide || image.height() > kMaxWorkingSide) {
        const QString path = QDir(temporaryFolder()).filePath("originalMatte.png");
        m_sImageFileOriginalMatteImagePath = path;
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
        image = QImage();
        if (!written) {
            std::printf("the full-size result could not be written to %s\n", path.toUtf8().constData());
            m_sImageFileOriginalMatteImagePath.clear();
        } else {
            m_bNeedSave = false;
            velmora::NotificationCenter::defaultCenter().post(kSaveOriginalImage, this);
        }
        m_bDestroyHighInstances = true;
        return;
    }
    if (m_showImageView) {
        m_showImageView->setImage(image);
        m_showImageView->setNeedsDisplay();
    }
}

void ScribbleView::refreshTrimapMask(const velmora::Notification& n) {
    if (!m_worker || !m_worker->isWorkerThread()) return;
    std::vector<unsigned char> mask = takeMask(n);
    const uint64_t serial = m_nRunningSerial;
    std::weak_ptr<int> alive = m_alive;
    // Handed over without waiting: the main thread may be waiting for this
    // worker (a cancel), and the mask travels with its request's serial.
    velmora::runOnMainThread([this, alive, mask = std::move(mask), serial]() mutable {
        if (alive.expired()) return;
        keepTrimapMask(std::move(mask), serial);
    });
}

void ScribbleView::keepTrimapMask(std::vector<unsigned char> mask, uint64_t serial) {
    m_dataTraimapMask = std::move(mask);
    // Only the cut that is still current goes on to request 4; a mask that
    // arrives after a stop or a newer request is kept for the second mode.
    if (!m_worker->isStopped() && serial == m_nRequestSerial) sharedMattingWithCutMask();
}

void ScribbleView::refreshExpandTrimapMask(const velmora::Notification& n) {
    if (!m_worker || !m_worker->isWorkerThread()) return;
    m_dataExpandTrimapMask = takeMask(n);
}

void ScribbleView::importTrimapMask() {
    if (m_dataTraimapMask.empty() || m_worker->isStopped() || !m_LKContext) return;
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
    if (!m_LKContext || !rgba || rect.width <= 0 || rect.height <= 0) return 0;
    const int rowFirst = floorDiv(rect.y, kCellSide);
    const int rowLast = ceilDiv(rect.y + rect.height, kCellSide) - 1;
    const int colFirst = floorDiv(rect.x, kCellSide);
    const int colLast = ceilDiv(rect.x + rect.width, kCellSide) - 1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        for (int c = colFirst; c <= colLast; ++c) {
            unsigned char* cell = STVD_Layer_GetCellBuffer(m_LKContext, m_nTrimapLayerID, c, r, 0);
            if (!cell) continue;
            const int x0 = std::max(rect.x, c * kCellSide);
            const int x1 = std::min(rect.x + rect.width, (c + 1) * kCellSide);
            for (int k = 0; k < kCellSide; ++k) {
                const int row = r * kCellSide + k;
                if (row < rect.y || row >= rect.y + rect.height || x1 <= x0) continue;
                const unsigned char* src =
                    rgba + (static_cast<size_t>(row - rect.y) * rect.width + (x0 - rect.x)) * 4;
                std::memcpy(cell + static_cast<size_t>(k) * kCellSide * 4 + static_cast<size_t>(x0 - c * kCellSide) * 4,
                            src, static_cast<size_t>(x1 - x0) * 4);
            }
            STVD_Layer_SaveCellInfo(m_LKContext, m_nTrimapLayerID, c, r);
        }
    }
    return 0;
}
