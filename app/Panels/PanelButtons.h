#pragma once

#include "GUI/CCControlExtension/CCControl.h"

namespace cocos2d {
class CCLabelTTF;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

// Builders shared by the editor's bars and panels.
namespace PanelButtons {

// A button over a nine-slice of the whole image, its preferred size the
// image's, background not adjusted to the title, with the given touch
// priority and, when a target is given, the action on touch up inside.
// Autoreleased; null when the image is missing.
cocos2d::extension::CCControlButton* imageButton(const char* file, cocos2d::CCObject* target,
                                                 cocos2d::extension::SEL_CCControlHandler action,
                                                 int touchPriority = -10);

// A black label; null when the text cannot be drawn.
cocos2d::CCLabelTTF* blackLabel(const char* text, const char* font, float size);

}  // namespace PanelButtons
