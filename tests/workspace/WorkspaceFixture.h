#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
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

// The cool, lightly textured ground of the synthetic photos; opaque.
inline QImage groundPhoto(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = ((x / 7 + y / 5) % 3) * 6;
            image.setPixel(x, y, qRgb(30 + t, 60 + t, 140 + t));
        }
    return image;
}

// A synthetic photo: a warm disc (foreground) on the ground.
inline QImage discPhoto(int w, int h) {
    QImage image = groundPhoto(w, h);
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
        QImage picture = groundPhoto(w, h);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 190, 40));
        painter.drawEllipse(centre(), radius(), radius());
        painter.drawRect(tab());
        return picture;
    }

    // How a picture of the photo's size agrees with it, sampled every step
    // pixels: the share of subject samples (margin inside) that fg() takes as
    // foreground and of ground samples (those ground() names) that bg()
    // takes as background.
    struct Agreement {
        double subject = 0;
        double ground = 0;
    };
    template <class Fg, class Bg, class Ground>
    Agreement sample(double margin, int step, Fg fg, Bg bg, Ground ground) const {
        int subjectSamples = 0, foreground = 0, groundSamples = 0, background = 0;
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w; x += step) {
                if (inside(x, y, margin)) {
                    ++subjectSamples;
                    foreground += fg(x, y);
                } else if (ground(x, y)) {
                    ++groundSamples;
                    background += bg(x, y);
                }
            }
        return {subjectSamples ? double(foreground) / subjectSamples : 0,
                groundSamples ? double(background) / groundSamples : 0};
    }
    // A result: the subject opaque, the ground well outside it clear.
    Agreement agreement(const QImage& result, double margin = 8) const {
        return sample(
            margin, 3, [&](int x, int y) { return qAlpha(result.pixel(x, y)) > 200; },
            [&](int x, int y) { return qAlpha(result.pixel(x, y)) < 50; },
            [&](int x, int y) { return outside(x, y, margin + 4); });
    }
    // A trimap layer read back (RGBA, bottom row first): green over the
    // subject, red beyond the target rectangle grown by margin.
    Agreement trimapAgreement(const std::vector<unsigned char>& rgba, const QRectF& frame, double margin = 6) const {
        auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; };
        return sample(
            margin, 4, [&](int x, int y) { return at(x, y)[1] > 0 && at(x, y)[0] == 0; },
            [&](int x, int y) { return at(x, y)[0] > 0 && at(x, y)[1] == 0; },
            [&](int x, int y) { return !frame.adjusted(-margin, -margin, margin, margin).contains(x, y); });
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

// The files under folder, by their paths in it, sorted.
inline QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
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
