/*
 * Actions that take no time: they make one change to the node they run on, or call back into C++
 * or script code. The base step calls update once with the final progress and isDone is true from
 * the start, so the effect itself lives in update, where an enclosing action can also trigger it
 * directly. The callback classes share one update, which calls execute; the variants override
 * execute to pass the node, a raw pointer or a retained object. The create functions return
 * autoreleased objects, and copies are filled through the parent's copyWithZone plus the settings
 * of the class.
 */
#include "actions/CCActionInstant.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"
#include "script_support/CCScriptSupport.h"
#include "sprite_nodes/CCSprite.h"

NS_CC_BEGIN

namespace {

// Gives the reference held since new or copy to the autorelease pool, so the caller owns nothing
// and must retain the object to keep it beyond the pool's next drain. Call it once per new object:
// a second call would queue a second release. Being a template, it keeps the concrete type and
// spares the create functions a cast.
template <class T>
T* autoreleased(T* pObject)
{
    pObject->autorelease();
    return pObject;
}

// Looked up on each use rather than cached, so an engine set or replaced later is picked up.
// Callers test the result for null before using it.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

} // namespace

// ---------------------------------------------------------------------------
// CCActionInstant

CCActionInstant::CCActionInstant()
{
}

// The lambda leaves the state common to all finite-time actions to the parent's copyWithZone.
// Subclasses with settings of their own pass a further function that fills them in on the new
// object; a setting left out there would be missing from copies.
CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCActionInstant>(pZone, [this](CCZone* z) { CCFiniteTimeAction::copyWithZone(z); });
}

// True even before the effect has happened, so a runner must call step first and ask afterwards.
bool CCActionInstant::isDone()
{
    return true;
}

void CCActionInstant::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    // 1 is the end of the progress range. Nothing here remembers that the effect has run, so a
    // second step would apply it again.
    update(1);
}

// Does nothing by itself; subclasses put their effect here.
void CCActionInstant::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCActionInstant::reverse()
{
    // The default reverse is a plain copy: it repeats the effect instead of undoing it. copy
    // returns an owned reference, which autoreleased passes to the pool.
    return autoreleased(static_cast<CCFiniteTimeAction*>(copy()));
}

// ---------------------------------------------------------------------------
// CCShow, CCHide, CCToggleVisibility

CCShow* CCShow::create()
{
    return autoreleased(new CCShow());
}

void CCShow::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setVisible(true);
    }
}

// The opposite action, not a restored state: a node that was already visible before the show ends
// up hidden after the reverse.
CCFiniteTimeAction* CCShow::reverse()
{
    return CCHide::create();
}

CCObject* CCShow::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCShow>(pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); });
}

CCHide* CCHide::create()
{
    return autoreleased(new CCHide());
}

void CCHide::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setVisible(false);
    }
}

CCFiniteTimeAction* CCHide::reverse()
{
    return CCShow::create();
}

CCObject* CCHide::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCHide>(pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); });
}

CCToggleVisibility* CCToggleVisibility::create()
{
    return autoreleased(new CCToggleVisibility());
}

// Depends on the node's current state, so the number of calls matters: a visible node is hidden by
// the first call and visible again after the second.
void CCToggleVisibility::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setVisible(!m_pTarget->isVisible());
    }
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCToggleVisibility>(pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); });
}

// ---------------------------------------------------------------------------
// CCRemoveSelf

CCRemoveSelf* CCRemoveSelf::create(bool isNeedCleanUp)
{
    CCRemoveSelf* pRet = new CCRemoveSelf();
    pRet->init(isNeedCleanUp);
    return autoreleased(pRet);
}

bool CCRemoveSelf::init(bool isNeedCleanUp)
{
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

void CCRemoveSelf::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        // Must stay the last use of the node: its parent may hold the last reference, in which
        // case the node is destroyed during this call. The flag decides whether the node's running
        // actions and timers are stopped as well.
        m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
    }
}

// Removes again with the same cleanup flag; the former parent is not recorded, so the node is not
// put back.
CCFiniteTimeAction* CCRemoveSelf::reverse()
{
    return CCRemoveSelf::create(m_bIsNeedCleanUp);
}

CCObject* CCRemoveSelf::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCRemoveSelf>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCRemoveSelf* pRet) { pRet->init(m_bIsNeedCleanUp); });
}

