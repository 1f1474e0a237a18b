#ifndef CC_DIRECTOR_H
#define CC_DIRECTOR_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;

// The one object that runs the engine. It creates and owns the services
// every node uses: the scheduler, the action manager (ticked first by the
// scheduler), the touch and keypad dispatchers and the accelerometer.
//
// This is the director's service core. The frame loop, scenes, projection,
// GL view and statistics are added on top of it; until then the window size
// is set through setWinSizeInPoints, which is also what the GL view calls
// when its design resolution changes.
class CC_DLL CCDirector : public CCObject
{
public:
    // Created on first use. Releasing the shared director destroys it; the
    // next call then creates a fresh one.
    static CCDirector* sharedDirector(void);

    CCDirector(void);
    virtual ~CCDirector(void);
    virtual bool init(void);

    // The setters ignore the object already held; otherwise they retain the
    // new one before releasing the old one.
    virtual CCScheduler* getScheduler();
    virtual void setScheduler(CCScheduler* pScheduler);
    virtual CCActionManager* getActionManager();
    virtual void setActionManager(CCActionManager* pActionManager);
    virtual CCTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher);
    virtual CCAccelerometer* getAccelerometer();
    // Takes ownership; the previous accelerometer is deleted.
    virtual void setAccelerometer(CCAccelerometer* pAccelerometer);

    // The window size in points.
    CCSize getWinSize(void);
    CCSize getWinSizeInPixels(void);
    // The GL view's visible size; zero while no view is attached.
    CCSize getVisibleSize();
    // Copies the design resolution into the window size.
    void setWinSizeInPoints(const CCSize& size);

    float getContentScaleFactor(void) { return m_fContentScaleFactor; }
    unsigned int getTotalFrames(void) { return m_uTotalFrames; }
    double getAnimationInterval(void) { return m_dAnimationInterval; }

    // UI coordinates (origin top left, y down) to and from the scene's
    // world space, through the current projection and model-view matrices.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

protected:
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;

    double m_dAnimationInterval;
    unsigned int m_uTotalFrames;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;

private:
    CCDirector(const CCDirector&);
    CCDirector& operator=(const CCDirector&);
};

NS_CC_END

#endif // CC_DIRECTOR_H
