#pragma once
#include "FullSizeCutOut.h"
#include "ScribbleSurfaceLink.h"
#include "TestArtefacts.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

namespace result_test {

// Stands in for the scribble surface: a widget that answers the link's
// questions from plain fields and keeps the input it is sent.
class FakeScribbleSurface : public QWidget, public ScribbleSurfaceLink {
public:
    float scale = 0.0f;
    QString imagePath, originalPath;
    std::shared_ptr<const FullSizeCutOut> cutOut;
    std::shared_ptr<const void> files;
    int originalWidth = 0, originalHeight = 0, workingHeight = 0;

    struct Received {
        QEvent::Type type;
        QPointF position;
    };
    std::vector<Received> events;

    float getCanvasScale() const override { return scale; }
    QString getImageFilePath() const override { return imagePath; }
    QString imageFileOriginalPath() const override { return originalPath; }
    std::shared_ptr<const FullSizeCutOut> fullSizeCutOut() const override { return cutOut; }
    std::shared_ptr<const void> photoFiles() const override { return files; }
    int imageOriginalWidth() const override { return originalWidth; }
    int imageOriginalHeight() const override { return originalHeight; }
    int imageHeight() const override { return workingHeight; }
    QWidget* surfaceWidget() override { return this; }

protected:
    void mousePressEvent(QMouseEvent* e) override { events.push_back({e->type(), e->position()}); }
    void mouseMoveEvent(QMouseEvent* e) override { events.push_back({e->type(), e->position()}); }
    void mouseReleaseEvent(QMouseEvent* e) override { events.push_back({e->type(), e->position()}); }
    void wheelEvent(QWheelEvent* e) override { events.push_back({e->type(), e->position()}); }
};

// An opaque picture with a colour ramp, premultiplied, of the given size.
inline QImage rampImage(int w, int h, int alpha = 255) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 90, alpha));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A cut-out: an opaque green disc on transparency.
inline QImage cutOutImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 3.0), dy = (y + 0.5 - h / 2.0) / (h / 3.0);
            if (dx * dx + dy * dy <= 1.0)
                image.setPixelColor(x, y, QColor(20, 180, 60, 255));
        }
    return image;
}

// A full-size cut-out of w x h: an opaque green disc, as cutOutImage draws
// it, made from a green photo written to photoPath and a working matte a
// tenth of the size.
inline std::shared_ptr<const FullSizeCutOut> discCutOut(const QString& photoPath, int w, int h) {
    QImage photo(w, h, QImage::Format_RGB32);
    photo.fill(QColor(20, 180, 60));
    photo.save(photoPath);
    cv::Mat alpha(std::max(1, h / 10), std::max(1, w / 10), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < alpha.rows; ++y)
        for (int x = 0; x < alpha.cols; ++x) {
            const double dx = (x + 0.5 - alpha.cols / 2.0) / (alpha.cols / 3.0);
            const double dy = (y + 0.5 - alpha.rows / 2.0) / (alpha.rows / 3.0);
            alpha.at<uchar>(y, x) = dx * dx + dy * dy <= 1.0 ? 255 : 0;
        }
    return std::make_shared<FullSizeCutOut>(photoPath, QSize(w, h), alpha,
                                            cv::Mat(alpha.rows, alpha.cols, CV_8UC3, cv::Scalar(0, 0, 0)));
}

using velmora::test::artefactPath;

}  // namespace result_test
