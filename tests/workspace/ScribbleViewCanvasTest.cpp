// The surface on a real canvas document: layers, strokes, the brush radius,
// the zoom and the trimap layer of the second mode.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

#include "GLContext.h"
#include "ResourceRoot.h"
#include "ResultFloatSlider.h"
#include "STVD.h"
#include "STVPaint.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "WidgetFixture.h"
#include "WorkspaceFixture.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

int noNotify(int, int) { return 0; }

class SurfaceOnCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        ASSERT_TRUE(gl.valid());
        gl.makeCurrent();
        ASSERT_TRUE(dir.isValid());
        canvas = STVD_CreateContext();
        ASSERT_NE(canvas, nullptr);
        STV_Init(velmora::resourcePath("brush.dat").c_str());
        ASSERT_EQ(STVD_OpenDatabase(canvas, dir.filePath("doc.lkdb").toUtf8().constData(), noNotify, -1024, -1024,
                                    2048, 2048, 2048, 2048),
                  0);
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        auto* container = new QWidget(host.get());
        container->setGeometry(0, 0, 1000, 700);
        slider = new ResultFloatSlider(container);
        slider->setProperty("tag", 50);
        slider->setMinValue(0);
        slider->setMaxValue(5);
        slider->setFloatValue(2.0f);
        surface = new ScribbleView(container);
        surface->setGeometry(0, 0, 500, 670);
        surface->setLKContext(canvas);
    }
    void TearDown() override {
        host.reset();
        if (canvas) {
            gl.makeCurrent();
            STVD_CloseDatabase(canvas);
            STV_Exit();
            canvas = nullptr;
        }
    }
    QString photo(int w, int h) {
        const QString path = dir.filePath(QStringLiteral("photo %1x%2.png").arg(w).arg(h));
        EXPECT_TRUE(discPhoto(w, h).save(path));
        return path;
    }
    void drained() {
        surface->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
        surface->waitUntilWorkerDrained();
    }
    std::vector<unsigned char> layerPixels(int layer) {
        int x = 0, y = 0, w = 0, h = 0;
        STVD_GetBoundRect(canvas, surface->imageLayerID(), &x, &y, &w, &h);
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0);
        STV_RECT rect{x, y, w, h};
        STVD_PaintLayer_CopyToContinuousMemory(canvas, layer, rect, rgba.data());
        return rgba;
    }

    velmora::test::GLContext gl{1000, 700};
    QTemporaryDir dir;
    void* canvas = nullptr;
    std::unique_ptr<QWidget> host;
    ResultFloatSlider* slider = nullptr;
    ScribbleView* surface = nullptr;
};

}  // namespace

TEST_F(SurfaceOnCanvas, ImportLaysThePhotoUnderTheTrimapAndScribbleLayers) {
    ASSERT_EQ(surface->importImage(photo(600, 300)), 0);
    EXPECT_EQ(surface->cutRectInImage(), (CutRect{100, 50, 400, 200}));
    ASSERT_EQ(STVD_Layer_GetCount(canvas), 4);
    EXPECT_FALSE(STVD_Layer_IsVisible(canvas, STVD_Layer_GetIDWithOrder(canvas, 0)));
    EXPECT_EQ(STVD_Layer_GetIDWithOrder(canvas, 1), surface->imageLayerID());
    EXPECT_EQ(STVD_Layer_GetType(canvas, surface->imageLayerID()), 2);
    EXPECT_EQ(STVD_Layer_GetIDWithOrder(canvas, 2), surface->trimapLayerID());
    EXPECT_EQ(STVD_Layer_GetIDWithOrder(canvas, 3), surface->scribbleLayerID());
    EXPECT_EQ(STVD_Layer_GetAlpha(canvas, surface->trimapLayerID()), 120);
    EXPECT_EQ(STVD_Layer_GetAlpha(canvas, surface->scribbleLayerID()), 120);
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(canvas, surface->imageLayerID(), &x, &y, &w, &h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 300);

    // Importing again replaces the previous photo's layers.
    const int oldImage = surface->imageLayerID();
    ASSERT_EQ(surface->importImage(photo(300, 200)), 0);
    EXPECT_EQ(STVD_Layer_GetCount(canvas), 4);
    EXPECT_NE(surface->imageLayerID(), oldImage);
    for (int order = 0; order < STVD_Layer_GetCount(canvas); ++order)
        EXPECT_NE(STVD_Layer_GetIDWithOrder(canvas, order), oldImage);
}

