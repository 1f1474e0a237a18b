/*
 * Turns Qt input on the canvas widget into engine touches and notifications, and flips positions
 * to a bottom-left origin for the tooltip and tracking rectangles. Left-button events go to
 * EAGLView, preceded by the pen pressure while a pen is near; right-button events and the wheel
 * are posted as notifications. Pointer moves and enter or leave events all work on one remembered
 * rectangle, m_mouseEnterRect, which tells whether the pointer has just entered or left a tracking
 * area. Keys are passed to the workspace widget lying over the view, and drops to the open-file
 * handler.
 */
#include "CIEAGLView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include "EngineNotifications.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCSet.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

namespace {

// The workspace's overlay over this view carries this object name.
const char* const kOverlayName = "OverLayerWindow";

void postEngineNotification(const char* name, CCObject* object) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

}  // namespace

CIEAGLView::CIEAGLView(const QRect& frame, QWidget* parent) : EAGLView(frame, parent) {
    setAcceptDrops(true);
    // Tracking areas need the pointer's moves without a button.
    setMouseTracking(true);
    // Pen proximity is announced to the application, not to a widget.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    setGLViewState(3);
}

CIEAGLView::~CIEAGLView() {
    // The application object can be gone before the view is, in which case instance() is null.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// Flips y about the widget's height: in a view 600 high, y 100 from the top becomes 500 from the
// bottom. Applying it twice gives the first point back.
QPointF CIEAGLView::viewPoint(const QPointF& p) const { return QPointF(p.x(), height() - p.y()); }

// ---- pen, left and right mouse ------------------------------------------------

bool CIEAGLView::eventFilter(QObject* watched, QEvent* e) {
    // The filter sits on the application, so it sees the events of every object; it only notes the
    // pen's state and leaves the event to the base class.
    if (e->type() == QEvent::TabletEnterProximity) m_isEnteringProximity = true;
    else if (e->type() == QEvent::TabletLeaveProximity) m_isEnteringProximity = false;
    return EAGLView::eventFilter(watched, e);
}

void CIEAGLView::tabletEvent(QTabletEvent* e) {
    // Kept here because the mouse event that follows carries no pressure; postTabletPressure reads
    // it from this field.
    m_lastPressure = float(e->pressure());
    // Qt then sends the same press, move or release as a mouse event, which
    // makes the touch.
    e->ignore();
}

void CIEAGLView::postTabletPressure() {
    if (!m_isEnteringProximity) return;
    CCGLContextGuard guard(this);
    postEngineNotification(kNotificationTabletPressure, CCFloat::create(m_lastPressure));
}

void CIEAGLView::postRightMouse(const char* name, const QPointF& position) {
    const CCPoint location = touchLocation(position);
    CCSet* touches = CCSet::create();
    CCTouch* touch = new CCTouch();
    // The number goes up with each event, not each drag: a first press gets 1 and the move after
    // it 2, so the touch id can't be used to pair a press with its release.
    touch->setTouchInfo(++m_nEventNumber, location.x, location.y);
    touches->addObject(touch);
    // The set retains the touch, so dropping the reference from new leaves the set as its only
    // owner.
    touch->release();
    // Handlers move the canvas.
    CCGLContextGuard guard(this);
    postEngineNotification(name, touches);
}

void CIEAGLView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // Pressure goes out before the touch, so that handlers of the touch already have the value
        // belonging to it.
        postTabletPressure();
        EAGLView::mousePressEvent(e);
    } else if (e->button() == Qt::RightButton) {
        postRightMouse(kNotificationRightMouseDown, e->position());
        e->accept();
    } else {
        EAGLView::mousePressEvent(e);
    }
}

