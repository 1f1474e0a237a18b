/*
 * Shows an adjustable rectangle over the scribble surface and turns mouse input into changes to
 * it. Handle drags arrive as notifications with a tag and an offset, while whole-rectangle moves
 * come from this widget's own mouse events. Both work from a copy of the rectangle taken at the
 * press, then schedule a delayed repaint and handle layout. Mouse events that neither use takes
 * are remapped and sent to the surface.
 */
#include "RectangleMarkerView.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QTimer>

#include <cmath>

#include "MyCustomButton.h"
#include "NotificationCenter.h"
#include "ScribbleView.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

using namespace workspace_notifications;

namespace {

// The 10 and 20 in updateButtonViewsFrame() follow from this side: half of 30, less or plus the 5
// pixel inset. Change them together.
constexpr int kHandleSide = 30;
constexpr double kSmallestSide = 25;

}  // namespace

RectangleMarkerView::RectangleMarkerView(QWidget* parent) : QWidget(parent) {
    // Qt paints no background for this widget, so what lies beneath stays visible around the
    // rectangle.
    setAttribute(Qt::WA_NoSystemBackground);
    initView();
}

// The observers registered in initView() capture this, so they must be gone before the object is.
RectangleMarkerView::~RectangleMarkerView() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }

void RectangleMarkerView::initView() {
    const QImage picture = myLibraryImageNamed(QStringLiteral("mat-button.png"));
    auto make = [&](MyCustomButton*& button, int tag) {
        if (button) return;
        button = new MyCustomButton(tag, this);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        if (!picture.isNull()) {
            button->setIcon(QIcon(QPixmap::fromImage(picture)));
            button->setIconSize(QSize(kHandleSide, kHandleSide));
        }
        button->resize(kHandleSide, kHandleSide);
        button->hide();
    };
    make(m_btnLeftTop, 401);
    make(m_btnLeftBottom, 402);
    make(m_btnRightTop, 403);
    make(m_btnRightBottom, 404);

    auto& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kCustomBtnMouseDown, nullptr, [this](const velmora::Notification& n) {
        customBtnMouseDown(n.userInfo.value(kNotificationObjectKey).toInt());
    });
    center.addObserver(this, kMoveCustomButton, nullptr, [this](const velmora::Notification& n) {
        const QVariantMap d = n.userInfo.value(kNotificationObjectKey).toMap();
        changeRectangleRect(d.value("deltaX").toFloat(), d.value("deltaY").toFloat(), d.value("tag").toInt());
    });
}

MyCustomButton* RectangleMarkerView::handle(int tag) const {
    switch (tag) {
        case 401: return m_btnLeftTop;
        case 402: return m_btnLeftBottom;
        case 403: return m_btnRightTop;
        case 404: return m_btnRightBottom;
        default: return nullptr;
    }
}

void RectangleMarkerView::setRectangleRect(const QRectF& rect) {
    m_rectangleRect = rect;
    // The rectangle is current at once, but painting and handles follow 50 ms later. Passing this
    // as the context drops the call if the widget is destroyed first; several pending calls all
    // use the newest rectangle.
    QTimer::singleShot(50, this, [this] { setViewsFrame(); });
}

void RectangleMarkerView::setViewsFrame() {
    update();
    updateButtonViewsFrame();
}

// Example: with a height of 400 and the rectangle at (100, 100) sized 200 x 150, the left top
// handle gets x 90 and y 230, which becomes 400 - 230 - 30 = 140 in Qt's terms. Its centre is
// (105, 155), 5 pixels inside the corner at (100, 150).
void RectangleMarkerView::updateButtonViewsFrame() {
    const QRectF& r = m_rectangleRect;
    const bool shown = !r.isNull();
    // Frames in the marker's y-up coordinates; each handle is centred 5
    // pixels inside its corner.
    const struct { MyCustomButton* button; double x, y; } frames[] = {
        {m_btnLeftTop, r.x() - 10, r.y() + r.height() - 20},
        {m_btnLeftBottom, r.x() - 10, r.y() - 10},
        {m_btnRightTop, r.x() + r.width() - 20, r.y() + r.height() - 20},
        {m_btnRightBottom, r.x() + r.width() - 20, r.y() - 10},
    };
    for (const auto& f : frames) {
        if (!f.button) continue;
        f.button->setGeometry(static_cast<int>(std::lround(f.x)),
                              static_cast<int>(std::lround(height() - f.y - kHandleSide)), kHandleSide, kHandleSide);
        f.button->setVisible(shown);
    }
}

// Handle positions are flipped through height(), so a new height moves them even when the
// rectangle is unchanged.
void RectangleMarkerView::resizeEvent(QResizeEvent*) { updateButtonViewsFrame(); }

void RectangleMarkerView::customBtnMouseDown(int tag) {
    m_nResponserViewTag = tag;
    m_prevRectangleRect = m_rectangleRect;
}

