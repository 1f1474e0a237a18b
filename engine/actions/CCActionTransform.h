#ifndef CC_ACTION_TRANSFORM_H
#define CC_ACTION_TRANSFORM_H

#include "actions/CCActionInterval.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// Property actions that move, turn, scale, skew, jump and bend the target's
// placement. The relative ones (By) carry along moves that others make to
// the target while they run; each start captures the target's values anew,
// so one action object must not run on two nodes at once.

// Moves the target by an offset.
class CC_DLL CCMoveBy : public CCActionInterval
{
public:
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual CCActionInterval* reverse(void);
    virtual void update(float time);

    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Moves the target to a position. Its reverse undoes its last run.
class CC_DLL CCMoveTo : public CCMoveBy
{
public:
    bool initWithDuration(float duration, const CCPoint& position);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);

    static CCMoveTo* create(float duration, const CCPoint& position);

protected:
    CCPoint m_endPosition;
};

// Turns the target to an angle in degrees, the shorter way round.
class CC_DLL CCRotateTo : public CCActionInterval
{
public:
    CCRotateTo();

    static CCRotateTo* create(float fDuration, float fDeltaAngle);
    static CCRotateTo* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    bool initWithDuration(float fDuration, float fDeltaAngle);
    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

protected:
    float m_fDstAngleX;
    float m_fStartAngleX;
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

// Turns the target by an angle in degrees.
class CC_DLL CCRotateBy : public CCActionInterval
{
public:
    CCRotateBy();

    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

protected:
    float m_fAngleX;
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

// Scales the target to a scale.
class CC_DLL CCScaleTo : public CCActionInterval
{
public:
    CCScaleTo();

    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);

protected:
    float m_fScaleX;
    float m_fScaleY;
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

// Scales the target by a factor.
class CC_DLL CCScaleBy : public CCScaleTo
{
public:
    virtual void startWithTarget(CCNode* pTarget);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCScaleBy* create(float duration, float s);
    static CCScaleBy* create(float duration, float sx, float sy);
};

// Skews the target to angles in degrees.
class CC_DLL CCSkewTo : public CCActionInterval
{
public:
    CCSkewTo();

    virtual bool initWithDuration(float t, float sx, float sy);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

    static CCSkewTo* create(float t, float sx, float sy);

protected:
    // The creation parameters: end skews, or the amounts of a skew-by.
    float m_fSkewX;
    float m_fSkewY;
    float m_fStartSkewX;
    float m_fStartSkewY;
    float m_fEndSkewX;
    float m_fEndSkewY;
    float m_fDeltaX;
    float m_fDeltaY;
};

// Skews the target by angles in degrees.
class CC_DLL CCSkewBy : public CCSkewTo
{
public:
    virtual void startWithTarget(CCNode* pTarget);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
};

// Moves the target by an offset in a number of parabolic hops.
class CC_DLL CCJumpBy : public CCActionInterval
{
public:
    CCJumpBy();

    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCJumpBy* create(float duration, const CCPoint& position, float height, unsigned int jumps);

protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height;
    unsigned int m_nJumps;
    CCPoint m_previousPos;
};

// Jumps the target to a position; it lands there each time it is started.
class CC_DLL CCJumpTo : public CCJumpBy
{
public:
    bool initWithDuration(float duration, const CCPoint& position, float height, int jumps);

    virtual void startWithTarget(CCNode* pTarget);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCJumpTo* create(float duration, const CCPoint& position, float height, int jumps);

protected:
    CCPoint m_endPosition;
};

// A cubic Bezier path: end position and two control points.
typedef struct _ccBezierConfig
{
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
} ccBezierConfig;

// One coordinate of the cubic Bezier curve a, b, c, d at t.
float bezierat(float a, float b, float c, float d, float t);

// Moves the target along a Bezier path relative to its start position.
class CC_DLL CCBezierBy : public CCActionInterval
{
public:
    bool initWithDuration(float t, const ccBezierConfig& c);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCBezierBy* create(float t, const ccBezierConfig& c);

protected:
    ccBezierConfig m_sConfig;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Moves the target along a Bezier path given in absolute positions.
class CC_DLL CCBezierTo : public CCBezierBy
{
public:
    bool initWithDuration(float t, const ccBezierConfig& c);

    virtual void startWithTarget(CCNode* pTarget);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCBezierTo* create(float t, const ccBezierConfig& c);

protected:
    ccBezierConfig m_toConfig;
};

NS_CC_END

#endif // CC_ACTION_TRANSFORM_H
