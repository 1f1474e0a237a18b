/*
 * Connects a node to touch, keypad and accelerometer input and passes the events on to the script
 * engine when the layer is scripted. Each input has an enabled flag that outlives the running
 * state: a setter registers or unregisters at once while the layer runs, and otherwise just stores
 * the flag for onEnter to act on. onExit undoes the registrations but keeps the flags, so a layer
 * that enters again gets its input back. Script handler entries are retained by the layer; the
 * touch entry also decides how the layer registers for touches.
 */
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include "CCAccelerometer.h"
#include "CCDirector.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

namespace {

// May be null when no script engine is set, so the callers check the result before using it.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

} // namespace

CCLayer::CCLayer()
    : m_bTouchEnabled(false)
    , m_bAccelerometerEnabled(false)
    , m_bKeypadEnabled(false)
    , m_pScriptTouchHandlerEntry(0)
    , m_pScriptKeypadHandlerEntry(0)
    , m_pScriptAccelerateHandlerEntry(0)
    , m_nTouchPriority(0)
    , m_eTouchMode(kCCTouchesAllAtOnce)
{
    // The position then refers to the layer's lower left corner, while the centred anchor below
    // still serves as the pivot for scaling and rotation.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer()
{
    // A registered layer cannot get here: its handlers retain it until
    // onExit unregisters it.
    unregisterScriptTouchHandler();
    unregisterScriptKeypadHandler();
    unregisterScriptAccelerateHandler();
}

bool CCLayer::init()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    if (!pDirector)
    {
        return false;
    }
    // The window size is read once here; nothing in the layer follows a later change of it.
    setContentSize(pDirector->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

CCLayer* CCLayer::create()
{
    CCLayer* pRet = new CCLayer();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

// ---- touch ---------------------------------------------------------------

void CCLayer::registerWithTouchDispatcher()
{
    // A script entry takes precedence over the layer's own mode and priority. For example, a
    // single-touch entry with priority 5 registers a targeted delegate at 5, even if
    // m_nTouchPriority is 0 and the mode is all at once.
    CCTouchDispatcher* pDispatcher = CCDirector::sharedDirector()->getTouchDispatcher();

    if (m_pScriptTouchHandlerEntry)
    {
        if (m_pScriptTouchHandlerEntry->isMultiTouches())
        {
            pDispatcher->addStandardDelegate(this, 0);
        }
        else
        {
            pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                             m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    }
    else if (m_eTouchMode == kCCTouchesAllAtOnce)
    {
        // Standard delegates always sit at priority 0.
        pDispatcher->addStandardDelegate(this, 0);
    }
    else
    {
        // The last argument makes the layer swallow the touches it claims, so delegates served
        // after it do not receive them.
        pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    // Releases an earlier entry first, so registering twice does not leak it. The dispatcher is
    // not informed here: an already registered layer keeps its old mode and priority until it
    // registers again.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry = CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler(void)
{
    // Also nulls the pointer, which makes a second call harmless and lets the next registration
    // fall back to m_eTouchMode.
    CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

// The event type is 0 for began, 1 for moved, 2 for ended and 3 for cancelled, as passed by the
// touch callbacks below. Without an engine the result is 0, which ccTouchBegan turns into an
// unclaimed touch.
int CCLayer::excuteScriptTouchHandler(int nEventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine ? pEngine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

int CCLayer::excuteScriptTouchHandler(int nEventType, CCSet* pTouches)
{
    CCScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine ? pEngine->executeLayerTouchesEvent(this, nEventType, pTouches) : 0;
}

bool CCLayer::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CCLayer::setTouchEnabled(bool enabled)
{
    if (m_bTouchEnabled != enabled)
    {
        m_bTouchEnabled = enabled;
        // A layer that is not running stays out of the dispatcher; onEnter registers it later if
        // the flag is still set.
        if (m_bRunning)
        {
            if (enabled)
            {
                this->registerWithTouchDispatcher();
            }
            else
            {
                CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
            }
        }
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode)
{
    if (m_eTouchMode != mode)
    {
        m_eTouchMode = mode;

        // The mode is read when registering, so a registered layer has to leave the dispatcher and
        // join again. If the layer is not running, the two calls merely flip the flag and restore
        // it.
        if (m_bTouchEnabled)
        {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

int CCLayer::getTouchMode()
{
    return m_eTouchMode;
}

void CCLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority != priority)
    {
        m_nTouchPriority = priority;

        // Registers again for the same reason as setTouchMode. The new priority counts for
        // targeted registration without a script entry; in all-at-once mode the layer still ends
        // up at priority 0.
        if (m_bTouchEnabled)
        {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

int CCLayer::getTouchPriority()
{
    return m_nTouchPriority;
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    // For a targeted delegate the result decides whether it claims the touch and gets its later
    // events. A scripted layer claims it when the script returns non-zero; an unscripted one
    // claims every touch unless a subclass overrides this.
    if (m_eScriptType != kScriptTypeNone)
    {
        return excuteScriptTouchHandler(0, pTouch) != 0;
    }
    return true;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(1, pTouch);
    }
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(2, pTouch);
    }
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(3, pTouch);
    }
}

// The plural callbacks serve standard delegates: they pass the whole set of touches with the same
// event codes, and there is no result with which to claim a touch.
void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(0, pTouches);
    }
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(1, pTouches);
    }
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(2, pTouches);
    }
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone)
    {
        excuteScriptTouchHandler(3, pTouches);
    }
}

// ---- accelerometer -------------------------------------------------------

bool CCLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void CCLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled != m_bAccelerometerEnabled)
    {
        m_bAccelerometerEnabled = enabled;

        if (m_bRunning)
        {
            CCDirector::sharedDirector()->getAccelerometer()->setDelegate(enabled ? this : 0);
        }
    }
}

void CCLayer::setAccelerometerInterval(double interval)
{
    // The interval is not remembered: a call made before the layer runs, or while the
    // accelerometer is disabled, has no effect and must be repeated afterwards.
    if (m_bAccelerometerEnabled && m_bRunning)
    {
        CCDirector::sharedDirector()->getAccelerometer()->setAccelerometerInterval((float)interval);
    }
}

void CCLayer::didAccelerate(CCAcceleration* pAccelerationValue)
{
    // The script type alone decides here; the handler entry is not consulted before the engine is
    // called.
    if (m_eScriptType != kScriptTypeNone)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->executeAccelerometerEvent(this, pAccelerationValue);
        }
    }
}

void CCLayer::registerScriptAccelerateHandler(int nHandler)
{
    unregisterScriptAccelerateHandler();
    m_pScriptAccelerateHandlerEntry = CCScriptHandlerEntry::create(nHandler);
    m_pScriptAccelerateHandlerEntry->retain();
}

void CCLayer::unregisterScriptAccelerateHandler(void)
{
    CC_SAFE_RELEASE_NULL(m_pScriptAccelerateHandlerEntry);
}

// ---- keypad --------------------------------------------------------------

bool CCLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (enabled != m_bKeypadEnabled)
    {
        m_bKeypadEnabled = enabled;

        // Same scheme as touch: registered at once while running, otherwise left to onEnter.
        if (m_bRunning)
        {
            CCKeypadDispatcher* pDispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
            if (enabled)
            {
                pDispatcher->addDelegate(this);
            }
            else
            {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

void CCLayer::registerScriptKeypadHandler(int nHandler)
{
    unregisterScriptKeypadHandler();
    m_pScriptKeypadHandlerEntry = CCScriptHandlerEntry::create(nHandler);
    // The layer needs its own reference, since the entry from create would otherwise go away with
    // the autorelease pool.
    m_pScriptKeypadHandlerEntry->retain();
}

void CCLayer::unregisterScriptKeypadHandler(void)
{
    CC_SAFE_RELEASE_NULL(m_pScriptKeypadHandlerEntry);
}

void CCLayer::keyBackClicked(void)
{
    // A JavaScript layer is told about the back key even without a registered handler; with other
    // script types an entry must exist.
    if (m_pScriptKeypadHandlerEntry || m_eScriptType == kScriptTypeJavascript)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->executeLayerKeypadEvent(this, kTypeBackClicked);
        }
    }
}

void CCLayer::keyMenuClicked(void)
{
    // The entry is required here whatever the script type.
    if (m_pScriptKeypadHandlerEntry)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->executeLayerKeypadEvent(this, kTypeMenuClicked);
        }
    }
}

