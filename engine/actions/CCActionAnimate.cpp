/*
 * Plays an animation on a sprite by turning the action's progress into frame changes.
 * Initialisation works out, for each frame, the fraction of one loop at which it is due; update
 * compares the progress within the current loop with these fractions and shows the frames that
 * have come due. The position in the frame list and the loop count carry over between updates and
 * are reset on each start. A target that is not a sprite is accepted, but nothing is drawn on it.
 */
#include "actions/CCActionAnimate.h"

#include <cmath>

#include "actions/CCActionIntervalSupport.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCZone.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

NS_CC_BEGIN

using interval_support::autoreleasedCopy;
using interval_support::createWith;

// ---------------------------------------------------------------------------
// CCAnimate

CCAnimate::CCAnimate()
    : m_pAnimation(nullptr)
    , m_nNextFrame(0)
    , m_pOrigFrame(nullptr)
    , m_uExecutedLoops(0)
{
}

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    CCAnimate* pAnimate = new CCAnimate();
    return ccAutoreleasedOrNull(pAnimate, pAnimate->initWithAnimation(pAnimation));
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation)
    {
        return false;
    }

    float singleDuration = pAnimation->getDuration();
    // The action lasts for all loops together, while the split times below are fractions of a
    // single loop.
    if (!CCActionInterval::initWithDuration(singleDuration * pAnimation->getLoops()))
    {
        return false;
    }

    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // Each frame is due at the share of the loop taken by the frames before it.
    CCArray* pFrames = pAnimation->getFrames();
    const float totalUnits = pAnimation->getTotalDelayUnits();
    const float newUnitOfTimeValue = singleDuration / totalUnits;
    float accumUnitsOfTime = 0;
    m_splitTimes.clear();
    m_splitTimes.reserve(pFrames ? pFrames->count() : 0);

    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pFrames, pObj)
    {
        CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(pObj);
        float value;
        if (singleDuration > 0)
        {
            // The duration cancels out, leaving units so far divided by total units. Frames of 1,
            // 2 and 1 units are due at 0, 0.25 and 0.75.
            value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        }
        else
        {
            // A zero delay per unit: the shares still follow the units.
            value = totalUnits > 0 ? accumUnitsOfTime / totalUnits : 0;
        }
        accumUnitsOfTime += frame->getDelayUnits();
        m_splitTimes.push_back(value);
    }
    return true;
}

// Replaces only the animation; the duration and split times still come from the last
// initWithAnimation.
void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    ccSetRetained(m_pAnimation, pAnimation);
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    // Running the full initialisation on a copied animation rebuilds the split times and leaves
    // the copy with no saved frame and no loops counted.
    return ccCopyInto<CCAnimate>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCAnimate* pCopy) { pCopy->initWithAnimation(autoreleasedCopy(m_pAnimation)); });
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    // Drops the frame saved by an earlier run, so a restarted action restores what the sprite
    // shows now.
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCSprite* pSprite = dynamic_cast<CCSprite*>(pTarget);
    if (pSprite && m_pAnimation->getRestoreOriginalFrame())
    {
        m_pOrigFrame = pSprite->displayFrame();
        CC_SAFE_RETAIN(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop()
{
    // Has to come before the base stop, since CCAction::stop clears m_pTarget and the sprite could
    // no longer be reached.
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (pSprite && m_pOrigFrame && m_pAnimation->getRestoreOriginalFrame())
    {
        pSprite->setDisplayFrame(m_pOrigFrame);
    }
    CCActionInterval::stop();
}

void CCAnimate::update(float t)
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (!pSprite)
    {
        return;
    }

    // At t = 1 nothing is scaled, so the last loop runs to its end.
    if (t < 1.0f)
    {
        // With 3 loops, t = 0.5 becomes 1.5: loop 1 has begun, so the frames restart from the
        // first, and the remainder 0.5 is the progress within that loop. Split times of 0, 0.25
        // and 0.75 then show the first two frames.
        t *= m_pAnimation->getLoops();

        // At most one loop is counted per update.
        unsigned int loopNumber = (unsigned int)t;
        if (loopNumber > m_uExecutedLoops)
        {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCArray* frames = m_pAnimation->getFrames();
    unsigned int numberOfFrames = frames ? frames->count() : 0;

    // Every frame due by now is set in order; the last one stays visible.
    for (unsigned int i = (unsigned int)m_nNextFrame; i < numberOfFrames && i < m_splitTimes.size(); i++)
    {
        if (m_splitTimes[i] > t)
        {
            break;
        }
        CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        pSprite->setDisplayFrame(frame->getSpriteFrame());
        // Remembered across updates, so a frame already shown is not set again until the next loop
        // resets the index.
        m_nNextFrame = (int)i + 1;
    }
}

CCActionInterval* CCAnimate::reverse()
{
    CCArray* pOldArray = m_pAnimation->getFrames();
    CCArray* pNewArray = CCArray::createWithCapacity(pOldArray ? pOldArray->count() : 0);

    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(pOldArray, pObj)
    {
        // The frames are copied, so the two animations share no frame objects. Each keeps its
        // delay units, and the split times are worked out anew for the reversed order: units 1, 2,
        // 3 are due at 0, 1/6, 1/2, but 3, 2, 1 at 0, 1/2, 5/6.
        pNewArray->addObject(autoreleasedCopy(static_cast<CCAnimationFrame*>(pObj)));
    }

    CCAnimation* newAnim = CCAnimation::create(pNewArray, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    newAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(newAnim);
}

NS_CC_END
