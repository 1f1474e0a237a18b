// The workspace as a person sees it in the launched application: photos of
// any size stay within the zoom limits and their views, the result view and
// the marker stay on the photo whatever moves the canvas, the bracket keys
// step the brush, every label shows in the smallest window, and the sample
// and tutorial windows describe the samples the program has. Input goes
// through the window, as the window system delivers it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "CPaintCanvas.h"
#include "CutOutScenario.h"
#include "LaunchedApplication.h"
#include "NQSampleWindowController.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "ScratchHome.h"
#include "ShowImageView.h"
#include "SurfaceGeometry.h"
#include "VXToolBarBaseView.h"
#include "support/CCFrameRequest.h"

using namespace workspace_test;

namespace {

class LaunchedWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(app.launch());
        window = app.controller.window();
        view = app.view;
        surface = view->scribbleView();
        result = view->showImageView();
    }

    QAbstractButton* toolButton(const QString& text) const {
        for (QAbstractButton* b : view->toolBar()->findChildren<QAbstractButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    void click(const QString& tool) {
        QAbstractButton* button = toolButton(tool);
        ASSERT_TRUE(button && button->isEnabled()) << tool.toStdString();
        clickInWindow(button);
        QCoreApplication::processEvents();
    }
    void drained() {
        surface->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
        surface->waitUntilWorkerDrained();
    }
    // File > Open through the open panel, up to the first mode.
    void open(const QString& path) {
        scripted.panels->answers.push_back(path);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Open")));
        ASSERT_TRUE(pumpUntil(
            [&] { return QFileInfo(surface->getImageFilePath()).fileName() == QFileInfo(path).fileName() && surface->getVelmoraMode() == 1 && surface->brush(); },
            20000));
        drained();
    }
    // Opens the photo and fine-tunes with the marks cleared: the marker is
    // hidden and both views show the photo itself.
    void openShowingThePhoto(const QImage& photo, const QString& name) {
        const QString path = scratchFile(name);
        ASSERT_TRUE(photo.save(path));
        ASSERT_NO_FATAL_FAILURE(open(path));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Fine-tune")));
        drained();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Clear")));
        drained();
    }
    // Until a refresh of the canvas has run to its end, the GL view shows the
    // composite of the last one, which after an import is empty: waits for no
    // refresh running and the frame that shows its end drawn.
    void canvasShown() {
        const CPaintCanvas* canvas = CanvasOf(surface->getLKContext());
        ASSERT_TRUE(canvas);
        ASSERT_TRUE(pumpUntil(
            [&] {
                const int status = canvas->GetRefreshStatus();
                return (status == CANVAS_REFRESHED || status == CANVAS_VIEW_MOVING) && !cocos2d::ccIsFrameRequested();
            },
            20000));
    }
    QString scratchFile(const QString& name) const {
        return QString::fromStdString(velmora::test::scratchDir()) + "/" + name;
    }
    // A window point of the surface's centre.
    QPoint surfaceCentre() const { return surface->mapTo(window, surface->rect().center()); }
    // A rectangle of a view's y-up coordinates, in window pixels.
    QRectF inWindow(QWidget* w, const QRectF& yUp) const {
        const QPoint origin = w->mapTo(window, QPoint(0, 0));
        return QRectF(origin.x() + yUp.x(), origin.y() + w->height() - yUp.y() - yUp.height(), yUp.width(),
                      yUp.height());
    }
    QRect frameOf(QWidget* w) const { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
    QImage screenshot(const QString& name) {
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        shot.save(artefactPath(name));
        return shot;
    }
    // The bounding box of the pixels near a colour inside an area.
    static QRect find(const QImage& shot, QColor colour, const QRect& area) {
        QRect box;
        const QRect clipped = area & shot.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) < 30)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }
    void wheelOverSurface(int notches, QPointF at = {}) {
        if (at.isNull()) at = surfaceCentre();
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window->windowHandle(), &wheel);
    }
    // Drags the zoom slider's knob by a number of pixels.
    void dragZoomSlider(int by) {
        ResultFloatSlider* slider = view->zoomSlider();
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect knob = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QPoint from = slider->mapTo(window, knob.center());
        QWindow* w = window->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(w, from + QPoint(by * i / 4, 0), 5);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(by, 0));
        QCoreApplication::processEvents();
    }
    void rightDrag(QPoint from, QPoint by) {
        QWindow* w = window->windowHandle();
        QTest::mousePress(w, Qt::RightButton, {}, from);
        for (int i = 1; i <= 8; ++i) QTest::mouseMove(w, from + by * i / 8, 5);
        QTest::mouseRelease(w, Qt::RightButton, {}, from + by);
    }

    ScriptedPanels scripted;
    LaunchedApplication app;
    QWidget* window = nullptr;
    CorvaneView* view = nullptr;
    ScribbleView* surface = nullptr;
    ShowImageView* result = nullptr;
};

