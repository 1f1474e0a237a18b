#ifndef CC_ACTION_INTERVAL_H
#define CC_ACTION_INTERVAL_H

#include <cstdarg>
#include <vector>

#include "actions/CCAction.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCArray;
class CCAnimation;
class CCSpriteFrame;

// An action that runs for a duration in seconds. It turns the frame deltas it
// is stepped with into a progress from 0 to 1 for update: the first step
// after a start always shows 0 (its delta is dropped) and the last shows
// exactly 1. A duration of 0 is stored as FLT_EPSILON.
class CC_DLL CCActionInterval : public CCFiniteTimeAction
{
public:
    CCActionInterval();
    virtual ~CCActionInterval() {}

    float getElapsed(void) const { return m_elapsed; }

    bool initWithDuration(float d);

    virtual bool isDone(void);
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void step(float dt);
    virtual void startWithTarget(CCNode* pTarget);
    // Null: a plain interval action has nothing to undo.
    virtual CCActionInterval* reverse(void);

    // Amplitude hooks for effect actions; these have no amplitude.
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate(void);

    static CCActionInterval* create(float d);

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

// ---------------------------------------------------------------------------
// Composition

// Runs two actions one after the other. Longer lists nest to the left:
// ((a, b), c). A list of one action pairs it with an ExtraAction.
class CC_DLL CCSequence : public CCActionInterval
{
public:
    CCSequence();
    virtual ~CCSequence(void);

    // Null when either action is null.
    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float t);
    // Null when an inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    // A null-terminated list; null when the first action is null.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array.
    static CCSequence* create(CCArray* arrayOfActions);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

protected:
    CCFiniteTimeAction* m_pActions[2]; // retained
    // The share of the duration at which the second action starts.
    float m_split;
    // The inner action updated last; -1 for none.
    int m_last;
};

// Runs an action a number of times. A count of 0 runs nothing and finishes
// at once.
class CC_DLL CCRepeat : public CCActionInterval
{
public:
    CCRepeat();
    virtual ~CCRepeat(void);

    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float dt);
    virtual bool isDone(void);
    // Null when the inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    void setInnerAction(CCFiniteTimeAction* pAction);
    CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }

    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);

protected:
    unsigned int m_uTimes;
    // Repetitions completed.
    unsigned int m_uTotal;
    // The progress at which the current repetition ends.
    float m_fNextDt;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction; // retained
};

// Repeats an interval action without end; time beyond the end of one
// repetition carries into the next. Stopping it leaves the inner action bound.
class CC_DLL CCRepeatForever : public CCActionInterval
{
public:
    CCRepeatForever();
    virtual ~CCRepeatForever();

    bool initWithAction(CCActionInterval* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void step(float dt);
    virtual bool isDone(void);
    // Null when the inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    void setInnerAction(CCActionInterval* pAction);
    CCActionInterval* getInnerAction() { return m_pInnerAction; }

    static CCRepeatForever* create(CCActionInterval* pAction);

protected:
    CCActionInterval* m_pInnerAction; // retained
};

// Runs two actions together; the shorter is padded with a delay.
class CC_DLL CCSpawn : public CCActionInterval
{
public:
    CCSpawn();
    virtual ~CCSpawn(void);

    // Null when either action is null.
    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);
    // Null when an inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSpawn* create(CCArray* arrayOfActions);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

protected:
    CCFiniteTimeAction* m_pOne; // retained
    CCFiniteTimeAction* m_pTwo; // retained
};

// Waits.
class CC_DLL CCDelayTime : public CCActionInterval
{
public:
    CCDelayTime() {}
    virtual ~CCDelayTime() {}

    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCDelayTime* create(float d);
};

// Runs an action backwards in time.
class CC_DLL CCReverseTime : public CCActionInterval
{
public:
    CCReverseTime();
    virtual ~CCReverseTime(void);

    bool initWithAction(CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);
    // The action forwards again.
    virtual CCActionInterval* reverse(void);

