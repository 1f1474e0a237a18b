// The surface on a real canvas document: layers, strokes, the brush radius,
// the zoom and the trimap layer of the second mode.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <thread>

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
    QString subjectPhoto(const SubjectPhoto& subject, const QString& name = QStringLiteral("subject.png")) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(subject.image().save(path));
        return path;
    }
    // The window point (bottom-left origin) over a photo pixel (top-left
    // origin): the surface sits at the top of the 1000 x 700 content.
    QPointF windowOf(double px, double py) const {
        const QRectF r = surface->getImageRectInView();
        const double s = surface->getCanvasScale();
        return QPointF(r.x() + px * s, r.y() + (surface->imageHeight() - py) * s + (700 - 670));
    }
    // A stroke of the current tool through photo pixels, as the mouse makes it.
    void strokeThrough(const std::vector<QPointF>& photoPixels) {
        surface->mouseDownAt(windowOf(photoPixels.front().x(), photoPixels.front().y()));
        for (size_t i = 1; i < photoPixels.size(); ++i) {
            const QPointF from = photoPixels[i - 1], to = photoPixels[i];
            for (int step = 1; step <= 8; ++step) {
                const QPointF p = from + (to - from) * (step / 8.0);
                surface->mouseDraggedAt(windowOf(p.x(), p.y()));
            }
        }
        surface->mouseUpAt(windowOf(photoPixels.back().x(), photoPixels.back().y()));
    }
    void selectBrush(uint32_t colour, int status) {
        surface->changeColor(colour);
        surface->setPaintStatus(status);
        surface->changeBrush("pen_1.bru");
        ASSERT_NE(surface->brush(), nullptr);
    }
    static CutRect cutRectOf(const QRectF& frame) {
        return CutRect{std::floor(frame.x()), std::floor(frame.y()), std::floor(frame.width()),
                       std::floor(frame.height())};
    }
    // RGBA of a photo pixel (top-left origin) in layer pixels read back
    // bottom row first.
    static const unsigned char* at(const std::vector<unsigned char>& rgba, int w, int h, int x, int y) {
        return &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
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
    const SubjectPhoto subject{300, 200};
    ASSERT_EQ(surface->importImage(subjectPhoto(subject)), 0);
    surface->setVelmoraMode(1);
    const QRectF frame = subject.frame(20);
    surface->setCutRectInImage(cutRectOf(frame));
    ASSERT_NO_FATAL_FAILURE(selectBrush(0x00FF00, 2));
    // Green over ground in the rectangle's upper right, where the colours
    // alone make background: only the stroke makes it foreground.
    const QPointF from(frame.right() - 40, frame.top() + 18), to(frame.right() - 12, frame.top() + 18);
    ASSERT_TRUE(subject.outside(from.x(), from.y(), 20));
    NotificationLog log;
    strokeThrough({from, to});
    drained();
    QCoreApplication::processEvents();
    drained();
    ASSERT_FALSE(log.words().empty());
    EXPECT_EQ(log.words().front(), "status:The object is being cut out.");
    const std::vector<unsigned char> pixels = layerPixels(surface->scribbleLayerID());
    EXPECT_GT(at(pixels, 300, 200, int(from.x() + 10), int(from.y()))[1], 0);

    // The cut's mask and its working-size result take the stroke as
    // foreground where it was drawn, and the subject with it.
    const std::vector<unsigned char>& mask = surface->trimapMask();
    ASSERT_EQ(mask.size(), 300u * 200u);
    const QImage result = log.lastImage();
    ASSERT_EQ(result.size(), QSize(300, 200));
    for (double x = from.x() + 4; x <= to.x() - 4; x += 4) {
        EXPECT_EQ(mask[static_cast<size_t>(from.y()) * 300 + int(x)], 255) << x;
        EXPECT_GT(qAlpha(result.pixel(int(x), int(from.y()))), 200) << x;
    }
    // Ground in the rectangle without a stroke stays background.
    EXPECT_LT(qAlpha(result.pixel(int(from.x() + 10), int(frame.bottom() - 12))), 50);
    EXPECT_LT(qAlpha(result.pixel(int(frame.left() + 12), int(from.y()))), 50);
    EXPECT_GT(subject.agreement(result, 10).subject, 0.95);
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
    const SubjectPhoto subject{300, 200};
    ASSERT_EQ(surface->importImage(subjectPhoto(subject)), 0);
    surface->setVelmoraMode(1);
    const QRectF frame = subject.frame(20);
    surface->setCutRectInImage(cutRectOf(frame));
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    drained();
    surface->setVelmoraMode(2);
    surface->setVelmoraMode(2);
    const std::vector<unsigned char> pixels = layerPixels(surface->trimapLayerID());
    const std::vector<unsigned char>& mask = surface->trimapMask();
    ASSERT_EQ(pixels.size(), mask.size() * 4);
    const int w = 300, h = 200;
    for (int y = 0; y < h; y += 5)
        for (int x = 0; x < w; x += 5) {
            const unsigned char m = mask[static_cast<size_t>(y) * w + x];
            const unsigned char* p = at(pixels, w, h, x, y);
            if (m == 0) {
                EXPECT_GT(p[0], 0) << x << "," << y;
            }
            if (m == 255) {
                EXPECT_GT(p[1], 0) << x << "," << y;
            }
        }
    // The layer shows the subject where the photo has it.
    const SubjectPhoto::Agreement agreement = subject.trimapAgreement(pixels, frame, 3);
    EXPECT_GT(agreement.subject, 0.95);
    EXPECT_EQ(agreement.ground, 1.0);
    // Two entries into the mode are two undoable steps.
    EXPECT_EQ(STVD_UndoStroke(canvas), 0);
    EXPECT_EQ(STVD_UndoStroke(canvas), 0);
}

