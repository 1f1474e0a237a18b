// What arrives while a scribble is held never splits, mixes or strands it:
// on the launched application, a foreground scribble from the subject out
// into the ground gets a key, a shortcut or an alert between its moves, is
// released, and another foreground scribble follows. Every scribble is on the
// scribble layer whole or not at all and in one colour, no paint lies away
// from the drawn paths, the cut agrees, and undoing every step the Undo item
// offers empties the layer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FramedSubject.h"
#include "ResultFloatSlider.h"
#include "StoredHistory.h"

using namespace workspace_test;

namespace {

using Path = std::vector<QPointF>;

struct HeldCase {
    const char* name;
    std::function<void(QWindow*, CorvaneView*)> during;
    bool earlierUndoneFirst;  // the earlier scribble is undone before the held one begins
    bool earlierStands;
    bool heldStands;  // the held scribble's part before the interruption
    bool restStands;  // its part after (the interruption ended nothing)
};

void key(QWindow* w, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(w, k, modifiers);
    QCoreApplication::processEvents();
}

// The alert, or any window a command opened, is dismissed by the user.
void dismissModal() {
    pumpUntil([] { return QApplication::activeModalWidget() != nullptr; }, 1500);
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QCoreApplication::processEvents();
}

double distanceToPath(QPointF p, const Path& path) {
    double best = 1e18;
    for (size_t i = 0; i < path.size(); ++i) {
        const QPointF a = path[i], b = path[i + 1 < path.size() ? i + 1 : i];
        const QPointF v = b - a;
        const double length = QPointF::dotProduct(v, v);
        double t = length > 0 ? QPointF::dotProduct(p - a, v) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF q = a + t * v;
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

// Painted pixels farther than band from every standing path, and painted
// pixels of the other colour than the path they lie on (green is a
// foreground mark, anything else a background one).
struct LayerCheck {
    int away = 0;
    int wrongColour = 0;
};

LayerCheck checkLayer(const std::vector<unsigned char>& pixels, QSize size, const std::vector<std::pair<Path, bool>>& standing,
                      double band) {
    LayerCheck check;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const unsigned char* px = &pixels[(static_cast<size_t>(size.height() - 1 - y) * size.width() + x) * 4];
            if (px[3] == 0) continue;
            const QPointF p(x + 0.5, y + 0.5);
            double nearest = 1e18;
            bool foreground = false;
            for (const auto& [path, green] : standing) {
                const double d = distanceToPath(p, path);
                if (d < nearest) {
                    nearest = d;
                    foreground = green;
                }
            }
            if (nearest > band) {
                ++check.away;
                continue;
            }
            const bool green = px[1] > px[0] && px[1] > px[2];
            check.wrongColour += green != foreground;
        }
    return check;
}

class HeldScribble : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldScribble, IsWholeOrGoneAndTheNextOneIsWhole) {
    const HeldCase& c = GetParam();
    ScriptedPanels panels;  // a save panel is cancelled
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("held subject.png")));
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    void* canvas = framed.canvas;
    QWindow* window = view->window()->windowHandle();
    const QSize size = framed.size;
    NotificationLog& log = framed.log;

    // On the disc; on the disc and on up-right into the ground; along the tab.
    const Path earlier{{140, 150}, {165, 172}, {192, 160}, {205, 130}};
    const Path held{{130, 110}, {150, 100}, {175, 90}, {195, 85}};
    const Path rest{{225, 75}, {255, 65}, {290, 58}, {318, 50}};
    const Path next{{232, 150}, {255, 160}, {280, 152}, {298, 162}};
    for (const QPointF& p : rest) ASSERT_TRUE(framed.subject.outside(p.x(), p.y(), 8)) << p.x() << ", " << p.y();
    QAction* undo = view->menuAction(QStringLiteral("Undo"));
    ASSERT_TRUE(undo);

    clickInWindow(view->viewWithTag(201));
    log.clear();
    dragPhotoPath(surface, earlier);
    ASSERT_TRUE(waitForTheCut(surface, log));
    if (c.earlierUndoneFirst) {
        log.clear();
        key(window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(waitForTheCut(surface, log));
        ASSERT_EQ(alphaNear(scribbleLayerPixels(canvas, surface, size), size, earlier.back(), 4), 0);
    }

    // The held scribble, with the interruption between its moves.
    log.clear();
    QTest::mousePress(window, Qt::LeftButton, {}, windowPointOfPhotoPixel(surface, held[0].x(), held[0].y()));
    for (size_t i = 1; i < held.size(); ++i)
        QTest::mouseMove(window, windowPointOfPhotoPixel(surface, held[i].x(), held[i].y()), 5);
    c.during(window, view);
    for (const QPointF& p : rest) QTest::mouseMove(window, windowPointOfPhotoPixel(surface, p.x(), p.y()), 5);
    QTest::mouseRelease(window, Qt::LeftButton, {}, windowPointOfPhotoPixel(surface, rest.back().x(), rest.back().y()));
    ASSERT_TRUE(waitForTheCut(surface, log));

    // A foreground scribble after it, with the brush the held one leaves
    // (unless a key chose another tool).
    clickInWindow(view->viewWithTag(201));
    log.clear();
    dragPhotoPath(surface, next);
    ASSERT_TRUE(waitForTheCut(surface, log));
    framed.app.controller.window()->grab().save(artefactPath(QStringLiteral("held-%1.png").arg(c.name)));

    const std::vector<unsigned char> layer = scribbleLayerPixels(canvas, surface, size);
    QImage(layer.data(), size.width(), size.height(), QImage::Format_RGBA8888_Premultiplied)
        .mirrored()
        .save(artefactPath(QStringLiteral("held-%1-layer.png").arg(c.name)));
    float logRadius = 0;
    {
        cocos2d::CCGLContextGuard guard;
        logRadius = STVD_GetBrushParam(canvas, surface->brush(), 3);
    }
    const double band = 1.6 * std::exp(logRadius) + 4;
    std::vector<std::pair<Path, bool>> standing{{next, true}};
    if (c.earlierStands) standing.push_back({earlier, true});
    if (c.heldStands) standing.push_back({held, true});
    if (c.restStands) {
        Path whole = held;
        whole.insert(whole.end(), rest.begin(), rest.end());
        standing.push_back({whole, true});
    }
    const LayerCheck check = checkLayer(layer, size, standing, band);
    EXPECT_EQ(check.away, 0) << "paint away from the drawn paths (band " << band << ")";
    EXPECT_EQ(check.wrongColour, 0) << "a scribble holds two colours";
    EXPECT_GT(alphaNear(layer, size, next.back(), 2), 0) << "the next scribble is not whole";
    EXPECT_EQ(alphaNear(layer, size, earlier.back(), 2) > 0, c.earlierStands);
    EXPECT_EQ(alphaNear(layer, size, held.back(), 2) > 0, c.heldStands || c.restStands)
        << "the held scribble is neither whole nor gone";
    EXPECT_EQ(alphaNear(layer, size, rest[2], 2) > 0, c.restStands);

    // The cut takes for subject only what the standing marks say.
    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), size);
    matte.save(artefactPath(QStringLiteral("held-%1-matte.png").arg(c.name)));
    if (!c.restStands) {
        for (const QPointF& p : {rest[2], rest[3]})
            EXPECT_LT(qAlpha(matte.pixel(p.toPoint())), 128) << "the cut keeps " << p.x() << ", " << p.y();
    }
    EXPECT_GE(qAlpha(matte.pixel(next[1].toPoint())), 128);

    // The stored history plays back, event by event and by seeks, and
    // reopens, to what the window shows.
    expectStoredHistoryShowsTheLayer(canvas, surface, size, std::string("held-") + c.name);

    // Undo is offered once for every scribble that stands, and then the
    // layer is empty.
    const int strokes = 1 + c.earlierStands + (c.heldStands || c.restStands);
    int undone = 0;
    view->updateCommandStates();
    while (undo->isEnabled() && undone < 10) {
        log.clear();
        key(window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(waitForTheCut(surface, log));
        ++undone;
    }
    EXPECT_EQ(undone, strokes);
    EXPECT_EQ(alphaNear(scribbleLayerPixels(canvas, surface, size), size, QPointF(size.width() / 2, size.height() / 2),
                        size.width()),
              0)
        << "undoing everything leaves marks";
}

