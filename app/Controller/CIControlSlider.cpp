/*
 * A vertical slider that maps the thumb's height on the background to a value. Touch handlers turn
 * the touch into a clamped location, valueForLocation turns that into a value, and setValue stores
 * it, moves the thumb through needsLayout and sends the value-changed event. Touches are also
 * limited to the allowed range, which setMinimumValue and setMaximumValue fill in, so the owner
 * calls both before use, as CIColorPicker does.
 */
#include "CIControlSlider.h"

#include <algorithm>

#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

void swapSprite(CCSprite*& field, CCSprite* sprite)
{
    if (field != sprite)
    {
        // Retained before the old one is released, in case the old sprite held the last reference
        // to the new one.
        CC_SAFE_RETAIN(sprite);
        CC_SAFE_RELEASE(field);
        field = sprite;
    }
}

} // namespace

CIControlSlider::CIControlSlider()
    : m_value(0)
    , m_minimumValue(0)
    , m_maximumValue(0)
    , m_minimumAllowedValue(0)
    , m_maximumAllowedValue(0)
    , m_thumbSprite(nullptr)
    , m_progressSprite(nullptr)
    , m_backgroundSprite(nullptr)
{
}

CIControlSlider::~CIControlSlider()
{
    // Balances the retains of swapSprite; the child list holds references of its own.
    CC_SAFE_RELEASE(m_thumbSprite);
    CC_SAFE_RELEASE(m_progressSprite);
    CC_SAFE_RELEASE(m_backgroundSprite);
}

CIControlSlider* CIControlSlider::create(const char* background, const char* progress, const char* thumb)
{
    return create(KitImages::sprite(background), KitImages::sprite(progress), KitImages::sprite(thumb));
}

CIControlSlider* CIControlSlider::create(CCSprite* background, CCSprite* progress, CCSprite* thumb)
{
    CIControlSlider* slider = new CIControlSlider();
    if (!slider->initWithSprites(background, progress, thumb))
    {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool CIControlSlider::initWithSprites(CCSprite* background, CCSprite* progress, CCSprite* thumb)
{
    // A slider without its images would be invisible and untouchable.
    if (!background || !progress || !thumb || !CCControl::init())
    {
        return false;
    }
    // Makes setPosition refer to the anchor point, which CIColorPicker sets to the middle.
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);

    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);

    // For sprites still at the origin the union takes the larger width and the larger height: a
    // background 20 by 200 and a thumb 30 by 30 give 30 by 200.
    const CCRect box = CCControlUtils::CCRectUnion(background->boundingBox(), thumb->boundingBox());
    setContentSize(box.size);
    const float w = box.size.width;
    const float h = box.size.height;

    background->setAnchorPoint(CCPoint(0.5f, 0.5f));
    background->setPosition(CCPoint(w / 2, h / 2));
    addChild(background);

    progress->setAnchorPoint(CCPoint(0.5f, 0.0f));
    progress->setPosition(CCPoint(w / 2, 0));
    addChild(progress);

    thumb->setPosition(CCPoint(w / 2, 0));
    addChild(thumb);

    m_minimumValue = 0;
    m_maximumValue = 1;
    // Needs the three sprites stored above, as needsLayout returns early without them.
    setValue(0);
    return true;
}

// Clamps to the range first, then moves the thumb, then sends the event, so a handler finds value
// and thumb in agreement. The event goes out even when the value is unchanged, so a handler that
// sets the value again would recurse.
void CIControlSlider::setValue(float value)
{
    value = std::max(value, m_minimumValue);
    value = std::min(value, m_maximumValue);
    m_value = value;
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CIControlSlider::setMinimumValue(float value)
{
    m_minimumValue = value;
    m_minimumAllowedValue = value;
    if (m_minimumValue >= m_maximumValue)
    {
        // Keeps the range from becoming empty or reversed: a minimum of 2 on the range 0 to 1
        // moves the maximum to 3.
        m_maximumValue = m_minimumValue + 1;
    }
    // Pulls the current value into the new range, which also sends the event.
    setValue(m_value);
}

void CIControlSlider::setMaximumValue(float value)
{
    m_maximumValue = value;
    m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue)
    {
        // The mirror case: a maximum of -1 on the range 0 to 1 moves the minimum to -2.
        m_minimumValue = m_maximumValue - 1;
    }
    setValue(m_value);
}

