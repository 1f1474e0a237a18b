#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NotificationCenter.h"
#include "STVD.h"
#include "WorkspaceNotifications.h"

namespace workspace_test {

// A synthetic photo: a warm disc (foreground) on a cool, lightly textured
// ground; opaque.
inline QImage discPhoto(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = ((x / 7 + y / 5) % 3) * 6;
            image.setPixel(x, y, qRgb(30 + t, 60 + t, 140 + t));
        }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 190, 40));
    const double r = std::min(w, h) * 0.3;
    painter.drawEllipse(QPointF(w / 2.0, h / 2.0), r, r);
    return image;
}

// A synthetic photo without symmetry: a warm subject (a disc left of and
// above the centre with a tab reaching out from it to the lower right) on a
// cool, lightly textured ground. A flipped or mirrored label buffer,
// rectangle, mask or result puts subject where ground is.
struct SubjectPhoto {
    int w = 480;
    int h = 320;

    QPointF centre() const { return {0.36 * w, 0.4 * h}; }
    double radius() const { return 0.2 * std::min(w, h); }
    QRectF tab() const {
        const QPointF c = centre();
        const double r = radius();
        return QRectF(c.x(), c.y() + 0.2 * r, 0.64 * w - c.x(), 0.55 * r);
    }
    // The subject grown (margin > 0) or shrunk (margin < 0) by margin pixels.
    bool covers(double x, double y, double margin = 0) const {
        const QPointF c = centre();
        if (std::hypot(x - c.x(), y - c.y()) < radius() + margin) return true;
        return tab().adjusted(-margin, -margin, margin, margin).contains(x, y);
    }
    bool inside(double x, double y, double margin) const { return covers(x, y, -margin); }
    bool outside(double x, double y, double margin) const { return !covers(x, y, margin); }
    // An off-centre target rectangle: the subject's bounds grown by pad.
    QRectF frame(double pad) const {
        const QPointF c = centre();
        const double r = radius();
        return QRectF(QPointF(c.x() - r, c.y() - r), QPointF(tab().right(), c.y() + r)).adjusted(-pad, -pad, pad, pad);
    }
    QImage image() const {
        QImage picture(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int t = ((x / 7 + y / 5) % 3) * 6;
                picture.setPixel(x, y, qRgb(30 + t, 60 + t, 140 + t));
            }
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 190, 40));
        painter.drawEllipse(centre(), radius(), radius());
        painter.drawRect(tab());
        return picture;
    }
    // Shares of subject pixels (well inside) that are opaque and of ground
    // pixels (well outside) that are clear in a result of the photo's size.
    struct Agreement {
        double opaqueInside = 0;
        double clearOutside = 0;
    };
    Agreement agreement(const QImage& result, double margin = 8) const {
        int inside = 0, opaque = 0, outside = 0, clear = 0;
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 3) {
                const int alpha = qAlpha(result.pixel(x, y));
                if (this->inside(x, y, margin)) {
                    ++inside;
                    opaque += alpha > 200;
                } else if (this->outside(x, y, margin + 4)) {
                    ++outside;
                    clear += alpha < 50;
                }
            }
        return {inside ? double(opaque) / inside : 0, outside ? double(clear) / outside : 0};
    }
};

// Records the workspace's notifications in the order they are posted, with
// the posting thread.
class NotificationLog {
public:
    struct Entry {
        std::string name;
        std::string text;
        int width = 0;
        bool onMainThread = false;
    };

    NotificationLog() {
        using namespace workspace_notifications;
        for (const char* name : {kRefreshInfoStatus, kDisplayMattImage, kRefreshTrimapMask, kSaveOriginalImage}) {
            velmora::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const velmora::Notification& n) { record(n); });
        }
    }
    ~NotificationLog() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<Entry> entries() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    // The log as "name:text" words, statuses and results only.
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (const Entry& e : entries()) {
            if (e.name == workspace_notifications::kRefreshInfoStatus) out.push_back("status:" + e.text);
            else out.push_back(e.name);
        }
        return out;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const Entry& e : entries()) n += e.name == name;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
    std::atomic<int> masksSeen{0};

    QImage lastImage() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastImage;
    }
    // A working-size matting (request 4) has started, shown its result and ended.
    bool cutMaskMattingDone() const { return mattingDone("Fine-tuning is in processing."); }
    // A request that posts startText has started, shown its result and ended.
    bool mattingDone(const std::string& startText) const {
        const std::vector<std::string> w = words();
        auto start = std::find(w.rbegin(), w.rend(), "status:" + startText);
        if (start == w.rend()) return false;
        const bool shown = std::find(w.rbegin(), start, workspace_notifications::kDisplayMattImage) != start;
        return shown && w.back() == "status:";
    }

private:
    void record(const velmora::Notification& n) {
        Entry e;
        e.name = n.name.toStdString();
        const QVariant object = n.userInfo.value(workspace_notifications::kNotificationObjectKey);
        if (object.typeId() == QMetaType::QString) e.text = object.toString().toStdString();
        if (object.typeId() == QMetaType::QImage) {
            const QImage image = object.value<QImage>();
            e.width = image.width();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastImage = image;
        }
        e.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.push_back(e);
        }
        if (e.name == workspace_notifications::kRefreshTrimapMask) ++masksSeen;
    }
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    QImage m_lastImage;
};

// Whether the canvas document's view and layer functions, which the surface
// maps its points and rectangles with, are built (they come after the
// document core). Without them the workspace is run without a canvas.
inline bool canvasViewFunctionsBuilt(void* canvas) {
    if (!canvas) return false;
    int x = 0, y = 0, w = 0, h = 0;
    return STVD_GetPos(canvas, &x, &y, &w, &h) == 0 && STVD_GetBoundRect(canvas, -1, &x, &y, &w, &h) == 0 &&
           STVD_Layer_GetAlpha(canvas, STVD_Layer_GetIDWithOrder(canvas, 0)) >= 0;
}

// Runs the main event loop until done() or the bound; true when done.
inline bool pumpUntil(const std::function<bool()>& done, int boundMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace workspace_test
