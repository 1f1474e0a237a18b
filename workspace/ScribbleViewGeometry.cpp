// The surface's coordinates, zoom, fitting and alignment of the marker and
// the result view with the photo on the canvas.
#include "ScribbleView.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "CutOutWorker.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "STVD.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

// Converts points between the surface, its content view and the engine's canvas, and keeps the
// result view and the marker lined up with the photo through zooming, fitting and resizing. Points
// here are measured upwards from the bottom left, while Qt's widget coordinates and the canvas run
// downwards, hence the flips. The conversions to and from the canvas start from metrics(), a
// snapshot of the window size, the zoom in m_fScale and the engine's view rectangle. A change of
// view moves that rectangle first, then refreshes the result view and the marker, which read the
// new position back from the engine.
QWidget* ScribbleView::contentView() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (dynamic_cast<OverLayerWindow*>(w)) return w;
    }
    return window();
}

// Flips into Qt's downward y, maps, and flips back with the content's height. With a surface 400
// high lying 50 below the top of a content 600 high, y 100 becomes 300, then 350, then 250. mapTo
// needs an ancestor, which is what contentView() returns.
QPointF ScribbleView::surfaceToContent(QPointF p) const {
    QWidget* content = contentView();
    const QPointF qt = mapTo(content, QPointF(p.x(), height() - p.y()));
    return QPointF(qt.x(), content->height() - qt.y());
}

QPointF ScribbleView::contentToSurface(QPointF p) const {
    QWidget* content = contentView();
    const QPointF qt = mapFrom(content, QPointF(p.x(), content->height() - p.y()));
    return QPointF(qt.x(), height() - qt.y());
}

// Takes an event position in Qt's downward coordinates. It is flipped first because
// surfaceToContent expects y to run upwards.
QPointF ScribbleView::eventWindowPoint(const QPointF& local) const {
    return surfaceToContent(QPointF(local.x(), height() - local.y()));
}

QRectF ScribbleView::frameInSuperview() const {
    const double parentHeight = parentWidget() ? parentWidget()->height() : height();
    return QRectF(x(), parentHeight - y() - height(), width(), height());
}

QSizeF ScribbleView::windowResizedDelta() const {
    // How far the view has been resized from the size the engine was set up
    // with (its design size); the display stretches by that much.
    cocos2d::CCEGLView* view = cocos2d::CCDirector::sharedDirector()->getOpenGLView();
    // A zero delta stands for "not resized", so the shifts by m.dx and m.dy vanish and
    // moveCanvasToPos takes its simple path.
    if (!view) return QSizeF(0, 0);
    const cocos2d::CCSize design = view->getFrameSize();
    if (design.width <= 0 || design.height <= 0) return QSizeF(0, 0);
    QWidget* content = contentView();
    return QSizeF(content->width() - design.width, content->height() - design.height);
}

SurfaceMetrics ScribbleView::metrics() const {
    SurfaceMetrics m;
    QWidget* content = contentView();
    m.W = content->width();
    m.H = content->height();
    m.s = m_fScale > 0 ? m_fScale : 1.0;
    const QSizeF d = windowResizedDelta();
    m.dx = d.width();
    m.dy = d.height();
    if (m_LKContext) {
        STVD_GetPos(m_LKContext, &m.Vx, &m.Vy, &m.Vw, &m.Vh);
        STVD_GetCanvasSize(m_LKContext, &m.Cw, &m.Ch);
    }
    const ViewRect& z = m_zoomedView;
    // The fx and fy kept by the last changeCanvasScale belong to that exact view rectangle. Once a
    // fit, a resize or another move has given the engine a different one, they are left out.
    if (z.x == m.Vx && z.y == m.Vy && z.width == m.Vw && z.height == m.Vh) {
        m.fx = z.fx;
        m.fy = z.fy;
    }
    return m;
}

QPointF ScribbleView::convertNSViewPointToCanvasView(QPointF p) const {
    const GeoPoint c = windowToCanvas(metrics(), {p.x(), p.y()});
    return QPointF(c.x, c.y);
}

QPointF ScribbleView::convertCanvasViewToNSViewPoint(QPointF p) const {
    const GeoPoint w = canvasToWindow(metrics(), {p.x(), p.y()});
    return QPointF(w.x, w.y);
}

