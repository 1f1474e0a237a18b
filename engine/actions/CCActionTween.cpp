/*
 * Interpolates a named float between two values over a duration. Creation stores the key and both
 * ends, starting the action fixes the difference, and update turns progress into a value for the
 * target, so startWithTarget has to run before update.
 */
#include "actions/CCActionTween.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"

NS_CC_BEGIN

CCActionTween::CCActionTween()
    : m_fFrom(0)
    , m_fTo(0)
    , m_fDelta(0)
{
}

CCActionTween* CCActionTween::create(float aDuration, const char* key, float from, float to)
{
    CCActionTween* pRet = new CCActionTween();
    if (pRet->initWithDuration(aDuration, key, from, to))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCActionTween::initWithDuration(float aDuration, const char* key, float from, float to)
{
    if (CCActionInterval::initWithDuration(aDuration))
    {
        // A null key is stored as an empty string, since building a std::string from a null
        // pointer is undefined.
        m_strKey = key ? key : "";
        m_fTo = to;
        m_fFrom = from;
        return true;
    }
    return false;
}

CCObject* CCActionTween::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCActionTween>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCActionTween* pCopy) { pCopy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo); });
}

void CCActionTween::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fDelta = m_fTo - m_fFrom;
}

void CCActionTween::update(float dt)
{
    // Counted back from the end value, so progress 1 gives exactly it.
    if (CCActionTweenDelegate* pDelegate = dynamic_cast<CCActionTweenDelegate*>(m_pTarget))
    {
        // With from 10, to 30 and progress 0.25, the delta is 20 and the value sent is 30 - 20 *
        // 0.75 = 15.
        pDelegate->updateTweenAction(m_fTo - m_fDelta * (1 - dt), m_strKey.c_str());
    }
}

CCActionInterval* CCActionTween::reverse()
{
    return CCActionTween::create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

NS_CC_END
