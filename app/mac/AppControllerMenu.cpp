/*
 * Builds the main window's menu bar and settles clashes between its items and those that plug-ins
 * add. buildMenuBar() comes first: it records each item in m_shellActions, and initMenu() then
 * fills in the titles that contain the application's name. resolveShortcutConflicts() treats
 * whatever is in the menus but not in m_shellActions as a plug-in's, so it has to run after the
 * plug-ins have added their items.
 */
#include "AppController.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "AppDelegate.h"
#include "MainWindow.h"

void AppController::buildMenuBar() {
    QMenuBar* bar = m_window->menuBar();
    auto add = [this](QMenu* menu, const QString& title, const QKeySequence& keys, std::function<void()> action) {
        QAction* item = menu->addAction(title);
        item->setShortcut(keys);
        // The action is copied into the connection, which outlives this function; the window as
        // context ends it when the window goes.
        QObject::connect(item, &QAction::triggered, m_window.get(), [action] { action(); });
        // An item left out of this list would be taken for a plug-in's and could hide or disarm
        // the shell's own items.
        m_shellActions << item;
        return item;
    };

    QMenu* app = bar->addMenu(applicationName());
    // Created without a title; initMenu() sets it through the kept pointer, as for the Hide, Quit
    // and Help items.
    m_aboutMenu = add(app, QString(), QKeySequence(), [this] { showAbout(); });
    app->addSeparator();
    m_hideMenu = add(app, QString(), QKeySequence(QStringLiteral("Ctrl+H")), [this] { m_window->showMinimized(); });
    app->addSeparator();
    m_quitMenu = add(app, QString(), QKeySequence::Quit, [this] { Quit(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    add(edit, QStringLiteral("Undo"), QKeySequence::Undo, [this] { undo(); });
    add(edit, QStringLiteral("Redo"), QKeySequence::Redo, [this] { redo(); });

    QMenu* document = bar->addMenu(QStringLiteral("Document"));
    add(document, QStringLiteral("Save"), QKeySequence::Save, [this] { saveButtonPressed(); });
    add(document, QStringLiteral("Save As..."), QKeySequence::SaveAs, [this] { saveAsButtonPressed(); });
    document->addSeparator();
    add(document, QStringLiteral("Import Image..."), QKeySequence(QStringLiteral("Ctrl+I")), [this] { importImage(); });

    QMenu* canvas = bar->addMenu(QStringLiteral("Canvas"));
    add(canvas, QStringLiteral("Move Left"), QKeySequence(QStringLiteral("Ctrl+Alt+Left")), [this] { canvasZoomLeft(); });
    add(canvas, QStringLiteral("Move Right"), QKeySequence(QStringLiteral("Ctrl+Alt+Right")),
        [this] { canvasZoomRight(); });
    add(canvas, QStringLiteral("Move Up"), QKeySequence(QStringLiteral("Ctrl+Alt+Up")), [this] { canvasZoomUp(); });
    add(canvas, QStringLiteral("Move Down"), QKeySequence(QStringLiteral("Ctrl+Alt+Down")), [this] { canvasZoomDown(); });

    QMenu* window = bar->addMenu(QStringLiteral("Window"));
    add(window, QStringLiteral("Toggle Full Screen"), QKeySequence::FullScreen, [this] { toggleFullScreen(); });
    add(window, QStringLiteral("Exit Full Screen"), QKeySequence(), [this] { exitFullScreen(); });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    m_helpMenu = add(help, QString(), QKeySequence::HelpContents, [this] { helpMenu(); });
}

// Needs the four pointers from buildMenuBar() and does not check them.
void AppController::initMenu() {
    const QString name = applicationName();
    m_aboutMenu->setText(QStringLiteral("About %1").arg(name));
    m_hideMenu->setText(QStringLiteral("Hide %1").arg(name));
    m_quitMenu->setText(QStringLiteral("Quit %1").arg(name));
    m_helpMenu->setText(QStringLiteral("%1 Help").arg(name));
}

namespace {

// Every item reachable through the menus, whoever made it.
void collectActions(const QList<QAction*>& actions, QList<QAction*>& out) {
    for (QAction* action : actions) {
        out << action;
        // A submenu's own action is listed before the items inside it.
        if (QMenu* menu = action->menu()) collectActions(menu->actions(), out);
    }
}

}  // namespace

// Gives way to plug-ins: a shell item is hidden if a plug-in has the same title in the same menu,
// and otherwise loses its shortcut if a plug-in uses the same keys. A plug-in's items are never
// changed.
void AppController::resolveShortcutConflicts() {
    if (!m_window) return;
    QList<QAction*> all;
    collectActions(m_window->menuBar()->actions(), all);
    for (QAction* own : m_shellActions) {
        // A plug-in's item of the same title in the same menu takes this
        // one's place while it exists: one Undo, and it is the plug-in's.
        if (QAction* replacement = sameItemOfAPlugin(own)) {
            own->setVisible(false);
            // The hidden item keeps its shortcut, because the continue skips the check below, and
            // has it again when the plug-in's item is destroyed.
            QObject::connect(replacement, &QObject::destroyed, own, [own] { own->setVisible(true); });
            continue;
        }
        // Two items without keys would compare equal, which is no conflict.
        if (own->shortcut().isEmpty()) continue;
        for (QAction* other : all) {
            if (other == own || m_shellActions.contains(other)) continue;
            if (other->shortcut() == own->shortcut()) {
                // Only the keys go; the item stays in its menu and can still be clicked. Nothing
                // here gives the keys back later.
                own->setShortcut(QKeySequence());
                break;
            }
        }
    }
}

// Looks only at direct items of the top-level menus and compares titles exactly, so "Undo" in
// another menu doesn't count.
QAction* AppController::sameItemOfAPlugin(QAction* own) const {
    // A separator's text is empty too, so an untitled item would match a plug-in's separator.
    if (own->text().isEmpty()) return nullptr;
    for (QAction* top : m_window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->actions().contains(own)) continue;
        for (QAction* other : menu->actions())
            if (other != own && !m_shellActions.contains(other) && other->text() == own->text()) return other;
    }
    return nullptr;
}
