/*
 * Runs the frame loop and owns what it drives: the scheduler, the action manager, the input
 * dispatchers, the view and the stack of scenes. Each mainLoop call either tears the director
 * down, if end() asked for that, or advances the clock and the scheduler and then draws if there
 * is a reason to. Pushing, replacing or popping a scene edits the stack and names a pending scene;
 * setNextScene makes the switch at the start of the next drawn frame. The view brings the window
 * size, from which the projection and the statistics labels are derived.
 */
#include "CCDirector.h"

#include <cstdio>

#include "CCAccelerometer.h"
#include "CCConfiguration.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "ccMacros.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "layers_scenes_transitions_nodes/CCTransition.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCTime.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCFrameRequest.h"
#include "support/CCNotificationCenter.h"
#include "support/CCPointExtension.h"
#include "support/user_default/CCUserDefault.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"

NS_CC_BEGIN

namespace {

// Set by the first sharedDirector call and cleared by the destructor, so a call after tear-down
// builds a new director.
CCDirector* s_SharedDirector = nullptr;

// Size of the statistics scratch text, terminator included.
const int kStatsTextSize = 10;

// Projection times model-view: world space to clip space.
void GLToClipTransform(kmMat4* transformOut)
{
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);

    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);

    // The order matters: a point meets the model-view matrix first and the projection second.
    kmMat4Multiply(transformOut, &projection, &modelview);
}

// Seconds from then to now. Single precision on purpose: frame times are
// pinned to it.
float secondsBetween(const cc_timeval& then, const cc_timeval& now)
{
    // The fields are subtracted before the conversion, since a float cannot hold a full clock
    // value to the microsecond. The second term may be negative: from 10 s 900000 us to 11 s
    // 100000 us is 1 - 0.8 = 0.2.
    return (float)(now.tv_sec - then.tv_sec) + (float)(now.tv_usec - then.tv_usec) / 1000000.0f;
}

// Takes the pointer by reference so that the caller's own variable becomes null; a second release
// of the same label then does nothing.
void releaseLabel(CCLabelTTF*& pLabel)
{
    CC_SAFE_RELEASE_NULL(pLabel);
}

} // namespace

