#pragma once
// The cut-out as a person does it: open a photo of a disc, frame the disc,
// scribble green over it and red beside it, and wait for the working-size
// matte; then the disc must be opaque and the ground transparent.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <functional>

#include "CorvaneView.h"
#include "MyCustomButton.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "../WorkspaceFixture.h"
#include "TestArtefacts.h"

namespace workspace_test {

using velmora::test::artefactPath;

// Real mouse input: the events enter through the top-level window, as the
// window system delivers them, so the widget under the pointer gets the
// press and keeps the drag (points in window pixels, top-left origin).
inline void dragInWindow(QWidget* anyChild, const std::vector<QPoint>& points) {
    QWindow* window = anyChild->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(window, points[i], 5);
    QTest::mouseRelease(window, Qt::LeftButton, {}, points.back());
}

inline void clickInWindow(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), widget->rect().center()));
}

// The window pixel over a photo pixel (top-left origin) on the surface.
inline QPoint windowPointOfPhotoPixel(ScribbleView* surface, double px, double py) {
    const QRectF r = surface->getImageRectInView();  // surface pixels, y up
    const double s = surface->getCanvasScale();
    const double yUp = r.y() + (surface->imageHeight() - py) * s;
    return surface->mapTo(surface->window(), QPoint(std::lround(r.x() + px * s), std::lround(surface->height() - yUp)));
}

// Drags the marker's left-top and right-bottom handles so the target
// rectangle frames the photo pixels [left, right) x [top, bottom).
inline void dragTargetRectangle(ScribbleView* surface, RectangleMarkerView* marker, double left, double top,
                                double right, double bottom) {
    const QPoint wantedLeftTop = windowPointOfPhotoPixel(surface, left, top);
    const QPoint wantedRightBottom = windowPointOfPhotoPixel(surface, right, bottom);
    for (int tag : {401, 404}) {
        MyCustomButton* handle = marker->handle(tag);
        ASSERT_TRUE(handle && handle->isVisible()) << tag;
        // The rectangle's corner in window pixels, from the marker's y-up rectangle.
        const QRectF r = marker->getRectangleRect();
        const QPointF cornerUp = tag == 401 ? QPointF(r.left(), r.y() + r.height()) : QPointF(r.x() + r.width(), r.y());
        const QPoint corner = marker->mapTo(marker->window(), QPoint(std::lround(cornerUp.x()),
                                                                      std::lround(marker->height() - cornerUp.y())));
        const QPoint delta = (tag == 401 ? wantedLeftTop : wantedRightBottom) - corner;
        const QPoint grip = handle->mapTo(handle->window(), handle->rect().center());
        dragInWindow(handle, {grip, grip + delta / 2, grip + delta});
        // The handles follow the rectangle shortly after.
        const QRectF before = handle->geometry();
        pumpUntil([&] { return QRectF(handle->geometry()) != before; }, 2000);
        surface->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
    }
}

// open(path) hands the photo to the application the way the test wants.
inline void runCutOutScenario(CorvaneView* view, NotificationLog& log, const std::function<void(const QString&)>& open,
                              const QString& artefactName = QStringLiteral("cut-out")) {
    using namespace workspace_notifications;
    const int w = 480, h = 320;
    const double r = h * 0.3;
    const QString photo = QString::fromStdString(velmora::test::scratchDir()) + "/sample disc.png";
    ASSERT_TRUE(discPhoto(w, h).save(photo));

    open(photo);
    ScribbleView* surface = view->scribbleView();
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    EXPECT_EQ(surface->getImageFilePath(), photo);

    // The target rectangle around the disc, by its corner handles.
    const double s = surface->getCanvasScale();
    ASSERT_GT(s, 0);
    dragTargetRectangle(surface, view->rectangleMarkerView(), w / 2.0 - r - 25, h / 2.0 - r - 25, w / 2.0 + r + 25,
                        h / 2.0 + r + 25);

    // A green scribble across the disc and a red one over the ground.
    log.clear();
    clickInWindow(view->viewWithTag(201));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, w / 2.0 - 40, h / 2.0),
                           windowPointOfPhotoPixel(surface, w / 2.0, h / 2.0 - 10),
                           windowPointOfPhotoPixel(surface, w / 2.0 + 40, h / 2.0)});
    clickInWindow(view->viewWithTag(202));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, w / 2.0 - r - 15, h / 2.0 - r),
                           windowPointOfPhotoPixel(surface, w / 2.0 - r - 15, h / 2.0 + r)});

    // The working-size matte comes after the cut: request 4 on its mask.
    const bool done = pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000);
    if (!done) {
        for (const std::string& word : log.words()) std::printf("  posted: %s\n", word.c_str());
    }
    ASSERT_TRUE(done);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();

    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), QSize(w, h));
    matte.save(artefactPath(artefactName + "-matte.png"));
    int inside = 0, insideOpaque = 0, outside = 0, outsideClear = 0;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            const int alpha = qAlpha(matte.pixel(x, y));
            if (d < r - 8) {
                ++inside;
                insideOpaque += alpha > 200;
            } else if (d > r + 12) {
                ++outside;
                outsideClear += alpha < 50;
            }
        }
    EXPECT_GT(insideOpaque, inside * 97 / 100);
    EXPECT_GT(outsideClear, outside * 97 / 100);
}

}  // namespace workspace_test
