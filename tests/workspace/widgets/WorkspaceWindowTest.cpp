#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "CorvaneController.h"
#include "CorvanePlugin.h"
#include "CorvaneView.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"
#include "RectangleMarkerView.h"
#include "STVD.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "WidgetFixture.h"
#include "../WorkspaceFixture.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

QString artefactPath(const QString& name) {
    const QByteArray env = qgetenv("VELMORA_TEST_ARTEFACTS");
    const QString dir = env.isEmpty() ? QDir::current().filePath("test-artefacts") : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

int noNotify(int, int) { return 0; }

// A window like the application's: a GL view as the content, the canvas
// document opened over it, the workspace plug-in created and run on it.
class WorkspaceWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmora::test::widgetApplication(); }
    void SetUp() override {
        window.setCentralWidget(glView = new velmora::test::ClearColorWidget(QColor(60, 60, 60)));
        window.resize(1100, 700);
        ASSERT_TRUE(velmora::test::showAndWait(window));
        glView->makeCurrent();
        const std::string db = velmora::test::scratchDir() + "/workspace-window.lkdb";
        canvas = STVD_CreateContext();
        if (canvas && STVD_OpenDatabase(canvas, db.c_str(), noNotify, -1024, -1024, 2048, 2048, 2048, 2048) != 0) {
            STVD_CloseDatabase(canvas);
            canvas = nullptr;
        }
        instance = getPlugin()->create(canvas, &window);
        ASSERT_EQ(getPlugin()->run(instance), 0);
        controller = static_cast<CorvaneController*>(const_cast<void*>(instance));
        view = controller->corvaneView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (instance) getPlugin()->destroy(instance);
        if (canvas) {
            glView->makeCurrent();
            STVD_CloseDatabase(canvas);
        }
    }

    QMainWindow window;
    velmora::test::ClearColorWidget* glView = nullptr;
    void* canvas = nullptr;
    const void* instance = nullptr;
    CorvaneController* controller = nullptr;
    CorvaneView* view = nullptr;
};

// Drags the left mouse over the surface along the points (surface pixels).
void scribble(QWidget* surface, const std::vector<QPoint>& points) {
    QTest::mousePress(surface, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(surface, points[i], 5);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, points.back());
}

}  // namespace

TEST_F(WorkspaceWindow, OpensAPhotoCutsItAndShowsTheMatte) {
    const int w = 480, h = 320;
    const QString photo = QString::fromStdString(velmora::test::scratchDir()) + "/sample disc.png";
    ASSERT_TRUE(discPhoto(w, h).save(photo));
    NotificationLog log;

    velmora::NotificationCenter::defaultCenter().post(kOpenImage, nullptr, {{"fileNames", QStringList{photo}}});
    ScribbleView* surface = view->scribbleView();
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    EXPECT_EQ(surface->getImageFilePath(), photo);
    EXPECT_TRUE(controller->overLayerWindow()->isVisible());

    // The target rectangle around the disc, as a drag of the marker leaves
    // it, then "changeTrimap" as the marker posts after the drag.
    const QRectF imageRect = surface->getImageRectInView();
    const double s = surface->getCanvasScale();
    ASSERT_GT(s, 0);
    const double r = h * 0.3;
    const QRectF target(imageRect.x() + (w / 2.0 - r - 25) * s, imageRect.y() + (h / 2.0 - r - 25) * s,
                        (2 * r + 50) * s, (2 * r + 50) * s);
    view->rectangleMarkerView()->setRectangleRect(target);
    velmora::NotificationCenter::defaultCenter().post(kChangeTrimap);

    // A green scribble across the disc and a red one over the ground.
    const QPointF centre(imageRect.center().x(), surface->height() - imageRect.center().y());
    scribble(surface, {QPoint(centre.x() - 40, centre.y()), QPoint(centre.x(), centre.y() + 10),
                       QPoint(centre.x() + 40, centre.y())});
    view->onBackgroundBrush();
    scribble(surface, {QPoint(centre.x() - 2 * r * s, centre.y() - r * s), QPoint(centre.x() - 2 * r * s, centre.y() + r * s)});

    // The working-size matte comes after the cut: request 4 on its mask.
    ASSERT_TRUE(pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000));
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    window.grab().save(artefactPath("workspace-window.png"));

    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), QSize(w, h));
    matte.save(artefactPath("workspace-window-matte.png"));
    // The disc's pixels are opaque, the ground's transparent.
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
    if (!canvas) std::printf("no canvas document yet: the scribbles were not painted\n");
}