// The offsets count from the press, so they apply to the rectangle saved then, not to the current
// one, which would add them up repeatedly. The opposite corner stays put: from (100, 100) sized
// 200 x 150, tag 402 with dx 10 and dy 20 gives (110, 120) sized 190 x 130, and the right top
// corner is still (300, 250).
void RectangleMarkerView::changeRectangleRect(float dx, float dy, int tag) {
    const QRectF p = m_prevRectangleRect;
    double w = m_rectangleRect.width(), h = m_rectangleRect.height();
    double x = m_rectangleRect.x(), y = m_rectangleRect.y();
    bool isHandle = true;
    switch (tag) {
        case 401: w = p.width() - dx; h = p.height() + dy; x = p.x() + dx; y = p.y(); break;
        case 402: w = p.width() - dx; h = p.height() - dy; x = p.x() + dx; y = p.y() + dy; break;
        case 403: w = p.width() + dx; h = p.height() + dy; x = p.x(); y = p.y(); break;
        case 404: w = p.width() + dx; h = p.height() - dy; x = p.x(); y = p.y() + dy; break;
        default: isHandle = false; break;
    }
    // The rectangle keeps its last valid size while the pointer goes on.
    if (isHandle && (w <= kSmallestSide || h <= kSmallestSide)) return;
    // An unknown tag keeps the current rectangle, so a side of exactly 25 passes here, while a
    // handle drag must stay above 25.
    if (!isHandle && (w < kSmallestSide || h < kSmallestSide)) return;
    setRectangleRect(QRectF(x, y, w, h));
}

void RectangleMarkerView::mouseDownAt(QPointF windowPoint) {
    velmora::NotificationCenter::defaultCenter().post(kStopCutOutThread);
    m_prevPoint = windowPoint;
    m_prevRectangleRect = m_rectangleRect;
}

void RectangleMarkerView::mouseDraggedAt(QPointF windowPoint) {
    // mouseUpAt() clears the saved rectangle, so a null one means no move is under way or there
    // was nothing to move.
    if (m_prevRectangleRect.isNull()) return;
    const QRectF& p = m_prevRectangleRect;
    // Moves go in whole pixels, cut toward zero: -3.7 becomes -3. Measuring from the press point
    // keeps the lost fractions from adding up.
    const double dx = std::trunc(windowPoint.x() - m_prevPoint.x());
    const double dy = std::trunc(windowPoint.y() - m_prevPoint.y());
    m_rectangleRect = QRectF(p.x() + dx, p.y() + dy, p.width(), p.height());
    QTimer::singleShot(50, this, [this] { setViewsFrame(); });
}

void RectangleMarkerView::mouseUpAt() {
    m_prevRectangleRect = QRectF();
    velmora::NotificationCenter::defaultCenter().post(kChangeTrimap);
}

// Without a surface the event is ignored, so Qt can offer it to the parent. Otherwise the surface
// gets a copy with its own local position, and its acceptance is carried back to the original
// event.
bool RectangleMarkerView::forwardToSurface(QMouseEvent* event) {
    if (!m_scribbleView) {
        event->ignore();
        return false;
    }
    // The surface is a sibling, not a child: map through the common window.
    const QPointF local = m_scribbleView->mapFrom(window(), mapTo(window(), event->position()));
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(m_scribbleView, &copy);
    event->setAccepted(copy.isAccepted());
    return copy.isAccepted();
}

void RectangleMarkerView::mousePressEvent(QMouseEvent* event) {
    if (!m_bCanMove || event->button() != Qt::LeftButton) {
        forwardToSurface(event);
        return;
    }
    mouseDownAt(cocoaWindowPoint(this, event->position()));
}

void RectangleMarkerView::mouseMoveEvent(QMouseEvent* event) {
    // A handle drag continues when the pointer leaves the handle.
    if (MyCustomButton* held = handle(m_nResponserViewTag); held && held->isDragging()) {
        // The tag alone does not prove a drag, so the handle must also report one. This comes
        // before the move tool's test, so a resize is not taken for a move.
        held->mouseDraggedAt(cocoaWindowPoint(this, event->position()));
        return;
    }
    // In a move event button() is always NoButton, so the held buttons are tested instead.
    if (!m_bCanMove || !(event->buttons() & Qt::LeftButton)) {
        forwardToSurface(event);
        return;
    }
    mouseDraggedAt(cocoaWindowPoint(this, event->position()));
}

void RectangleMarkerView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bCanMove || event->button() != Qt::LeftButton) {
        forwardToSurface(event);
        return;
    }
    mouseUpAt();
}

void RectangleMarkerView::paintEvent(QPaintEvent*) {
    if (m_rectangleRect.isEmpty()) return;
    // Bottom-left origin to Qt's top-left.
    const QRectF r(m_rectangleRect.x(), height() - m_rectangleRect.y() - m_rectangleRect.height(),
                   m_rectangleRect.width(), m_rectangleRect.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 pixel white line goes over the 8 pixel blue one, leaving 2.5 pixels of blue on either
    // side.
    painter.setPen(QPen(QColor::fromRgbF(0.23f, 0.604f, 0.992f), 8));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(r);
}