QRectF ScribbleView::getImageRectInView() const {
    if (!m_LKContext || m_nImageLayerID < 0 || m_fScale <= 0) return QRectF();
    int bx = 0, by = 0, bw = 0, bh = 0;
    STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &bx, &by, &bw, &bh);
    const SurfaceMetrics m = metrics();
    // Not rounded to a whole canvas pixel: at a high zoom that pixel is many
    // points, and the result view would stand off the photo by as much.
    const QPointF canvas(bx - m.dx / (2 * m.s), by + m.dy / (2 * m.s));
    const QPointF P = contentToSurface(convertCanvasViewToNSViewPoint(canvas));
    // P is the photo's top-left corner, and y runs upwards, so the rectangle's origin lies one
    // displayed photo height below it.
    return QRectF(P.x(), P.y() - m_nImageHeight * m.s, m_nImageWidth * m.s, m_nImageHeight * m.s);
}

void ScribbleView::changeShowImageRect() {
    // Stored even without a result view, because eventFilter compares against it to tell whether
    // the photo has moved since.
    m_shownImageRect = getImageRectInView();
    if (m_showImageView) m_showImageView->changeImageRect(m_shownImageRect);
}

void ScribbleView::followCanvasDisplay() {
    auto* overlay = dynamic_cast<OverLayerWindow*>(contentView());
    QWidget* display = overlay ? overlay->nextResponder() : nullptr;
    if (display == m_followedDisplay) return;
    if (m_followedDisplay) m_followedDisplay->removeEventFilter(this);
    m_followedDisplay = display;
    if (display) display->installEventFilter(this);
}

bool ScribbleView::eventFilter(QObject* watched, QEvent* event) {
    // A dialog or alert over the window takes the button's release, and a
    // window that loses the focus may never see it: the held scribble ends
    // here, whole.
    if (watched == m_watchedWindow &&
        (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate))
        endHeldStroke();
    // A frame of the canvas: if the photo is no longer where the result view
    // and the marker think, they follow it.
    if (watched == m_followedDisplay && event->type() == QEvent::Paint && m_nImageLayerID >= 0 && m_fScale > 0 &&
        getImageRectInView() != m_shownImageRect) {
        changeShowImageRect();
        changeGrabcutViewFrame();
    }
    // The base class does not consume the event, so the watched window and display still handle it
    // themselves.
    return QWidget::eventFilter(watched, event);
}

void ScribbleView::changeGrabcutViewFrame() {
    if (!m_rectangleMarkerView || !m_LKContext || m_nImageLayerID < 0 || m_fScale <= 0) return;
    int bx = 0, by = 0, bw = 0, bh = 0;
    STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &bx, &by, &bw, &bh);
    const SurfaceMetrics m = metrics();
    // Truncated exactly as in cutRectFromMarker, so that the photo's corner cancels out when a
    // rectangle goes to the marker and back.
    const int b = static_cast<int>(bx - m.dx / (2 * m.s));
    const int c = static_cast<int>(by + m.dy / (2 * m.s));
    const CutRect& r = m_recCutInImage;
    const QPointF E = contentToSurface(convertCanvasViewToNSViewPoint(QPointF(b + r.x, c + r.y)));
    // The 1 added here is taken off again in cutRectFromMarker. With the top edge at 300 and a
    // height of 100, the marker gets y 201, and 201 + 100 - 1 gives 300 again.
    m_rectangleMarkerView->setRectangleRect(
        QRectF(E.x(), E.y() - r.height * m.s + 1, r.width * m.s, r.height * m.s));
}

