/*
 * Implements comparison, edge and overlap tests for the 2D value types and parses their
 * property-list text. The rectangle tests build on the min and max getters, which do not reorder
 * edges when a size is negative. The text functions share splitPair, which checks the shape of one
 * "{a,b}" and converts its halves with atofC; the rectangle parser cuts its nested text into two
 * such pairs.
 */
#include "cocoa/CCGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

NS_CC_BEGIN

void CCPoint::setPoint(float x_, float y_)
{
    x = x_;
    y = y_;
}

// The tolerance is absolute, about 1.2e-7. From 1 upwards neighbouring floats are at least that
// far apart, so there the strict comparison amounts to exact equality.
bool CCPoint::equals(const CCPoint& target) const
{
    return std::fabs(x - target.x) < FLT_EPSILON && std::fabs(y - target.y) < FLT_EPSILON;
}

void CCSize::setSize(float width_, float height_)
{
    width = width_;
    height = height_;
}

bool CCSize::equals(const CCSize& target) const
{
    return std::fabs(width - target.width) < FLT_EPSILON &&
           std::fabs(height - target.height) < FLT_EPSILON;
}

void CCRect::setRect(float x, float y, float width, float height)
{
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

float CCRect::getMinX() const { return origin.x; }

// Adds in double and rounds to float at the end: origin 10 and width 5 give 12.5.
float CCRect::getMidX() const { return (float)((double)origin.x + (double)size.width / 2.0); }

float CCRect::getMaxX() const { return origin.x + size.width; }

float CCRect::getMinY() const { return origin.y; }

float CCRect::getMidY() const { return (float)((double)origin.y + (double)size.height / 2.0); }

float CCRect::getMaxY() const { return origin.y + size.height; }

bool CCRect::equals(const CCRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

// A negative size contains no point: x 10 with width -4 gives a minimum of 10 and a maximum of 6.
bool CCRect::containsPoint(const CCPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const
{
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() ||
             getMaxY() < rect.getMinY() || rect.getMaxY() < getMinY());
}

namespace {

// atof in the C locale: property lists always write a decimal point, even
// after the GUI toolkit has switched the process to the user's locale.
double atofC(const std::string& text)
{
    // Created once on first use and kept for the life of the process; if that fails, plain atof
    // follows the current locale.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    if (!cLocale) return std::atof(text.c_str());
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// "{a,b}": exactly two non-empty numbers between the first braces.
bool splitPair(const char* content, float* first, float* second)
{
    if (!content || !*content) return false;
    const std::string text(content);
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;

    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != std::string::npos ||
        inner.find('}') != std::string::npos)
        return false;

    std::vector<std::string> parts;
    size_t start = 0;
    // Pushes one part per pass, the last when no comma is left. "1,2" gives two parts; "1,2,"
    // gives a third, empty one and is rejected below.
    for (;;) {
        const size_t comma = inner.find(',', start);
        parts.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos
                                                                       : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return false;

    *first = (float)atofC(parts[0]);
    *second = (float)atofC(parts[1]);
    return true;
}

}  // namespace

CCPoint CCPointFromString(const char* pszContent)
{
    float x = 0.0f, y = 0.0f;
    if (!splitPair(pszContent, &x, &y)) return CCPointZero;
    return CCPoint(x, y);
}

CCSize CCSizeFromString(const char* pszContent)
{
    float width = 0.0f, height = 0.0f;
    if (!splitPair(pszContent, &width, &height)) return CCSizeZero;
    return CCSize(width, height);
}

CCRect CCRectFromString(const char* pszContent)
{
    if (!pszContent) return CCRectZero;
    const std::string text(pszContent);

    // The outer braces: the first "{" and the third "}".
    const size_t open = text.find('{');
    size_t close = text.find('}');
    // Moves from the first "}" to the third. In "{{1,2},{3,4}}" close goes 5, 11, 12, which leaves
    // "{1,2},{3,4}" as the inner text.
    for (int i = 0; i < 2 && close != std::string::npos; ++i) close = text.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return CCRectZero;

    const std::string inner = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos) return CCRectZero;
    // Searching from the point's closing brace skips the comma inside the point and finds the one
    // between the pairs.
    const size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos) return CCRectZero;

    // Left unset because splitPair writes them on success, and a failure of either pair returns
    // before they are read.
    float x, y, width, height;
    if (!splitPair(inner.substr(0, comma).c_str(), &x, &y) ||
        !splitPair(inner.substr(comma + 1).c_str(), &width, &height))
        return CCRectZero;
    return CCRect(x, y, width, height);
}

NS_CC_END
