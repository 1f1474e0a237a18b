/*
 * Puts a ShowImageView into a plain window, with a fake scribble surface in place of the
 * application, and checks what it paints, whether its parameter names fit and where its clicks go.
 * The fixture builds a new window, view and surface for each test and gives the view a photo cut
 * out along a soft ellipse. The tests then switch backgrounds and filters through the view's own
 * handlers and controls, and compare pixels of the grabbed window with the photo, the chosen
 * colour or the window's colour. A filtered background may arrive after the call that asks for it,
 * so the tests wait for it before they grab.
 */
#include "../ResultViewFixture.h"
#include "ShowImageView.h"

#include "ScratchHome.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using result_test::artefactPath;
using result_test::FakeScribbleSurface;

// The photo with an elliptical cut-out and a soft edge, premultiplied.
QImage cutOutOf(const QImage& photo) {
    // Straight alpha lets the loop set the alpha and leave the colour alone; the colours are
    // multiplied once, in the conversion at the end.
    QImage out = photo.convertToFormat(QImage::Format_ARGB32);
    const double cx = out.width() / 2.0, cy = out.height() / 2.0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Distance from the centre in units of the ellipse: d is 1 on an ellipse reaching 70%
            // of the half width and 80% of the half height. The 0.5 measures from pixel centres.
            const double d = std::hypot((x + 0.5 - cx) / (cx * 0.7), (y + 0.5 - cy) / (cy * 0.8));
            // Opaque up to d = 1, then a straight fall to nothing at d = 1.08; at d = 1.04 alpha
            // is 0.04 / 0.08 = 0.5. A corner has d of about 1.9 and is fully transparent.
            const double a = std::clamp((1.08 - d) / 0.08, 0.0, 1.0);
            QColor c = out.pixelColor(x, y);
            c.setAlphaF(float(a));
            out.setPixelColor(x, y, c);
        }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Each colour channel may differ by up to the tolerance, inclusive; alpha is not compared.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class ResultViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::widgetApplication();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        // A known window colour lets the tests recognise places where the view paints nothing of
        // its own.
        p.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x30));
        window->setPalette(p);
        view = new ShowImageView(window.get());
        view->setGeometry(0, 0, 800, 600);
        surface = std::make_unique<FakeScribbleSurface>();
        surface->resize(800, 600);
        view->setScribbleView(surface.get());

        photo = QImage(QString::fromStdString(velmora::test::sourceResource("photos/chelsea.png")));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // photo being loaded.
        ASSERT_FALSE(photo.isNull());
        // Scale 1 with equal working and original heights makes one photo pixel one view pixel,
        // which the pixel lookups in the tests depend on.
        surface->scale = 1.0f;
        surface->imagePath = QString::fromStdString(velmora::test::sourceResource("photos/chelsea.png"));
        surface->workingHeight = surface->originalHeight = photo.height();
        surface->originalWidth = photo.width();
        view->setImage(cutOutOf(photo));
        view->setImageSize(QSizeF(photo.size()));
        // Centred over the control strip, y up.
        view->changeImageRect(QRectF(174, 184, photo.width(), photo.height()));
        view->onTransparentBackground();
        ASSERT_TRUE(velmora::test::showAndWait(*window));
    }

    QImage screenshot(const QString& name) {
        // Pending updates are delivered first, so that the grab shows the state after the latest
        // change.
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        shot.save(artefactPath(name));
        return shot;
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt parent, so it must not be deleted here.
    ShowImageView* view = nullptr;
    std::unique_ptr<FakeScribbleSurface> surface;
    QImage photo;
};

