/*
 * Joins the on/off state to a sprite that draws the sliding strip. A touch records where the strip
 * was gripped, moves shift the strip, and the end of the touch picks the new state and passes it
 * to setOn. That method stores the state, moves the strip at once or by a tween, and sends value
 * changed. The strip's limits and its drawing belong to the switch sprite; this class only asks it
 * for positions.
 */
#include "GUI/CCControlExtension/CCControlSwitch.h"

#include "GUI/CCControlExtension/CCControlSwitchSprite.h"
#include "actions/CCActionTween.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"

namespace cocos2d {
namespace extension {

CCControlSwitch::CCControlSwitch()
    : m_pSwitchSprite(nullptr)
    , m_fInitialTouchXPosition(0.0f)
    , m_bMoved(false)
    , m_bOn(false)
{
}

CCControlSwitch::~CCControlSwitch()
{
    CC_SAFE_RELEASE(m_pSwitchSprite);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    // Labels are optional: null for both gives a switch without text.
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    CCControlSwitch* control = new CCControlSwitch();
    if (control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel))
    {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    if (!CCControl::init())
    {
        return false;
    }
    setTouchEnabled(true);
    // Matches the switch sprite, which starts at its on position; no event is sent for this first
    // state.
    m_bOn = true;

    CCControlSwitchSprite* sprite = new CCControlSwitchSprite();
    if (!sprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel))
    {
        sprite->release();
        return false;
    }
    CC_SAFE_RELEASE(m_pSwitchSprite);
    // The reference from new passes to the field, so no retain is needed; addChild takes a second
    // one, and the destructor gives back the first.
    m_pSwitchSprite = sprite;
    // The sprite is anchored at its centre, so half its size as position puts its lower left
    // corner on the switch's origin.
    m_pSwitchSprite->setPosition(
        CCPoint(m_pSwitchSprite->getContentSize().width / 2, m_pSwitchSprite->getContentSize().height / 2));
    addChild(m_pSwitchSprite);

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(m_pSwitchSprite->getContentSize());
    return true;
}

void CCControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void CCControlSwitch::setOn(bool isOn, bool animated)
{
    // The state changes before the event goes out, so a handler that calls isOn reads the new
    // value even though the strip may still be sliding.
    m_bOn = isOn;
    if (m_pSwitchSprite)
    {
        float target = m_bOn ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
        if (animated)
        {
            // The tween reports each step to the sprite's updateTweenAction. It starts from the
            // present position, so a strip released halfway slides on from there without a jump.
            m_pSwitchSprite->runAction(
                CCActionTween::create(0.2f, "sliderXPosition", m_pSwitchSprite->getSliderXPosition(), target));
        }
        else
        {
            m_pSwitchSprite->setSliderXPosition(target);
        }
    }
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSwitch::setEnabled(bool enabled)
{
    // Writes the flag directly instead of going through the base method, and dims the sprite to
    // about half opacity when disabled.
    m_bEnabled = enabled;
    if (m_pSwitchSprite)
    {
        m_pSwitchSprite->setOpacity(enabled ? 255 : 128);
    }
}

CCPoint CCControlSwitch::locationFromTouch(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool CCControlSwitch::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (!m_pSwitchSprite || !isTouchInside(pTouch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    m_bMoved = false;
    CCPoint location = locationFromTouch(pTouch);
    // Remembers the distance between finger and strip so the strip does not jump when the drag
    // starts. Touching x 40 with the strip at -10 stores 50; moving to 45 then asks for -5.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    m_pSwitchSprite->getThumbSprite()->setColor(ccGRAY);
    m_pSwitchSprite->needsLayout();
    return true;
}

void CCControlSwitch::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (!m_pSwitchSprite)
    {
        return;
    }
    CCPoint location = locationFromTouch(pTouch);
    location = CCPoint(location.x - m_fInitialTouchXPosition, 0);
    // Any move event, however short, makes the release count as a drag and not as a tap.
    m_bMoved = true;
    // The position may lie outside the strip's travel here; the sprite clamps it.
    m_pSwitchSprite->setSliderXPosition(location.x);
}

void CCControlSwitch::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    finishTouch(pTouch);
}

void CCControlSwitch::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    // A cancelled touch is settled like a finished one, so it too can change the state and sends
    // the event.
    finishTouch(pTouch);
}

void CCControlSwitch::finishTouch(CCTouch* pTouch)
{
    if (!m_pSwitchSprite)
    {
        return;
    }
    CCPoint location = locationFromTouch(pTouch);
    m_pSwitchSprite->getThumbSprite()->setColor(ccWHITE);
    if (m_bMoved)
    {
        // After a drag the finger's position decides, not the strip's: on a switch 100 wide, x 49
        // means off and x 50 or more means on. The event is sent even if the state stays the same.
        setOn(!(location.x < m_pSwitchSprite->getContentSize().width / 2), true);
    }
    else
    {
        setOn(!m_bOn, true);
    }
}

}  // namespace extension
}  // namespace cocos2d
