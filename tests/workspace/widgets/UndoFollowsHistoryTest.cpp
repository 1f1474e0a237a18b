// Undo and Redo follow the canvas's history on the launched application:
// after each set-up (a clear, a trip to Fine-tune and back, a second press
// before a release, Ctrl+Z during the first scribble, trimap strokes in
// Fine-tune), Undo is pressed while it is offered, and every press changes
// the marks of the mode until they are as the photo opened them and Undo
// greys out; Redo then brings every step back, one change a press, to where
// the history ends. The layers the mode shows stay shown throughout, and the
// stored history plays back and reopens to what the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "CPaintCanvas.h"
#include "FramedSubject.h"
#include "STVDHandle.h"
#include "MarkingSession.h"
#include "StoredHistory.h"

using namespace workspace_test;

namespace {

struct HistoryCase {
    const char* name;
    // Leaves the history where the presses begin; afterMarks, when set,
    // receives the marks at their fullest (before a clear took them).
    std::function<void(const Session&, Pixels* afterMarks)> setUp;
    int mode;            // the mode the presses are made in
    bool endsUndone;     // the set-up itself undid its last step
    int redoBeyondUndo;  // steps the set-up undid, which Redo brings back too
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class UndoFollowsHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(UndoFollowsHistory, EveryOfferedPressChangesTheMarksAndRedoBringsThemAllBack) {
    const HistoryCase& c = GetParam();
    ScriptedPanels panels;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("history %1.png").arg(c.name)));
    const Session session{framed, framed.view->window()->windowHandle()};
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    QAction* undoItem = view->menuAction(QStringLiteral("Undo"));
    QAction* redoItem = view->menuAction(QStringLiteral("Redo"));
    ASSERT_TRUE(undoItem && redoItem);
    QToolButton *undoTool = nullptr, *redoTool = nullptr;
    for (QToolButton* b : view->findChildren<QToolButton*>()) {
        if (b->property("command").toString() == "undo") undoTool = b;
        if (b->property("command").toString() == "redo") redoTool = b;
    }
    ASSERT_TRUE(undoTool && redoTool);
    EXPECT_FALSE(undoItem->isEnabled()) << "Undo is offered before anything was marked";

    Pixels fullest;
    c.setUp(session, &fullest);
    ASSERT_EQ(surface->getVelmoraMode(), c.mode);
    const Pixels end = session.marks();
    const auto modeShown = [&] {
        cocos2d::CCGLContextGuard guard;
        const bool scribbles = STVD_Layer_IsVisible(framed.canvas, surface->scribbleLayerID());
        const bool trimap = STVD_Layer_IsVisible(framed.canvas, surface->trimapLayerID());
        const int marksLayer = c.mode == 2 ? surface->trimapLayerID() : surface->scribbleLayerID();
        return scribbles == (c.mode == 1) && trimap == (c.mode == 2) &&
               STVD_Layer_GetActive(framed.canvas) == marksLayer;
    };
    EXPECT_TRUE(modeShown());

    // Undo while it is offered: each press changes the marks.
    int undone = 0;
    for (; undoItem->isEnabled() && undone < 12; ++undone) {
        EXPECT_EQ(undoTool->isEnabled(), undoItem->isEnabled());
        const Pixels before = session.marks();
        session.key(Qt::Key_Z, Qt::ControlModifier);
        session.settle();
        EXPECT_NE(session.marks(), before) << "Undo press " << undone + 1 << " changed nothing";
        EXPECT_TRUE(modeShown()) << "after Undo press " << undone + 1;
        // With undone steps after it, the stored history ends where the window is.
        if (undone == 0 && c.mode == 1)
            expectStoredHistoryShowsTheLayer(framed.canvas, surface, framed.size,
                                             std::string("history-") + c.name + "-undone");
    }
    EXPECT_FALSE(undoTool->isEnabled());
    view->window()->grab().save(artefactPath(QStringLiteral("history-%1-undone.png").arg(c.name)));
    EXPECT_EQ(marked(session.marks()), 0) << "Undo greyed out with marks left";
    // A press while it is greyed out does nothing.
    session.key(Qt::Key_Z, Qt::ControlModifier);
    session.settle();
    EXPECT_EQ(marked(session.marks()), 0);