const QColor kMagenta(250, 0, 250);
const QColor kCyan(0, 250, 250);

}  // namespace

TEST_F(LaunchedWorkspace, TinyPhotosKeepTheZoomWithinItsLimitsAndStayInTheirViews) {
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(13, 7), QSize(90, 61)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        // Magenta, with a cyan top-left pixel where there is room for one.
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(kMagenta);
        if (size.width() > 1) photo.setPixelColor(0, 0, kCyan);
        ASSERT_NO_FATAL_FAILURE(
            openShowingThePhoto(photo, QStringLiteral("tiny %1x%2.png").arg(size.width()).arg(size.height())));

        int step = 0;
        auto check = [&](const char* after) {
            SCOPED_TRACE(after);
            drained();
            const float s = surface->getCanvasScale();
            EXPECT_GE(s, surface->minScale());
            EXPECT_LE(s, surface->maxScale());
            EXPECT_LE(s, kMaxZoom);
            EXPECT_EQ(view->zoomLabel()->text(), QStringLiteral("%1%").arg(static_cast<int>(100 * s)));
            // The result view's photo rectangle is the surface's.
            ASSERT_TRUE(pumpUntil([&] { return result->imageRect() == surface->getImageRectInView(); }, 3000));
            ASSERT_NO_FATAL_FAILURE(canvasShown());
            const QImage shot =
                screenshot(QStringLiteral("tiny-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(step++));
            // Places are right to within the canvas pixel in which the
            // canvas places its view.
            const double tolerance = std::max(2.0, double(s));
            const QRect left = frameOf(surface), right = frameOf(result);
            const QRectF photoRect = inWindow(surface, surface->getImageRectInView());
            const QRectF resultRect = inWindow(result, result->imageRect());
            // Nothing of the photo outside the surface's frame, and nothing in
            // the right half but the result view's own photo.
            const QRect onLeft = find(shot, kMagenta, QRect(0, 0, right.left(), shot.height())) |
                                 find(shot, kCyan, QRect(0, 0, right.left(), shot.height()));
            const QRect onRight = find(shot, kMagenta, QRect(right.left(), 0, shot.width(), shot.height()));
            ASSERT_FALSE(onLeft.isEmpty());
            EXPECT_TRUE((QRectF(left) & photoRect).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(QRectF(onLeft)))
                << onLeft.x() << "," << onLeft.y() << " " << onLeft.width() << "x" << onLeft.height() << " photo at "
                << photoRect.x() << "," << photoRect.y() << " " << photoRect.width() << "x" << photoRect.height();
            ASSERT_FALSE(onRight.isEmpty());
            EXPECT_TRUE((QRectF(right) & resultRect).adjusted(-1, -1, 1, 1).contains(QRectF(onRight)))
                << onRight.x() << "," << onRight.y() << " " << onRight.width() << "x" << onRight.height();
            if (QRectF(left).contains(photoRect)) {
                // The whole photo is shown where the surface says, at its
                // aspect, not flipped (the cyan pixel is its top-left one),
                // and the result view shows it at the same place.
                for (const auto& [view, shown, where] :
                     {std::tuple{static_cast<QWidget*>(surface), onLeft, photoRect},
                      std::tuple{static_cast<QWidget*>(result), onRight | find(shot, kCyan, right), resultRect}}) {
                    EXPECT_NEAR(shown.left(), where.left(), tolerance);
                    EXPECT_NEAR(shown.top(), where.top(), tolerance);
                    EXPECT_NEAR(shown.right() + 1, where.right(), tolerance);
                    EXPECT_NEAR(shown.bottom() + 1, where.bottom(), tolerance);
                    if (size.width() > 1) {
                        const QRect cyan = find(shot, kCyan, frameOf(view));
                        ASSERT_FALSE(cyan.isEmpty());
                        EXPECT_NEAR(cyan.left(), where.left(), tolerance);
                        EXPECT_NEAR(cyan.top(), where.top(), tolerance);
                    }
                }
                EXPECT_NEAR(resultRect.left() - right.left(), photoRect.left() - left.left(), 0.5);
                EXPECT_NEAR(resultRect.top() - right.top(), photoRect.top() - left.top(), 0.5);
            }
        };
        check("open");
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Zoom in")));
        check("zoom in");
        wheelOverSurface(3);
        check("wheel");
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("100%")));
        check("100%");
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Zoom out")));
        check("zoom out");
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Fit")));
        check("fit");
    }
}

