#ifndef CC_GEOMETRY_H
#define CC_GEOMETRY_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// 2D value types of the engine: plain single-precision data, copied by
// value, not engine objects. A point doubles as a vector.

class CC_DLL CCPoint
{
public:
    float x;
    float y;

    constexpr CCPoint() : x(0.0f), y(0.0f) {}
    constexpr CCPoint(float x_, float y_) : x(x_), y(y_) {}

    void setPoint(float x_, float y_);
    // Each coordinate within FLT_EPSILON.
    bool equals(const CCPoint& target) const;
};

class CC_DLL CCSize
{
public:
    float width;
    float height;

    constexpr CCSize() : width(0.0f), height(0.0f) {}
    constexpr CCSize(float width_, float height_) : width(width_), height(height_) {}

    void setSize(float width_, float height_);
    // Width and height each within FLT_EPSILON.
    bool equals(const CCSize& target) const;
};

// A rectangle is never normalised: its size may be negative.
class CC_DLL CCRect
{
public:
    CCPoint origin;
    CCSize size;

    constexpr CCRect() {}
    constexpr CCRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height);
    float getMinX() const;
    float getMidX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMidY() const;
    float getMaxY() const;
    bool equals(const CCRect& rect) const;
    // Edges included.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch at an edge intersect.
    bool intersectsRect(const CCRect& rect) const;
};

inline constexpr CCPoint CCPointZero(0.0f, 0.0f);
inline constexpr CCSize CCSizeZero(0.0f, 0.0f);
inline constexpr CCRect CCRectZero(0.0f, 0.0f, 0.0f, 0.0f);

// Property-list text: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Malformed or
// missing text gives the zero value.
CCPoint CC_DLL CCPointFromString(const char* pszContent);
CCSize CC_DLL CCSizeFromString(const char* pszContent);
CCRect CC_DLL CCRectFromString(const char* pszContent);

NS_CC_END

#endif // CC_GEOMETRY_H