// The inverse of changeGrabcutViewFrame: the marker's top-left corner and size become whole photo
// pixels, fractions dropped, so 100 points at zoom 1.5 give 66. While there is no marker or photo
// to measure, the last stored rectangle is returned.
CutRect ScribbleView::cutRectFromMarker() const {
    if (!m_rectangleMarkerView || !m_LKContext || m_nImageLayerID < 0 || m_fScale <= 0) return m_recCutInImage;
    const QRectF mr = m_rectangleMarkerView->getRectangleRect();
    int bx = 0, by = 0, bw = 0, bh = 0;
    STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &bx, &by, &bw, &bh);
    const SurfaceMetrics m = metrics();
    // The marker lies over the surface with the same frame.
    const QPointF D = convertNSViewPointToCanvasView(surfaceToContent(QPointF(mr.x(), mr.y() + mr.height() - 1)));
    const int e = static_cast<int>(bx - m.dx / (2 * m.s));
    const int f = static_cast<int>(by + m.dy / (2 * m.s));
    return CutRect{static_cast<double>(static_cast<int>(D.x() - e)), static_cast<double>(static_cast<int>(D.y() - f)),
                   static_cast<double>(static_cast<int>(mr.width() / m.s)),
                   static_cast<double>(static_cast<int>(mr.height() / m.s))};
}

// Looks below the surface's grandparent, or its parent if there is none, for a ResultFloatSlider
// tagged 50. A returned 0 may be a real value, so callers must check found.
float ScribbleView::radiusSliderValue(bool* found) const {
    *found = false;
    QWidget* root = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!root) root = parentWidget();
    if (!root) return 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->property("tag").toInt() != 50) continue;
        if (auto* slider = dynamic_cast<ResultFloatSlider*>(w)) {
            *found = true;
            return slider->floatValue();
        }
    }
    return 0;
}

void ScribbleView::changeCanvasScale(float scale) {
    if (scale <= 0 || m_sImageFilePath.isEmpty() || !m_LKContext) return;
    scale = std::min(scale, static_cast<float>(kMaxZoom));
    cocos2d::CCGLContextGuard guard;
    // About the middle of the surface as the user sees it: the photo point
    // shown there stays there.
    const QPointF centre = surfaceToContent(QPointF(width() / 2.0, height() / 2.0));
    // Needs the metrics of the old zoom, so m_fScale may change only after this. The refreshes
    // below need the new one.
    const ViewRect r = zoomedViewRect(metrics(), {centre.x(), centre.y()}, scale);
    STVD_MoivingToPos(m_LKContext, r.x, r.y, r.width, r.height);
    m_zoomedView = r;
    STVD_StartRefreshing(m_LKContext);
    m_fScale = scale;
    changeShowImageRect();
    velmora::NotificationCenter::defaultCenter().post(kSetZoom, this);
    bool found = false;
    const float v = radiusSliderValue(&found);
    if (found) changeBrushRadius(v);
    changeGrabcutViewFrame();
}

void ScribbleView::onFitToView() {
    if (m_sImageFilePath.isEmpty() || m_nImageWidth <= 0 || m_nImageHeight <= 0) return;
    const QRectF frame = frameInSuperview();
    const SurfaceMetrics m = metrics();
    m_fScale = static_cast<float>(
        fittedZoom(frame.width(), frame.height(), m_nImageWidth, m_nImageHeight, std::min(m.Cw, m.Ch)));
    if (m_fScale <= 0) return;
    // A surface much smaller or larger than at the import fits the photo
    // beyond the limits set then: they take the fitted zoom in.
    m_fMinScale = std::min(m_fMinScale, m_fScale);
    m_fMaxScale = std::max(m_fMaxScale, m_fScale);
    // Reads m_fScale, so the fitted zoom has to be stored before the canvas is moved.
    moveCanvasToPos();
    changeShowImageRect();
    changeGrabcutViewFrame();
    velmora::NotificationCenter::defaultCenter().post(kSetZoom, this);
    bool found = false;
    const float v = radiusSliderValue(&found);
    if (found) changeBrushRadius(v);
}

void ScribbleView::onNormalView() {
    if (m_sImageFilePath.isEmpty()) return;
    // Fitting centres the photo first. changeCanvasScale then keeps the middle of the surface
    // fixed, so the photo is still centred at zoom 1.
    onFitToView();
    changeCanvasScale(1.0f);
    velmora::NotificationCenter::defaultCenter().post(kSetZoom, this);
}

