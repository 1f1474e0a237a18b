#ifndef CC_EAGLVIEW_LINUX_H
#define CC_EAGLVIEW_LINUX_H

#include <QOpenGLWidget>
#include <QRect>

#include "cocoa/CCGeometry.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class CCEventDispatcher;

// The process's OpenGL view: it owns the GL context and its lock, turns
// left-button mouse input into engine touches and queues every other input
// event for the event dispatcher, scales itself by a zoom factor and can
// fill the screen.
//
// The engine draws into the widget's framebuffer from the frame timer's
// tick, not from paintGL: Qt also paints for resizes and for widgets
// stacked over this one, and those paints must not advance the engine. The
// framebuffer keeps the last frame between ticks.
class CC_DLL EAGLView : public QOpenGLWidget
{
public:
    // Sizes the engine's frame to the rectangle (in points) and becomes
    // the shared view. The surface format is the compatibility profile
    // with a 24-bit depth buffer.
    explicit EAGLView(const QRect& frame, QWidget* parent = nullptr);
    ~EAGLView() override;

    // The most recently made view; null once it is destroyed.
    static EAGLView* sharedEGLView();

    // Makes the context current and takes the process's GL lock (it
    // nests). False, with nothing taken, while the view has no context:
    // before it is first shown. Outside a frame timer tick it also asks for
    // a frame: whatever is drawn under the lock may show in the scene.
    bool lockOpenGLContext();
    // Releases the lock; the context stays current. Static, so a guard
    // can let go even when the view was destroyed under it.
    static void unlockOpenGLContext();

    // Presents what the engine drew since the last flush: asks Qt to show
    // the framebuffer. Nothing when no frame was drawn.
    void flushBuffer();
    // The director has drawn a frame; the frame timer's flush presents it.
    void swapBuffers() { m_bFrameDrawn = true; }

    // One director frame under the lock, without draining the engine's
    // pool. Runs when the view's size changes, so the new framebuffer
    // shows a frame at once; skipped inside a frame timer tick.
    void reshape();

    // The view's size in points.
    int getWidth() const;
    int getHeight() const;

    // Resizes the window so the view shows the engine frame z times as
    // large, centred on the screen. The engine's frame size is unchanged:
    // the zoom acts through the viewport, the scissor and the mouse.
    void setFrameZoomFactor(float fZoomFactor);
    float frameZoomFactor() const { return m_fFrameZoomFactor; }

    // Shows the view's window full screen, or back as it was. The view
    // stays in its window: moving it would cost the GL context and every
    // texture.
    void setFullScreen(bool fullscreen);
    bool isFullScreen() const { return m_bIsFullScreen; }

    CCEventDispatcher* eventDelegate() const { return m_pEventDelegate; }
    void setEventDelegate(CCEventDispatcher* pDelegate) { m_pEventDelegate = pDelegate; }

    // Where a widget position reaches the engine: points of the engine's
    // frame, origin at its top left, the view's bottom edge on the frame's.
    CCPoint touchLocation(const QPointF& position) const;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void queue(QEvent* e, void (CCEventDispatcher::*selector)(QEvent*));
    // Ends the open left-button touch as cancelled.
    void cancelOpenTouch();
    void sendTouch(int phase, int id, const QPointF& position);

    CCEventDispatcher* m_pEventDelegate;
    bool m_bIsFullScreen;
    // The window's geometry before it went full screen.
    QRect m_originalWinRect;
    float m_fFrameZoomFactor;

    // Each left press gets a new id, kept by its drags and release.
    int m_nLastTouchId;
    bool m_bTouchOpen;
    // A frame was drawn and not presented yet.
    bool m_bFrameDrawn;
};

NS_CC_END

#endif // CC_EAGLVIEW_LINUX_H