// ---------------------------------------------------------------------------
// CCFlipX, CCFlipY

CCFlipX* CCFlipX::create(bool x)
{
    CCFlipX* pRet = new CCFlipX();
    if (pRet->initWithFlipX(x))
    {
        return autoreleased(pRet);
    }
    // The object has not reached the autorelease pool at this point, so it is deleted directly.
    // The other create functions with this shape rely on the same order.
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}

void CCFlipX::update(float time)
{
    CC_UNUSED_PARAM(time);
    // The cast yields null both for no target and for a node that is not a sprite, so in either
    // case the action quietly does nothing.
    if (CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget))
    {
        pSprite->setFlipX(m_bFlipX);
    }
}

// Sets the opposite flag and does not look at the sprite's earlier state. For an action created
// with true the reverse sets false, even if the sprite was already flipped beforehand.
CCFiniteTimeAction* CCFlipX::reverse()
{
    return CCFlipX::create(!m_bFlipX);
}

CCObject* CCFlipX::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFlipX>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCFlipX* pRet) { pRet->initWithFlipX(m_bFlipX); });
}

CCFlipY* CCFlipY::create(bool y)
{
    CCFlipY* pRet = new CCFlipY();
    if (pRet->initWithFlipY(y))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}

void CCFlipY::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget))
    {
        pSprite->setFlipY(m_bFlipY);
    }
}

CCFiniteTimeAction* CCFlipY::reverse()
{
    return CCFlipY::create(!m_bFlipY);
}

CCObject* CCFlipY::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFlipY>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCFlipY* pRet) { pRet->initWithFlipY(m_bFlipY); });
}

// ---------------------------------------------------------------------------
// CCPlace

CCPlace* CCPlace::create(const CCPoint& pos)
{
    CCPlace* pRet = new CCPlace();
    if (pRet->initWithPosition(pos))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCPlace::initWithPosition(const CCPoint& pos)
{
    m_tPosition = pos;
    return true;
}

// Jumps straight to the stored position. The earlier position is not saved, so it cannot be
// recovered from this action.
void CCPlace::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setPosition(m_tPosition);
    }
}

CCObject* CCPlace::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCPlace>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCPlace* pRet) { pRet->initWithPosition(m_tPosition); });
}

// ---------------------------------------------------------------------------
// CCCallFunc

CCCallFunc::~CCCallFunc()
{
    // A handler of 0 means none. The action owns its handler and unregisters it when destroyed,
    // provided a script engine still exists.
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->removeScriptHandler(m_nScriptHandler);
        }
    }
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* pRet = new CCCallFunc();
    if (pRet->initWithTarget(pSelectorTarget))
    {
        pRet->m_pCallFunc = selector;
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

// Sets only the script handler. With no callback target, execute skips the member-function call
// and goes on to the script engine.
CCCallFunc* CCCallFunc::create(int nHandler)
{
    CCCallFunc* pRet = new CCCallFunc();
    pRet->m_nScriptHandler = nHandler;
    return autoreleased(pRet);
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    setTargetCallback(pSelectorTarget);
    return true;
}

void CCCallFunc::setTargetCallback(CCObject* pSel)
{
    // Skipping an unchanged target avoids needless reference changes. The target is held until it
    // is replaced or the destructor releases it, so it outlives the wait for the callback.
    if (pSel != m_pSelectorTarget)
    {
        ccSetRetained(m_pSelectorTarget, pSel);
    }
}

void CCCallFunc::execute()
{
    // Through locals: GCC 12's sanitizers miscompile a member-function
    // call whose object and function are both members read here.
    CCObject* pSelectorTarget = m_pSelectorTarget;
    SEL_CallFunc pCallFunc = m_pCallFunc;
    if (pCallFunc && pSelectorTarget)
    {
        (pSelectorTarget->*pCallFunc)();
    }
    // Tested independently of the selector, not as an alternative: an action with both would call
    // the C++ function first and the script second.
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->executeCallFuncActionEvent(this);
        }
    }
}

void CCCallFunc::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Subclasses replace execute and inherit this update, so the callback also fires when an
    // enclosing action calls update.
    execute();
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCallFunc>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCCallFunc* pRet) {
            if (pRet->initWithTarget(m_pSelectorTarget))
            {
                pRet->m_pCallFunc = m_pCallFunc;
            }
        });
}

// ---------------------------------------------------------------------------
// CCCallFuncN