// ---- running state -------------------------------------------------------

void CCLayer::onEnter()
{
    CCDirector* pDirector = CCDirector::sharedDirector();

    // Registered before the children enter: children of equal priority are
    // then served before their parent.
    if (m_bTouchEnabled)
    {
        this->registerWithTouchDispatcher();
    }

    // The base class brings the children in and marks the node as running, which is what lets the
    // setters above act directly from then on.
    CCNode::onEnter();

    if (m_bAccelerometerEnabled)
    {
        pDirector->getAccelerometer()->setDelegate(this);
    }

    if (m_bKeypadEnabled)
    {
        pDirector->getKeypadDispatcher()->addDelegate(this);
    }
}

void CCLayer::onExit()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    // The flag is tested but not cleared, so the next onEnter registers again. Removal also drops
    // the reference the dispatcher holds, without which the layer could not be destroyed.
    if (m_bTouchEnabled)
    {
        pDirector->getTouchDispatcher()->removeDelegate(this);
    }

    if (m_bAccelerometerEnabled)
    {
        pDirector->getAccelerometer()->setDelegate(0);
    }

    if (m_bKeypadEnabled)
    {
        pDirector->getKeypadDispatcher()->removeDelegate(this);
    }

    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    // Set a second time because there is one delegate slot and onExit of any layer using the
    // accelerometer clears it. In a scene transition the outgoing layer can exit after this one
    // has entered, which would leave this one without samples.
    if (m_bAccelerometerEnabled)
    {
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
    }

    CCNode::onEnterTransitionDidFinish();
}

NS_CC_END
