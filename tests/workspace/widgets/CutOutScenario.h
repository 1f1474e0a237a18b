#pragma once
// The cut-out as a person does it: open a photo of a disc, frame the disc,
// scribble green over it and red beside it, and wait for the working-size
// matte; then the disc must be opaque and the ground transparent.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>

#include "CorvaneView.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "../WorkspaceFixture.h"

namespace workspace_test {

inline QString artefactPath(const QString& name) {
    const QByteArray env = qgetenv("VELMORA_TEST_ARTEFACTS");
    const QString dir = env.isEmpty() ? QDir::current().filePath("test-artefacts") : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Drags the left mouse over the surface along the points (surface pixels).
inline void scribble(QWidget* surface, const std::vector<QPoint>& points) {
    QTest::mousePress(surface, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(surface, points[i], 5);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, points.back());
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

    // The target rectangle around the disc, as a drag of the marker leaves
    // it, then "changeTrimap" as the marker posts after the drag.
    const double s = surface->getCanvasScale();
    ASSERT_GT(s, 0);
    const QRectF imageRect = surface->getImageRectInView();
    const QRectF target(imageRect.x() + (w / 2.0 - r - 25) * s, imageRect.y() + (h / 2.0 - r - 25) * s,
                        (2 * r + 50) * s, (2 * r + 50) * s);
    view->rectangleMarkerView()->setRectangleRect(target);
    velmora::NotificationCenter::defaultCenter().post(kChangeTrimap);

    // A green scribble across the disc and a red one over the ground.
    const QPointF centre(imageRect.center().x(), surface->height() - imageRect.center().y());
    view->onForegroundBrush();
    scribble(surface, {QPoint(centre.x() - 40, centre.y()), QPoint(centre.x(), centre.y() + 10),
                       QPoint(centre.x() + 40, centre.y())});
    view->onBackgroundBrush();
    scribble(surface, {QPoint(centre.x() - 2 * r * s, centre.y() - r * s),
                       QPoint(centre.x() - 2 * r * s, centre.y() + r * s)});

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
