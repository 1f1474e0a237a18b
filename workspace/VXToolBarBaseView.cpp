/*
 * Turns left-button drags on the bar into moves of the main window. The press stores the window's
 * rectangle and the pointer's position, and each move is worked out from that pair, which stays
 * fixed until the next press. The event handlers only filter buttons and pass on screen points,
 * since local ones would shift as the window moves under the pointer.
 */
#include "VXToolBarBaseView.h"

#include <QMouseEvent>
#include <QPainter>

#include "NotificationCenter.h"

VXToolBarBaseView::VXToolBarBaseView(QWidget* parent) : QWidget(parent) { m_bMouseDown = false; }

QWidget* VXToolBarBaseView::mainWindow() const {
    if (m_mainWindow) return m_mainWindow;
    QWidget* top = window();
    // A bar that is itself the top-level window yields null, and a drag then moves nothing.
    return top != this ? top : nullptr;
}

void VXToolBarBaseView::mouseDownAt(QPoint screenPoint) {
    m_bMouseDown = true;
    QWidget* main = mainWindow();
    m_windowOriginalRect = main ? main->geometry() : QRect();
    m_pointOrigin = screenPoint;
}

void VXToolBarBaseView::mouseDraggedAt(QPoint screenPoint) {
    // A drag whose press began elsewhere starts here instead of jumping.
    if (!m_bMouseDown) {
        mouseDownAt(screenPoint);
        return;
    }
    // With a stored corner of (100, 100), a press at (500, 20) and the pointer now at (530, 15),
    // move gets (130, 95).
    if (QWidget* main = mainWindow()) main->move(m_windowOriginalRect.topLeft() + (screenPoint - m_pointOrigin));
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("VelmoraWindowResize"));
}

void VXToolBarBaseView::mouseUpAt() { m_bMouseDown = false; }

void VXToolBarBaseView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseDownAt(event->globalPosition().toPoint());
}

void VXToolBarBaseView::mouseMoveEvent(QMouseEvent* event) {
    // Qt reports no single button for a move event, so the held buttons are tested instead.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    mouseDraggedAt(event->globalPosition().toPoint());
}

void VXToolBarBaseView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseUpAt();
}

void VXToolBarBaseView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x2b, 0x2d, 0x30));
    painter.setPen(QColor(0x55, 0x59, 0x5e));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
