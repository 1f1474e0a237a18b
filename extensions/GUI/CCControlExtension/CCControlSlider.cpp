/*
 * Turns touches into a value between a minimum and a maximum, and the value back into a thumb
 * position and a cropped progress bar. A touch is clamped to the track, converted by
 * valueForLocation and handed to setValue, which stores it, lays the sprites out and sends the
 * event. The two range setters and the end of a touch go through setValue as well, so the thumb,
 * the bar and the listeners stay in step. The three sprites must be set before layout has any
 * effect.
 */
#include "GUI/CCControlExtension/CCControlSlider.h"

#include <algorithm>

#include "GUI/CCControlExtension/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

namespace cocos2d {
namespace extension {

CCControlSlider::CCControlSlider()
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

CCControlSlider::~CCControlSlider()
{
    CC_SAFE_RELEASE(m_thumbSprite);
    CC_SAFE_RELEASE(m_progressSprite);
    CC_SAFE_RELEASE(m_backgroundSprite);
}

CCControlSlider* CCControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile)
{
    return create(CCSprite::create(bgFile), CCSprite::create(progressFile), CCSprite::create(thumbFile));
}

CCControlSlider* CCControlSlider::create(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    CCControlSlider* slider = new CCControlSlider();
    // A slider whose images did not load is reported, not handed out
    // half-built.
    if (!slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite))
    {
        // Nothing has been autoreleased yet and this is the sole reference, so a plain delete is
        // right; the destructor skips sprites that are still null.
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool CCControlSlider::initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    // CCSprite::create returns null when an image cannot be loaded, so the file name overload of
    // create relies on this check.
    if (!backgroundSprite || !progressSprite || !thumbSprite)
    {
        return false;
    }
    if (!CCControl::init())
    {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);

    // The setters take a reference of their own beside the one addChild takes, so the pointers
    // stay valid even if a sprite is removed from the slider.
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // The slider is as large as both sprites together: with centred anchors and no offset, a
    // 200x20 track and a 30x40 thumb give 200x40.
    CCRect maxRect = CCControlUtils::CCRectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(CCSize(maxRect.size.width, maxRect.size.height));

    m_backgroundSprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_backgroundSprite->setPosition(CCPoint(m_obContentSize.width / 2, m_obContentSize.height / 2));
    addChild(m_backgroundSprite);

    // With the anchor on the left edge, the bar keeps its start and shrinks or grows at its right
    // end when needsLayout changes its width.
    m_progressSprite->setAnchorPoint(CCPoint(0.0f, 0.5f));
    m_progressSprite->setPosition(CCPoint(0.0f, m_obContentSize.height / 2));
    addChild(m_progressSprite);

    m_thumbSprite->setPosition(CCPoint(0.0f, m_obContentSize.height / 2));
    addChild(m_thumbSprite);

    m_minimumValue = 0.0f;
    m_maximumValue = 1.0f;
    // Puts the thumb at the start and crops the bar to zero width. The range was written to the
    // fields directly, so this is the one value changed event of the set-up.
    setValue(m_minimumValue);
    return true;
}

void CCControlSlider::setThumbSprite(CCSprite* sprite)
{
    ccSetRetained(m_thumbSprite, sprite);
}

void CCControlSlider::setProgressSprite(CCSprite* sprite)
{
    ccSetRetained(m_progressSprite, sprite);
}

void CCControlSlider::setBackgroundSprite(CCSprite* sprite)
{
    ccSetRetained(m_backgroundSprite, sprite);
}

void CCControlSlider::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    // The thumb may not be set yet; the enabled state is then stored without a change of look.
    if (m_thumbSprite)
    {
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
    }
}

