/*
 * Turns mouse input on a handle into workspace notifications. The press point is the only drag
 * state: mouseDownAt stores it, mouseDraggedAt measures from it and mouseUpAt clears it, a null
 * point meaning that no drag is on. The Qt event handlers let through the left button only,
 * convert the position and hand over to these three methods.
 */
#include "MyCustomButton.h"

#include <QMouseEvent>

#include "NotificationCenter.h"
#include "WorkspaceNotifications.h"

using namespace workspace_notifications;

// Flips y against the height of the top-level window: in a window 600 high, a point mapped to (40,
// 100) becomes (40, 500). Dragging upwards therefore gives a positive deltaY.
QPointF cocoaWindowPoint(const QWidget* widget, const QPointF& local) {
    const QWidget* top = widget->window();
    const QPointF p = widget->mapTo(top, local);
    return QPointF(p.x(), top->height() - p.y());
}

MyCustomButton::MyCustomButton(int tag, QWidget* parent) : QPushButton(parent), m_tag(tag) {
    setProperty("tag", tag);
    // Every handle hears "mouseRangeOut"; only the one being dragged ends
    // its drag, so a drag ends in one cut.
    velmora::NotificationCenter::defaultCenter().addObserver(this, kMouseRangeOut, nullptr,
                                                             [this](const velmora::Notification&) {
                                                                 if (isDragging()) mouseUpAt();
                                                             });
}

// The observer's lambda holds this, so it has to be gone before the button is.
MyCustomButton::~MyCustomButton() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }

void MyCustomButton::mouseDownAt(QPointF windowPoint) {
    auto& center = velmora::NotificationCenter::defaultCenter();
    center.post(kStopCutOutThread);
    center.post(kCustomBtnMouseDown, nullptr, {{kNotificationObjectKey, m_tag}});
    m_prePoint = windowPoint;
}

void MyCustomButton::mouseDraggedAt(QPointF windowPoint) {
    // The point is null again after "mouseRangeOut", so moves that follow it are dropped although
    // the button is still held down.
    if (m_prePoint.isNull()) return;
    // Offsets from the press point, not from the previous drag event.
    velmora::NotificationCenter::defaultCenter().post(
        kMoveCustomButton, nullptr,
        {{kNotificationObjectKey,
          QVariantMap{{"deltaX", static_cast<float>(windowPoint.x() - m_prePoint.x())},
                      {"deltaY", static_cast<float>(windowPoint.y() - m_prePoint.y())},
                      {"tag", m_tag}}}});
}

void MyCustomButton::mouseUpAt() {
    // Cleared before the posts, so a "mouseRangeOut" raised while they run finds no drag and
    // cannot end it twice.
    m_prePoint = QPointF();
    auto& center = velmora::NotificationCenter::defaultCenter();
    // The same notification as for a press, with -1 in place of a tag to say that no handle is
    // held.
    center.post(kCustomBtnMouseDown, nullptr, {{kNotificationObjectKey, -1}});
    center.post(kChangeTrimap);
}

void MyCustomButton::postChangeTrimp() { velmora::NotificationCenter::defaultCenter().post(kChangeTrimap); }

// The mouse handlers do not call QPushButton's own, so the mouse neither presses the button down
// visibly nor makes it emit clicked.
void MyCustomButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseDownAt(cocoaWindowPoint(this, event->position()));
}

void MyCustomButton::mouseMoveEvent(QMouseEvent* event) {
    // Move events carry no button of their own, so the held buttons are tested here, unlike in
    // press and release.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    mouseDraggedAt(cocoaWindowPoint(this, event->position()));
}

void MyCustomButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Only a drag in progress ends here; "mouseRangeOut" may have ended it.
    if (!m_prePoint.isNull()) mouseUpAt();
}
