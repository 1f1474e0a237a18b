#pragma once
#include <QPointer>

class QDialog;
class QObject;

// A window controller that lives as long as its application-modal window:
// opens the window, and deletes the controller when the window's session
// ends or when the window goes with the main window at quit.
void openControllerWindow(QObject* controller, QPointer<QDialog>& window);

// For the controller's destructor: deletes the window, which no longer
// reaches the controller on its way out.
void deleteControllerWindow(QObject* controller, QPointer<QDialog>& window);