    // Redo while it is offered: each press changes the marks, and on the way
    // they are all back.
    int redone = 0;
    bool fullestSeen = fullest.empty();
    for (; redoItem->isEnabled() && redone < 12; ++redone) {
        EXPECT_EQ(redoTool->isEnabled(), redoItem->isEnabled());
        const Pixels before = session.marks();
        session.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        session.settle();
        const Pixels after = session.marks();
        EXPECT_NE(after, before) << "Redo press " << redone + 1 << " changed nothing";
        EXPECT_TRUE(modeShown()) << "after Redo press " << redone + 1;
        fullestSeen = fullestSeen || after == fullest;
    }
    EXPECT_FALSE(redoTool->isEnabled());
    EXPECT_EQ(redone, undone + c.redoBeyondUndo);
    EXPECT_TRUE(fullestSeen) << "Redo never brought all the marks back";
    view->window()->grab().save(artefactPath(QStringLiteral("history-%1-redone.png").arg(c.name)));
    if (c.endsUndone)
        EXPECT_GT(marked(session.marks()), 0) << "Redo does not bring back the step the set-up undid";
    else
        EXPECT_EQ(session.marks(), end) << "Redo does not end where the history ends";
    EXPECT_EQ(undoItem->isEnabled(), redone > 0);

    if (c.mode == 1)
        expectStoredHistoryShowsTheLayer(framed.canvas, surface, framed.size, std::string("history-") + c.name);
}