TEST_F(LaunchedWorkspace, TheResultViewAndTheMarkerStayOnThePhotoWhateverMovesTheCanvas) {
    // A photo with one blue block off its centre.
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(180 + x % 40, 150 + y % 50, 90));
    const QRect block(40, 30, 16, 16);
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) photo.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = scratchFile(QStringLiteral("block.png"));
    ASSERT_TRUE(photo.save(path));
    ASSERT_NO_FATAL_FAILURE(open(path));
    // Where the marker lies on the photo, in photo pixels.
    auto markerOnPhoto = [&] {
        const QRectF m = view->rectangleMarkerView()->getRectangleRect(), r = surface->getImageRectInView();
        const double s = surface->getCanvasScale();
        return QRectF((m.x() - r.x()) / s, (m.y() - r.y()) / s, m.width() / s, m.height() / s);
    };
    // Fine-tuning with the marks cleared: both views show the photo itself.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Fine-tune")));
    drained();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Clear")));
    drained();
    const QRectF marker = markerOnPhoto();
    ASSERT_NO_FATAL_FAILURE(canvasShown());

    struct Mover {
        const char* name;
        std::function<void()> move;
    };
    QWindow* w = window->windowHandle();
    const Mover movers[] = {
        {"right drag", [&] { rightDrag(surfaceCentre(), QPoint(70, 45)); }},
        {"Canvas > Move Right", [&] { QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier); }},
        {"Canvas > Move Down", [&] { QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier); }},
        {"wheel", [&] { wheelOverSurface(2); }},
        {"Zoom in", [&] { click(QStringLiteral("Zoom in")); }},
        {"Zoom out", [&] { click(QStringLiteral("Zoom out")); }},
        {"right drag back", [&] { rightDrag(surfaceCentre(), QPoint(-50, -30)); }},
    };
    QRect before = find(screenshot(QStringLiteral("follow-0.png")), QColor(0, 0, 255), frameOf(surface));
    int step = 0;
    for (const Mover& mover : movers) {
        SCOPED_TRACE(mover.name);
        mover.move();
        ASSERT_TRUE(pumpUntil([&] { return result->imageRect() == surface->getImageRectInView(); }, 3000));
        ASSERT_NO_FATAL_FAILURE(canvasShown());
        const QImage shot = screenshot(QStringLiteral("follow-%1.png").arg(++step));
        const QRect onLeft = find(shot, QColor(0, 0, 255), frameOf(surface));
        const QRect onRight = find(shot, QColor(0, 0, 255), frameOf(result));
        ASSERT_FALSE(onLeft.isEmpty());
        ASSERT_FALSE(onRight.isEmpty());
        EXPECT_NE(onLeft, before) << "the canvas did not move";
        before = onLeft;
        // The block at the same place of each view, where the photo
        // rectangle puts it, to within the canvas pixel in which the canvas
        // places its view.
        const double s = surface->getCanvasScale();
        const double tolerance = std::max(2.0, double(s));
        const QPoint inSurface = onLeft.topLeft() - frameOf(surface).topLeft();
        const QPoint inResult = onRight.topLeft() - frameOf(result).topLeft();
        EXPECT_NEAR(inResult.x(), inSurface.x(), tolerance);
        EXPECT_NEAR(inResult.y(), inSurface.y(), tolerance);
        EXPECT_NEAR(onRight.width(), onLeft.width(), 1.5);
        EXPECT_NEAR(onRight.height(), onLeft.height(), 1.5);
        const QRectF photoRect = inWindow(surface, surface->getImageRectInView());
        EXPECT_NEAR(onLeft.left(), photoRect.left() + block.left() * s, tolerance);
        EXPECT_NEAR(onLeft.top(), photoRect.top() + block.top() * s, tolerance);
        // The marker keeps its place on the photo.
        const QRectF now = markerOnPhoto();
        EXPECT_NEAR(now.x(), marker.x(), 1.0);
        EXPECT_NEAR(now.y(), marker.y(), 1.0);
        EXPECT_NEAR(now.width(), marker.width(), 1.0);
        EXPECT_NEAR(now.height(), marker.height(), 1.0);
    }
}

