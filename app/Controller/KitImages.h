#pragma once

namespace cocos2d {
class CCSprite;
class CCTexture2D;
namespace extension {
class CCScale9Sprite;
}
}  // namespace cocos2d

// The widget kit's images from the resource root. A missing or unreadable
// image gives null and one log line per file name; callers then leave that
// part out instead of failing.
namespace KitImages {

cocos2d::CCTexture2D* texture(const char* file);
cocos2d::CCSprite* sprite(const char* file);

// A nine-slice of the whole image whose cap insets are (x, y, W - dw,
// H - dh) for an image of W x H points.
cocos2d::extension::CCScale9Sprite* nineSlice(const char* file, float x, float y, float dw, float dh);
// Rectangle and cap insets both the whole image: stretched as one piece.
cocos2d::extension::CCScale9Sprite* nineSlice(const char* file);
// The nine-slice's default: the centre third stretches, the edges keep.
cocos2d::extension::CCScale9Sprite* nineSliceCentreThird(const char* file);

// A sprite of the image stretched to the given width, its ends kept (the
// ends are half the image's height wide): drawn once into a texture of its
// own, so that its content size is the stretched size.
cocos2d::CCSprite* stretchedSprite(const char* file, float width);

}  // namespace KitImages
