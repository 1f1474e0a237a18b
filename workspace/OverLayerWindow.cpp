/*
 * Passes mouse and wheel events on to the widget given as nextResponder, which is also the Qt
 * parent. Each handler maps the position to that widget's coordinates, builds a new event and
 * sends it synchronously, so the copies can live on the stack.
 */
#include "OverLayerWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

OverLayerWindow::OverLayerWindow(QWidget* nextResponder) : QWidget(nextResponder), m_nextResponder(nextResponder) {
    setObjectName("OverLayerWindow");
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves reach this widget while a button is held, not on plain hovering.
    setMouseTracking(false);
}

void OverLayerWindow::forwardMouseEvent(QMouseEvent* event, Qt::MouseButton button, QPointF pos) {
    if (!m_nextResponder) return;
    const QPointF target = mapTo(m_nextResponder, pos);
    Qt::MouseButtons buttons = event->buttons();
    // With button given as Qt::RightButton, a held left button is reported as the right one:
    // Left|Middle becomes Right|Middle.
    if (button != Qt::NoButton && (buttons & Qt::LeftButton)) buttons = (buttons & ~Qt::LeftButton) | button;
    // A move carries Qt::NoButton here and keeps it; only its held buttons are swapped.
    const Qt::MouseButton which =
        button != Qt::NoButton && event->button() == Qt::LeftButton ? button : event->button();
    QMouseEvent copy(event->type(), target, m_nextResponder->mapToGlobal(target), which, buttons,
                     event->modifiers());
    QCoreApplication::sendEvent(m_nextResponder, &copy);
}

void OverLayerWindow::mousePressEvent(QMouseEvent* event) {
    forwardMouseEvent(event, Qt::NoButton, event->position());
}

void OverLayerWindow::mouseMoveEvent(QMouseEvent* event) {
    forwardMouseEvent(event, Qt::NoButton, event->position());
}

void OverLayerWindow::mouseReleaseEvent(QMouseEvent* event) {
    forwardMouseEvent(event, Qt::NoButton, event->position());
}

void OverLayerWindow::wheelEvent(QWheelEvent* event) {
    if (!m_nextResponder) return;
    const QPointF target = mapTo(m_nextResponder, event->position());
    QWheelEvent copy(target, m_nextResponder->mapToGlobal(target), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted());
    QCoreApplication::sendEvent(m_nextResponder, &copy);
}
