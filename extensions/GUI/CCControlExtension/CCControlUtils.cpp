/*
 * Makes placed sprites from cached frames, converts colours between RGB and HSV, and joins
 * rectangles. The functions keep no state of their own, so they need no set order of calls. A
 * colour sent to HSV and back loses its alpha, since HSV has no place for it and the way back sets
 * 1.
 */
#include "GUI/CCControlExtension/CCControlUtils.h"

#include <algorithm>
#include <cmath>

#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

namespace cocos2d {
namespace extension {

CCSprite* CCControlUtils::addSpriteToTargetWithPosAndAnchor(const char* spriteName, CCNode* target, CCPoint pos,
                                                            CCPoint anchor)
{
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(spriteName);
    if (!sprite)
    {
        return nullptr;
    }
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    // Without a target the sprite comes back autoreleased and parentless, so the caller must add
    // or retain it.
    if (target)
    {
        target->addChild(sprite);
    }
    return sprite;
}

HSV CCControlUtils::HSVfromRGB(RGBA value)
{
    HSV out;
    double min = std::min(value.r, std::min(value.g, value.b));
    double max = std::max(value.r, std::max(value.g, value.b));
    double delta = max - min;
    out.v = max;
    // Black has no hue, and dividing by its zero maximum must be avoided.
    if (!(max > 0.0))
    {
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    out.s = delta / max;
    // The largest channel picks the base sector: (0, 0.5, 1) gives 4 - 0.5 = 3.5, then 210
    // degrees.
    if (value.r >= max)
    {
        out.h = (value.g - value.b) / delta;
    }
    else if (value.g >= max)
    {
        out.h = 2.0 + (value.b - value.r) / delta;
    }
    else
    {
        out.h = 4.0 + (value.r - value.g) / delta;
    }
    out.h *= 60.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330.
    if (out.h < 0.0)
    {
        out.h += 360.0;
    }
    return out;
}

RGBA CCControlUtils::RGBfromHSV(HSV value)
{
    RGBA out;
    out.a = 1.0;
    // Without saturation the hue does not matter: every grey is its value.
    if (value.s <= 0.0)
    {
        out.r = out.g = out.b = value.v;
        return out;
    }
    // An undefined hue must not reach the integer conversion below.
    double h = std::isfinite(value.h) ? value.h : 0.0;
    double hh = h >= 360.0 ? 0.0 : h / 60.0;
    long i = (long)hh;
    double ff = hh - i;
    // For hue 210 with s = v = 1, i is 3 and ff 0.5, so p = 0 and q = 0.5 give (0, 0.5, 1).
    double p = value.v * (1.0 - value.s);
    double q = value.v * (1.0 - (value.s * ff));
    double t = value.v * (1.0 - (value.s * (1.0 - ff)));
    switch (i)
    {
    case 0:
        out.r = value.v;
        out.g = t;
        out.b = p;
        break;
    case 1:
        out.r = q;
        out.g = value.v;
        out.b = p;
        break;
    case 2:
        out.r = p;
        out.g = value.v;
        out.b = t;
        break;
    case 3:
        out.r = p;
        out.g = q;
        out.b = value.v;
        break;
    case 4:
        out.r = t;
        out.g = p;
        out.b = value.v;
        break;
    default:
        out.r = value.v;
        out.g = p;
        out.b = q;
        break;
    }
    return out;
}

CCRect CCControlUtils::CCRectUnion(const CCRect& src1, const CCRect& src2)
{
    float x1 = std::min(src1.getMinX(), src2.getMinX());
    float y1 = std::min(src1.getMinY(), src2.getMinY());
    float x2 = std::max(src1.getMaxX(), src2.getMaxX());
    float y2 = std::max(src1.getMaxY(), src2.getMaxY());
    // CCRect takes a size, not a second corner; any gap between the two is covered as well.
    return CCRect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace extension
}  // namespace cocos2d
