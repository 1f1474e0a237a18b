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

#include <algorithm>
#include <cstdlib>
#include <memory>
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

// Where the corner cut-out is opaque, at (u, v) in [0, 1) of its width and
// height from the top left: a block at the left and a bar along the top, so
// neither a flip nor a stretch keeps its pixels in place.
inline bool inCorner(double u, double v) { return (u < 0.45 && v < 0.6) || (v < 0.2 && u < 0.9); }

// A cut-out: an opaque green corner shape on transparency.
inline QImage cornerCutOutImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inCorner((x + 0.5) / w, (y + 0.5) / h))
                image.setPixelColor(x, y, QColor(20, 180, 60, 255));
    return image;
}

// A full-size cut-out made from photo, written to photoPath, and a working
// matte a tenth of its size, opaque where inside(u, v) holds (u, v in
// [0, 1) from the top left).
template <typename Inside>
std::shared_ptr<const FullSizeCutOut> shapedCutOut(const QString& photoPath, const QImage& photo, Inside inside) {
    photo.save(photoPath);
    const int w = photo.width(), h = photo.height();
    cv::Mat alpha(std::max(1, h / 10), std::max(1, w / 10), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < alpha.rows; ++y)
        for (int x = 0; x < alpha.cols; ++x)
            alpha.at<uchar>(y, x) = inside((x + 0.5) / alpha.cols, (y + 0.5) / alpha.rows) ? 255 : 0;
    return std::make_shared<FullSizeCutOut>(photoPath, QSize(w, h), alpha,
                                            cv::Mat(alpha.rows, alpha.cols, CV_8UC3, cv::Scalar(0, 0, 0)));
}

// A full-size cut-out of w x h: an opaque green disc, as cutOutImage draws
// it, from a green photo.
inline std::shared_ptr<const FullSizeCutOut> discCutOut(const QString& photoPath, int w, int h) {
    QImage photo(w, h, QImage::Format_RGB32);
    photo.fill(QColor(20, 180, 60));
    return shapedCutOut(photoPath, photo, [](double u, double v) {
        const double dx = (u - 0.5) * 3.0, dy = (v - 0.5) * 3.0;
        return dx * dx + dy * dy <= 1.0;
    });
}

// The corner shape of cornerCutOutImage at w x h, from a photo of rampImage.
inline std::shared_ptr<const FullSizeCutOut> cornerCutOut(const QString& photoPath, int w, int h) {
    return shapedCutOut(photoPath, rampImage(w, h).convertToFormat(QImage::Format_RGB32), inCorner);
}

// The largest difference of any channel (straight alpha) between two pictures
// of one size; 256 when the sizes differ.
inline int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((p[i] >> shift) & 0xff) - int((q[i] >> shift) & 0xff)));
    }
    return worst;
}

using velmora::test::artefactPath;

}  // namespace result_test
