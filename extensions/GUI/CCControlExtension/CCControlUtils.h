#ifndef CC_EXT_CONTROL_UTILS_H
#define CC_EXT_CONTROL_UTILS_H

#include "cocoa/CCGeometry.h"

namespace cocos2d {
class CCNode;
class CCSprite;

namespace extension {

// Colour channels from 0 to 1.
struct RGBA
{
    double r, g, b, a;
};

// Hue in degrees (0 to 360; -1 or NaN when undefined), saturation and value
// from 0 to 1.
struct HSV
{
    double h, s, v;
};

// Helpers shared by the controls and the colour picker.
class CCControlUtils
{
public:
    // A sprite of the named frame of the shared frame cache, placed and added
    // to the target; null when the cache has no such frame.
    static cocos2d::CCSprite* addSpriteToTargetWithPosAndAnchor(const char* spriteName, cocos2d::CCNode* target,
                                                                cocos2d::CCPoint pos, cocos2d::CCPoint anchor);
    static HSV HSVfromRGB(RGBA value);
    static RGBA RGBfromHSV(HSV value);
    // The smallest rectangle that holds both; empty rectangles count too.
    static cocos2d::CCRect CCRectUnion(const cocos2d::CCRect& src1, const cocos2d::CCRect& src2);
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_UTILS_H