void CIControlSlider::setThumbSprite(CCSprite* sprite)
{
    swapSprite(m_thumbSprite, sprite);
}

void CIControlSlider::setProgressSprite(CCSprite* sprite)
{
    swapSprite(m_progressSprite, sprite);
}

void CIControlSlider::setBackgroundSprite(CCSprite* sprite)
{
    swapSprite(m_backgroundSprite, sprite);
}

void CIControlSlider::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
    {
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
    }
}

// Moves the thumb vertically to match the value and leaves its x alone. On a background 200 high
// with the range 0 to 1, the value 0.25 puts it at y = 50.
void CIControlSlider::needsLayout()
{
    if (!m_thumbSprite || !m_backgroundSprite || !m_progressSprite)
    {
        return;
    }
    const float range = m_maximumValue - m_minimumValue;
    const float percent = range != 0 ? (m_value - m_minimumValue) / range : 0.0f;
    CCPoint position = m_thumbSprite->getPosition();
    position.y = percent * m_backgroundSprite->getContentSize().height;
    m_thumbSprite->setPosition(position);
}

bool CIControlSlider::isTouchInside(CCTouch* touch)
{
    if (!getParent() || !m_thumbSprite)
    {
        return CCControl::isTouchInside(touch);
    }
    // boundingBox() is in the parent's coordinates, so the touch is converted to those and not to
    // the slider's own.
    const CCPoint location = getParent()->convertTouchToNodeSpace(touch);
    CCRect box = boundingBox();
    const float thumb = m_thumbSprite->getContentSize().height;
    // At either end half the thumb sticks out past the track, so the touch area grows by that
    // much: with a height of 200 and a thumb of 30 it runs from -15 to 215.
    box.origin.y -= thumb / 2;
    box.size.height += thumb;
    return box.containsPoint(location);
}

CCPoint CIControlSlider::locationFromTouch(CCTouch* touch)
{
    CCPoint location = convertTouchToNodeSpace(touch);
    const float travel = m_backgroundSprite ? m_backgroundSprite->getContentSize().height : 0;
    // Dragging past an end holds the value at that end.
    location.y = std::max(0.0f, std::min(location.y, travel));
    return location;
}

// The inverse of needsLayout: y = 50 on a track 200 high with the range 0 to 1 gives 0.25. A track
// without height gives the minimum, before the allowed range is applied.
float CIControlSlider::valueForLocation(CCPoint location)
{
    const float travel = m_backgroundSprite ? m_backgroundSprite->getContentSize().height : 0;
    const float fraction = travel > 0 ? location.y / travel : 0;
    const float value = m_minimumValue + fraction * (m_maximumValue - m_minimumValue);
    return std::max(m_minimumAllowedValue, std::min(m_maximumAllowedValue, value));
}

bool CIControlSlider::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    // The value follows the touch at once, so a tap on the track makes the thumb jump there and
    // sends the event without any drag.
    sliderBegan(locationFromTouch(pTouch));
    return true;
}

void CIControlSlider::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    sliderMoved(locationFromTouch(pTouch));
}

void CIControlSlider::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    sliderEnded(locationFromTouch(pTouch));
}

void CIControlSlider::sliderBegan(CCPoint location)
{
    // Marks the drag as running; sliderEnded checks this before it sends a final value.
    setSelected(true);
    m_thumbSprite->setColor(ccc3(166, 166, 166));
    setValue(valueForLocation(location));
}

void CIControlSlider::sliderMoved(CCPoint location)
{
    setValue(valueForLocation(location));
}

void CIControlSlider::sliderEnded(CCPoint location)
{
    (void)location;
    if (isSelected())
    {
        // Taken from the thumb, not from where the finger lifted, so this sends the value of the
        // last move once more.
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    }
    m_thumbSprite->setColor(ccc3(255, 255, 255));
    // Cleared after the final event, so its handlers still find the slider selected.
    setSelected(false);
}