CCDirector* CCDirector::sharedDirector(void)
{
    if (!s_SharedDirector)
    {
        // The pointer is set before init runs, so a sharedDirector call made during init gets this
        // object and does not start another.
        s_SharedDirector = new CCDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

// Only gives the members defined values; the objects the other methods rely on are allocated in
// init, which must run before them.
CCDirector::CCDirector(void)
    : m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_pTouchDispatcher(nullptr)
    , m_pKeypadDispatcher(nullptr)
    , m_pAccelerometer(nullptr)
    , m_fDeltaTime(0.0f)
    , m_bPurgeDirecotorInNextLoop(false)
    , m_pobOpenGLView(nullptr)
    , m_dAnimationInterval(1.0 / 60)
    , m_dOldAnimationInterval(1.0 / 60)
    , m_bDisplayStats(false)
    , m_fAccumDt(0.0f)
    , m_fFrameRate(0.0f)
    , m_pFPSLabel(nullptr)
    , m_pSPFLabel(nullptr)
    , m_pDrawsLabel(nullptr)
    , m_bPaused(false)
    , m_uTotalFrames(0)
    , m_uDrawnFrames(0)
    , m_uFrames(0)
    , m_fSecondsPerFrame(0.0f)
    , m_pRunningScene(nullptr)
    , m_pNextScene(nullptr)
    , m_bSendCleanupToScene(false)
    , m_pobScenesStack(nullptr)
    , m_pLastUpdate(nullptr)
    , m_bNextDeltaTimeZero(false)
    , m_eProjection(kCCDirectorProjectionDefault)
    , m_obWinSizeInPoints(CCSizeZero)
    , m_fContentScaleFactor(1.0f)
    , m_pszFPS(nullptr)
    , m_pNotificationNode(nullptr)
    , m_pProjectionDelegate(nullptr)
{
}

bool CCDirector::init(void)
{
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;

    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / 60;
    m_pobScenesStack = new CCArray();
    m_pobScenesStack->init();

    m_pProjectionDelegate = nullptr;

    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = nullptr;
    m_pSPFLabel = nullptr;
    m_pDrawsLabel = nullptr;
    m_uTotalFrames = m_uDrawnFrames = m_uFrames = 0;
    m_pszFPS = new char[kStatsTextSize];
    m_pszFPS[0] = '\0';
    // Holds the time of the latest frame. It stays zero until startAnimation stamps it, so that
    // has to come before the first frame, or the first delta would be counted from zero.
    m_pLastUpdate = new cc_timeval();
    m_pLastUpdate->tv_sec = 0;
    m_pLastUpdate->tv_usec = 0;

    m_bPurgeDirecotorInNextLoop = false;
    m_bDisplayStats = false;
    m_bPaused = false;
    m_bNextDeltaTimeZero = false;
    m_fDeltaTime = 0.0f;
    m_fSecondsPerFrame = 0.0f;
    m_eProjection = kCCDirectorProjectionDefault;

    m_obWinSizeInPoints = CCSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();

    // Actions advance before every other per-frame update.
    m_pActionManager = new CCActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();

    m_pKeypadDispatcher = new CCKeypadDispatcher();

    m_pAccelerometer = new CCAccelerometer();

    // The bottom pool; every tick drains it.
    CCPoolManager::sharedPoolManager()->push();

    return true;
}

// Normally reached from the release at the end of purgeDirector, which has already nulled the
// labels and the running scene; the null-tolerant macros make the repeat harmless. The pool goes
// after the members, so whatever they autorelease while dying still has a pool to land in.
CCDirector::~CCDirector(void)
{
    releaseLabel(m_pFPSLabel);
    releaseLabel(m_pSPFLabel);
    releaseLabel(m_pDrawsLabel);

    CC_SAFE_RELEASE_NULL(m_pRunningScene);
    CC_SAFE_RELEASE_NULL(m_pNotificationNode);
    CC_SAFE_RELEASE_NULL(m_pobScenesStack);
    CC_SAFE_RELEASE_NULL(m_pScheduler);
    CC_SAFE_RELEASE_NULL(m_pActionManager);
    CC_SAFE_RELEASE_NULL(m_pTouchDispatcher);
    CC_SAFE_RELEASE_NULL(m_pKeypadDispatcher);
    // Not reference counted, so it is deleted where the other services are released.
    CC_SAFE_DELETE(m_pAccelerometer);

    // The pool pushed by init, and the manager with it.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::purgePoolManager();

    CC_SAFE_DELETE(m_pLastUpdate);
    CC_SAFE_DELETE_ARRAY(m_pszFPS);

    // Destroying some other director must not clear the shared pointer.
    if (s_SharedDirector == this)
    {
        s_SharedDirector = nullptr;
    }
}

// ---- services ---------------------------------------------------------------

CCScheduler* CCDirector::getScheduler()
{
    return m_pScheduler;
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    // Swaps the scheduler alone. init registered the action manager's update with the first
    // scheduler, and that registration does not move: whoever installs a new one must schedule the
    // manager there for actions to advance.
    ccSetRetained(m_pScheduler, pScheduler);
}

CCActionManager* CCDirector::getActionManager()
{
    return m_pActionManager;
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    ccSetRetained(m_pActionManager, pActionManager);
}

CCTouchDispatcher* CCDirector::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    if (m_pTouchDispatcher != pTouchDispatcher)
    {
        ccSetRetained(m_pTouchDispatcher, pTouchDispatcher);
        // The view must hand its touches to the new dispatcher, never to
        // the released one.
        if (m_pobOpenGLView)
        {
            m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        }
    }
}

CCKeypadDispatcher* CCDirector::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher)
{
    ccSetRetained(m_pKeypadDispatcher, pKeypadDispatcher);
}

