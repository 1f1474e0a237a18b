#include "platform/linux/EAGLView.h"

#include <mutex>

#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTouchEvent>
#include <QWheelEvent>

#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCEventDispatcher.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

namespace {

EAGLView* s_sharedView = nullptr;

// The GL context lock; recursive, because a guarded handler may reach
// code that takes a guard again.
std::recursive_mutex s_contextMutex;

enum TouchPhase
{
    kTouchBegan,
    kTouchMoved,
    kTouchEnded,
    kTouchCancelled,
};

bool isModifierKey(int key)
{
    switch (key)
    {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

EAGLView::EAGLView(const QRect& frame, QWidget* parent)
    : QOpenGLWidget(parent)
    , m_pEventDelegate(nullptr)
    , m_bIsFullScreen(false)
    , m_fFrameZoomFactor(1.0f)
    , m_nLastTouchId(0)
    , m_bTouchOpen(false)
    , m_bFrameDrawn(false)
{
    // Double-buffered with 24-bit depth, on the compatibility profile the
    // engine's shaders and client arrays need.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    if (format.depthBufferSize() < 24)
    {
        format.setDepthBufferSize(24);
    }
    format.setSwapInterval(1);
    setFormat(format);

    // The framebuffer keeps the engine's last frame for Qt's own repaints.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button and trackpad touches reach the event queue
    // only when Qt is asked for them.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setGeometry(frame);

    m_pEventDelegate = CCEventDispatcher::sharedDispatcher();

    CCEGLView::sharedOpenGLView()->setFrameSize((float)frame.width(), (float)frame.height());
    m_fFrameZoomFactor = 1.0f;
    s_sharedView = this;
}

EAGLView::~EAGLView()
{
    if (s_sharedView == this)
    {
        s_sharedView = nullptr;
    }
}

EAGLView* EAGLView::sharedEGLView()
{
    return s_sharedView;
}

bool EAGLView::lockOpenGLContext()
{
    if (!isValid())
    {
        return false;
    }
    s_contextMutex.lock();
    makeCurrent();
    if (!CCDirectorCaller::isTicking())
    {
        ccRequestFrame();
    }
    return true;
}

void EAGLView::unlockOpenGLContext()
{
    s_contextMutex.unlock();
}

void EAGLView::flushBuffer()
{
    if (!m_bFrameDrawn)
    {
        return;
    }
    m_bFrameDrawn = false;
    update();
}

void EAGLView::reshape()
{
    // A frame inside a frame: a nested event loop resized the view.
    if (CCDirectorCaller::isTicking())
    {
        return;
    }
    CCGLContextGuard guard(this);
    if (guard.isLocked())
    {
        CCDirector::sharedDirector()->drawScene();
    }
}

int EAGLView::getWidth() const
{
    return width();
}

int EAGLView::getHeight() const
{
    return height();
}

void EAGLView::setFrameZoomFactor(float fZoomFactor)
{
    m_fFrameZoomFactor = fZoomFactor;

    // Sized from the engine's frame, not from the view, so that zooming
    // back to 1 restores the original size instead of compounding.
    CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0)
    {
        frame = CCSize((float)width(), (float)height());
    }

    QWidget* pWindow = window();
    // The rest of the window around the view.
    float dw = (float)(pWindow->width() - width());
    float dh = (float)(pWindow->height() - height());

    int viewWidth = (int)(frame.width * fZoomFactor);
    int viewHeight = (int)(frame.height * fZoomFactor);
    int newWidth = (int)(frame.width * fZoomFactor + dw);
    int newHeight = (int)(frame.height * fZoomFactor + dh);

    // Centred on the screen by size.
    QSize screen = pWindow->screen() ? pWindow->screen()->geometry().size() : QSize(newWidth, newHeight);
    pWindow->setGeometry((screen.width() - newWidth) / 2, (screen.height() - newHeight) / 2, newWidth, newHeight);
    if (pWindow != this)
    {
        resize(viewWidth, viewHeight);
    }
    pWindow->update();
}

void EAGLView::setFullScreen(bool fullscreen)
{
    if (fullscreen == m_bIsFullScreen)
    {
        return;
    }

    QWidget* pWindow = window();
    if (fullscreen)
    {
        m_originalWinRect = pWindow->geometry();
        pWindow->showFullScreen();
        // Without a window manager the full-screen state alone moves
        // nothing: cover the screen explicitly.
        if (pWindow->screen())
        {
            pWindow->setGeometry(pWindow->screen()->geometry());
        }
    }
    else
    {
        pWindow->showNormal();
        pWindow->setGeometry(m_originalWinRect);
    }

    pWindow->activateWindow();
    setFocus();
    m_bIsFullScreen = fullscreen;
    update();
}

CCPoint EAGLView::touchLocation(const QPointF& position) const
{
    // The scene is drawn from the bottom of the view up, over the engine's
    // frame, which may be taller or shorter than the view: flip with the
    // view's height to reach the drawn point, then back with the frame's
    // height, which is what the engine flips with.
    float frameHeight = CCEGLView::sharedOpenGLView()->getFrameSize().height;
    if (frameHeight <= 0)
    {
        frameHeight = (float)getHeight() / m_fFrameZoomFactor;
    }
    const float x = (float)position.x() / m_fFrameZoomFactor;
    const float fromBottom = (float)((double)getHeight() - position.y()) / m_fFrameZoomFactor;
    return CCPoint(x, frameHeight - fromBottom);
}

// ---- GL ---------------------------------------------------------------------

void EAGLView::initializeGL()
{
    // The engine starts itself once the window is shown, through the
    // application's launch hook.
}

void EAGLView::resizeGL(int w, int h)
{
    CC_UNUSED_PARAM(w);
    CC_UNUSED_PARAM(h);
    // The framebuffer was made anew: put a frame in it.
    reshape();
}

void EAGLView::paintGL()
{
    // Nothing: the framebuffer already holds the engine's last frame.
}

// ---- input --------------------------------------------------------------------

void EAGLView::queue(QEvent* e, void (CCEventDispatcher::*selector)(QEvent*))
{
    if (m_pEventDelegate)
    {
        m_pEventDelegate->queueEvent(e, selector);
    }
}

void EAGLView::sendTouch(int phase, int id, const QPointF& position)
{
    CCEGLView* pGLView = CCDirector::sharedDirector()->getOpenGLView();
    if (!pGLView)
    {
        return;
    }

    CCPoint location = touchLocation(position);
    float x = location.x;
    float y = location.y;

    // Touch handlers may draw.
    CCGLContextGuard guard(this);
    switch (phase)
    {
    case kTouchBegan:
        pGLView->handleTouchesBegin(1, &id, &x, &y);
        break;
    case kTouchMoved:
        pGLView->handleTouchesMove(1, &id, &x, &y);
        break;
    case kTouchEnded:
        pGLView->handleTouchesEnd(1, &id, &x, &y);
        break;
    default:
        pGLView->handleTouchesCancel(1, &id, &x, &y);
        break;
    }
}

void EAGLView::cancelOpenTouch()
{
    if (!m_bTouchOpen)
    {
        return;
    }
    m_bTouchOpen = false;
    QPointF position = mapFromGlobal(QCursor::pos());
    sendTouch(kTouchCancelled, m_nLastTouchId, position);
}

bool EAGLView::event(QEvent* e)
{
    switch (e->type())
    {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A touch screen is left to Qt, which turns an unhandled touch into
        // the left-button events that make engine touches; trackpad
        // touches are queued.
        if (static_cast<QTouchEvent*>(e)->device() &&
            static_cast<QTouchEvent*>(e)->device()->type() == QInputDevice::DeviceType::TouchScreen)
        {
            return QOpenGLWidget::event(e);
        }
        break;
    default:
        break;
    }

    switch (e->type())
    {
    case QEvent::TouchBegin:
        queue(e, &CCEventDispatcher::touchesBeganWithEvent);
        e->accept();
        return true;
    case QEvent::TouchUpdate:
        queue(e, &CCEventDispatcher::touchesMovedWithEvent);
        e->accept();
        return true;
    case QEvent::TouchEnd:
        queue(e, &CCEventDispatcher::touchesEndedWithEvent);
        e->accept();
        return true;
    case QEvent::TouchCancel:
        queue(e, &CCEventDispatcher::touchesCancelledWithEvent);
        e->accept();
        return true;
    default:
        return QOpenGLWidget::event(e);
    }
}

void EAGLView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
    {
        // A press while another is open (its release went elsewhere): the
        // old touch is cancelled first.
        cancelOpenTouch();
        m_bTouchOpen = true;
        sendTouch(kTouchBegan, ++m_nLastTouchId, e->position());
        e->accept();
        return;
    }

    if (e->button() == Qt::RightButton)
    {
        queue(e, &CCEventDispatcher::rightMouseDown);
    }
    else
    {
        queue(e, &CCEventDispatcher::otherMouseDown);
    }
    QOpenGLWidget::mousePressEvent(e);
}

void EAGLView::mouseMoveEvent(QMouseEvent* e)
{
    const Qt::MouseButtons buttons = e->buttons();
    if (buttons & Qt::LeftButton)
    {
        if (m_bTouchOpen)
        {
            sendTouch(kTouchMoved, m_nLastTouchId, e->position());
        }
        e->accept();
        return;
    }

    if (buttons & Qt::RightButton)
    {
        queue(e, &CCEventDispatcher::rightMouseDragged);
    }
    else if (buttons != Qt::NoButton)
    {
        queue(e, &CCEventDispatcher::otherMouseDragged);
    }
    else
    {
        queue(e, &CCEventDispatcher::mouseMoved);
        e->accept();
        return;
    }
    QOpenGLWidget::mouseMoveEvent(e);
}

void EAGLView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
    {
        if (m_bTouchOpen)
        {
            m_bTouchOpen = false;
            sendTouch(kTouchEnded, m_nLastTouchId, e->position());
        }
        e->accept();
        return;
    }

