/*
 * Builds an engine slider from three images and follows the engine's handling of a lifted touch
 * with a touch-up event.
 */
#include "CCMyControlSlider.h"

#include "KitImages.h"

using namespace cocos2d;
using namespace cocos2d::extension;

CCMyControlSlider* CCMyControlSlider::create(const char* background, const char* progress, const char* thumb)
{
    return create(KitImages::sprite(background), KitImages::sprite(progress), KitImages::sprite(thumb));
}

CCMyControlSlider* CCMyControlSlider::create(CCSprite* background, CCSprite* progress, CCSprite* thumb)
{
    CCMyControlSlider* slider = new CCMyControlSlider();
    if (!slider->initWithSprites(background, progress, thumb))
    {
        // Gives back the reference from new, which would otherwise leak; on success autorelease()
        // takes care of it.
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

void CCMyControlSlider::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // A handler of the final value may release the slider.
    retain();
    // The engine's handling runs first, so that a touch-up handler reads the settled value.
    CCControlSlider::ccTouchEnded(pTouch, pEvent);
    sendActionsForControlEvents(isTouchInside(pTouch) ? CCControlEventTouchUpInside : CCControlEventTouchUpOutside);
    release();
}