// Every zoom keeps the photo's point at the centre of the surface where it
// is, for photos smaller and larger than the surface and after panning; the
// wheel zooms about that centre too, wherever the pointer is. Fit, and 100%
// which fits first, centre the photo.
TEST_F(LaunchedWorkspace, ZoomingKeepsThePointAtTheSurfacesCentre) {
    for (const QSize size : {QSize(120, 80), QSize(1500, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        // Red grows to the right, green downwards: a colour tells its place.
        QImage photo(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 90));
        ASSERT_NO_FATAL_FAILURE(
            openShowingThePhoto(photo, QStringLiteral("ramp %1x%2.png").arg(size.width()).arg(size.height())));

        const QPointF centre = QRectF(frameOf(surface)).center();
        int step = 0;
        // The photo point at the surface's centre, checked against the
        // colour the screen shows there.
        auto pointAtCentre = [&](const char* after) {
            SCOPED_TRACE(after);
            drained();
            [&] { ASSERT_TRUE(pumpUntil([&] { return result->imageRect() == surface->getImageRectInView(); }, 3000)); }();
            [&] { ASSERT_NO_FATAL_FAILURE(canvasShown()); }();
            const QImage shot = screenshot(
                QStringLiteral("zoom-centre-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(step++));
            const double s = surface->getCanvasScale();
            const QRectF r = inWindow(surface, surface->getImageRectInView());
            const QPointF p((centre.x() - r.x()) / s, (centre.y() - r.y()) / s);
            // The large photo is worked on reduced.
            const QSizeF working(surface->imageWidth(), surface->imageHeight());
            const QColor shown = shot.pixelColor(centre.toPoint());
            const double levelX = (working.width() - 1) / 255.0, levelY = (working.height() - 1) / 255.0;
            EXPECT_NEAR(shown.red() * levelX, p.x(), 1.5 * levelX + 1 + 1 / s);
            EXPECT_NEAR(shown.green() * levelY, p.y(), 1.5 * levelY + 1 + 1 / s);
            return p;
        };
        auto photoCentred = [&](const char* after) {
            const QPointF p = pointAtCentre(after);
            const double tolerance = 1 + 1 / surface->getCanvasScale();
            EXPECT_NEAR(p.x(), surface->imageWidth() / 2.0, tolerance) << after;
            EXPECT_NEAR(p.y(), surface->imageHeight() / 2.0, tolerance) << after;
        };
        const QPoint offCentre = surfaceCentre() + QPoint(surface->width() / 4, -surface->height() / 4);
        const std::pair<const char*, std::function<void()>> zooms[] = {
            {"Zoom in", [&] { click(QStringLiteral("Zoom in")); }},
            {"Zoom in", [&] { click(QStringLiteral("Zoom in")); }},
            {"wheel off the centre", [&] { wheelOverSurface(3, offCentre); }},
            {"slider", [&] { dragZoomSlider(12); }},
            {"Zoom out", [&] { click(QStringLiteral("Zoom out")); }},
            {"wheel back", [&] { wheelOverSurface(-2, offCentre); }},
        };
        photoCentred("open");
        for (const bool panned : {false, true}) {
            if (panned) rightDrag(surfaceCentre(), QPoint(-90, 55));
            QPointF before = pointAtCentre(panned ? "pan" : "start");
            for (const auto& [name, zoom] : zooms) {
                const float s0 = surface->getCanvasScale();
                zoom();
                const QPointF now = pointAtCentre(name);
                EXPECT_NE(surface->getCanvasScale(), s0) << name << " did not zoom";
                const double tolerance = 1 + 1 / surface->getCanvasScale();
                EXPECT_NEAR(now.x(), before.x(), tolerance) << name << (panned ? " after panning" : "");
                EXPECT_NEAR(now.y(), before.y(), tolerance) << name << (panned ? " after panning" : "");
                before = now;
            }
        }
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("100%")));
        EXPECT_EQ(surface->getCanvasScale(), 1.0f);
        photoCentred("100%");
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Zoom in")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Fit")));
        photoCentred("Fit");
    }
}

