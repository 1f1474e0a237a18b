/*
 * Changes the visibility, opacity or colour of a node according to the progress that update
 * receives. Where a start value is needed, startWithTarget records it, and update works from that
 * record and the progress rather than from the result of the previous update. An action therefore
 * has to be started before it is updated, and starting it again records a fresh value. Fades and
 * tints reach the target through a dynamic_cast to CCRGBAProtocol; a null result, which a null
 * target gives too, makes them do nothing.
 */
#include "actions/CCActionAppearance.h"

#include <cmath>

#include "actions/CCActionIntervalSupport.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCZone.h"

NS_CC_BEGIN

using interval_support::createWith;

// ---------------------------------------------------------------------------
// CCBlink

CCBlink::CCBlink()
    : m_nTimes(0)
    , m_bOriginalState(false)
{
}

CCBlink* CCBlink::create(float duration, unsigned int uBlinks)
{
    return createWith<CCBlink>(duration, uBlinks);
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_nTimes = uBlinks;
        return true;
    }
    return false;
}

// The last lambda runs the init on the copy with this action's duration and count.
// m_bOriginalState is not handed over, because startWithTarget reads it from whatever target the
// copy gets.
CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCBlink>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCBlink* pCopy) { pCopy->initWithDuration(m_fDuration, m_nTimes); });
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // This has to be read before the first update, which may already hide the target. stop puts
    // the value back.
    m_bOriginalState = pTarget->isVisible();
}

void CCBlink::stop()
{
    // The restore comes before the base stop, since cocos2d-x clears m_pTarget there.
    if (m_pTarget)
    {
        m_pTarget->setVisible(m_bOriginalState);
    }
    CCActionInterval::stop();
}

void CCBlink::update(float time)
{
    // The last frame leaves visibility to stop, which restores it.
    if (m_pTarget && !isDone())
    {
        // Each blink takes an equal slice of the progress, and the remainder tells how far the
        // current blink has come. With 2 blinks the slice is 0.5: progress 0.6 leaves about 0.1,
        // below 0.25, so the target is hidden; progress 0.8 leaves about 0.3, so it shows.
        float slice = 1.0f / m_nTimes;
        float m = fmodf(time, slice);
        m_pTarget->setVisible(m > slice / 2 ? true : false);
    }
}

// The reverse has the same settings and so also begins hidden; the pattern is not mirrored in
// time.
CCActionInterval* CCBlink::reverse()
{
    return CCBlink::create(m_fDuration, m_nTimes);
}

// ---------------------------------------------------------------------------
// CCFadeIn, CCFadeOut, CCFadeTo

CCFadeIn* CCFadeIn::create(float d)
{
    return createWith<CCFadeIn>(d);
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeIn>(pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); });
}

void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // The value depends on progress alone, so a target that is already visible first drops to
        // near 0. The cast cuts off the fraction: progress 0.5 gives 127.5, stored as 127.
        pRGBAProtocol->setOpacity((GLubyte)(255 * time));
    }
}

CCActionInterval* CCFadeIn::reverse()
{
    return CCFadeOut::create(m_fDuration);
}

CCFadeOut* CCFadeOut::create(float d)
{
    return createWith<CCFadeOut>(d);
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeOut>(pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); });
}

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // Starts from 255 whatever the target's opacity was. Progress 0.25 gives 191.25, stored as
        // 191.
        pRGBAProtocol->setOpacity((GLubyte)(255 * (1 - time)));
    }
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

CCFadeTo::CCFadeTo()
    : m_toOpacity(0)
    , m_fromOpacity(0)
{
}

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity)
{
    return createWith<CCFadeTo>(duration, opacity);
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_toOpacity = opacity;
        return true;
    }
    return false;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCFadeTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_toOpacity); });
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        // The fade begins at the opacity found here. For a target without the protocol the field
        // keeps its old value, which does not matter because update skips such a target too.
        m_fromOpacity = pRGBAProtocol->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // The difference is computed as int, so fading down works although both fields are
        // unsigned bytes. From 200 to 100 at progress 0.25 the sum is 200 - 25 = 175.
        pRGBAProtocol->setOpacity((GLubyte)(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

// ---------------------------------------------------------------------------
// CCTintTo, CCTintBy

CCTintTo::CCTintTo()
{
    m_to = m_from = ccc3(0, 0, 0);
}

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    return createWith<CCTintTo>(duration, red, green, blue);
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_to = ccc3(red, green, blue);
        return true;
    }
    return false;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCTintTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCTintTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b); });
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        // All later updates blend from this colour, so a colour set by others while the tint runs
        // is overwritten by the next update.
        m_from = pRGBAProtocol->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // Each channel is blended separately between two byte values, so for progress from 0 to 1
        // the result fits a byte. Red from 200 to 50 at progress 0.5 gives 125.
        pRGBAProtocol->setColor(ccc3((GLubyte)(GLint)(m_from.r + (m_to.r - m_from.r) * time),
                                     (GLubyte)(GLint)(m_from.g + (m_to.g - m_from.g) * time),
                                     (GLubyte)(GLint)(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

namespace {

// The sum is formed in a wider type and limited before it is narrowed to a byte. From 200 with
// delta 100, progress 0.5 gives 250, while progress 0.75 gives 275 and is cut to 255.
GLubyte tintChannel(GLshort from, GLshort delta, float time)
{
    // A channel pushed past either end stops there instead of wrapping.
    GLint value = (GLint)(from + delta * time);
    return (GLubyte)(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

CCTintBy::CCTintBy()
    : m_deltaR(0)
    , m_deltaG(0)
    , m_deltaB(0)
    , m_fromR(0)
    , m_fromG(0)
    , m_fromB(0)
{
}

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    return createWith<CCTintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_deltaR = deltaRed;
        m_deltaG = deltaGreen;
        m_deltaB = deltaBlue;
        return true;
    }
    return false;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCTintBy>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCTintBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB); });
}

void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        ccColor3B color = pRGBAProtocol->getColor();
        // The byte channels are widened to GLshort, the type of the signed deltas that tintChannel
        // adds to them.
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void CCTintBy::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        // Channels are limited one by one: one that has reached 0 or 255 stays there while the
        // others go on changing.
        pRGBAProtocol->setColor(ccc3(tintChannel(m_fromR, m_deltaR, time),
                                     tintChannel(m_fromG, m_deltaG, time),
                                     tintChannel(m_fromB, m_deltaB, time)));
    }
}

// The negated amounts apply to the colour found when the reverse starts, not to the one this
// action started from.
CCActionInterval* CCTintBy::reverse()
{
    return CCTintBy::create(m_fDuration, -m_deltaR, -m_deltaG, -m_deltaB);
}

NS_CC_END
