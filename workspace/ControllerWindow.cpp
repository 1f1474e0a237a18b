/*
 * Ties a controller's life to its dialog's, whichever ends first.
 */
#include "ControllerWindow.h"

#include <QDialog>

void openControllerWindow(QObject* controller, QPointer<QDialog>& window) {
    if (!window) return;
    window->setWindowModality(Qt::ApplicationModal);
    // Deferred because the dialog is still emitting finished, and the controller's destructor may
    // delete it.
    QObject::connect(window, &QDialog::finished, controller, [controller] { controller->deleteLater(); });
    // The guard is cleared first: the window is being destroyed.
    QObject::connect(window, &QObject::destroyed, controller, [controller, &window] {
        window.clear();
        delete controller;
    });
    window->open();
}

void deleteControllerWindow(QObject* controller, QPointer<QDialog>& window) {
    // Cut first, or destroyed would delete the controller again from inside its own destructor.
    if (window) QObject::disconnect(window, nullptr, controller, nullptr);
    delete window.data();
}