const HeldCase kCases[] = {
    {"Undo", [](QWindow* w, CorvaneView*) { key(w, Qt::Key_Z, Qt::ControlModifier); }, false, true, false, false},
    {"UndoTwice",
     [](QWindow* w, CorvaneView*) {
         key(w, Qt::Key_Z, Qt::ControlModifier);
         key(w, Qt::Key_Z, Qt::ControlModifier);
     },
     false, false, false, false},
    // The scribble's begin dropped the undone step: Redo is not offered, and
    // its key leaves the scribble going on.
    {"RedoAfterAnEarlierUndo",
     [](QWindow* w, CorvaneView* view) {
         EXPECT_FALSE(view->menuAction(QStringLiteral("Redo"))->isEnabled());
         key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     true, false, false, true},
    {"UndoThenRedo",
     [](QWindow* w, CorvaneView*) {
         key(w, Qt::Key_Z, Qt::ControlModifier);
         key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     false, true, true, false},
    {"KeyB",
     [](QWindow* w, CorvaneView* view) {
         key(w, Qt::Key_B);
         EXPECT_EQ(view->scribbleView()->getPaintStatus(), 3) << "the key did not reach the tools";
     },
     false, true, false, true},
    {"KeyE",
     [](QWindow* w, CorvaneView* view) {
         key(w, Qt::Key_E);
         EXPECT_EQ(view->scribbleView()->getPaintStatus(), 4) << "the key did not reach the tools";
     },
     false, true, false, true},
    {"BracketKey",
     [](QWindow* w, CorvaneView* view) {
         const float before = view->radiusSlider()->floatValue();
         key(w, Qt::Key_BracketRight);
         EXPECT_GT(view->radiusSlider()->floatValue(), before) << "the key did not reach the tools";
     },
     false, true, false, true},
    {"SaveCancelled",
     [](QWindow* w, CorvaneView*) {
         key(w, Qt::Key_S, Qt::ControlModifier);
         dismissModal();
     },
     false, true, true, false},
    {"AnAlert",
     [](QWindow*, CorvaneView* view) {
         // As the application's alerts open: window-modal, returning at once.
         auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Attention"),
                                       QStringLiteral("Something happened."), QMessageBox::Ok, view->window());
         alert->setAttribute(Qt::WA_DeleteOnClose);
         alert->setWindowModality(Qt::WindowModal);
         alert->open();
         dismissModal();
     },
     false, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Interruptions, HeldScribble, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
