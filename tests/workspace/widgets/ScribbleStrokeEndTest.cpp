// A scribble ends where the button is released, and an undone scribble stays
// undone: on the launched application, a fast foreground scribble from the
// subject out into the ground, Edit > Undo, then a scribble on the subject
// elsewhere. Nothing of the undone scribble comes back, on the scribble layer
// or in the cut.
#include <gtest/gtest.h>

#include <QAction>

#include "FramedSubject.h"

using namespace workspace_test;

TEST(ScribbleStrokeEnd, AnUndoneScribbleLeavesNothingForTheNextOne) {
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("scribbled subject.png")));
    LaunchedApplication& app = framed.app;
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    void* canvas = framed.canvas;
    const SubjectPhoto& subject = framed.subject;
    const QSize size = framed.size;
    NotificationLog& log = framed.log;
    const QRectF frame = subject.frame(25);

    // A fast stroke from the disc up and right into the ground above the
    // tab: its last steps lie well away from the subject.
    const std::vector<QPointF> undone{{150, 110}, {185, 95}, {220, 80}, {255, 68}, {290, 58}, {318, 50}};
    ASSERT_TRUE(subject.outside(290, 58, 20) && subject.outside(318, 50, 20) && frame.contains(318, 50));
    clickInWindow(view->viewWithTag(201));
    log.clear();
    dragPhotoPath(surface, undone);
    ASSERT_TRUE(waitForTheCut(surface, log));
    const std::vector<unsigned char> released = scribbleLayerPixels(canvas, surface, size);
    EXPECT_GT(alphaNear(released, size, undone.back(), 2), 0) << "the scribble stops short of the release point";

    QAction* undo = view->menuAction(QStringLiteral("Undo"));
    ASSERT_TRUE(undo->isEnabled());
    log.clear();
    undo->trigger();
    ASSERT_TRUE(waitForTheCut(surface, log));
    EXPECT_EQ(alphaNear(scribbleLayerPixels(canvas, surface, size), size, undone.back(), 12), 0);

    // Another scribble on the disc, below where the undone one began.
    const std::vector<QPointF> kept{{140, 150}, {165, 172}, {192, 160}, {205, 130}};
    log.clear();
    dragPhotoPath(surface, kept);
    ASSERT_TRUE(waitForTheCut(surface, log));
    app.controller.window()->grab().save(artefactPath("scribble-after-undo.png"));
    const std::vector<unsigned char> layer = scribbleLayerPixels(canvas, surface, size);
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