TEST_F(SurfaceOnCanvas, AGreenStrokeOnTheScribbleLayerReachesTheCutAsForeground) {
    ASSERT_EQ(surface->importImage(photo(300, 200)), 0);
    surface->setVelmoraMode(1);
    surface->changeColor(0x00FF00);
    surface->setPaintStatus(2);
    surface->changeBrush("pen_1.bru");
    ASSERT_NE(surface->brush(), nullptr);
    NotificationLog log;
    // A short drag (the brush lays no dab on a stroke's first point alone),
    // one cut queued on release.
    const QRectF r = surface->getImageRectInView();
    const QPointF centreInSurface = r.center();
    const QPointF window(centreInSurface.x(), centreInSurface.y());  // the surface sits at the content's origin
    surface->mouseDownAt(QPointF(window.x(), 700 - (670 - window.y())));
    for (int i = 1; i <= 10; ++i) surface->mouseDraggedAt(QPointF(window.x() + 2 * i, 700 - (670 - window.y())));
    surface->mouseUpAt(QPointF(window.x(), 700 - (670 - window.y())));
    drained();
    EXPECT_EQ(log.words().front(), "status:The object is being cut out.");
    const std::vector<unsigned char> pixels = layerPixels(surface->scribbleLayerID());
    int green = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) green += pixels[i + 1] > 0 && pixels[i] == 0;
    EXPECT_GT(green, 0);
}

TEST_F(SurfaceOnCanvas, TheBrushRadiusFollowsTheZoom) {
    ASSERT_EQ(surface->importImage(photo(300, 200)), 0);
    surface->changeBrush("pen_1.bru");
    ASSERT_NE(surface->brush(), nullptr);
    surface->changeCanvasScale(2.0f);
    EXPECT_NEAR(STVD_GetBrushParam(canvas, surface->brush(), 3), 2.0f - std::log(2.0f), 1e-4);
    surface->changeCanvasScale(0.5f);
    EXPECT_NEAR(STVD_GetBrushParam(canvas, surface->brush(), 3), 2.0f + std::log(2.0f), 1e-4);
    // Zero and below are ignored.
    int before[4], after[4];
    STVD_GetPos(canvas, &before[0], &before[1], &before[2], &before[3]);
    surface->changeCanvasScale(0.0f);
    surface->changeCanvasScale(-1.0f);
    STVD_GetPos(canvas, &after[0], &after[1], &after[2], &after[3]);
    EXPECT_EQ(std::vector<int>(before, before + 4), std::vector<int>(after, after + 4));
    EXPECT_FLOAT_EQ(surface->getCanvasScale(), 0.5f);
    // The wheel drops a step that would leave the limits.
    surface->scrollWheelDelta(100.0 * (surface->maxScale() - 0.5f + 0.01f));
    EXPECT_FLOAT_EQ(surface->getCanvasScale(), 0.5f);
}

TEST_F(SurfaceOnCanvas, TheSecondModeFillsTheTrimapLayerFromTheCutsMask) {
    ASSERT_EQ(surface->importImage(photo(300, 200)), 0);
    surface->setVelmoraMode(1);
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    drained();
    surface->setVelmoraMode(2);
    surface->setVelmoraMode(2);
    const std::vector<unsigned char> pixels = layerPixels(surface->trimapLayerID());
    const std::vector<unsigned char>& mask = surface->trimapMask();
    ASSERT_EQ(pixels.size(), mask.size() * 4);
    // Layer rows come bottom-up; the mask is top row first.
    const int w = 300, h = 200;
    for (int y = 0; y < h; y += 10)
        for (int x = 0; x < w; x += 10) {
            const unsigned char m = mask[static_cast<size_t>(y) * w + x];
            const unsigned char* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            if (m == 0) {
                EXPECT_GT(p[0], 0) << x << "," << y;
            }
            if (m == 255) {
                EXPECT_GT(p[1], 0) << x << "," << y;
            }
        }
    // Two entries into the mode are two undoable steps.
    EXPECT_EQ(STVD_UndoStroke(canvas), 0);
    EXPECT_EQ(STVD_UndoStroke(canvas), 0);
}
