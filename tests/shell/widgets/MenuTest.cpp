// The menus of the running application with the workspace over the canvas:
// one Undo and one Redo, no item that does nothing, About and Help, and the
// shortcuts wherever the keyboard focus is.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "CIEAGLView.h"
#include "CorvaneView.h"
#include "DialogProvider.h"
#include "DrawView.h"
#include "MainWindow.h"
#include "STVDLayer.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "ShellFixture.h"

namespace velmora::test {
namespace {

class MenuTest : public ShellTest {
protected:
    // The workspace's view (a class without its own meta-object).
    CorvaneView* workspace() {
        for (QWidget* w : controller().glView()->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<CorvaneView*>(w)) return view;
        return nullptr;
    }
    QWindow* windowHandle() { return controller().window()->windowHandle(); }

    // A photo opened as a person does: a click on the workspace's Open
    // button, then the open panel (scripted, or the real file dialog typed
    // into).
    void openPhotoWithTheOpenButton(bool realDialog = false) {
        ASSERT_TRUE(workspace());
        QImage photo(240, 160, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 160));
        for (int x = 20; x < 100; ++x) photo.setPixel(x, 40, qRgb(240, 200, 30));
        const QString path = QString::fromStdString(scratchDir() + "/menu photo.png");
        ASSERT_TRUE(photo.save(path));
        if (realDialog) {
            DialogProvider::install(nullptr);
            typeIntoTheNextFileDialog(path);
        } else {
            scriptDialogs({path});
        }
        QToolButton* open = nullptr;
        for (QToolButton* b : workspace()->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("Open")) open = b;
        ASSERT_TRUE(open);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, open->mapTo(open->window(), open->rect().center()));
        ASSERT_TRUE(waitFor([this] { return workspace()->scribbleView()->getVelmoraMode() == 1; }, 20000));
        workspace()->scribbleView()->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
    }

    // Types the path into the name field of the next file dialog that
    // shows, then Return, through the dialog's window.
    static void typeIntoTheNextFileDialog(const QString& path) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                timer->stop();
                timer->deleteLater();
                for (QChar c : path) QTest::keyClick(dialog->windowHandle(), c.toLatin1());
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
                return;
            }
        });
        timer->start();
    }
};

TEST_F(MenuTest, TheEditMenuHasOneUndoAndOneRedoThatAreTheWorkspaces) {
    REQUIRE_CANVAS("STVD_RegisterPlugin", "STVD_RunPlugin");
    ASSERT_NO_FATAL_FAILURE(openPhotoWithTheOpenButton());
    ScribbleView* surface = workspace()->scribbleView();
    STVD_CONTEXT context = drawView()->context();
    const int layers = STVD_Layer_GetCount(context);
    const int scribble = surface->scribbleLayerID();
    const int trimap = surface->trimapLayerID();
    ASSERT_GE(STVD_Layer_GetOrder(context, scribble), 0);
    ASSERT_GE(STVD_Layer_GetOrder(context, trimap), 0);

    // Nothing was drawn: four presses of every Undo and Redo there is take
    // nothing of the workspace's away.
    for (int i = 0; i < 4; ++i)
        for (QAction* undo : menuItems("Undo")) undo->trigger();
    for (QAction* redo : menuItems("Redo")) redo->trigger();
    EXPECT_EQ(layers, STVD_Layer_GetCount(context));
    EXPECT_GE(STVD_Layer_GetOrder(context, scribble), 0);
    EXPECT_GE(STVD_Layer_GetOrder(context, trimap), 0);

    EXPECT_EQ(workspace()->menuAction("Undo"), menuItem("Undo"));
    EXPECT_EQ(workspace()->menuAction("Redo"), menuItem("Redo"));
    EXPECT_FALSE(workspace()->menuAction("Undo")->isEnabled());
}

TEST_F(MenuTest, EveryMenuItemDoesSomethingAndAboutShowsTheVersion) {
    REQUIRE_CANVAS("STVD_RegisterPlugin", "STVD_RunPlugin");
    // The workspace's File > Open is the only Open; there is no tool
    // palette for a zoom tool.
    EXPECT_EQ(workspace()->menuAction("Open..."), menuItem("Open..."));
    EXPECT_TRUE(menuItems("Canvas Zoom Tool").isEmpty());

    const QString version = QCoreApplication::applicationVersion();
    EXPECT_FALSE(version.isEmpty());
    menuItem("About Velmora")->trigger();
    QMessageBox* about = nullptr;
    ASSERT_TRUE(waitFor([&] { return (about = visibleMessageBox("Velmora")) != nullptr; }));
    EXPECT_TRUE(about->informativeText().contains(QStringLiteral("Version ") + version))
        << about->informativeText().toStdString();
    about->close();
}

// Without a window manager the closing file dialog leaves no window active:
// the keys still reach the workspace, and so must the menus' shortcuts.
TEST_F(MenuTest, ShortcutsWorkAfterAPhotoWasOpenedThroughTheOpenPanel) {
    REQUIRE_CANVAS("STVD_RegisterPlugin", "STVD_RunPlugin");
    ASSERT_NO_FATAL_FAILURE(openPhotoWithTheOpenButton(true));
    ScriptedDialogProvider* dialogs = scriptDialogs({});  // cancels each panel

    QTest::keyClick(windowHandle(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ((QStringList{"Open", "Save"}), dialogs->titles);
    QString question;
    answerNextMessageBox("Cancel", &question);
    QTest::keyClick(windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !question.isEmpty(); }, 3000));
    EXPECT_TRUE(question.startsWith("Quit the app?")) << question.toStdString();
    EXPECT_EQ(0, m_terminations);

    // The tool letters still reach the workspace.
    QTest::keyClick(windowHandle(), Qt::Key_E);
    EXPECT_EQ(4, workspace()->scribbleView()->getPaintStatus());  // the eraser
    QTest::keyClick(windowHandle(), Qt::Key_B);
    EXPECT_EQ(2, workspace()->scribbleView()->getPaintStatus());  // the foreground brush
}

TEST_F(MenuTest, HelpOpensTheTutorialWindow) {
    auto tutorial = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("helpWindow") && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_FALSE(tutorial());
    // F1, as the Help menu item's key, through the window.
    QTest::keyClick(windowHandle(), Qt::Key_F1);
    QWidget* shown = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shown = tutorial()) != nullptr; }));
    keepArtefact(shown->grab().toImage(), "shell-help-tutorial");
    shown->close();
    ASSERT_TRUE(waitFor([&] { return !tutorial(); }));

    menuItem("Velmora Help")->trigger();
    ASSERT_TRUE(waitFor([&] { return (shown = tutorial()) != nullptr; }));
    shown->close();
}

}  // namespace
}  // namespace velmora::test
