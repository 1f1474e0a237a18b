#ifndef CC_ACTION_CATMULL_ROM_H
#define CC_ACTION_CATMULL_ROM_H

#include <vector>

#include "actions/CCActionInterval.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCNode;

// A growable list of control points. Each point is a separately allocated
// copy that the array owns. Index operations expect valid indices; the
// array ignores the others instead of touching memory it does not have.
class CC_DLL CCPointArray : public CCObject
{
public:
    CCPointArray();
    virtual ~CCPointArray();

    // Null when the initialisation fails.
    static CCPointArray* create(unsigned int capacity);

    // An empty list; the capacity is only a hint.
    bool initWithCapacity(unsigned int capacity);

    void addControlPoint(CCPoint controlPoint);
    // Before the index, 0 to count.
    void insertControlPoint(CCPoint& controlPoint, unsigned int index);
    // 0 to count - 1.
    void replaceControlPoint(CCPoint& controlPoint, unsigned int index);
    // An index beyond the last reads the last point; an empty array gives
    // (0, 0).
    CCPoint getControlPointAtIndex(unsigned int index);
    void removeControlPointAtIndex(unsigned int index);

    unsigned int count();

    // A new autoreleased array with the points in reverse order.
    CCPointArray* reverse();
    void reverseInline();

    virtual CCObject* copyWithZone(CCZone* zone);

    const std::vector<CCPoint*>* getControlPoints();
    // Takes ownership of the list; the old list and its points are freed.
    void setControlPoints(std::vector<CCPoint*>* controlPoints);

private:
    std::vector<CCPoint*>* m_pControlPoints;
};

// The point between p1 and p2 at t in [0, 1] of a cardinal spline with the
// given tension; p0 and p3 shape the tangents.
CCPoint CC_DLL ccCardinalSplineAt(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3, float tension, float t);

// Moves the target through absolute control points along a cardinal
// spline; each segment takes an equal share of the time. Moves that others
// make to the target while it runs are carried along to the end. Needs at
// least two points.
class CC_DLL CCCardinalSplineTo : public CCActionInterval
{
public:
    CCCardinalSplineTo();
    virtual ~CCCardinalSplineTo();

    // Null for fewer than two points.
    static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);

    bool initWithDuration(float duration, CCPointArray* points, float tension);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse();

    virtual void updatePosition(CCPoint& newPos);

    CCPointArray* getPoints() { return m_pPoints; }
    void setPoints(CCPointArray* points);

protected:
    CCPointArray* m_pPoints; // retained, shared with copies
    // The share of the duration that one segment takes.
    float m_fDeltaT;
    float m_fTension;
    CCPoint m_previousPosition;
    CCPoint m_accumulatedDiff;
};

// A cardinal spline through points relative to the target's start position.
class CC_DLL CCCardinalSplineBy : public CCCardinalSplineTo
{
public:
    CCCardinalSplineBy();

    static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    // Retraces the path of this action, started where it ended.
    virtual CCActionInterval* reverse();
    virtual void updatePosition(CCPoint& newPos);

protected:
    CCPoint m_startPosition;
};

// A cardinal spline with tension 0.5 through absolute points.
class CC_DLL CCCatmullRomTo : public CCCardinalSplineTo
{
public:
    static CCCatmullRomTo* create(float dt, CCPointArray* points);

    bool initWithDuration(float dt, CCPointArray* points);

    virtual CCObject* copyWithZone(CCZone* pZone);
};

// A cardinal spline with tension 0.5 through relative points.
class CC_DLL CCCatmullRomBy : public CCCardinalSplineBy
{
public:
    static CCCatmullRomBy* create(float dt, CCPointArray* points);

    bool initWithDuration(float dt, CCPointArray* points);

    virtual CCObject* copyWithZone(CCZone* pZone);
};

NS_CC_END

#endif // CC_ACTION_CATMULL_ROM_H