TEST_F(LaunchedWorkspace, TheBracketKeysStepTheBrushFromItsSizeAndBackToIt) {
    const QString path = scratchFile(QStringLiteral("disc.png"));
    ASSERT_TRUE(discPhoto(320, 240).save(path));
    ASSERT_NO_FATAL_FAILURE(open(path));
    ResultFloatSlider* slider = view->radiusSlider();
    auto radius = [&] { return STVD_GetBrushParam(surface->getLKContext(), surface->brush(), 3); };
    auto cursorWidth = [&] { return surface->cursor().pixmap().width(); };
    QWindow* w = window->windowHandle();
    auto key = [&](Qt::Key k) {
        QTest::keyClick(w, k);
        QCoreApplication::processEvents();
    };
    // From the size the brush starts with, and from sizes the user dragged
    // the slider's knob to (away from its ends, where a step stops).
    std::vector<int> starts{-1};
    for (int position = 1000; position < 9000; position += 810) starts.push_back(position);
    for (const int position : starts) {
        SCOPED_TRACE(position < 0 ? std::string("default size") : "knob at " + std::to_string(position));
        if (position >= 0) slider->setValue(position);  // as a drag of the knob does
        const float value = slider->floatValue();
        const float brush = radius();
        const int cursor = cursorWidth();
        float previous = brush;
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_BracketRight);
            EXPECT_NEAR(radius() - previous, 0.1f, 1e-4f) << "step " << i;
            previous = radius();
        }
        // The circle cursor grows with it (the smallest brushes have a picture).
        if (CorvaneView::brushCursorDiameter(value, surface->getCanvasScale(), false) > 5) {
            EXPECT_GT(cursorWidth(), cursor);
        }
        for (int i = 0; i < 3; ++i) key(Qt::Key_BracketLeft);
        EXPECT_EQ(slider->floatValue(), value);
        EXPECT_EQ(radius(), brush);
        EXPECT_EQ(cursorWidth(), cursor);
        key(Qt::Key_BracketLeft);
        EXPECT_NEAR(brush - radius(), 0.1f, 1e-4f);
        key(Qt::Key_BracketRight);
        EXPECT_EQ(radius(), brush);
    }
}

