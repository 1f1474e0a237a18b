#pragma once
// The cut-out as a person does it: open a photo of a subject without
// symmetry, frame it with an off-centre rectangle, scribble green over it and
// red beside it, and wait for the working-size matte; then the subject must
// be opaque and the ground transparent, the right way up.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "CorvaneView.h"
#include "MyCustomButton.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ScratchHome.h"
#include "STVD.h"
#include "ScribbleView.h"
#include "platform/linux/CCGLContextGuard.h"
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

// The scribble layer over the photo, rows bottom first (the layer's y runs up).
inline std::vector<unsigned char> scribbleLayerPixels(void* canvas, ScribbleView* surface, QSize photo) {
    cocos2d::CCGLContextGuard guard;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    EXPECT_EQ(STVD_GetBoundRect(canvas, surface->imageLayerID(), &x0, &y0, &w, &h), 0);
    EXPECT_EQ(QSize(w, h), photo);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    STVD_PaintLayer_CopyToContinuousMemory(canvas, surface->scribbleLayerID(), STV_RECT{x0, y0, w, h}, pixels.data());
    return pixels;
}

// The most opaque pixel within radius of the photo point (top-left origin).
inline int alphaNear(const std::vector<unsigned char>& pixels, QSize size, QPointF p, int radius) {
    int best = 0;
    for (int y = int(p.y()) - radius; y <= int(p.y()) + radius; ++y)
        for (int x = int(p.x()) - radius; x <= int(p.x()) + radius; ++x)
            if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                best = std::max<int>(best, pixels[(static_cast<size_t>(size.height() - 1 - y) * size.width() + x) * 4 + 3]);
    return best;
}

inline void dragPhotoPath(ScribbleView* surface, const std::vector<QPointF>& photoPoints) {
    std::vector<QPoint> points;
    for (const QPointF& p : photoPoints) points.push_back(windowPointOfPhotoPixel(surface, p.x(), p.y()));
    dragInWindow(surface, points);
}

// Until the cut and the matting it asks for have ended.
inline bool waitForTheCut(ScribbleView* surface, NotificationLog& log) {
    const bool done = pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    return done;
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

// Saves the subject photo under name in the scratch folder, has the
// application open it and frames the subject with pad pixels around it;
// the cut of the frame has ended.
inline void openAndFrameSubject(CorvaneView* view, NotificationLog& log, const std::function<bool(const QString&)>& open,
                                const SubjectPhoto& subject, const QString& name, double pad = 25) {
    ScribbleView* surface = view->scribbleView();
    const QString photo = QString::fromStdString(velmora::test::scratchDir()) + "/" + name;
    ASSERT_TRUE(subject.image().save(photo));
    ASSERT_TRUE(open(photo));
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    const QRectF frame = subject.frame(pad);
    ASSERT_NO_FATAL_FAILURE(
        dragTargetRectangle(surface, view->rectangleMarkerView(), frame.left(), frame.top(), frame.right(), frame.bottom()));
    ASSERT_TRUE(pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000));
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
}

// open(path) hands the photo to the application the way the test wants.
inline void runCutOutScenario(CorvaneView* view, NotificationLog& log, const std::function<void(const QString&)>& open,
                              const QString& artefactName = QStringLiteral("cut-out")) {
    using namespace workspace_notifications;
    const SubjectPhoto subject{480, 320};
    const QString photo = QString::fromStdString(velmora::test::scratchDir()) + "/sample subject.png";
    ASSERT_TRUE(subject.image().save(photo));

    open(photo);
    ScribbleView* surface = view->scribbleView();
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    EXPECT_EQ(QFileInfo(surface->getImageFilePath()).fileName(), QFileInfo(photo).fileName());

    // The target rectangle around the subject, by its corner handles.
    const double s = surface->getCanvasScale();
    ASSERT_GT(s, 0);
    const QRectF frame = subject.frame(25);
    dragTargetRectangle(surface, view->rectangleMarkerView(), frame.left(), frame.top(), frame.right(), frame.bottom());
    // The cut works in that rectangle, measured from the photo's top left.
    const CutRect cut = surface->cutRectInImage();
    EXPECT_NEAR(cut.x, frame.left(), 4);
    EXPECT_NEAR(cut.y, frame.top(), 4);
    EXPECT_NEAR(cut.width, frame.width(), 4);
    EXPECT_NEAR(cut.height, frame.height(), 4);

    // A green scribble across the disc and along the tab, and a red one over
    // the ground left of the disc.
    const QPointF c = subject.centre();
    const double r = subject.radius();
    log.clear();
    clickInWindow(view->viewWithTag(201));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, c.x() - 40, c.y()),
                           windowPointOfPhotoPixel(surface, c.x(), c.y() - 10),
                           windowPointOfPhotoPixel(surface, c.x() + 40, subject.tab().center().y()),
                           windowPointOfPhotoPixel(surface, subject.tab().right() - 15, subject.tab().center().y())});
    clickInWindow(view->viewWithTag(202));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, c.x() - r - 15, c.y() - r),
                           windowPointOfPhotoPixel(surface, c.x() - r - 15, c.y() + r)});

    // The working-size matte comes after the cut: request 4 on its mask.
    const bool done = pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 120000);
    if (!done) {
        for (const std::string& word : log.words()) std::printf("  posted: %s\n", word.c_str());
    }
    ASSERT_TRUE(done);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();

    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), QSize(subject.w, subject.h));
    matte.save(artefactPath(artefactName + "-matte.png"));
    const SubjectPhoto::Agreement agreement = subject.agreement(matte);
    EXPECT_GT(agreement.subject, 0.97);
    EXPECT_GT(agreement.ground, 0.97);
}

}  // namespace workspace_test
