#include "platform/linux/CCDirectorCaller.h"

#include <climits>
#include <cmath>

#include <QCoreApplication>
#include <QTimer>

#include "CCDirector.h"
#include "platform/linux/CCEventDispatcher.h"
#include "platform/linux/CCGLContextGuard.h"
#include "platform/linux/EAGLView.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

namespace {

CCDirectorCaller* s_sharedDirectorCaller = 0;
bool s_bTicking = false;

} // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedDirectorCaller)
    {
        s_sharedDirectorCaller = new CCDirectorCaller();
    }
    return s_sharedDirectorCaller;
}

void CCDirectorCaller::endShared()
{
    if (s_sharedDirectorCaller)
    {
        s_sharedDirectorCaller->end();
    }
}

bool CCDirectorCaller::isTicking()
{
    return s_bTicking;
}

CCDirectorCaller::CCDirectorCaller()
    : m_pRenderTimer(0)
    , m_nInterval(1)
    , m_bTicking(false)
    , m_bTickRefused(false)
    , m_bEnded(false)
{
}

CCDirectorCaller::~CCDirectorCaller()
{
    if (m_pRenderTimer)
    {
        m_pRenderTimer->stop();
        // It may be the sender of the running tick.
        m_pRenderTimer->deleteLater();
        m_pRenderTimer = 0;
    }
    if (s_sharedDirectorCaller == this)
    {
        s_sharedDirectorCaller = 0;
    }
}

void CCDirectorCaller::startMainLoop()
{
    if (m_pRenderTimer)
    {
        m_pRenderTimer->stop();
        m_pRenderTimer->deleteLater();
        m_pRenderTimer = 0;
    }

    // Timers need Qt's event loop; without an application the director is
    // driven by hand.
    if (!QCoreApplication::instance())
    {
        return;
    }

    // interval / 60 seconds in single precision, never faster than 60 Hz.
    int sixtieths = m_nInterval > 1 ? m_nInterval : 1;
    float seconds = (float)sixtieths / 60.0f;
    int periodMs = (int)lroundf(seconds * 1000.0f);

    m_pRenderTimer = new QTimer();
    m_pRenderTimer->setTimerType(Qt::PreciseTimer);
    m_pRenderTimer->setInterval(periodMs);
    QObject::connect(m_pRenderTimer, &QTimer::timeout, [this]() { timerFired(); });
    m_pRenderTimer->start();
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    double sixtieths = std::trunc(60.0 * seconds);
    if (!(sixtieths >= 0.0))
    {
        sixtieths = 0.0;
    }
    else if (sixtieths > (double)INT_MAX)
    {
        sixtieths = (double)INT_MAX;
    }
    m_nInterval = (int)sixtieths;
    startMainLoop();
}

void CCDirectorCaller::timerFired()
{
    if (m_bTicking || m_bEnded)
    {
        // A nested event loop (a modal dialog opened by scene code) runs
        // while the tick waits; what it changed is drawn once the tick is
        // over.
        m_bTickRefused = m_bTicking;
        return;
    }
    m_bTicking = true;
    s_bTicking = true;

    EAGLView* pView = EAGLView::sharedEGLView();
    {
        CCGLContextGuard guard(pView);
        // A view that has not been shown has no context yet: nothing can
        // be drawn, so the frame waits for it.
        if (!pView || guard.isLocked())
        {
            CCDirector::sharedDirector()->mainLoop();
            // The director may have ended and hidden the view. A tick
            // that drew nothing presents nothing.
            pView = EAGLView::sharedEGLView();
            if (pView)
            {
                pView->flushBuffer();
            }
        }
    }

    CCEventDispatcher::sharedDispatcher()->dispatchQueuedEvents();

    if (m_bTickRefused)
    {
        m_bTickRefused = false;
        ccRequestFrame();
    }
    s_bTicking = false;
    m_bTicking = false;
    if (m_bEnded)
    {
        delete this;
    }
}

void CCDirectorCaller::doCaller()
{
    CCDirector::sharedDirector()->mainLoop();
}

void CCDirectorCaller::end()
{
    if (m_pRenderTimer)
    {
        m_pRenderTimer->stop();
    }
    if (s_sharedDirectorCaller == this)
    {
        s_sharedDirectorCaller = 0;
    }
    if (m_bTicking)
    {
        m_bEnded = true;
        return;
    }
    delete this;
}

int CCDirectorCaller::timerIntervalMs() const
{
    return m_pRenderTimer ? m_pRenderTimer->interval() : -1;
}

NS_CC_END
