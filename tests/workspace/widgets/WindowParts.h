#pragma once

// Parts of the launched window the widget tests reach for: the alert shown,
// the photo's drop view and a button by its text.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "CorvaneView.h"
#include "DragDropImageView.h"

namespace workspace_test {

// The message box on screen, if any.
inline QMessageBox* visibleAlert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The photo's drop view, not the background's. The drop views have no
// meta-object of their own: found by their class.
inline DragDropImageView* photoDropView(CorvaneView* view) {
    DragDropImageView* found = nullptr;
    for (QWidget* child : view->findChildren<QWidget*>())
        if (auto* candidate = dynamic_cast<DragDropImageView*>(child);
            candidate && !dynamic_cast<DragDropBackgroundImageView*>(child))
            found = candidate;
    return found;
}

// The push button with this text ("Image..." chooses the background's file).
inline QPushButton* pushButtonWithText(CorvaneView* view, const QString& text) {
    QPushButton* found = nullptr;
    for (QPushButton* b : view->findChildren<QPushButton*>())
        if (b->text() == text) found = b;
    return found;
}

}  // namespace workspace_test
