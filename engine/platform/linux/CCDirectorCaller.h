#ifndef CC_DIRECTOR_CALLER_H
#define CC_DIRECTOR_CALLER_H

#include "platform/CCPlatformMacros.h"

class QTimer;

NS_CC_BEGIN

// The frame timer. Every tick runs one director frame with the GL view's
// context locked, presents it when it was drawn (the director draws only
// when a frame was requested, see CCFrameRequest.h) and then replays the
// input events queued since the last tick. The period is a whole number of
// sixtieths of a second. Main thread only.
class CC_DLL CCDirectorCaller
{
public:
    // Made on first use.
    static CCDirectorCaller* sharedDirectorCaller();
    // Ends the shared caller when there is one.
    static void endShared();

    // True while a tick runs. A tick that fires meanwhile (from a nested
    // event loop, such as a modal dialog's) is skipped.
    static bool isTicking();

    // (Re)starts the timer at the current interval.
    void startMainLoop();
    // interval = trunc(60 x seconds) sixtieths; then (re)starts the timer.
    void setAnimationInterval(double seconds);
    // One tick.
    void timerFired();
    // A frame without the lock, the flush or the event replay.
    void doCaller();
    // Stops the timer and destroys the caller (after the running tick,
    // when called from one); the next sharedDirectorCaller makes a new one.
    void end();

    // Sixtieths of a second between ticks; 1 at creation. Values below 1
    // tick every sixtieth.
    int interval() const { return m_nInterval; }
    void setInterval(int interval) { m_nInterval = interval; }

    // The running timer's period in milliseconds; -1 without one (there is
    // no timer until a Qt application exists).
    int timerIntervalMs() const;

private:
    CCDirectorCaller();
    ~CCDirectorCaller();

    QTimer* m_pRenderTimer;
    int m_nInterval;
    bool m_bTicking;
    // A tick fired inside this one and was refused.
    bool m_bTickRefused;
    bool m_bEnded;

    CCDirectorCaller(const CCDirectorCaller&);
    CCDirectorCaller& operator=(const CCDirectorCaller&);
};

NS_CC_END

#endif // CC_DIRECTOR_CALLER_H