    if (e->button() == Qt::RightButton)
    {
        queue(e, &CCEventDispatcher::rightMouseUp);
    }
    else
    {
        queue(e, &CCEventDispatcher::otherMouseUp);
    }
    QOpenGLWidget::mouseReleaseEvent(e);
}

void EAGLView::wheelEvent(QWheelEvent* e)
{
    queue(e, &CCEventDispatcher::scrollWheel);
    QOpenGLWidget::wheelEvent(e);
}

void EAGLView::enterEvent(QEnterEvent* e)
{
    queue(e, &CCEventDispatcher::mouseEntered);
    QOpenGLWidget::enterEvent(e);
}

void EAGLView::leaveEvent(QEvent* e)
{
    queue(e, &CCEventDispatcher::mouseExited);
    QOpenGLWidget::leaveEvent(e);
}

void EAGLView::keyPressEvent(QKeyEvent* e)
{
    // A held key repeats its press; a held modifier changes no flags.
    if (!isModifierKey(e->key()))
    {
        queue(e, &CCEventDispatcher::keyDown);
    }
    else if (!e->isAutoRepeat())
    {
        queue(e, &CCEventDispatcher::flagsChanged);
    }

    if (e->key() == Qt::Key_Escape && m_bIsFullScreen)
    {
        setFullScreen(false);
        e->accept();
        return;
    }
    QOpenGLWidget::keyPressEvent(e);
}

void EAGLView::keyReleaseEvent(QKeyEvent* e)
{
    // X reports a held key as release and press pairs; the key goes up once,
    // when it is let go.
    if (!e->isAutoRepeat())
    {
        queue(e, isModifierKey(e->key()) ? &CCEventDispatcher::flagsChanged : &CCEventDispatcher::keyUp);
    }
    QOpenGLWidget::keyReleaseEvent(e);
}

void EAGLView::focusOutEvent(QFocusEvent* e)
{
    // The release will not come here.
    cancelOpenTouch();
    QOpenGLWidget::focusOutEvent(e);
}

NS_CC_END