const HistoryCase kCases[] = {
    {"ClearThenUndo",
     [](const Session& s, Pixels* fullest) {
         s.scribble(201, kOnTheDisc);
         s.scribble(202, kBeside);
         *fullest = s.marks();
         for (QToolButton* b : s.view()->findChildren<QToolButton*>())
             if (b->property("command").toString() == "clear") clickInWindow(b);
         s.settle();
         ASSERT_EQ(marked(s.marks()), 0);
     },
     1, false, 0},
    {"FineTuneThenRectangle",
     [](const Session& s, Pixels* fullest) {
         s.scribble(201, kOnTheDisc);
         s.scribble(202, kBeside);
         *fullest = s.marks();
         s.mode(204);
         s.scribble(201, kAlongTheTab);  // a trimap mark, which Rectangle does not show
         s.mode(200);                    // back to Rectangle, which clears the scribbles
         ASSERT_EQ(marked(s.marks()), 0);
     },
     1, false, 0},
    {"SecondPressBeforeTheRelease",
     [](const Session& s, Pixels* fullest) {
         s.scribble(201, kOnTheDisc);
         clickInWindow(s.view()->viewWithTag(202));
         QTest::mousePress(s.window, Qt::LeftButton, {}, s.at(kBeside[0]));
         for (size_t i = 1; i < kBeside.size(); ++i) QTest::mouseMove(s.window, s.at(kBeside[i]), 5);
         // The release went elsewhere: the next press comes first.
         const QPointF from = s.at(kIntoTheGround[0]);
         QMouseEvent press(QEvent::MouseButtonPress, s.surface()->mapFrom(s.surface()->window(), from),
                           s.surface()->mapToGlobal(s.surface()->mapFrom(s.surface()->window(), from)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(s.surface(), &press);
         for (size_t i = 1; i < kIntoTheGround.size(); ++i) QTest::mouseMove(s.window, s.at(kIntoTheGround[i]), 5);
         QTest::mouseRelease(s.window, Qt::LeftButton, {}, s.at(kIntoTheGround.back()));
         s.settle();
         *fullest = s.marks();
         const Pixels marks = *fullest;
         EXPECT_GT(alphaNear(marks, s.framed.size, kBeside.back(), 2), 0);
         EXPECT_GT(alphaNear(marks, s.framed.size, kIntoTheGround.back(), 2), 0);
     },
     1, false, 0},
    {"UndoDuringTheFirstScribble",
     [](const Session& s, Pixels*) {
         clickInWindow(s.view()->viewWithTag(201));
         QTest::mousePress(s.window, Qt::LeftButton, {}, s.at(kOnTheDisc[0]));
         for (size_t i = 1; i < kOnTheDisc.size(); ++i) QTest::mouseMove(s.window, s.at(kOnTheDisc[i]), 5);
         s.key(Qt::Key_Z, Qt::ControlModifier);
         EXPECT_EQ(marked(s.marks()), 0) << "Ctrl+Z during the first scribble was ignored";
         for (const QPointF& p : kIntoTheGround) QTest::mouseMove(s.window, s.at(p), 5);
         QTest::mouseRelease(s.window, Qt::LeftButton, {}, s.at(kIntoTheGround.back()));
         s.settle();
         EXPECT_EQ(marked(s.marks()), 0);
         EXPECT_TRUE(s.view()->menuAction(QStringLiteral("Redo"))->isEnabled());
     },
     1, true, 1},
    {"TrimapStrokesInFineTune",
     [](const Session& s, Pixels* fullest) {
         s.scribble(201, kOnTheDisc);
         s.mode(204);
         // Marks that change the cut's trimap: subject over the ground, and
         // the disc's edge erased.
         s.scribble(201, kBeside);
         s.scribble(203, kIntoTheGround);
         *fullest = s.marks();
     },
     2, false, 0},
};

INSTANTIATE_TEST_SUITE_P(SetUps, UndoFollowsHistory, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

}  // namespace

// The plug-in's undo and redo, as the canvas's plug-in host calls them, are
// the workspace's own commands: the same step over the marks, the cut it
// asks for, and the commands' states after it.
TEST(UndoFollowsHistoryPlugin, ThePluginsUndoAndRedoAreTheWorkspaces) {
    ScriptedPanels panels;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("history plug-in.png")));
    const Session session{framed, framed.view->window()->windowHandle()};
    QAction* undoItem = framed.view->menuAction(QStringLiteral("Undo"));
    QAction* redoItem = framed.view->menuAction(QStringLiteral("Redo"));
    session.scribble(201, kOnTheDisc);
    session.scribble(202, kBeside);
    const Pixels both = session.marks();

    myeventinfo record;
    record.EventClass = PLUGIN_EVENT;
    record.Para2 = 3;  // the workspace's plug-in id
    const auto route = [&](int direction) {
        framed.log.clear();
        {
            cocos2d::CCGLContextGuard guard;
            CanvasOf(framed.canvas)->RoutePluginEvent(record, direction);
        }
        ASSERT_TRUE(waitForTheCut(framed.surface, framed.log)) << "no cut after the plug-in's step";
    };
    ASSERT_NO_FATAL_FAILURE(route(0));
    const Pixels one = session.marks();
    EXPECT_GT(alphaNear(one, framed.size, kOnTheDisc.back(), 2), 0);
    EXPECT_EQ(alphaNear(one, framed.size, kBeside.back(), 2), 0) << "the plug-in's undo took back no scribble";
    EXPECT_TRUE(redoItem->isEnabled());
    ASSERT_NO_FATAL_FAILURE(route(0));
    EXPECT_EQ(marked(session.marks()), 0);
    EXPECT_FALSE(undoItem->isEnabled());
    ASSERT_NO_FATAL_FAILURE(route(1));
    ASSERT_NO_FATAL_FAILURE(route(1));
    EXPECT_EQ(session.marks(), both);
    EXPECT_TRUE(undoItem->isEnabled());
    EXPECT_FALSE(redoItem->isEnabled());
}
