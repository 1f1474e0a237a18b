// A scribble ends where the button is released, and an undone scribble stays
// undone: on the launched application, a fast foreground scribble from the
// subject out into the ground, Edit > Undo, then a scribble on the subject
// elsewhere. Nothing of the undone scribble comes back, on the scribble layer
// or in the cut.
#include <gtest/gtest.h>

#include <QAction>

#include <cmath>
#include <vector>

#include "CutOutScenario.h"
#include "LaunchedApplication.h"
#include "STVD.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_test;

namespace {

// The scribble layer over the photo, rows bottom first (the layer's y runs up).
std::vector<unsigned char> scribbleLayer(void* canvas, ScribbleView* surface, QSize photo) {
    cocos2d::CCGLContextGuard guard;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    EXPECT_EQ(STVD_GetBoundRect(canvas, surface->imageLayerID(), &x0, &y0, &w, &h), 0);
    EXPECT_EQ(QSize(w, h), photo);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    STVD_PaintLayer_CopyToContinuousMemory(canvas, surface->scribbleLayerID(), STV_RECT{x0, y0, w, h}, pixels.data());
    return pixels;
}

// The most opaque pixel within radius of the photo point.
int alphaNear(const std::vector<unsigned char>& pixels, QSize size, QPointF p, int radius) {
    int best = 0;
    for (int y = int(p.y()) - radius; y <= int(p.y()) + radius; ++y)
        for (int x = int(p.x()) - radius; x <= int(p.x()) + radius; ++x)
            if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                best = std::max<int>(best, pixels[(static_cast<size_t>(size.height() - 1 - y) * size.width() + x) * 4 + 3]);
    return best;
}

void drag(ScribbleView* surface, const std::vector<QPointF>& photoPoints) {
    std::vector<QPoint> points;
    for (const QPointF& p : photoPoints) points.push_back(windowPointOfPhotoPixel(surface, p.x(), p.y()));
    dragInWindow(surface, points);
}

bool waitForTheCut(ScribbleView* surface, NotificationLog& log) {
    const bool done = pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    return done;
}

}  // namespace

TEST(ScribbleStrokeEnd, AnUndoneScribbleLeavesNothingForTheNextOne) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    CorvaneView* view = app.view;
    ScribbleView* surface = view->scribbleView();
    void* canvas = app.draw->context();
    const SubjectPhoto subject{480, 320};
    const QSize size(subject.w, subject.h);
    NotificationLog log;
    ASSERT_NO_FATAL_FAILURE(openAndFrameSubject(
        view, log, [&](const QString& photo) { return app.controller.applicationOpenFile(photo); }, subject,
        QStringLiteral("scribbled subject.png")));
    const QRectF frame = subject.frame(25);

    // A fast stroke from the disc up and right into the ground above the
    // tab: its last steps lie well away from the subject.
    const std::vector<QPointF> undone{{150, 110}, {185, 95}, {220, 80}, {255, 68}, {290, 58}, {318, 50}};
    ASSERT_TRUE(subject.outside(290, 58, 20) && subject.outside(318, 50, 20) && frame.contains(318, 50));
    clickInWindow(view->viewWithTag(201));
    log.clear();
    drag(surface, undone);
    ASSERT_TRUE(waitForTheCut(surface, log));
    const std::vector<unsigned char> released = scribbleLayer(canvas, surface, size);
    EXPECT_GT(alphaNear(released, size, undone.back(), 2), 0) << "the scribble stops short of the release point";

    QAction* undo = view->menuAction(QStringLiteral("Undo"));
    ASSERT_TRUE(undo->isEnabled());
    log.clear();
    undo->trigger();
    ASSERT_TRUE(waitForTheCut(surface, log));
    EXPECT_EQ(alphaNear(scribbleLayer(canvas, surface, size), size, undone.back(), 12), 0);

    // Another scribble on the disc, below where the undone one began.
    const std::vector<QPointF> kept{{140, 150}, {165, 172}, {192, 160}, {205, 130}};
    log.clear();
    drag(surface, kept);
    ASSERT_TRUE(waitForTheCut(surface, log));
    app.controller.window()->grab().save(artefactPath("scribble-after-undo.png"));
    const std::vector<unsigned char> layer = scribbleLayer(canvas, surface, size);
    QImage(layer.data(), size.width(), size.height(), QImage::Format_RGBA8888_Premultiplied)
        .mirrored()
        .save(artefactPath("scribble-after-undo-layer.png"));
    EXPECT_GT(alphaNear(layer, size, kept.back(), 2), 0) << "the scribble stops short of the release point";
    for (const QPointF& p : {undone[4], QPointF(304, 54), undone[5]})
        EXPECT_EQ(alphaNear(layer, size, p, 8), 0) << "the undone scribble's end came back at " << p.x() << ", " << p.y();

    // The cut takes that ground for ground.
    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), size);
    matte.save(artefactPath("scribble-after-undo-matte.png"));
    for (const QPointF& p : {undone[4], QPointF(304, 54), undone[5]})
        EXPECT_LT(qAlpha(matte.pixel(p.toPoint())), 128) << "the cut keeps " << p.x() << ", " << p.y();
}
