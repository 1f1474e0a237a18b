/*
 * Carries the matting objects' plain C callbacks over to notifications, each with a small map of
 * values. A result image is copied into a QImage first, so receivers hold their own pixels, while
 * a mask block travels as a bare address and changes owner. A per-thread flag links the two ends
 * of that handover: postMask clears it, the observer sets it through markMaskTaken, and postMask
 * then knows whether the block is still its own.
 */
#include "MattingCallbacks.h"

#include <QVariant>

#include <cstdlib>
#include <cstring>

#include "NotificationCenter.h"
#include "WorkspaceNotifications.h"

using namespace workspace_notifications;

namespace {

// Kept per thread, so two threads posting masks at once cannot answer for each other's blocks.
thread_local bool t_maskTaken = false;

void postMask(const char* name, const char* data, int width, int height) {
    QVariantMap info;
    info["data"] = QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(data));
    info["width"] = width;
    info["height"] = height;
    // Cleared before the post so that a stray earlier mark cannot pass for this block's and leak
    // it. The check below relies on observers running before post returns.
    t_maskTaken = false;
    velmora::NotificationCenter::defaultCenter().post(name, nullptr, info);
    // Nobody took the block over (no surface observes this worker): free it.
    if (!t_maskTaken) std::free(const_cast<char*>(data));
    t_maskTaken = false;
}

}  // namespace

void markMaskTaken() { t_maskTaken = true; }

QImage imageWithCVImage(const IplImage* result) {
    // Other layouts give a null QImage, which displayMattImage still posts, so observers must
    // expect one.
    if (!result || result->nChannels != 4 || result->depth != IPL_DEPTH_8U || result->width <= 0 ||
        result->height <= 0)
        return {};
    QImage image(result->width, result->height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return {};
    const size_t row = static_cast<size_t>(result->width) * 4;
    for (int y = 0; y < result->height; ++y) {
        // Copied row by row because widthStep may be larger than width * 4 when rows are padded.
        std::memcpy(image.scanLine(y), result->imageData + static_cast<size_t>(y) * result->widthStep, row);
    }
    return image;
}

extern "C" void displayMattImage(IplImage* result) {
    QVariantMap info;
    info[kNotificationObjectKey] = imageWithCVImage(result);
    velmora::NotificationCenter::defaultCenter().post(kDisplayMattImage, nullptr, info);
}

extern "C" void refreshTrimapMask(const char* data, int width, int height) {
    postMask(kRefreshTrimapMask, data, width, height);
}

extern "C" void refreshExpandTrimapMask(const char* data, int width, int height) {
    postMask(kRefreshExpandTrimapMask, data, width, height);
}

extern "C" void refreshInfoStatus(const char* text) {
    QVariantMap info;
    info[kNotificationObjectKey] = QString::fromUtf8(text ? text : "");
    velmora::NotificationCenter::defaultCenter().post(kRefreshInfoStatus, nullptr, info);
}

MattingCallbacks workspaceMattingCallbacks() {
    MattingCallbacks cb;
    cb.result = displayMattImage;
    cb.trimapMask = refreshTrimapMask;
    cb.expandTrimap = refreshExpandTrimapMask;
    cb.status = refreshInfoStatus;
    return cb;
}