CCAccelerometer* CCDirector::getAccelerometer()
{
    return m_pAccelerometer;
}

void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer)
{
    // The director owns the accelerometer and deletes the old one. Without this test, passing the
    // current one again would delete the object that is then kept.
    if (m_pAccelerometer != pAccelerometer)
    {
        CC_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = pAccelerometer;
    }
}

float CCDirector::getDeltaTime()
{
    return m_fDeltaTime;
}

void CCDirector::setNextDeltaTimeZero(bool bNextDeltaTimeZero)
{
    // Holds for one frame: calculateDeltaTime clears it after use. It suits the moment after a
    // long load, when the real gap would make actions leap ahead.
    m_bNextDeltaTimeZero = bNextDeltaTimeZero;
}

// ---- frame ------------------------------------------------------------------

void CCDirector::drawScene(void)
{
    // Draws in any case, unlike drawSceneOnRequest, which may skip the second step.
    advanceFrame();
    renderFrame();
}

bool CCDirector::drawSceneOnRequest(void)
{
    // Time advances even when nothing gets drawn, so a scheduled update or an action can itself
    // request the frame that is tested for below.
    advanceFrame();
    // The statistics are measured on drawn frames; a scene switch always
    // shows.
    if (!m_pNextScene && !m_bDisplayStats && !ccIsFrameRequested())
    {
        // A skipped frame counts in the total but not among the drawn ones.
        m_uTotalFrames++;
        return false;
    }
    renderFrame();
    return true;
}

void CCDirector::advanceFrame(void)
{
    // The windowing toolkit draws with the same context between frames:
    // forget the bindings the state cache believes in and put the engine's
    // viewport back.
    ccGLInvalidateBindings();
    if (m_pobOpenGLView)
    {
        setViewport();
    }

    // Also measured while paused, so the time stamp keeps up and no long gap builds up behind the
    // pause.
    calculateDeltaTime();

    if (!m_bPaused)
    {
        // Skipping this is all that a pause does to the frame: updates and actions stand still
        // while drawing goes on.
        m_pScheduler->update(m_fDeltaTime);
    }
}

void CCDirector::renderFrame(void)
{
    // This frame shows what was asked for so far; what changes while it
    // draws asks for the next.
    ccTakeFrameRequest();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (m_pNextScene)
    {
        // By now the scheduler's update has returned, so the old scene is not torn down from
        // within one of its own scheduled callbacks.
        setNextScene();
    }

    // Protects the base matrix left by setProjection: what the nodes do to the stack is undone by
    // the pop below and cannot add up from frame to frame.
    kmGLPushMatrix();

    if (m_pRunningScene)
    {
        m_pRunningScene->visit();
    }

    // Drawn after the scene and therefore on top of it. It belongs to no scene, so it stays
    // through scene switches.
    if (m_pNotificationNode)
    {
        m_pNotificationNode->visit();
    }

    if (m_bDisplayStats)
    {
        showStats();
    }

    kmGLPopMatrix();

    m_uTotalFrames++;
    m_uDrawnFrames++;

    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->swapBuffers();
    }

    if (m_bDisplayStats)
    {
        calculateMPF();
    }
}

void CCDirector::calculateDeltaTime(void)
{
    cc_timeval now;
    CCTime::gettimeofdayCocos2d(&now, nullptr);

    if (m_bNextDeltaTimeZero)
    {
        // Only the delta is zeroed; the time stamp below still moves to now, so the following
        // frame is measured normally.
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    }
    else
    {
        m_fDeltaTime = secondsBetween(*m_pLastUpdate, now);
        // A clock that went backwards gives an empty frame, never a
        // negative one.
        if (!(m_fDeltaTime > 0.0f))
        {
            m_fDeltaTime = 0.0f;
        }
    }

    *m_pLastUpdate = now;
}

