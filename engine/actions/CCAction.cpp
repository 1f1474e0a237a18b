/*
 * Basic action behaviour, plus two actions built on it: one passes scaled time to an inner
 * interval action, the other moves its target so that a followed node stays centred on the screen.
 * The target is a plain pointer, set by startWithTarget and cleared by stop, so stepping a follow
 * action is valid only between those two calls. The wrapped action and the followed node are
 * retained instead, and released in the destructors. Copying passes a zone up the class chain, so
 * that each level fills in its own fields of one shared object.
 */
#include "actions/CCAction.h"

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCString.h"
#include "cocoa/CCZone.h"
#include "support/CCPointExtension.h"

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// ---------------------------------------------------------------------------
// CCAction

CCAction::CCAction()
    : m_pOriginalTarget(nullptr)
    , m_pTarget(nullptr)
    , m_nTag(kCCActionTagInvalid)
{
}

CCAction::~CCAction()
{
}

CCAction* CCAction::create()
{
    CCAction* pRet = new CCAction();
    pRet->autorelease();
    return pRet;
}

const char* CCAction::description()
{
    return CCString::createWithFormat("<CCAction | Tag = %d>", m_nTag)->getCString();
}

// A derived class passes a zone that already holds its own new object, and then only the tag is
// written here. Without such an object a plain CCAction is allocated. It is not autoreleased, so
// the caller owns the reference.
CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = nullptr;
    CCAction* pRet = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        pRet = static_cast<CCAction*>(pZone->m_pCopyObject);
    }
    else
    {
        pRet = new CCAction();
        pNewZone = new CCZone(pRet);
    }

    // The targets are not copied: a new copy stays unbound until its own startWithTarget.
    pRet->m_nTag = m_nTag;
    CC_SAFE_DELETE(pNewZone);
    return pRet;
}

void CCAction::startWithTarget(CCNode* aTarget)
{
    m_pOriginalTarget = m_pTarget = aTarget;
}

void CCAction::stop()
{
    m_pTarget = nullptr;
}

// The base has nothing to wait for, so it counts as finished from the start. An action that lasts
// longer has to override this.
bool CCAction::isDone()
{
    return true;
}

void CCAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

void CCAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

// ---------------------------------------------------------------------------
// CCFiniteTimeAction

CCObject* CCFiniteTimeAction::copyWithZone(CCZone* pZone)
{
    // A copy of a bare finite-time action is one too, not a plain CCAction.
    return ccCopyInto<CCFiniteTimeAction>(pZone, [this](CCZone* z) { CCAction::copyWithZone(z); },
                                          [this](CCFiniteTimeAction* pRet) { pRet->m_fDuration = m_fDuration; });
}

// Null stands for "no reverse exists", so callers must test the result before using it, as
// CCSpeed::reverse does.
CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// CCSpeed

CCSpeed::~CCSpeed()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCSpeed* CCSpeed::create(CCActionInterval* pAction, float fSpeed)
{
    CCSpeed* pRet = new CCSpeed();
    if (pRet->initWithAction(pAction, fSpeed))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fSpeed)
{
    CCAssert(pAction != 0, "CCSpeed needs an inner action");
    if (!pAction)
    {
        return false;
    }
    // Retained before the old one is released, so passing the action already held cannot destroy
    // it in between.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
    m_fSpeed = fSpeed;
    return true;
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCSpeed>(pZone, [this](CCZone* z) { CCAction::copyWithZone(z); }, [this](CCSpeed* pRet) {
        // The inner action is copied too, since sharing it would make both speed actions advance
        // the same progress. copy() hands over a reference; autorelease balances it because
        // initWithAction takes its own.
        CCObject* pInnerCopy = m_pInnerAction->copy();
        pInnerCopy->autorelease();
        pRet->initWithAction(static_cast<CCActionInterval*>(pInnerCopy), m_fSpeed);
    });
}

void CCSpeed::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCSpeed::stop()
{
    m_pInnerAction->stop();
    CCAction::stop();
}

void CCSpeed::step(float dt)
{
    // Only the time step is scaled: at speed 2 a frame of 0.02 s reaches the inner action as 0.04
    // s, so it ends in about half the time. The speed is read on each step, so setSpeed also works
    // while running.
    m_pInnerAction->step(dt * m_fSpeed);
}

bool CCSpeed::isDone()
{
    return m_pInnerAction->isDone();
}

CCSpeed* CCSpeed::reverse()
{
    CCFiniteTimeAction* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        // Nothing to wrap: a speed action around null would be unusable.
        return nullptr;
    }
    return CCSpeed::create(static_cast<CCActionInterval*>(pReversed), m_fSpeed);
}