long CCCallFuncN::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(CCCallFunc).name());
    return id;
}

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFuncN* pRet = new CCCallFuncN();
    if (pRet->initWithTarget(pSelectorTarget, selector))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

CCCallFuncN* CCCallFuncN::create(int nHandler)
{
    CCCallFuncN* pRet = new CCCallFuncN();
    pRet->m_nScriptHandler = nHandler;
    return autoreleased(pRet);
}

// The selector goes into a field of its own because its signature differs from the one in
// CCCallFunc; the target is stored by the parent.
bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    if (CCCallFunc::initWithTarget(pSelectorTarget))
    {
        m_pCallFuncN = selector;
        return true;
    }
    return false;
}

// Like the parent's execute, but both the C++ function and the script handler also receive the
// node the action runs on.
void CCCallFuncN::execute()
{
    CCObject* pSelectorTarget = m_pSelectorTarget;
    SEL_CallFuncN pCallFunc = m_pCallFuncN;
    if (pCallFunc && pSelectorTarget)
    {
        (pSelectorTarget->*pCallFunc)(m_pTarget);
    }
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->executeCallFuncActionEvent(this, m_pTarget);
        }
    }
}

// Goes to CCActionInstant's copy rather than CCCallFunc's, since initWithTarget already sets the
// callback target along with the selector.
CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCallFuncN>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCCallFuncN* pRet) { pRet->initWithTarget(m_pSelectorTarget, m_pCallFuncN); });
}

// ---------------------------------------------------------------------------
// CCCallFuncND

CCCallFuncND* CCCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    CCCallFuncND* pRet = new CCCallFuncND();
    if (pRet->initWithTarget(pSelectorTarget, selector, d))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCCallFuncND::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    if (CCCallFunc::initWithTarget(pSelectorTarget))
    {
        // Stored as a bare pointer, neither retained nor freed. The caller must keep the data
        // alive for as long as this action or a copy of it may run.
        m_pData = d;
        m_pCallFuncND = selector;
        return true;
    }
    return false;
}

void CCCallFuncND::execute()
{
    CCObject* pSelectorTarget = m_pSelectorTarget;
    SEL_CallFuncND pCallFunc = m_pCallFuncND;
    if (pCallFunc && pSelectorTarget)
    {
        (pSelectorTarget->*pCallFunc)(m_pTarget, m_pData);
    }
}

// The copy points to the same data as the original; only the pointer is duplicated.
CCObject* CCCallFuncND::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCallFuncND>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCCallFuncND* pRet) { pRet->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData); });
}

// ---------------------------------------------------------------------------
// CCCallFuncO

CCCallFuncO::CCCallFuncO()
    : m_pObject(nullptr)
    , m_pCallFuncO(nullptr)
{
}

// Releases just the argument; the parent's destructor runs next and releases the callback target.
// The two references are counted separately, so one object can serve as both.
CCCallFuncO::~CCCallFuncO()
{
    CC_SAFE_RELEASE(m_pObject);
}

long CCCallFuncO::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(CCCallFunc).name());
    return id;
}

CCCallFuncO* CCCallFuncO::create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    CCCallFuncO* pRet = new CCCallFuncO();
    if (pRet->initWithTarget(pSelectorTarget, selector, pObject))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCCallFuncO::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    if (CCCallFunc::initWithTarget(pSelectorTarget))
    {
        setObject(pObject);
        m_pCallFuncO = selector;
        return true;
    }
    return false;
}

void CCCallFuncO::setObject(CCObject* pObj)
{
    if (pObj != m_pObject)
    {
        ccSetRetained(m_pObject, pObj);
    }
}

// Passes the stored object instead of the node, so the callback does not learn which node ran the
// action.
void CCCallFuncO::execute()
{
    CCObject* pSelectorTarget = m_pSelectorTarget;
    SEL_CallFuncO pCallFunc = m_pCallFuncO;
    if (pCallFunc && pSelectorTarget)
    {
        (pSelectorTarget->*pCallFunc)(m_pObject);
    }
}

// The copy shares the argument object with the original but takes its own reference through
// setObject, so either action can be destroyed first.
CCObject* CCCallFuncO::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCallFuncO>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCCallFuncO* pRet) { pRet->initWithTarget(m_pSelectorTarget, m_pCallFuncO, m_pObject); });
}

NS_CC_END
