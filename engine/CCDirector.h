#ifndef CC_DIRECTOR_H
#define CC_DIRECTOR_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCTypeInfo.h"

NS_CC_BEGIN

class CCScheduler;
class CCActionManager;
class CCTouchDispatcher;
class CCKeypadDispatcher;
class CCAccelerometer;
class CCEGLView;
class CCScene;
class CCNode;
class CCArray;
class CCLabelTTF;
struct cc_timeval;

// Which projection the director loads into the matrix stacks.
typedef enum
{
    // Orthographic, 0 to the window width and height, depth -1024 to 1024.
    kCCDirectorProjection2D,
    // 60-degree perspective looking at the window's centre from getZEye().
    kCCDirectorProjection3D,
    // Loaded by the director's delegate.
    kCCDirectorProjectionCustom,

    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
} ccDirectorProjection;

// Supplies the custom projection.
class CC_DLL CCDirectorDelegate
{
public:
    virtual ~CCDirectorDelegate() {}
    // Loads the projection into the matrix stacks.
    virtual void updateProjection(void) = 0;
};

// The one object that runs the engine: the frame loop, the stack of scenes
// and the scene being shown, the projection, the window size and content
// scale, the statistics display, and the services every node uses (the
// scheduler, the action manager, which the scheduler ticks before every
// other update, the touch and keypad dispatchers, the accelerometer).
// The frame timer calls mainLoop() once per tick. Main thread only.
class CC_DLL CCDirector : public CCObject, public TypeInfo
{
public:
    // Creates the director on first use. Releasing it (or ending it, which
    // releases it at the next tick) destroys it; the next call then
    // creates a fresh one.
    static CCDirector* sharedDirector(void);

    CCDirector(void);
    virtual ~CCDirector(void);
    virtual bool init(void);

    CC_TYPE_INFO_IMPLEMENT(CCDirector)

    // ---- animation (implemented by the concrete director) ----------------

    // Seconds between frames; a running animation restarts with it.
    virtual void setAnimationInterval(double dValue) = 0;
    // Frames stop being drawn; the frame timer keeps ticking.
    virtual void stopAnimation(void) = 0;
    // Resets the frame clock and hands the interval to the application.
    virtual void startAnimation(void) = 0;
    // One tick: a frame and a pool drain, or the tear-down after end().
    virtual void mainLoop(void) = 0;

    // ---- services ----------------------------------------------------------

    // The setters ignore the object already held (all but the keypad
    // dispatcher's); otherwise they retain the new one before releasing
    // the old one.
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