TEST_F(ResultViewWindow, CutOutOverEachBackground) {
    // Corners of the photo rectangle lie outside the ellipse; in Qt's rows the
    // rectangle spans y = 600 - 184 - 300 = 116 .. 416.
    const QPoint outside(180, 122), inside(400, 266);

    QImage shot = screenshot(QStringLiteral("result-view-transparent.png"));
    const QColor grey = QColor::fromRgbF(0.859f, 0.859f, 0.859f);
    int greys = 0, dark = 0;
    // Twelve samples along row 130, which is row 14 of the photo. There the vertical term alone is
    // (150 - 14.5) / 120 = 1.13, beyond 1.08, so the cut-out is fully transparent and just the
    // background shows.
    for (int x = 176; x < 236; x += 5) {
        const QColor c = shot.pixelColor(x, 130);
        greys += near(c, grey, 1);
        dark += near(c, QColor(0x2b, 0x2d, 0x30), 1);
    }
    EXPECT_GT(greys, 2);  // a checkerboard: grey squares and the window between them
    EXPECT_GT(dark, 2);
    // The window point (400, 266) is photo pixel (226, 150), near the centre of the ellipse and
    // opaque, so the photo's own colour must come through.
    EXPECT_TRUE(near(shot.pixelColor(inside), photo.pixelColor(inside - QPoint(174, 116)), 2));

    view->changeColor(QColor(40, 120, 220));
    shot = screenshot(QStringLiteral("result-view-colour.png"));
    EXPECT_TRUE(near(shot.pixelColor(outside), QColor(40, 120, 220), 1));
    EXPECT_TRUE(near(shot.pixelColor(5, 20), QColor(0x2b, 0x2d, 0x30), 1));  // only the photo rectangle

    view->onImageBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, 10000));
    shot = screenshot(QStringLiteral("result-view-original.png"));
    // The photo fills the view's width (800 x 532 at y = 34), disc-blurred.
    EXPECT_FALSE(near(shot.pixelColor(20, 300), QColor(0x2b, 0x2d, 0x30), 6));
    EXPECT_EQ(view->backgroundFiltersInfo().size(), 1u);

    const QString coffee = QString::fromStdString(velmora::test::sourceResource("photos/coffee.png"));
    view->setBackgroundImageFile(coffee);
    // A filtered background already exists from the step before, so waiting for a non-null one
    // would prove little. The path and the picture's width of 600 are awaited first, then a
    // filtered result as wide as the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->backgroundPath() == coffee && view->bgImageRect().width() == 600; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->filteredBackground().width() == 800; }, 10000));
    shot = screenshot(QStringLiteral("result-view-image.png"));
    EXPECT_EQ(view->getBackgroundMode(), 4);
    EXPECT_FALSE(near(shot.pixelColor(20, 300), QColor(0x2b, 0x2d, 0x30), 6));

    // Filters on both sides: the background Gaussian-blurred, the cut-out sepia.
    view->filterPopBtn()->setCurrentIndex(2);
    // Qt does not emit activated for setCurrentIndex, so the handler is called directly after each
    // selection made in code.
    view->onFilter();
    view->filterPopBtnForeground()->setCurrentIndex(18);
    view->onForegroundFilter();
    shot = screenshot(QStringLiteral("result-view-filters.png"));
    const QColor sepia = shot.pixelColor(inside);
    // Sepia is recognised by the order of its channels, red over green over blue, not by exact
    // values.
    EXPECT_GE(sepia.red(), sepia.green());
    EXPECT_GE(sepia.green(), sepia.blue());
    view->composeImage().save(artefactPath(QStringLiteral("result-composition.png")));
}

// Filters are chosen from the keyboard as from the list: each step down
// applies the next filter, so every parameter popup is seen with each of its
// filter's parameter names, on both sides.
TEST_F(ResultViewWindow, EveryFilterParameterNameShowsWhole) {
    view->onImageBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, 10000));
    struct Side { const char* name; QComboBox* filters; QComboBox* parameters; };
    for (const Side& side : {Side{"background", view->filterPopBtn(), view->filterParaPopBtn()},
                             Side{"cut-out", view->filterPopBtnForeground(), view->filterParaPopBtnForeground()}}) {
        ASSERT_TRUE(side.filters->isEnabled()) << side.name;
        side.filters->setFocus();
        // Each key press has to move the index by one for the loop to end. The filter current at
        // the start is not measured itself.
        while (side.filters->currentIndex() < side.filters->count() - 1) {
            QTest::keyClick(side.filters, Qt::Key_Down);
            QCoreApplication::processEvents();
            QComboBox* popup = side.parameters;
            // A disabled popup means there are no names to measure for this filter. The first pass
            // measures the entry already current; later passes step down once before measuring.
            for (int j = 0; popup->isEnabled() && j < popup->count(); ++j) {
                popup->setFocus();
                if (j > 0) QTest::keyClick(popup, Qt::Key_Down);
                QCoreApplication::processEvents();
                // QComboBox keeps its own initStyleOption protected, so the option is filled by
                // hand. The style then tells how much room the frame and the arrow leave for the
                // text.
                QStyleOptionComboBox option;
                option.initFrom(popup);
                option.currentText = popup->currentText();
                const QRect text =
                    popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
                EXPECT_LE(popup->fontMetrics().horizontalAdvance(popup->currentText()), text.width())
                    << side.name << ": " << side.filters->currentText().toStdString() << ", "
                    << popup->currentText().toStdString();
            }
            side.filters->setFocus();
        }
    }
    screenshot(QStringLiteral("result-view-parameter-names.png"));
}

TEST_F(ResultViewWindow, ClicksOnTheViewReachTheSurface) {
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 200));
    // One click is a press and a release. The view sits at the window's origin and is as large as
    // the surface, so the position arrives unchanged.
    ASSERT_EQ(surface->events.size(), 2u);
    EXPECT_EQ(surface->events[0].position, QPointF(300, 200));
    // The controls keep their own clicks.
    QTest::mouseClick(view->filterPopBtn(), Qt::LeftButton);
    EXPECT_EQ(surface->events.size(), 2u);
}

}  // namespace
