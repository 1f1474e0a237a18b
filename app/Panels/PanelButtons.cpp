/*
 * Makes ready-configured buttons and labels for the bars, returning null on failure so that
 * callers must check before adding them.
 */
#include "PanelButtons.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace PanelButtons {

CCControlButton* imageButton(const char* file, CCObject* target, SEL_CCControlHandler action, int touchPriority)
{
    CCScale9Sprite* face = KitImages::nineSlice(file);
    if (!face)
    {
        return nullptr;
    }
    const CCSize size = face->getOriginalSize();
    CCControlButton* button = CCControlButton::create(face);
    if (!button)
    {
        return nullptr;
    }
    // Adjusting would fit the face to the title, and no title is given here, so the size read from
    // the image is set explicitly instead.
    button->setAdjustBackgroundImage(false);
    button->setPreferredSize(size);
    button->setTouchPriority(touchPriority);
    // The handler is called on target, so it must be a method of target's own class.
    if (target && action)
    {
        button->addTargetWithActionForControlEvents(target, action, CCControlEventTouchUpInside);
    }
    return button;
}

CCLabelTTF* blackLabel(const char* text, const char* font, float size)
{
    CCLabelTTF* label = CCLabelTTF::create(text, font, size);
    if (label)
    {
        label->setColor(ccc3(0, 0, 0));
    }
    return label;
}

}  // namespace PanelButtons
