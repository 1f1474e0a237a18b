#include "RectangleMarkerView.h"

#include <QPainter>
#include <QPen>
#include <QTimer>

RectangleMarkerView::RectangleMarkerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RectangleMarkerView::setRectangleRect(const QRectF& rect) {
    m_rectangleRect = rect;
    QTimer::singleShot(50, this, [this] { setViewsFrame(); });
}

void RectangleMarkerView::setViewsFrame() { update(); }

void RectangleMarkerView::paintEvent(QPaintEvent*) {
    if (m_rectangleRect.isEmpty()) return;
    // Bottom-left origin to Qt's top-left.
    const QRectF r(m_rectangleRect.x(), height() - m_rectangleRect.y() - m_rectangleRect.height(),
                   m_rectangleRect.width(), m_rectangleRect.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0.23f, 0.604f, 0.992f), 8));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(r);
}