    // Duration of the last frame in seconds.
    virtual float getDeltaTime();
    // Forces the next frame's delta time to 0.
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero);

    // ---- scenes ------------------------------------------------------------
    // Every stack change takes effect at the start of the next frame.

    // For the first scene: pushScene, then startAnimation.
    void runWithScene(CCScene* pScene);
    void pushScene(CCScene* pScene);
    // Replaces the top of the stack; the outgoing scene is cleaned up.
    void replaceScene(CCScene* pScene);
    // Popping the last scene ends the director.
    void popScene(void);
    // Exits and cleans up every scene above the bottom one at once.
    void popToRootScene(void);
    // The next tick tears the director down.
    void end(void);

    CCScene* getRunningScene(void) { return m_pRunningScene; }
    // The scene the next frame switches to; null when no switch waits.
    CCScene* getNextScene(void) { return m_pNextScene; }
    bool isSendCleanupToScene(void) { return m_bSendCleanupToScene; }

    // ---- frame ---------------------------------------------------------------

    // One frame: runs the scheduler, switches scenes and draws the scene;
    // see the frame timer for the tick around it.
    void drawScene(void);
    // The frame timer's frame: the scheduler runs and the frame counts as
    // drawScene's do, but the scene is drawn only when a frame was requested
    // (see CCFrameRequest.h), a scene switch waits or the statistics show.
    // Answers whether it drew.
    bool drawSceneOnRequest(void);

    double getAnimationInterval(void) { return m_dAnimationInterval; }
    // Frames run, drawn or not.
    unsigned int getTotalFrames(void) { return m_uTotalFrames; }
    // Frames that drew the scene.
    unsigned int getDrawnFrames(void) { return m_uDrawnFrames; }
    bool isPaused(void) { return m_bPaused; }
    // 4 frames a second with nothing scheduled advancing.
    void pause(void);
    void resume(void);

    bool isDisplayStats(void) { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats);
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }

    // Visited after the running scene every frame.
    CCNode* getNotificationNode();
    void setNotificationNode(CCNode* node);

    CCDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(CCDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    // ---- view, sizes, coordinates -----------------------------------------

    CCEGLView* getOpenGLView(void) { return m_pobOpenGLView; }
    // Takes ownership (the previous view is deleted), adopts its design
    // resolution as the window size, sets the GL defaults and hands it the
    // touch dispatcher.
    void setOpenGLView(CCEGLView* pobOpenGLView);

    // The window size in points.
    CCSize getWinSize(void);
    CCSize getWinSizeInPixels(void);
    // The GL view's visible size and origin; zero without a view.
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // Stores the window size; the GL view calls it when its design
    // resolution changes.
    void setWinSizeInPoints(const CCSize& size);

    float getContentScaleFactor(void) { return m_fContentScaleFactor; }
    // Recreates the statistics labels when the factor changes.
    void setContentScaleFactor(float scaleFactor);

    // UI coordinates (origin top left, y down, in design points) to and
    // from the scene's world space, through the current projection and
    // model-view matrices.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

    // The eye distance of the 3D projection: window height / 1.1566.
    float getZEye(void);

    ccDirectorProjection getProjection(void) { return m_eProjection; }
    void setProjection(ccDirectorProjection kProjection);
    // The whole window, through the GL view.
    void setViewport();
    // Premultiplied blending on (or none), depth test off, the current
    // projection again, opaque black clear colour.
    void setGLDefaultValues(void);
    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);

    // ---- statistics and caches --------------------------------------------

    // (Re)creates the three statistics labels, sized for the window.
    void createStatsLabel();

    // Drops cached fonts, unused textures and cached file paths.
    void purgeCachedData(void);

    // Nothing on this platform.
    void getFPSImageData(unsigned char** datapointer, unsigned int* length);

protected:
    void purgeDirector();
    // Switches to the next scene at the start of a frame.
    void setNextScene(void);
    void showStats();
    void calculateMPF();
    // The first half of a frame: the scheduler and the actions.
    void advanceFrame(void);
    // The second half: the scene switch and the drawing.
    void renderFrame(void);
    void calculateDeltaTime();

protected:
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    CCTouchDispatcher* m_pTouchDispatcher;
    CCKeypadDispatcher* m_pKeypadDispatcher;
    CCAccelerometer* m_pAccelerometer;

    float m_fDeltaTime;
    bool m_bPurgeDirecotorInNextLoop;
    CCEGLView* m_pobOpenGLView;

    double m_dAnimationInterval;
    double m_dOldAnimationInterval;

    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;

    CCLabelTTF* m_pFPSLabel;
    CCLabelTTF* m_pSPFLabel;
    CCLabelTTF* m_pDrawsLabel;

    bool m_bPaused;

    unsigned int m_uTotalFrames;
    unsigned int m_uDrawnFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;

    CCScene* m_pRunningScene;
    // Not retained: the stack holds it.
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;
    CCArray* m_pobScenesStack;

    cc_timeval* m_pLastUpdate;
    bool m_bNextDeltaTimeZero;

    ccDirectorProjection m_eProjection;

    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;

    // Scratch text of the statistics labels.
    char* m_pszFPS;

    CCNode* m_pNotificationNode;

    CCDirectorDelegate* m_pProjectionDelegate;

private:
    CCDirector(const CCDirector&);
    CCDirector& operator=(const CCDirector&);
};

// The director the engine creates: while its animation runs, every tick of
// the frame timer runs a frame, drawn when one was requested.
class CC_DLL CCDisplayLinkDirector : public CCDirector
{
public:
    CCDisplayLinkDirector(void)
        : m_bInvalid(false)
    {
    }

    virtual void mainLoop(void);
    virtual void setAnimationInterval(double dValue);
    virtual void startAnimation(void);
    virtual void stopAnimation();

protected:
    // True while the animation is stopped.
    bool m_bInvalid;
};

NS_CC_END

#endif // CC_DIRECTOR_H