// Entering the second mode while the cut that the rectangle asked for has
// not delivered its mask: the mode waits for that cut (stopped by the mode's
// own matting switch) and starts from its trimap, not from an older one.
TEST_F(SurfaceOnCanvas, TheSecondModeStartsFromTheCutInFlight) {
    const SubjectPhoto subject{300, 200};
    ASSERT_EQ(surface->importImage(subjectPhoto(subject)), 0);
    surface->setVelmoraMode(1);
    // A first cut with a rectangle that misses most of the subject.
    surface->setCutRectInImage(CutRect{200, 120, 90, 70});
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    drained();
    // The rectangle around the subject; fine-tuning asked for at once.
    const QRectF frame = subject.frame(20);
    surface->setCutRectInImage(cutRectOf(frame));
    NotificationLog log;
    surface->cutWithScribble();
    surface->setVelmoraMode(2);
    surface->setMatteAlgorithm(1);
    ASSERT_TRUE(pumpUntil([&] { return log.mattingDone("Fine-tuning is in processing. ") && surface->isEndThreadStatus(); }, 120000));
    drained();
    const SubjectPhoto::Agreement trimap = subject.trimapAgreement(layerPixels(surface->trimapLayerID()), frame);
    EXPECT_GT(trimap.subject, 0.95);
    EXPECT_GT(trimap.ground, 0.95);
    const SubjectPhoto::Agreement result = subject.agreement(log.lastImage(), 10);
    EXPECT_GT(result.subject, 0.9);
    EXPECT_GT(result.ground, 0.9);
}

// A cut of the previous photo that hands its mask over while the next photo
// is being imported must not reach the next photo's trimap.
TEST_F(SurfaceOnCanvas, AMaskOfThePreviousPhotoNeverReachesTheNextOnesTrimap) {
    const SubjectPhoto subject{300, 200};
    ASSERT_EQ(surface->importImage(subjectPhoto(subject)), 0);
    surface->setVelmoraMode(1);
    surface->setCutRectInImage(cutRectOf(subject.frame(20)));
    NotificationLog log;
    surface->cutWithScribble();
    // The cut has ended and its hand-over waits in the main loop.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (log.masksSeen.load() == 0 && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    ASSERT_GT(log.masksSeen.load(), 0);
    surface->waitUntilWorkerDrained();
    QImage next = subject.image().mirrored(true, true);
    const QString nextPath = dir.filePath("next.png");
    ASSERT_TRUE(next.save(nextPath));
    ASSERT_EQ(surface->importImage(nextPath), 0);
    QCoreApplication::processEvents();
    drained();
    EXPECT_FALSE(surface->hasTrimapMask());
    surface->setVelmoraMode(2);
    const std::vector<unsigned char> pixels = layerPixels(surface->trimapLayerID());
    size_t marked = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) marked += pixels[i] != 0;
    EXPECT_EQ(marked, 0u);
}

// Redo brings back only what was undone since the last new action.
TEST_F(SurfaceOnCanvas, ANewStrokeOrRectangleChangeEndsWhatRedoCanBring) {
    const SubjectPhoto subject{300, 200};
    ASSERT_EQ(surface->importImage(subjectPhoto(subject)), 0);
    surface->setVelmoraMode(1);
    surface->setCutRectInImage(cutRectOf(subject.frame(20)));
    ASSERT_NO_FATAL_FAILURE(selectBrush(0x00FF00, 2));
    auto greenAt = [&](int x, int y) { return at(layerPixels(surface->scribbleLayerID()), 300, 200, x, y)[1] > 0; };
    const QPointF a(40, 30), b(250, 170);
    strokeThrough({a, a + QPointF(20, 0)});
    drained();
    ASSERT_TRUE(greenAt(50, 30));
    surface->undo();
    drained();
    ASSERT_FALSE(greenAt(50, 30));
    EXPECT_TRUE(surface->canRedo());

    // A new stroke: the undone one is gone for good.
    strokeThrough({b, b + QPointF(20, 0)});
    drained();
    EXPECT_FALSE(surface->canRedo());
    surface->redo();
    drained();
    EXPECT_FALSE(greenAt(50, 30));
    EXPECT_TRUE(greenAt(260, 170));

    // A rectangle change after an undo likewise.
    surface->undo();
    drained();
    ASSERT_FALSE(greenAt(260, 170));
    velmora::NotificationCenter::defaultCenter().post(kChangeTrimap);
    drained();
    EXPECT_FALSE(surface->canRedo());
    surface->redo();
    drained();
    EXPECT_FALSE(greenAt(260, 170));
}