    static CCReverseTime* create(CCFiniteTimeAction* pAction);

protected:
    CCFiniteTimeAction* m_pOther; // retained
};

// Runs an action on a fixed node instead of the runner's target. Stopping it
// stops only the inner action. Without a forced target at its start it
// runs its time and moves nothing.
class CC_DLL CCTargetedAction : public CCActionInterval
{
public:
    CCTargetedAction();
    virtual ~CCTargetedAction();

    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);

    virtual CCNode* getForcedTarget(void) { return m_pForcedTarget; }
    virtual void setForcedTarget(CCNode* pTarget);

    static CCTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);

protected:
    CCNode* m_pForcedTarget; // retained
    CCFiniteTimeAction* m_pAction; // retained
    // The inner action was started on a forced target and not stopped.
    bool m_bInnerRunning;
};

// The empty filler of a sequence or spawn built from a single action.
class CC_DLL ExtraAction : public CCFiniteTimeAction
{
public:
    static ExtraAction* create();

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual ExtraAction* reverse(void);
    virtual void update(float time);
    virtual void step(float dt);
};

// ---------------------------------------------------------------------------
// Property actions. The relative ones (By) carry along moves that others
// make to the target while they run; each start captures the target's values
// anew, so one action object must not run on two nodes at once.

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

// Blinks the target a number of times: hidden in the first half of each
// blink, visible in the second. It leaves the target as visible as it found it.
class CC_DLL CCBlink : public CCActionInterval
{
public:
    CCBlink();

    bool initWithDuration(float duration, unsigned int uBlinks);

    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop();
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCBlink* create(float duration, unsigned int uBlinks);

protected:
    unsigned int m_nTimes;
    bool m_bOriginalState;
};

// Fades the target's opacity from 0 to 255. Targets without colour and
// opacity are left alone, like for every fade and tint.
class CC_DLL CCFadeIn : public CCActionInterval
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCFadeIn* create(float d);
};

// Fades the target's opacity from 255 to 0.
class CC_DLL CCFadeOut : public CCActionInterval
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCFadeOut* create(float d);
};

// Fades the target's opacity to a value.
class CC_DLL CCFadeTo : public CCActionInterval
{
public:
    CCFadeTo();

    bool initWithDuration(float duration, GLubyte opacity);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

    static CCFadeTo* create(float duration, GLubyte opacity);

protected:
    GLubyte m_toOpacity;
    GLubyte m_fromOpacity;
};

// Tints the target to a colour.
class CC_DLL CCTintTo : public CCActionInterval
{
public:
    CCTintTo();

    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);

protected:
    ccColor3B m_to;
    ccColor3B m_from;
};

// Tints the target by signed channel amounts; channels stay within 0..255.
class CC_DLL CCTintBy : public CCActionInterval
{
public:
    CCTintBy();

    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

protected:
    GLshort m_deltaR;
    GLshort m_deltaG;
    GLshort m_deltaB;

    GLshort m_fromR;
    GLshort m_fromG;
    GLshort m_fromB;
};

// ---------------------------------------------------------------------------
// Frame animation

// Plays a frame animation on a sprite for the animation's number of loops,
// optionally putting the sprite's original frame back when it stops. A
// target that is not a sprite is left alone.
class CC_DLL CCAnimate : public CCActionInterval
{
public:
    CCAnimate();
    ~CCAnimate();

    bool initWithAnimation(CCAnimation* pAnimation);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float t);
    virtual CCActionInterval* reverse(void);

    virtual CCAnimation* getAnimation() { return m_pAnimation; }
    virtual void setAnimation(CCAnimation* pAnimation);

    // The share of one loop at which each frame is due.
    const std::vector<float>& getSplitTimes() const { return m_splitTimes; }

    static CCAnimate* create(CCAnimation* pAnimation);

protected:
    CCAnimation* m_pAnimation; // retained
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    CCSpriteFrame* m_pOrigFrame; // retained
    unsigned int m_uExecutedLoops;
};

NS_CC_END

#endif // CC_ACTION_INTERVAL_H