void ScribbleView::moveCanvasToPos() {
    if (!m_LKContext || m_fScale <= 0) return;
    cocos2d::CCGLContextGuard guard;
    const SurfaceMetrics m = metrics();
    const double s = m_fScale;
    const int vw = static_cast<int>(m.Cw / s);
    const int vh = static_cast<int>(m.Ch / s);
    // Puts the middle of the view on the canvas origin: a canvas 1000 wide at zoom 0.5 shows 2000
    // units, starting at -1000.
    int x = static_cast<int>(-m.Cw / (2 * s));
    int y = static_cast<int>(-m.Ch / (2 * s));
    if (m.dx != 0 || m.dy != 0) {
        int bx = 0, by = 0, bw = 0, bh = 0;
        STVD_GetBoundRect(m_LKContext, m_nImageLayerID, &bx, &by, &bw, &bh);
        const QRectF frame = frameInSuperview();
        const double fw = frame.width(), fh = frame.height();
        const double w = m_nImageWidth, h = m_nImageHeight;
        // The photo's top-left corner, centred both ways: the fitted photo
        // fills one side of the surface only up to its zoom's limit.
        const double X = (fw - w * s) / 2;
        // The top edge, measured from the bottom: a photo 800 high at zoom 0.5 on a surface 600
        // high leaves 100 above and below, so Y is 500.
        const double Y = fh - (fh - h * s) / 2;
        const QPointF P = surfaceToContent(QPointF(X, Y));
        // Solves for the view origin that shows the photo's left edge bx at P.x, given that the
        // middle of the view appears at the middle of the window. The next line does the same for
        // the top edge, with P.y turned to run downwards like the canvas.
        const double gx = bx - (P.x() - m.W / 2) / s - vw / 2;
        const double gy = by - (m.H - P.y() - m.H / 2) / s - vh / 2;
        // The same half-delta shift that getImageRectInView applies, here moving the view instead
        // of the photo's corner.
        x = static_cast<int>(static_cast<int>(gx) - m.dx / (2 * s));
        y = static_cast<int>(static_cast<int>(gy) + m.dy / (2 * s));
    }
    STVD_MoivingToPos(m_LKContext, x, y, vw, vh);
    STVD_StartRefreshing(m_LKContext);
}

void ScribbleView::scrollWheelDelta(double deltaY) {
    if (m_sImageFilePath.isEmpty()) return;
    const float s2 = static_cast<float>(m_fScale + deltaY / 100.0);
    // A step beyond the limits is dropped, not clamped: with a maximum of 2, a delta of 20 at zoom
    // 1.9 asks for 2.1 and changes nothing.
    if (s2 >= m_fMinScale && s2 <= m_fMaxScale) changeCanvasScale(s2);
}

// Has to run before the resizeScribbleView calls of a live resize, which work from the origin
// saved here and the sum reset here.
void ScribbleView::WindowWillStartLive() {
    if (!m_LKContext) return;
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_LKContext, &x, &y, &w, &h);
    m_nOriginalOffsetX = x;
    m_nOriginalOffsetY = y;
    m_sizeDelataSum = QSizeF(0, 0);
}

void ScribbleView::resizeScribbleView(QSizeF delta) {
    if ((delta.width() == 0 && delta.height() == 0) || !m_LKContext) return;
    m_sizeDelataSum += delta;
    cocos2d::CCGLContextGuard guard;
    const SurfaceMetrics m = metrics();
    int x = 0, y = 0;
    // Computed from the starting origin and the total change, not from the previous step, so
    // rounding to whole canvas units does not add up during a long drag.
    liveResizeOrigin(m, m_nOriginalOffsetX, m_nOriginalOffsetY, m_sizeDelataSum.width(), m_sizeDelataSum.height(), x, y);
    // The view keeps its width and height, so a resize leaves the zoom alone.
    STVD_MoivingToPos(m_LKContext, x, y, m.Vw, m.Vh);
    STVD_StartRefreshing(m_LKContext);
    changeShowImageRect();
    changeGrabcutViewFrame();
    // Takes half of this step's change, not of the sum.
    if (m_showImageView) m_showImageView->changebgImageOffset(QSizeF(delta.width() / 2, delta.height() / 2));
}

void ScribbleView::forwardAsRightMouse(QMouseEvent* event) {
    QWidget* content = contentView();
    auto* overlay = dynamic_cast<OverLayerWindow*>(content);
    if (!overlay) return;
    // The position stays in Qt's downward coordinates here, unlike the result of eventWindowPoint.
    overlay->forwardMouseEvent(event, Qt::RightButton, mapTo(content, event->position()));
}