void CCControlSlider::setValue(float value)
{
    // The layout runs before the event, so a handler already finds the new value and the moved
    // thumb. With a range of 0 to 10, 12 becomes 10 and -3 becomes 0.
    value = std::max(value, m_minimumValue);
    value = std::min(value, m_maximumValue);
    m_value = value;
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSlider::setMinimumValue(float minimumValue)
{
    m_minimumValue = minimumValue;
    m_minimumAllowedValue = minimumValue;
    // Keeps the range from becoming empty or reversed: in a range of 0 to 1, a new minimum of 5
    // moves the maximum to 6.
    if (m_minimumValue >= m_maximumValue)
    {
        m_maximumValue = m_minimumValue + 1.0f;
    }
    // Clamps the old value to the new range and moves the thumb, which also sends value changed.
    setValue(m_value);
}

void CCControlSlider::setMaximumValue(float maximumValue)
{
    m_maximumValue = maximumValue;
    m_maximumAllowedValue = maximumValue;
    // The mirror case: in a range of 0 to 1, a new maximum of -2 moves the minimum to -3.
    if (m_maximumValue <= m_minimumValue)
    {
        m_minimumValue = m_maximumValue - 1.0f;
    }
    setValue(m_value);
}

bool CCControlSlider::isTouchInside(CCTouch* touch)
{
    CCPoint location = touch->getLocation();
    // boundingBox is given in the parent's space, so the touch has to be converted to that space
    // before the two are compared.
    if (m_pParent)
    {
        location = m_pParent->convertToNodeSpace(location);
    }
    CCRect box = boundingBox();
    // At either end of the track half of the thumb sticks out and must still be touchable. A box
    // from 100 to 300 with a thumb 30 wide accepts x from 85 to 315.
    float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0.0f;
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

CCPoint CCControlSlider::locationFromTouch(CCTouch* touch)
{
    CCPoint location = convertToNodeSpace(touch->getLocation());
    float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.0f;
    // A finger dragged past an end keeps the slider at that end instead of producing a fraction
    // below 0 or above 1.
    if (location.x < 0)
    {
        location.x = 0;
    }
    else if (location.x > width)
    {
        location.x = width;
    }
    return location;
}

float CCControlSlider::valueForLocation(CCPoint location)
{
    float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.0f;
    // A track without width has one position: the start.
    float fraction = width > 0 ? location.x / width : 0.0f;
    // Linear from the track's start to its end. On a track of 200 with a range of 0 to 100 and 20
    // to 80 allowed, x 50 gives 25, while x 190 gives 95 and is cut to 80.
    float value = m_minimumValue + fraction * (m_maximumValue - m_minimumValue);
    value = std::min(value, m_maximumAllowedValue);
    return std::max(value, m_minimumAllowedValue);
}

bool CCControlSlider::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
    {
        return false;
    }
    // The thumb jumps to the finger at once. Returning true afterwards claims the touch, so that
    // its moves and its end are delivered here too.
    sliderBegan(locationFromTouch(pTouch));
    return true;
}

void CCControlSlider::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    sliderMoved(locationFromTouch(pTouch));
}

void CCControlSlider::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pTouch);
    CC_UNUSED_PARAM(pEvent);
    // The release point is not needed, because sliderEnded reads the value from where the thumb
    // already stands.
    sliderEnded(CCPointZero);
}

void CCControlSlider::sliderBegan(CCPoint location)
{
    setSelected(true);
    if (m_thumbSprite)
    {
        m_thumbSprite->setColor(ccGRAY);
    }
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderMoved(CCPoint location)
{
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderEnded(CCPoint location)
{
    CC_UNUSED_PARAM(location);
    // Reverses the layout: the thumb's x is turned back into a value, within the allowed range,
    // and sent as a last event while the slider still counts as selected.
    if (isSelected() && m_thumbSprite)
    {
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    }
    if (m_thumbSprite)
    {
        m_thumbSprite->setColor(ccWHITE);
    }
    setSelected(false);
}

void CCControlSlider::needsLayout()
{
    if (!m_thumbSprite || !m_backgroundSprite || !m_progressSprite)
    {
        return;
    }
    float range = m_maximumValue - m_minimumValue;
    // The inverse of valueForLocation, with a guard against dividing by an empty range. Value 25
    // of 0 to 100 on a track of 200 puts the thumb at x 50 and makes the bar 50 wide.
    float percent = range != 0 ? (m_value - m_minimumValue) / range : 0.0f;

    CCPoint position = m_thumbSprite->getPosition();
    position.x = percent * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPosition(position);

    CCRect textureRect = m_progressSprite->getTextureRect();
    // Only the width follows the thumb; the origin and the height stay, so the bar is cropped and
    // not squeezed.
    textureRect = CCRect(textureRect.origin.x, textureRect.origin.y, position.x, textureRect.size.height);
    m_progressSprite->setTextureRect(textureRect, m_progressSprite->isTextureRectRotated(), textureRect.size);
}

}  // namespace extension
}  // namespace cocos2d