// m_pLastUpdate was stamped at the start of this frame and the buffers have been swapped by now,
// so the result is the time spent on updating, drawing and swapping, not the distance between two
// frames.
void CCDirector::calculateMPF()
{
    cc_timeval now;
    CCTime::gettimeofdayCocos2d(&now, nullptr);
    m_fSecondsPerFrame = secondsBetween(*m_pLastUpdate, now);
}

void CCDirector::pause(void)
{
    // A second pause would save the slow interval as the old one, and resume would then never
    // return to the normal rate.
    if (m_bPaused)
    {
        return;
    }

    m_dOldAnimationInterval = m_dAnimationInterval;

    // Redraw a few times a second while nothing moves.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void CCDirector::resume(void)
{
    if (!m_bPaused)
    {
        return;
    }

    setAnimationInterval(m_dOldAnimationInterval);

    // Restarts the clock at this moment, so the first frame after the pause does not contain the
    // time spent in it.
    if (CCTime::gettimeofdayCocos2d(m_pLastUpdate, nullptr) != 0)
    {
        CCLOG("cocos2d: Director: Error in gettimeofday");
    }

    m_bPaused = false;
    m_fDeltaTime = 0;
}

CCNode* CCDirector::getNotificationNode()
{
    return m_pNotificationNode;
}

void CCDirector::setNotificationNode(CCNode* node)
{
    if (node != m_pNotificationNode)
    {
        // Frames are drawn on request, so without this a new node could stay unseen, or a removed
        // one stay on the screen, until something else asked for a frame.
        ccRequestFrame();
    }
    ccSetRetained(m_pNotificationNode, node);
}

void CCDirector::setDisplayStats(bool bDisplayStats)
{
    // Shown, they draw every frame; hidden, one frame takes them away.
    if (bDisplayStats != m_bDisplayStats)
    {
        ccRequestFrame();
    }
    m_bDisplayStats = bDisplayStats;
}

// ---- scenes -----------------------------------------------------------------

void CCDirector::runWithScene(CCScene* pScene)
{
    CCAssert(pScene != 0, "This command can only be used to start the CCDirector. There is already a scene present.");

    // Only queues the scene; it is entered in the first drawn frame. startAnimation then stamps
    // the clock and sets the frame timer.
    pushScene(pScene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* pScene)
{
    CCAssert(pScene, "the scene should not null");

    // The covered scene stays on the stack and will come back, so it is exited but not cleaned up
    // and keeps its actions and schedules.
    m_bSendCleanupToScene = false;

    m_pobScenesStack->addObject(pScene);
    // A bare pointer: the reference added by the stack keeps the scene alive until setNextScene
    // retains it.
    m_pNextScene = pScene;
}

void CCDirector::replaceScene(CCScene* pScene)
{
    CCAssert(pScene != 0, "the scene should not be null");

    unsigned int index = m_pobScenesStack->count();

    // The replaced scene does not return, so the switch cleans it up after its exit.
    m_bSendCleanupToScene = true;
    if (index == 0)
    {
        // Nothing to replace: the scene becomes the only one.
        m_pobScenesStack->addObject(pScene);
    }
    else
    {
        // The stack gives up its reference to the old scene here; if that scene is running,
        // m_pRunningScene still holds one until the switch.
        m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);
    }

    m_pNextScene = pScene;
}

void CCDirector::popScene(void)
{
    if (m_pobScenesStack->count() > 0)
    {
        m_pobScenesStack->removeLastObject();
    }
    unsigned int c = m_pobScenesStack->count();

    // Popping the last scene ends the director. With A below B, popping B leaves one entry, so A
    // becomes the pending scene and B is cleaned up in the switch.
    if (c == 0)
    {
        end();
    }
    else
    {
        m_bSendCleanupToScene = true;
        m_pNextScene = (CCScene*)m_pobScenesStack->objectAtIndex(c - 1);
    }
}

void CCDirector::popToRootScene(void)
{
    unsigned int c = m_pobScenesStack->count();

    if (c == 0)
    {
        return;
    }
    // At the root already, this call does not leave things as they are: it removes the root and
    // ends the director, as popScene would.
    if (c == 1)
    {
        m_pobScenesStack->removeLastObject();
        end();
        return;
    }

    // Works from the top down: with A, B and C on the stack, C and then B are removed, and the
    // loop stops at c = 1 with A left.
    while (c > 1)
    {
        CCScene* current = (CCScene*)m_pobScenesStack->lastObject();
        // Scenes buried in the stack were exited when they were covered, so they need only the
        // cleanup below.
        if (current->isRunning())
        {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();

        m_pobScenesStack->removeLastObject();
        c--;
    }
    m_pNextScene = (CCScene*)m_pobScenesStack->lastObject();
    // The removed scenes were cleaned up in the loop, so the switch must not do it again.
    m_bSendCleanupToScene = false;
}

void CCDirector::end()
{
    // Only sets a flag, because the caller may well be a method of a scene or an action that the
    // tear-down would destroy under it. mainLoop acts on it in its next pass.
    m_bPurgeDirecotorInNextLoop = true;
}

// Replaces the running scene by the pending one; renderFrame calls it only when there is one. Take
// a transition T from A to B: when T comes in, A gets no exit calls here and T is entered. When B
// follows, T is exited and released, and B is not entered again, since T has done that.
void CCDirector::setNextScene(void)
{
    // A transition going out has already entered the scene it hands over;
    // any other scene replacing it (the transition was cut short) is
    // entered here.
    CCTransitionScene* pRunningTransition = dynamic_cast<CCTransitionScene*>(m_pRunningScene);
    const bool nextWasEntered = pRunningTransition && pRunningTransition->getInScene() == m_pNextScene;
    const bool newIsTransition = dynamic_cast<CCTransitionScene*>(m_pNextScene) != nullptr;

    // A transition coming in drives the outgoing scene's exit itself.
    if (!newIsTransition)
    {
        // Null for the very first scene, which has nothing to leave.
        if (m_pRunningScene)
        {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }

        // Comes after onExit, so the scene is no longer running when its actions and schedules are
        // dropped for good.
        if (m_bSendCleanupToScene && m_pRunningScene)
        {
            m_pRunningScene->cleanup();
        }
    }

    if (m_pRunningScene)
    {
        // Gives up the director's reference to the old scene; the retain below takes one on the
        // new scene, which the pending pointer never held.
        m_pRunningScene->release();
    }
    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    // Cleared before onEnter, so that a scene change requested from inside onEnter is kept as the
    // next pending scene and not wiped out.
    m_pNextScene = nullptr;

    if (!nextWasEntered && m_pRunningScene)
    {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// ---- view, sizes, coordinates -------------------------------------------------

void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView)
{
    // Setting the same view again would otherwise delete the very object that is about to be kept.
    if (m_pobOpenGLView == pobOpenGLView)
    {
        return;
    }

    CC_SAFE_DELETE(m_pobOpenGLView);
    m_pobOpenGLView = pobOpenGLView;
    if (!m_pobOpenGLView)
    {
        return;
    }

    // Must come first: the label font size, the viewport and the projection set up below are all
    // computed from this size.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();

    createStatsLabel();
    setGLDefaultValues();

    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    if (m_pTouchDispatcher)
    {
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

CCSize CCDirector::getWinSize(void)
{
    return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels(void)
{
    // Points times scale: 480 x 320 points at a scale factor of 2 are 960 x 640 pixels.
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize()
{
    if (m_pobOpenGLView)
    {
        return m_pobOpenGLView->getVisibleSize();
    }
    return CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin()
{
    if (m_pobOpenGLView)
    {
        return m_pobOpenGLView->getVisibleOrigin();
    }
    return CCPointZero;
}

void CCDirector::setWinSizeInPoints(const CCSize& size)
{
    // Stores the size and nothing else. The viewport and the projection follow at the next
    // setProjection call, the labels at the next createStatsLabel.
    m_obWinSizeInPoints = size;
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != m_fContentScaleFactor)
    {
        m_fContentScaleFactor = scaleFactor;
        createStatsLabel();
    }
}

// Runs the drawing transform backwards, from the window through clip space to the world. The
// result depends on the matrices current at the time of the call, so calling it while a node has
// its own transform on the stack gives another answer.
CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmMat4 transformInv;
    kmMat4Identity(&transformInv);
    kmMat4Inverse(&transformInv, &transform);

    // The z of the scene's plane in clip space.
    kmScalar zClip = transform.mat[14] / transform.mat[15];

    CCSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // Clip space runs from -1 to 1 with y upwards, while the window's y runs downwards, hence the
    // flipped sign. In a 480 x 320 window (240, 80) becomes (0, 0.5), which the 2D projection
    // takes back to the world point (240, 240).
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);

    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmVec3 clipCoord;
    // Points are taken to lie in the plane z = 0.
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    CCSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // The reverse of the mapping in convertToGL: clip y = 0.5 in a window 320 high gives 320 *
    // (-0.25 + 0.5) = 80, measured from the top.
    return CCPoint((float)(glSize.width * (clipCoord.x * 0.5 + 0.5)),
                   (float)(glSize.height * (-clipCoord.y * 0.5 + 0.5)));
}

float CCDirector::getZEye(void)
{
    // Grows with the window height: 320 points give about 276.7. The 3D projection puts the eye
    // this far from the plane z = 0 and the far limit at twice the distance.
    return (m_obWinSizeInPoints.height / 1.1566f);
}

void CCDirector::setViewport()
{
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    CCSize size = m_obWinSizeInPoints;

    setViewport();

    // An empty window has no projection: its aspect ratio and eye
    // distance are not numbers. The kind is kept for when it gets a size.
    const bool hasArea = size.width > 0 && size.height > 0;

    switch (kProjection)
    {
    case kCCDirectorProjection2D:
        if (hasArea)
        {
            kmGLMatrixMode(KM_GL_PROJECTION);
            kmGLLoadIdentity();
            kmMat4 orthoMatrix;
            // One unit is one point, with the origin at the bottom left. Nodes whose z falls
            // outside the range of 1024 either way are clipped.
            kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
            kmGLMultMatrix(&orthoMatrix);
            // The model-view stack must be left current, because renderFrame pushes and pops on
            // whichever stack is selected.
            kmGLMatrixMode(KM_GL_MODELVIEW);
            kmGLLoadIdentity();
        }
        break;

    case kCCDirectorProjection3D:
        if (hasArea)
        {
            float zeye = getZEye();

            kmMat4 matrixPerspective, matrixLookup;

            kmGLMatrixMode(KM_GL_PROJECTION);
            kmGLLoadIdentity();

            // At the eye's distance a 60 degree view covers 2 * 276.7 * tan(30) = about 319.5 of
            // 320 points, so nodes at z = 0 appear at nearly the same size as in the 2D
            // projection.
            kmMat4PerspectiveProjection(&matrixPerspective, 60, (GLfloat)size.width / size.height, 0.1f, zeye * 2);
            kmGLMultMatrix(&matrixPerspective);

            kmGLMatrixMode(KM_GL_MODELVIEW);
            kmGLLoadIdentity();
            kmVec3 eye, center, up;
            // The eye sits straight above the window's centre and looks at it, so the plane z = 0
            // is seen without tilt.
            kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
            kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
            kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            kmMat4LookAt(&matrixLookup, &eye, &center, &up);
            kmGLMultMatrix(&matrixLookup);
        }
        break;

    case kCCDirectorProjectionCustom:
        // The delegate has to load both matrices itself; without a delegate the previous ones stay
        // in force.
        if (m_pProjectionDelegate)
        {
            m_pProjectionDelegate->updateProjection();
        }
        break;

    default:
        CCLOG("cocos2d: Director: unrecognized projection");
        break;
    }

    m_eProjection = kProjection;
    ccSetProjectionMatrixDirty();
}

void CCDirector::setGLDefaultValues(void)
{
    setAlphaBlending(true);
    setDepthTest(false);
    // Applies the stored kind again. setOpenGLView has set the window size by now, so a projection
    // that was skipped for an empty window takes effect here.
    setProjection(m_eProjection);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::setAlphaBlending(bool bOn)
{
    if (bOn)
    {
        // Expects colours already multiplied by their alpha: half-transparent white comes as 0.5
        // and adds 0.5 to half of what lies beneath.
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        // The source replaces the destination entirely, whatever its alpha.
        ccGLBlendFunc(GL_ONE, GL_ZERO);
    }
}

void CCDirector::setDepthTest(bool bOn)
{
    if (bOn)
    {
        // 1 is the farthest depth, so anything in range passes after a clear. With GL_LEQUAL, of
        // two nodes at equal depth the later one wins, which preserves the drawing order.
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
}

// ---- statistics -----------------------------------------------------------------

void CCDirector::createStatsLabel()
{
    // Testing two of the three is enough, since this method leaves either all the labels in place
    // or none.
    if (m_pFPSLabel && m_pSPFLabel)
    {
        releaseLabel(m_pFPSLabel);
        releaseLabel(m_pSPFLabel);
        releaseLabel(m_pDrawsLabel);

        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    float m = m_obWinSizeInPoints.width > m_obWinSizeInPoints.height ? m_obWinSizeInPoints.height
                                                                     : m_obWinSizeInPoints.width;
    // Scales with the shorter side: 480 x 320 gives 320 / 320 * 24 = 24. Below about 14 points the
    // size truncates to 0 and no labels are made.
    int fontSize = (int)(m / 320.0f * 24.0f);
    if (fontSize <= 0)
    {
        // No window yet: the labels come with its size.
        return;
    }

    m_pFPSLabel = CCLabelTTF::create("00.0", "Arial", (float)fontSize);
    // create returns an autoreleased label, which the pool would free at the end of the tick. The
    // macro lets a null from a failed create pass through to the check below.
    CC_SAFE_RETAIN(m_pFPSLabel);
    m_pSPFLabel = CCLabelTTF::create("0.000", "Arial", (float)fontSize);
    CC_SAFE_RETAIN(m_pSPFLabel);
    m_pDrawsLabel = CCLabelTTF::create("000", "Arial", (float)fontSize);
    CC_SAFE_RETAIN(m_pDrawsLabel);

    // Without a usable font there are no statistics at all, rather than
    // some of them.
    if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel)
    {
        releaseLabel(m_pFPSLabel);
        releaseLabel(m_pSPFLabel);
        releaseLabel(m_pDrawsLabel);
        return;
    }

    // Stacks the labels upwards from the visible bottom left corner. With labels 20 high, the
    // centres lie at y = 10 for the frame rate, 30 for the seconds per frame and 50 for the draw
    // count.
    CCPoint o = getVisibleOrigin();
    CCSize cs = m_pDrawsLabel->getContentSize();
    m_pDrawsLabel->setPosition(ccpAdd(CCPoint(cs.width / 2, cs.height * 5 / 2), o));
    cs = m_pSPFLabel->getContentSize();
    m_pSPFLabel->setPosition(ccpAdd(CCPoint(cs.width / 2, cs.height * 3 / 2), o));
    cs = m_pFPSLabel->getContentSize();
    m_pFPSLabel->setPosition(ccpAdd(CCPoint(cs.width / 2, cs.height / 2), o));
}

void CCDirector::showStats()
{
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel)
    {
        // The texts change about twice a second, which keeps them readable and averages the rate:
        // 31 frames in 0.52 s show as 59.6.
        if (m_fAccumDt > 0.5f)
        {
            // The three texts share one small buffer, so each must be handed to its label before
            // the next is written. snprintf cuts off whatever does not fit.
            snprintf(m_pszFPS, kStatsTextSize, "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);

            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;

            snprintf(m_pszFPS, kStatsTextSize, "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);

            // Written before the labels are visited, so their own drawing is not part of the
            // number.
            snprintf(m_pszFPS, kStatsTextSize, "%4u", g_uNumberOfDraws);
            m_pDrawsLabel->setString(m_pszFPS);
        }

        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }

    // Reset once the labels are drawn, so the next frame starts counting from zero.
    g_uNumberOfDraws = 0;
}

// ---- caches and tear-down ----------------------------------------------------------

void CCDirector::purgeCachedData(void)
{
    CCLabelBMFont::purgeCachedData();
    // Reads the static pointer directly, since sharedDirector would create a director just to
    // purge. Textures are removed only while there is a view, because deleting them needs its GL
    // context.
    if (s_SharedDirector && s_SharedDirector->getOpenGLView())
    {
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

// Supplies no image: both outputs keep whatever the caller put in them.
void CCDirector::getFPSImageData(unsigned char** datapointer, unsigned int* length)
{
    CC_UNUSED_PARAM(datapointer);
    CC_UNUSED_PARAM(length);
}

// Takes things down in order of dependence: first the callbacks, then the scenes, then the caches
// the scenes drew from, then the GL state and the view. The director itself may be gone when this
// returns, so a caller must not touch its members afterwards.
void CCDirector::purgeDirector()
{
    // This also removes the action manager's update.
    m_pScheduler->unscheduleAll();
    // A node taken out without cleanup keeps its actions paused, and an
    // action holds its node while the node holds the action manager: without
    // this, such nodes and the manager outlive the director.
    m_pActionManager->removeAllActions();

    if (m_pTouchDispatcher)
    {
        m_pTouchDispatcher->removeAllDelegates();
    }

    // Exits while the dispatchers and the scheduler still exist, so that nodes can unregister from
    // them. Cleanup is unconditional, as no scene comes back from here.
    if (m_pRunningScene)
    {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;

    // Drops the stack's references, including those to covered scenes that never ran again.
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    releaseLabel(m_pFPSLabel);
    releaseLabel(m_pSPFLabel);
    releaseLabel(m_pDrawsLabel);

    // The caches go after the scenes and labels that use their contents, and before the view ends,
    // because freeing textures and shaders needs its context.
    CCLabelBMFont::purgeCachedData();
    ccDrawFree();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();

    // Also frees the matrix stacks.
    ccGLInvalidateStateCache();

    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }

    // With nothing else holding it, this destroys the director.
    release();
}

// ---- CCDisplayLinkDirector ------------------------------------------------------------

void CCDisplayLinkDirector::startAnimation()
{
    // Makes the first delta count from now, not from the zero set by init or from the time the
    // animation was last stopped.
    if (CCTime::gettimeofdayCocos2d(m_pLastUpdate, nullptr) != 0)
    {
        CCLOG("cocos2d: DisplayLinkDirector: Error on gettimeofday");
    }

    m_bInvalid = false;

    // A director without an application (a tool, a test) draws when it
    // is asked to and needs no frame timer.
    CCApplication* pApplication = CCApplication::sharedApplication();
    if (pApplication)
    {
        pApplication->setAnimationInterval(m_dAnimationInterval);
    }
}

void CCDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirecotorInNextLoop)
    {
        // Cleared first, because purgeDirector may destroy this object. For the same reason
        // nothing may follow the purge in this branch, not even the pool's pop.
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
    }
    else if (!m_bInvalid)
    {
        drawSceneOnRequest();

        // Frees the frame's autoreleased objects.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

void CCDisplayLinkDirector::stopAnimation()
{
    // Only sets a flag: the application's timer is not touched, and mainLoop passes without
    // drawing until startAnimation clears it. A pending end() is still carried out.
    m_bInvalid = true;
}

void CCDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // Restarting hands the new interval to the application and stamps the clock as well. While
    // stopped, the value is just stored, and the next startAnimation uses it.
    if (!m_bInvalid)
    {
        stopAnimation();
        startAnimation();
    }
}

NS_CC_END