void CIEAGLView::mouseMoveEvent(QMouseEvent* e) {
    const Qt::MouseButtons buttons = e->buttons();
    // Runs whatever buttons are held, so tracking areas are entered and left during drags too.
    trackPointer(viewPoint(e->position()));
    // A move reports all held buttons, unlike a press or release, which names one; with left and
    // right both down the move counts as a left drag.
    if (buttons & Qt::LeftButton) {
        postTabletPressure();
        EAGLView::mouseMoveEvent(e);
    } else if (buttons & Qt::RightButton) {
        postRightMouse(kNotificationRightMouseMove, e->position());
        e->accept();
    } else if (buttons != Qt::NoButton) {
        EAGLView::mouseMoveEvent(e);
    } else {
        // The window takes no plain moves; only the tracking areas see them.
        e->accept();
    }
}

void CIEAGLView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        postTabletPressure();
        EAGLView::mouseReleaseEvent(e);
    } else if (e->button() == Qt::RightButton) {
        postRightMouse(kNotificationRightMouseUp, e->position());
        e->accept();
    } else {
        EAGLView::mouseReleaseEvent(e);
    }
}

void CIEAGLView::wheelEvent(QWheelEvent* e) {
    // Not flipped: the receivers test it against rectangles in view
    // coordinates.
    const QPointF at = viewPoint(e->position()) / frameZoomFactor();
    // Precise deltas are points; a wheel's notches count one line each.
    QPointF delta = e->pixelDelta();
    // Used only when there is no pixel delta. Angle deltas come in eighths of a degree, 120 to a
    // usual notch, so one notch gives 1.0 and a finer wheel's 30 gives 0.25.
    if (delta.isNull()) delta = QPointF(e->angleDelta()) / 120.0;

    CCDictionary* info = CCDictionary::create();
    info->setObject(CCFloat::create(float(at.x())), "MousePositionX");
    info->setObject(CCFloat::create(float(at.y())), "MousePositionY");
    info->setObject(CCFloat::create(float(delta.x())), "WheelDeltaX");
    info->setObject(CCFloat::create(float(delta.y())), "WheelDeltaY");
    CCGLContextGuard guard(this);
    postEngineNotification(kNotificationScrollWheel, info);
    e->accept();
}

// ---- keys and drops -----------------------------------------------------------

QWidget* CIEAGLView::workspaceKeyTarget() const {
    const QList<QWidget*> overlays = window()->findChildren<QWidget*>(QString::fromLatin1(kOverlayName));
    if (overlays.isEmpty()) return nullptr;
    // Qt keeps sibling widgets in stacking order with the topmost last, so the backward search
    // finds the topmost child. Children that are not widgets, such as layouts, are passed over.
    const QObjectList& children = overlays.last()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isWidgetType()) return static_cast<QWidget*>(*it);
    return nullptr;
}

void CIEAGLView::keyPressEvent(QKeyEvent* e) {
    // Tested before forwarding, so in full screen the workspace never gets Escape from here.
    if (e->key() == Qt::Key_Escape && isFullScreen()) {
        EAGLView::keyPressEvent(e);
        return;
    }
    // The workspace lies over this view: a key it leaves comes back up here
    // and goes no further.
    if (m_bForwardingKey) {
        e->accept();
        return;
    }
    if (QWidget* target = workspaceKeyTarget()) {
        // sendEvent returns only after delivery, so the flag covers the whole time in which an
        // unhandled key can climb the parents back to this view. Without it the key would be sent
        // down again without end.
        m_bForwardingKey = true;
        QCoreApplication::sendEvent(target, e);
        m_bForwardingKey = false;
    }
    e->accept();
}

bool CIEAGLView::draggingEntered(const QMimeData* data) const { return data && data->hasUrls(); }

bool CIEAGLView::performDragOperation(const QMimeData* data) {
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile() || !m_openFile) return true;
    return m_openFile(urls.first().toLocalFile());
}

