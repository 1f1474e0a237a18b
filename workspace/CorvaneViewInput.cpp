// The workspace view's cursor, keys, the mouse it is left with, and the
// drops it routes to its drop views.
#include "CorvaneView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "DragDropImageView.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

using namespace workspace_notifications;

namespace {

// A name that gives no image falls back to the cross, so the caller still gets a visible cursor.
// The hot spot is in pixels of the picture.
QCursor pictureCursor(const QString& name, int hotX, int hotY) {
    const QImage image = myLibraryImageNamed(name);
    if (image.isNull()) return QCursor(Qt::CrossCursor);
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

}  // namespace

// The result is 2 · exp(v / k) · s^(1 - 1/k), so v acts as a logarithm and zoom nearly cancels
// out. At v = 2 a brush is about 14.5 wide at zoom 1 and 14.6 at zoom 2, while the eraser goes
// from about 21.0 down to 18.6. s must be above zero because its logarithm is taken.
double CorvaneView::brushCursorDiameter(double v, double s, bool eraser) {
    const double k = eraser ? 0.85 : 1.01;
    return 2 * s * std::exp((v - std::log(s)) / k);
}

QCursor CorvaneView::cursorSet(double diameter, const QColor& fill) {
    // The two extra pixels leave a margin of one on each side, so the ring, whose pen straddles
    // the ellipse's edge, is not clipped. A diameter of 20 gives a 22 pixel image with a 20 pixel
    // circle and the hot spot at 10.
    const int side = static_cast<int>(std::ceil(diameter)) + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = fill;
        colour.setAlphaF(0.5f);
        p.setBrush(colour);
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    }
    const int hot = static_cast<int>(diameter / 2);
    return QCursor(QPixmap::fromImage(image), hot, hot);
}

// The tests run from the most specific place to the general tool, and the first match wins. Both
// rectangles are mapped to window coordinates to match windowPoint, and the result view loses the
// strip at its bottom that its controls cover.
QCursor CorvaneView::cursorAt(QPoint windowPoint, bool* changed) const {
    if (changed) *changed = true;
    const QRect surface(m_scribbleView->mapTo(window(), QPoint(0, 0)), m_scribbleView->size());
    const QRect result(m_showImageView->mapTo(window(), QPoint(0, 0)),
                       QSize(m_showImageView->width(),
                             std::max(0, m_showImageView->height() - m_showImageView->controlsOverlap())));
    // 1. Outside the surface and the result view: the arrow.
    if (!surface.contains(windowPoint) && !result.contains(windowPoint)) return QCursor(Qt::ArrowCursor);
    // 2. Over the result view's own controls: the arrow.
    const QRectF own = m_showImageView->trackingAreaRect();
    if (!own.isEmpty()) {
        const QPoint local = m_showImageView->mapFrom(window(), windowPoint);
        // The tracking area counts y from the bottom, so the point is flipped: in a view 400 high,
        // a local y of 10 becomes 390.
        const QPointF yUp(local.x(), m_showImageView->height() - local.y());
        if (own.contains(yUp)) return QCursor(Qt::ArrowCursor);
    }
    // 3. Moving the rectangle.
    if (m_rectangleMarkerView->isVisible() && m_rectangleMarkerView->isCanMove() && surface.contains(windowPoint))
        return pictureCursor(QStringLiteral("mat-cursor_move.png"), 13, 13);
    // 4. Panning.
    if (m_scribbleView->isPanningCanvas()) return QCursor(Qt::OpenHandCursor);
    // 5. By tool.
    const int status = m_scribbleView->getPaintStatus();
    // Status 0 shows the arrow. Other values outside 2 to 4 have no cursor here: changed turns
    // false and the view's present cursor is handed back, so a caller must look at changed before
    // applying it.
    if (status < 2 || status > 4) {
        if (status == 0) return QCursor(Qt::ArrowCursor);
        if (changed) *changed = false;
        return cursor();
    }
    // A scale of zero or less would have no usable logarithm in brushCursorDiameter, so 1 stands
    // in.
    const double s = m_scribbleView->getCanvasScale() > 0 ? m_scribbleView->getCanvasScale() : 1.0;
    const bool eraser = status == 4;
    const double d = m_radiusSlider ? brushCursorDiameter(m_radiusSlider->floatValue(), s, eraser) : 20.0;
    // A circle this small would be hard to see, so a fixed picture replaces it. Both tables are
    // indexed by status - 2 and must keep the order foreground, background, eraser.
    if (d <= 5) {
        const char* const minor[] = {"minor-fg-cursor.png", "minor-bg-cursor.png", "minor-eraser-cursor.png"};
        return pictureCursor(QString::fromLatin1(minor[status - 2]), 7, 7);
    }
    const QColor colours[] = {QColor::fromRgbF(0, 1, 0), QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(1, 1, 1)};
    return cursorSet(d, colours[status - 2]);
}

