// The menu items the workspace adds to the host window's menu bar: a File
// menu, items in the Edit menu and a View menu. Ctrl stands for the command
// key.
#include "CorvaneView.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// Menus are built once per host: m_menuHost blocks a second run and, being a QPointer, clears
// itself if the host is destroyed. File goes in first, then the Edit items, then View, and each
// position is counted on the bar as the step before left it. A bar of five menus ends up with File
// at index 2 and View at index 4.
void CorvaneView::insertMenus() {
    // The void pointer must have been made from a QWidget*, as static_cast cannot adjust it. A
    // null pointer or a host that is no QMainWindow gets no menus.
    auto* host = dynamic_cast<QMainWindow*>(static_cast<QWidget*>(m_pParentWindow));
    if (!host || m_menuHost) return;
    m_menuHost = host;
    QMenuBar* bar = host->menuBar();

    // The view owns the actions, so they leave the host's menus when it is destroyed. fn is copied
    // into the connection because the parameter ends with this call.
    auto item = [this](const QString& title, const QString& keys, const char* command, std::function<void()> fn) {
        auto* action = new QAction(title, this);
        if (!keys.isEmpty()) action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        if (command) action->setProperty("command", QString::fromLatin1(command));
        QObject::connect(action, &QAction::triggered, this, [fn] { fn(); });
        m_menuActions << action;
        return action;
    };
    auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        m_menuActions << action;
        return action;
    };
    auto insertMenu = [&](const QString& title, int position) {
        auto* menu = new QMenu(title, bar);
        QList<QAction*> actions = bar->actions();
        // On a short bar the wanted place can be negative: with two menus, File asks for -1 and
        // gets 0.
        position = std::clamp(position, 0, static_cast<int>(actions.size()));
        if (position < actions.size()) bar->insertMenu(actions.at(position), menu);
        else bar->addMenu(menu);
        m_menus << menu;
        return menu;
    };

    QMenu* file = insertMenu(QStringLiteral("File"), static_cast<int>(bar->actions().size()) - 3);
    file->addAction(item(QStringLiteral("Open..."), QStringLiteral("Ctrl+O"), nullptr, [this] { onOpen(); }));
    file->addAction(item(QStringLiteral("Open Samples..."), QString(), nullptr, [this] { onSamples(); }));
    file->addAction(separator());
    file->addAction(item(QStringLiteral("Save..."), QStringLiteral("Ctrl+S"), "save", [this] { onSave(); }));

    // Into the Edit menu (the bar's item 1), from its second place on.
    const QList<QAction*> top = bar->actions();
    // With four menus File itself lands at index 1, and then no Edit items are created.
    QMenu* edit = top.size() > 1 && top.at(1) != file->menuAction() ? top.at(1)->menu() : nullptr;
    if (edit) {
        const QList<QAction*> items{
            item(QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"), "undo", [this] { onUndo(); }),
            item(QStringLiteral("Redo"), QStringLiteral("Ctrl+Shift+Z"), "redo", [this] { onRedo(); }),
            separator(),
            item(QStringLiteral("Copy to Clipboard"), QStringLiteral("Ctrl+C"), "copy", [this] { onCopyToClipboard(); }),
            item(QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), nullptr, [this] { onPaste(); })};
        // The list is read again on each pass because every insertion shifts it. A menu holding X
        // and Y becomes X, the five new entries in order, then Y.
        int index = 1;
        for (QAction* action : items) {
            const QList<QAction*> existing = edit->actions();
            if (index < existing.size()) edit->insertAction(existing.at(index), action);
            else edit->addAction(action);
            ++index;
        }
    }

    QMenu* view = insertMenu(QStringLiteral("View"), static_cast<int>(bar->actions().size()) - 2);
    view->addAction(item(QStringLiteral("Zoom Out"), QStringLiteral("Ctrl+-"), "zoom", [this] { onZoomOut(); }));
    view->addAction(item(QStringLiteral("Zoom In"), QStringLiteral("Ctrl++"), "zoom", [this] { onZoomIn(); }));
    view->addAction(separator());
    view->addAction(item(QStringLiteral("Zoom to Fit"), QStringLiteral("Ctrl+0"), "zoom", [this] { onFitToView(); }));
    view->addAction(item(QStringLiteral("Normal View"), QStringLiteral("Ctrl+1"), "zoom", [this] { onNormalView(); }));
    // Runs last so that the items just made start in the state the current mode allows.
    updateCommandStates();
}

// The title must match exactly, dots included, as in "Open...". Only actions made by insertMenus
// are searched, so the host's own items give null.
QAction* CorvaneView::menuAction(const QString& title) const {
    for (QAction* action : m_menuActions) {
        if (action->text() == title) return action;
    }
    return nullptr;
}