TEST_F(LaunchedWorkspace, InTheSmallestWindowEveryLabelShowsAndNothingCoversTheResult) {
    window->resize(window->minimumSize());
    ASSERT_TRUE(pumpUntil([&] { return window->size() == QSize(800, 600) && view->width() == 800; }, 5000));
    QCoreApplication::processEvents();

    // Before a photo: the drop picture stands clear of the start hint, whose
    // text is dark enough to read on the canvas's white.
    screenshot(QStringLiteral("smallest-window-start.png"));
    QLabel* hint = nullptr;
    QLabel* drop = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        if (label->text().startsWith(QStringLiteral("Open a photo to start"))) hint = label;
        if (label->pixmap().width() > 40 && frameOf(label).intersects(frameOf(surface))) drop = label;
    }
    ASSERT_TRUE(hint && drop);
    const QRect hintText = QRect(hint->mapTo(window, QPoint(0, 0)), hint->size());
    const QRect dropPicture(drop->mapTo(window, drop->contentsRect().center() - QPoint(drop->pixmap().width() / 2,
                                                                                        drop->pixmap().height() / 2)),
                            drop->pixmap().size());
    EXPECT_FALSE(hintText.intersects(dropPicture));
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QColor text = hint->palette().color(QPalette::WindowText);
    EXPECT_GE((1.0 + 0.05) / (luminance(text) + 0.05), 4.5) << text.name().toStdString();

    const QString path = scratchFile(QStringLiteral("chelsea.png"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(velmora::test::sourceResource("photos/chelsea.png")), path));
    ASSERT_NO_FATAL_FAILURE(open(path));
    screenshot(QStringLiteral("smallest-window-photo.png"));

    // Every tool shows its whole label, inside the window, clear of the others.
    QList<QRect> taken;
    auto place = [&](QWidget* w, const QString& what) {
        const QRect r = frameOf(w);
        EXPECT_TRUE(window->rect().contains(r)) << what.toStdString();
        for (const QRect& other : taken) EXPECT_FALSE(r.intersects(other)) << what.toStdString();
        taken << r;
    };
    for (QToolButton* b : view->toolBar()->findChildren<QToolButton*>()) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        place(b, b->text());
    }
    for (int tag : {201, 202, 203}) {
        auto* label = dynamic_cast<QLabel*>(view->viewWithTag(tag + 100));
        ASSERT_TRUE(label);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << tag;
        place(view->viewWithTag(tag), label->text());
    }
    for (QLabel* label : view->toolBar()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->property("tag").isValid()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        place(label, label->text());
    }
    const QList<QLabel*> labels = view->toolBar()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->isVisible() && l->text() == QStringLiteral("Velmora - chelsea.png"); }));

    // The result view and the surface are the same size, and the background
    // and filter controls lie below them, not over the result.
    const QRect resultFrame = frameOf(result), surfaceFrame = frameOf(surface);
    EXPECT_EQ(resultFrame.size(), surfaceFrame.size());
    EXPECT_EQ(resultFrame.top(), surfaceFrame.top());
    QWidget* controls = result->controlStrip();
    ASSERT_TRUE(controls->isVisible());
    EXPECT_FALSE(frameOf(controls).intersects(resultFrame));
    EXPECT_GE(frameOf(controls).top(), resultFrame.bottom());
    EXPECT_TRUE(window->rect().contains(frameOf(controls)));

    // The status line in both modes: every label shows whole, but the mode
    // hint, which is longer than the line, ends in an ellipsis and is shown
    // whole as the tip.
    QWidget* statusLine = view->radiusSlider()->parentWidget();
    for (const char* mode : {"Rectangle", "Fine-tune"}) {
        SCOPED_TRACE(mode);
        if (QString::fromLatin1(mode) == QStringLiteral("Fine-tune")) {
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Fine-tune")));
            drained();
        }
        ASSERT_TRUE(pumpUntil([&] { return view->infoText().isEmpty(); }, 10000));
        screenshot(QStringLiteral("smallest-window-status-%1.png").arg(QString::fromLatin1(mode)));
        QLabel* hintLabel = nullptr;
        for (QLabel* label : statusLine->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            EXPECT_TRUE(window->rect().contains(frameOf(label))) << label->text().toStdString();
            if (label->toolTip() == view->modeHint()) hintLabel = label;
        }
        ASSERT_TRUE(hintLabel) << view->modeHint().toStdString();
        EXPECT_NE(hintLabel->text().toStdString(), view->modeHint().toStdString());
        EXPECT_TRUE(hintLabel->text().endsWith(QChar(0x2026))) << hintLabel->text().toStdString();
        EXPECT_TRUE(view->modeHint().startsWith(hintLabel->text().chopped(1))) << hintLabel->text().toStdString();
    }
}

