/*
 * Turns one FreeType contour into a list of points, settles its direction and derives displaced
 * copies. The constructor walks the control points once, flattening curves and summing the turning
 * angle to learn the direction. SetParity may then reverse the points and computes the outset
 * directions. It must run before the front and back builders, or these just copy the points.
 */
#include "FTContour.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Angle wrapped into -pi .. pi.
double wrapAngle(double angle)
{
    // Two atan2 results can differ by up to 2 pi: a turn from 170 to -170 degrees gives -340,
    // which wraps to +20.
    while (angle > kPi)
    {
        angle -= 2.0 * kPi;
    }
    while (angle < -kPi)
    {
        angle += 2.0 * kPi;
    }
    return angle;
}

double direction(const FTPoint& from, const FTPoint& to)
{
    return std::atan2(to.Y() - from.Y(), to.X() - from.X());
}

FTPoint lerp(const FTPoint& a, const FTPoint& b, double t)
{
    return a + (b - a) * t;
}

const char kOnCurve = 1;
const char kConic = 0;
const char kCubic = 2;

}  // namespace

FTContour::FTContour(FT_Vector* contour, char* tags, unsigned int n)
{
    if (n == 0 || !contour || !tags)
    {
        return;
    }
    double turning = 0.0;
    // Starting from the closing edge makes the sum cover every corner. A simple loop totals about
    // 2 pi counter-clockwise and -2 pi clockwise.
    double previousDirection = direction(FTPoint(contour[n - 1]), FTPoint(contour[0]));
    for (unsigned int i = 0; i < n; i++)
    {
        unsigned int prevIndex = i == 0 ? n - 1 : i - 1;
        unsigned int nextIndex = (i + 1) % n;
        FTPoint prev(contour[prevIndex]);
        FTPoint cur(contour[i]);
        FTPoint next(contour[nextIndex]);
        // The low two bits of a FreeType tag hold the point kind; the mask drops the other flags.
        char prevTag = tags[prevIndex] & 3;
        char tag = tags[i] & 3;
        char nextTag = tags[nextIndex] & 3;

        double nextDirection = direction(cur, next);
        turning += wrapAngle(nextDirection - previousDirection);
        previousDirection = nextDirection;

        if (n < 2 || tag == kOnCurve)
        {
            AddPoint(cur);
        }
        else if (tag == kConic)
        {
            FTPoint start = prev;
            FTPoint end = next;
            // Two conic points in a row imply an on-curve point halfway: (0,0) and (10,0) give
            // (5,0).
            if (prevTag == kConic)
            {
                start = (prev + cur) * 0.5;
                AddPoint(start);
            }
            // This midpoint is not added here, because the next point adds it as its own start.
            if (nextTag == kConic)
            {
                end = (cur + next) * 0.5;
            }
            evaluateQuadraticCurve(start, cur, end);
        }
        else if (tag == kCubic && nextTag == kCubic)
        {
            // Only the first of a cubic pair draws the curve. The second finds an on-curve point
            // after it and adds nothing.
            evaluateCubicSegment(prev, cur, next, FTPoint(contour[(i + 2) % n]));
        }
    }
    m_clockwise = turning < 0.0;
}

void FTContour::AddPoint(const FTPoint& point)
{
    // A point equal to the first is dropped too, since the list closes implicitly and a repeat
    // would give an edge of no length.
    if (m_pointList.empty() || (point != m_pointList[m_pointList.size() - 1] && point != m_pointList[0]))
    {
        m_pointList.push_back(point);
    }
}

void FTContour::evaluateQuadraticCurve(const FTPoint& a, const FTPoint& b, const FTPoint& c)
{
    // t runs from 0.2 to 0.8; the neighbouring points supply both ends.
    for (int i = 1; i < 5; i++)
    {
        double t = i / 5.0;
        AddPoint(lerp(lerp(a, b, t), lerp(b, c, t), t));
    }
}

FTPoint FTContour::evaluateCubicCurve(const FTPoint& a, const FTPoint& b, const FTPoint& c, const FTPoint& d,
                                      double t)
{
    FTPoint ab = lerp(a, b, t);
    FTPoint bc = lerp(b, c, t);
    FTPoint cd = lerp(c, d, t);
    return lerp(lerp(ab, bc, t), lerp(bc, cd, t), t);
}

void FTContour::evaluateCubicSegment(const FTPoint& a, const FTPoint& b, const FTPoint& c, const FTPoint& d)
{
    // Step 0 offers the start point again, and AddPoint drops it if it is already there.
    for (int i = 0; i < 5; i++)
    {
        AddPoint(evaluateCubicCurve(a, b, c, d, i / 5.0));
    }
}

FTPoint FTContour::ComputeOutsetPoint(const FTPoint& a, const FTPoint& b, const FTPoint& c) const
{
    FTPoint ba = (a - b).Normalise();
    FTPoint bc = c - b;
    // bc in ba's frame.
    double u = bc.X() * -ba.X() + bc.Y() * -ba.Y();
    double v = bc.X() * ba.Y() + bc.Y() * -ba.X();
    double norm = std::sqrt(u * u + v * v);
    // This is 64 times the tangent of half the turning angle, the shift along the incoming edge
    // that keeps both edges 64 units away. Going right and then down gives u = 0, dist = 64 and an
    // outset of (64, 64).
    double dist = 64.0 * std::sqrt((norm - u) / (norm + u));
    double s = v < 0.0 ? dist : -dist;
    FTPoint out(s * -ba.X() + 64.0 * ba.Y(), s * -ba.Y() + 64.0 * -ba.X(), 0.0);
    // A contour that doubles back on itself here, or repeats this point, has
    // no defined mitre; leaving the point where it is keeps NaN and infinity
    // out of the drawing and the tessellator.
    if (!std::isfinite(out.X()) || !std::isfinite(out.Y()))
    {
        return FTPoint(0.0, 0.0, 0.0);
    }
    return out;
}

void FTContour::SetParity(int parity)
{
    size_t size = m_pointList.size();
    // Reversal must precede the outsets, because ComputeOutsetPoint takes the left of the
    // direction of travel as outside.
    if (((parity & 1) && m_clockwise) || (!(parity & 1) && !m_clockwise))
    {
        for (size_t i = 0; i < size / 2; i++)
        {
            FTPoint tmp = m_pointList[i];
            m_pointList[i] = m_pointList[size - 1 - i];
            m_pointList[size - 1 - i] = tmp;
        }
        m_clockwise = !m_clockwise;
    }
    m_outsetPointList.clear();
    for (size_t i = 0; i < size; i++)
    {
        // Adding size first keeps the unsigned index from wrapping: with 4 points, i = 0 gives 3.
        size_t prev = (i + size - 1) % size;
        size_t next = (i + 1) % size;
        m_outsetPointList.push_back(ComputeOutsetPoint(m_pointList[prev], m_pointList[i], m_pointList[next]));
    }
}

void FTContour::buildOutset(FTVector<FTPoint>& target, float outset) const
{
    target.clear();
    for (size_t i = 0; i < m_pointList.size(); i++)
    {
        // Before SetParity there are no directions: the points stay put.
        FTPoint direction = i < m_outsetPointList.size() ? m_outsetPointList[i] : FTPoint();
        // Directions are scaled to 64 units, so an outset of 0.5 moves an edge by 32 units, half a
        // pixel.
        target.push_back(m_pointList[i] + direction * outset);
    }
}

void FTContour::buildFrontOutset(float outset)
{
    buildOutset(m_frontPointList, outset);
}

void FTContour::buildBackOutset(float outset)
{
    buildOutset(m_backPointList, outset);
}
