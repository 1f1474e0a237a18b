// The launched application with a photo open in the workspace: once the
// opening has finished its work and nothing happens, the GL view under the
// workspace is neither drawn nor presented.

#include <gtest/gtest.h>

#include <QPainter>

#include "IdleProbe.h"
#include "LaunchedApplication.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "TestArtefacts.h"

using namespace workspace_test;

TEST(IdleWorkspace, WithAPhotoOpenNothingIsDrawn) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    velmora::test::IdleProbe probe(app.controller.glView());

    // Darker on the left, with a disc right of the centre.
    QImage photo(360, 240, QImage::Format_RGB32);
    for (int x = 0; x < photo.width(); ++x)
        for (int y = 0; y < photo.height(); ++y) photo.setPixel(x, y, qRgb(x * 255 / 360, 120, 200 - y / 2));
    {
        QPainter painter(&photo);
        painter.setBrush(Qt::yellow);
        painter.drawEllipse(QPoint(230, 110), 50, 50);
    }
    const QString path = QString::fromStdString(velmora::test::scratchDir()) + "/idle photo.png";
    ASSERT_TRUE(photo.save(path));
    ASSERT_TRUE(app.controller.applicationOpenFile(path));
    ScribbleView* surface = app.view->scribbleView();
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    surface->waitUntilWorkerDrained();

    ASSERT_TRUE(probe.settle());
    const velmora::test::IdleProbe::Idling idling = probe.idleFor(2000);
    EXPECT_EQ(0, idling.presents);
    EXPECT_EQ(0u, idling.drawn);
    EXPECT_GT(idling.ticks, 10u);
    app.controller.window()->grab().save(velmora::test::artefactPath("workspace-idle-with-a-photo.png"));
}
