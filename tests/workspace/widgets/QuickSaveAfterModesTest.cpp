// Rectangle, Fine-tune and Ctrl+S in quick succession, then a name typed
// into the window as if the save panel had opened: the scribbles and the cut
// are still there afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "FramedSubject.h"
#include "ShowImageView.h"

using namespace workspace_test;

TEST(QuickSaveAfterModes, KeepsTheScribblesAndTheCut) {
    ScriptedPanels panels;  // a save panel that opens is cancelled
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("quick subject.png")));
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    QWindow* window = view->window()->windowHandle();
    NotificationLog& log = framed.log;

    // Both paths are given in the photo's own coordinates; the checks at the end probe
    // foreground.back(), (205, 130), and background[1], (92, 110).
    const std::vector<QPointF> foreground{{140, 150}, {165, 172}, {192, 160}, {205, 130}};
    const std::vector<QPointF> background{{94, 70}, {92, 110}, {95, 150}, {93, 190}};
    clickInWindow(view->viewWithTag(201));
    // Emptying the log before a stroke means waitForTheCut cannot be satisfied by what an earlier
    // stroke logged.
    log.clear();
    dragPhotoPath(surface, foreground);
    ASSERT_TRUE(waitForTheCut(surface, log));
    clickInWindow(view->viewWithTag(202));
    log.clear();
    dragPhotoPath(surface, background);
    ASSERT_TRUE(waitForTheCut(surface, log));
    ASSERT_TRUE(view->showImageView()->hasForeground());

    // No wait stands between the two mode clicks and the keys, so the save request can arrive
    // while work begun by the clicks is still going.
    clickInWindow(view->viewWithTag(200));
    clickInWindow(view->viewWithTag(204));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // The keys go to the main window itself, since the save panel is cancelled; a letter taken
    // there as a command could change the mode or the scribbles.
    for (const QChar ch : QStringLiteral("cube_cut")) QTest::keyClick(window, ch.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    // Whatever alert the save gave is answered.
    pumpUntil([] { return QApplication::activeModalWidget() != nullptr; }, 1000);
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    // The layer and the cut are read further down, so the worker has to be finished and drained
    // first; a late result could otherwise change them between the checks.
    pumpUntil([&] { return surface->isEndThreadStatus() && view->showImageView()->hasForeground(); }, 120000);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    framed.app.controller.window()->grab().save(artefactPath("quick-save-after-modes.png"));

    // Mode 2 belongs to button 204, which was clicked after 200, so the later click has to win and
    // the typed letters must leave it in place.
    EXPECT_EQ(surface->getVelmoraMode(), 2);
    EXPECT_TRUE(view->showImageView()->hasForeground()) << "the cut is gone";
    const std::vector<unsigned char> layer = scribbleLayerPixels(framed.canvas, surface, framed.size);
    EXPECT_GT(alphaNear(layer, framed.size, foreground.back(), 2), 0) << "the foreground scribble is gone";
    EXPECT_GT(alphaNear(layer, framed.size, background[1], 2), 0) << "the background scribble is gone";
    EXPECT_TRUE(view->menuAction(QStringLiteral("Undo"))->isEnabled());
}