void CCSpeed::setInnerAction(CCActionInterval* pAction)
{
    if (m_pInnerAction != pAction)
    {
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
        CC_SAFE_RETAIN(m_pInnerAction);
    }
}

// ---------------------------------------------------------------------------
// CCFollow

CCFollow::~CCFollow()
{
    CC_SAFE_RELEASE(m_pobFollowedNode);
}

CCFollow* CCFollow::create(CCNode* pFollowedNode, const CCRect& rect)
{
    CCFollow* pFollow = new CCFollow();
    if (pFollow->initWithTarget(pFollowedNode, rect))
    {
        pFollow->autorelease();
        return pFollow;
    }
    CC_SAFE_DELETE(pFollow);
    return nullptr;
}

bool CCFollow::initWithTarget(CCNode* pFollowedNode, const CCRect& rect)
{
    CCAssert(pFollowedNode != 0, "CCFollow needs a node to follow");
    if (!pFollowedNode)
    {
        return false;
    }

    // Keeps the node alive while this action refers to it, even after its parent lets go of it;
    // isDone still has to query it then.
    pFollowedNode->retain();
    CC_SAFE_RELEASE(m_pobFollowedNode);
    m_pobFollowedNode = pFollowedNode;

    m_bBoundarySet = !rect.equals(CCRectZero);
    m_bBoundaryFullyCovered = false;

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = ccpMult(m_obFullScreenSize, 0.5f);

    if (m_bBoundarySet)
    {
        // The limits are positions of the moved target, hence the negated signs. For a rectangle
        // from x = 0 with width 1000 on a screen 480 wide, left is -(1000 - 480) = -520 and right
        // is 0.
        m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
        m_fRightBoundary = -rect.origin.x;
        m_fTopBoundary = -rect.origin.y;
        m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);

        // Narrower or shorter than the screen: no movement on that axis.
        if (m_fRightBoundary < m_fLeftBoundary)
        {
            // Both limits become their midpoint, which centres the rectangle. With x = 0, width
            // 300 and a screen of 480, left is 180 and right is 0, so both become 90, the margin
            // on either side.
            m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
        }
        if (m_fTopBoundary < m_fBottomBoundary)
        {
            m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
        }

        // Also true when the rectangle is exactly the size of the screen, as the limits are then
        // equal without being merged. step leaves the target's position alone in this case.
        if ((m_fTopBoundary == m_fBottomBoundary) && (m_fLeftBoundary == m_fRightBoundary))
        {
            m_bBoundaryFullyCovered = true;
        }
    }

    return true;
}

CCObject* CCFollow::copyWithZone(CCZone* pZone)
{
    // The limits and screen sizes are copied as numbers, not worked out again, so the copy keeps
    // the window size the original was set up with.
    return ccCopyInto<CCFollow>(pZone, [this](CCZone* z) { CCAction::copyWithZone(z); }, [this](CCFollow* pRet) {
        ccSetRetained(pRet->m_pobFollowedNode, m_pobFollowedNode);
        pRet->m_bBoundarySet = m_bBoundarySet;
        pRet->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
        pRet->m_obHalfScreenSize = m_obHalfScreenSize;
        pRet->m_obFullScreenSize = m_obFullScreenSize;
        pRet->m_fLeftBoundary = m_fLeftBoundary;
        pRet->m_fRightBoundary = m_fRightBoundary;
        pRet->m_fTopBoundary = m_fTopBoundary;
        pRet->m_fBottomBoundary = m_fBottomBoundary;
    });
}

void CCFollow::step(float dt)
{
    CC_UNUSED_PARAM(dt);

    if (m_bBoundarySet)
    {
        if (m_bBoundaryFullyCovered)
        {
            return;
        }

        // On a screen 480 wide, a node at x = 700 gives 240 - 700 = -460, which is inside -520 to
        // 0 and is used as it is. A node at x = 100 gives 140, which is clamped to 0, so the view
        // stops at the edge.
        CCPoint tempPos = ccpSub(m_obHalfScreenSize, m_pobFollowedNode->getPosition());
        m_pTarget->setPosition(CCPoint(clampf(tempPos.x, m_fLeftBoundary, m_fRightBoundary),
                                   clampf(tempPos.y, m_fBottomBoundary, m_fTopBoundary)));
    }
    else
    {
        m_pTarget->setPosition(ccpSub(m_obHalfScreenSize, m_pobFollowedNode->getPosition()));
    }
}

bool CCFollow::isDone()
{
    return !m_pobFollowedNode->isRunning();
}

void CCFollow::stop()
{
    m_pTarget = nullptr;
    CCAction::stop();
}

NS_CC_END