void CIEAGLView::dragEnterEvent(QDragEnterEvent* e) {
    // Qt delivers a drop only if the drag was accepted here. Several files or a remote URL pass
    // this test too and are sorted out in performDragOperation.
    if (draggingEntered(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CIEAGLView::dropEvent(QDropEvent* e) {
    e->setDropAction(Qt::CopyAction);
    e->setAccepted(performDragOperation(e->mimeData()));
}

// ---- tooltips -------------------------------------------------------------------

void CIEAGLView::refreshTooltipArea(const QRectF& rect, const std::string& text, int key, bool enable) {
    m_mapTooltip.erase(key);
    // Every enabled call draws a new tag, even for a known key: enabling key 5 twice gives tags 1
    // and 2, and tag 1 then finds no text. Tags start at 1, which leaves 0 to mean none.
    if (enable) m_mapTooltip[key] = Tooltip{rect, text, ++m_nLastTooltipTag};
}

QString CIEAGLView::stringForToolTip(int tag) const {
    for (const auto& entry : m_mapTooltip)
        if (entry.second.tag == tag) return QString::fromStdString(entry.second.text);
    return QString();
}

int CIEAGLView::toolTipTag(int key) const {
    auto it = m_mapTooltip.find(key);
    return it == m_mapTooltip.end() ? 0 : it->second.tag;
}

bool CIEAGLView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPointF at = viewPoint(help->pos());
        // The map runs in key order, so where rectangles overlap the lowest key's tooltip shows.
        for (const auto& entry : m_mapTooltip) {
            if (!entry.second.rect.contains(at)) continue;
            const QRectF r = entry.second.rect;
            // Back to Qt's top-left origin: in a view 600 high, a rectangle at y 100 with height
            // 50 has its top at 450. Qt hides the tip once the pointer leaves this area.
            const QRect area(int(r.x()), int(height() - r.y() - r.height()), int(r.width()), int(r.height()));
            QToolTip::showText(help->globalPos(), stringForToolTip(entry.second.tag), this, area);
            return true;
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return EAGLView::event(e);
}

// ---- tracking areas and cursor ----------------------------------------------

void CIEAGLView::addTrackingArea(const QRectF& rect, const QString& key) {
    m_trackingAreas.erase(key);
    m_trackingAreas[key] = rect;
    // An area may appear under a resting pointer, which sends no move event, so the entry is
    // recorded at once.
    if (rect.contains(viewPoint(mapFromGlobal(QCursor::pos())))) {
        m_mouseEnterRect = rect;
        setCursor(Qt::ArrowCursor);
    }
}

void CIEAGLView::removeTrackingAreaForKey(const QString& key) {
    if (m_trackingAreas.erase(key) == 0) return;
    // Cleared whichever area was removed; if the pointer is still inside another one, the next
    // move enters that again.
    m_mouseEnterRect = QRectF();
    setCursorByState();
}

void CIEAGLView::mouseEntered(const QRectF& area) {
    setCursor(Qt::ArrowCursor);
    // In this state the area is not recorded, as the cursor is the arrow inside and outside alike.
    if (m_glViewState == kArrowCursorState) return;
    m_mouseEnterRect = area;
}

void CIEAGLView::mouseExited() {
    if (m_glViewState == kArrowCursorState) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    setCursorByState();
    m_mouseEnterRect = QRectF();
}

void CIEAGLView::trackPointer(const QPointF& at) {
    const QRectF* inside = nullptr;
    // The first match in key order wins where areas overlap.
    for (const auto& area : m_trackingAreas)
        if (area.second.contains(at)) {
            inside = &area.second;
            break;
        }
    // Areas are compared by rectangle, not by key. Going straight from one area into another calls
    // mouseEntered alone, with no mouseExited between them.
    if (inside && *inside != m_mouseEnterRect) mouseEntered(*inside);
    else if (!inside && !m_mouseEnterRect.isNull()) mouseExited();
}

void CIEAGLView::cursorUpdate(const QPointF& at) {
    if (m_mouseEnterRect.contains(at)) setCursor(Qt::ArrowCursor);
    else setCursorByState();
}

void CIEAGLView::enterEvent(QEnterEvent* e) {
    cursorUpdate(viewPoint(e->position()));
    trackPointer(viewPoint(e->position()));
    EAGLView::enterEvent(e);
}

void CIEAGLView::leaveEvent(QEvent* e) {
    // No plain moves arrive once the pointer is outside the widget, so the exit has to be handled
    // here.
    if (!m_mouseEnterRect.isNull()) mouseExited();
    EAGLView::leaveEvent(e);
}