void CorvaneView::cursorUpdate() {
    // The surface and the marker over it show the tool's cursor.
    const QPoint centre = m_scribbleView->mapTo(window(), m_scribbleView->rect().center());
    bool changed = true;
    const QCursor c = cursorAt(centre, &changed);
    // Without this return the surface and the marker would take over this view's own cursor.
    if (!changed) return;
    m_scribbleView->setCursor(c);
    m_rectangleMarkerView->setCursor(c);
}

void CorvaneView::keyDown(const QString& characters) {
    // Each character is handled in turn and the cursor is refreshed after it, since it may alter
    // the tool or the radius. Unknown characters skip the refresh. Letters match in lower case
    // only, which keyPressEvent provides.
    for (const QChar ch : characters) {
        if (ch == QLatin1Char('[')) {
            increaseRadius(false);
        } else if (ch == QLatin1Char(']')) {
            increaseRadius(true);
        } else if (ch == QLatin1Char('b')) {
            // B switches to the background brush only from the foreground brush, status 2; from
            // another tool it goes to the foreground brush.
            if (m_scribbleView->getPaintStatus() == 2)
                onBackgroundBrush(dynamic_cast<QAbstractButton*>(viewWithTag(202)));
            else
                onForegroundBrush(dynamic_cast<QAbstractButton*>(viewWithTag(201)));
        } else if (ch == QLatin1Char('e')) {
            onEraser(dynamic_cast<QAbstractButton*>(viewWithTag(203)));
        } else {
            continue;
        }
        cursorUpdate();
    }
}

void CorvaneView::keyPressEvent(QKeyEvent* event) {
    // No key reaches the tools while another window is modal.
    if (modalWindowOpen()) {
        event->ignore();
        return;
    }
    // The characters as typed without modifiers.
    QString characters;
    switch (event->key()) {
        case Qt::Key_BracketLeft: characters = QStringLiteral("["); break;
        case Qt::Key_BracketRight: characters = QStringLiteral("]"); break;
        case Qt::Key_B: characters = QStringLiteral("b"); break;
        case Qt::Key_E: characters = QStringLiteral("e"); break;
        default: characters = event->text().toLower(); break;
    }
    // Combinations with Ctrl, Alt or Meta are left to the parent, so Ctrl+E does not pick the
    // eraser.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    keyDown(characters);
    event->accept();
}

void CorvaneView::mouseMoveEvent(QMouseEvent* event) {
    // A handle drag that comes over this view ends like a release.
    if ((event->buttons() & Qt::LeftButton) && m_rectangleMarkerView->getResponserViewTag() != -1)
        velmora::NotificationCenter::defaultCenter().post(kMouseRangeOut);
    event->ignore();
}

void CorvaneView::mouseReleaseEvent(QMouseEvent* event) {
    // A stroke released outside the surface still ends.
    if (event->button() == Qt::LeftButton && m_scribbleView->beResponsingMouseEvents()) {
        // The surface gets the origin, not the real release point, which is in this view's
        // coordinates.
        m_scribbleView->mouseUpAt(QPointF());
        return;
    }
    event->ignore();
}

void CorvaneView::dragEnterEvent(QDragEnterEvent* event) {
    // Only the first drop view judges the data; which view receives it is decided in dropEvent by
    // position.
    if (!m_dragDropView->draggingEntered(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CorvaneView::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    DragDropImageView* target = nullptr;
    // geometry() is relative to a widget's parent, so this comparison holds for drop views that
    // are direct children of this view. Where the two overlap, m_dragDropView wins.
    if (m_dragDropView->geometry().contains(p)) target = m_dragDropView;
    else if (m_dragDropBgView->geometry().contains(p)) target = m_dragDropBgView;
    if (!target) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    target->performDragOperation(event->mimeData(), event->source());
    event->accept();
}
