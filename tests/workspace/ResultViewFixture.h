#pragma once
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
    QString imagePath, originalPath, matteFile;
    int originalWidth = 0, originalHeight = 0, workingHeight = 0;

    struct Received {
        QEvent::Type type;
        QPointF position;
    };
    std::vector<Received> events;

    float getCanvasScale() const override { return scale; }
    QString getImageFilePath() const override { return imagePath; }
    QString imageFileOriginalPath() const override { return originalPath; }
    QString imageFileOriginalMatteImagePath() const override { return matteFile; }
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

using velmora::test::artefactPath;

}  // namespace result_test