TEST_F(LaunchedWorkspace, TheSampleAndTutorialWindowsDescribeOurOwnSamples) {
    auto openWindow = [&](const QString& tool, const QString& name) -> QDialog* {
        click(tool);
        QDialog* dialog = nullptr;
        pumpUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) dialog = static_cast<QDialog*>(w);
            return dialog != nullptr;
        }, 10000);
        return dialog;
    };
    auto texts = [](QWidget* w) {
        QStringList all;
        for (QLabel* label : w->findChildren<QLabel*>())
            if (!label->text().isEmpty()) all << label->text();
        return all;
    };
    auto saysNothingOfElsewhere = [](const QStringList& all) {
        for (const QString& text : all)
            for (const char* word : {"Mac", "macOS", "wedding", "Wedding", "gown", "veil"})
                EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
    };

    // The welcome names no other platform; the samples are labelled for
    // what their photos show: a coffee cup and an astronaut.
    QDialog* samples = openWindow(QStringLiteral("Samples"), QStringLiteral("sampleWindow"));
    ASSERT_TRUE(samples);
    samples->grab().save(artefactPath(QStringLiteral("sample-window.png")));
    const QStringList sampleTexts = texts(samples);
    saysNothingOfElsewhere(sampleTexts);
    EXPECT_TRUE(sampleTexts.contains(QStringLiteral("Coffee cup")));
    EXPECT_TRUE(sampleTexts.contains(QStringLiteral("Astronaut")));
    samples->close();
    ASSERT_TRUE(pumpUntil([&] { return !QApplication::activeModalWidget(); }, 5000));

    // The tutorial's topics are about these samples too; its pictures are
    // looked at in the artefacts.
    QDialog* tutorial = openWindow(QStringLiteral("Help"), QStringLiteral("helpWindow"));
    ASSERT_TRUE(tutorial);
    saysNothingOfElsewhere(texts(tutorial));
    const QStringList topics = texts(tutorial);
    EXPECT_TRUE(topics.contains(QStringLiteral("Coffee Cup")));
    QPushButton* next = nullptr;
    for (QPushButton* b : tutorial->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("Next"))) next = b;
    ASSERT_TRUE(next);
    for (int topic = 1; topic <= 2; ++topic) {
        for (QPushButton* b : tutorial->findChildren<QPushButton*>())
            if (b->property("tag").toInt() == 100 + topic) QTest::mouseClick(b, Qt::LeftButton);
        for (int page = 0; next->isEnabled() || page == 0; ++page) {
            tutorial->grab().save(artefactPath(QStringLiteral("tutorial-%1-%2.png").arg(topic).arg(page)));
            if (!next->isEnabled()) break;
            QTest::mouseClick(next, Qt::LeftButton);
        }
    }
    tutorial->close();
}
