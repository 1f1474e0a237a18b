#ifndef CC_EXT_CONTROL_EXTENSIONS_H
#define CC_EXT_CONTROL_EXTENSIONS_H

// Every control of the extension in one include.
#include "GUI/CCControlExtension/CCColor3bObject.h"
#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCControlSwitch.h"
#include "GUI/CCControlExtension/CCControlSwitchSprite.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "GUI/CCControlExtension/CCInvocation.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"

#endif  // CC_EXT_CONTROL_EXTENSIONS_H
