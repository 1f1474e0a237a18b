#ifndef CC_ACTION_H
#define CC_ACTION_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCNode;
class CCZone;
class CCActionInterval;

enum
{
    // The tag of an action that has none.
    kCCActionTagInvalid = -1,
};

// Changes a node over time. A runner calls startWithTarget once, then step
// once per frame until isDone, then stop; composites drive update directly.
// A copy is a fresh, unstarted action with the same tag and parameters.
class CC_DLL CCAction : public CCObject
{
public:
    CCAction(void);
    virtual ~CCAction(void);

    // "<CCAction | Tag = n>", held by an autoreleased string.
    const char* description();

    virtual CCObject* copyWithZone(CCZone* pZone);

    // Applies the action at a progress from 0 to 1.
    virtual void update(float time);
    virtual bool isDone(void);
    // Binds the action to the node (as target and original target).
    virtual void startWithTarget(CCNode* pTarget);
    // Unbinds the action; the original target is kept.
    virtual void stop(void);
    // Once per frame with the frame's delta time in seconds.
    virtual void step(float dt);

    CCNode* getTarget(void) const { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget(void) const { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag(void) const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

    static CCAction* create();

protected:
    // Neither is retained.
    CCNode* m_pOriginalTarget;
    CCNode* m_pTarget;
    int m_nTag;
};

// An action with a duration that can be reversed.
class CC_DLL CCFiniteTimeAction : public CCAction
{
public:
    CCFiniteTimeAction()
        : m_fDuration(0)
    {
    }
    virtual ~CCFiniteTimeAction() {}

    virtual CCObject* copyWithZone(CCZone* pZone);

    float getDuration(void) const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action that undoes this one, or null when there is none.
    virtual CCFiniteTimeAction* reverse(void);

protected:
    float m_fDuration;
};

// Runs an interval action at a changed rate; done when the inner action is.
class CC_DLL CCSpeed : public CCAction
{
public:
    CCSpeed()
        : m_fSpeed(0.0)
        , m_pInnerAction(0)
    {
    }
    virtual ~CCSpeed(void);

    float getSpeed(void) const { return m_fSpeed; }
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }

    bool initWithAction(CCActionInterval* pAction, float fSpeed);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop();
    virtual void step(float dt);
    virtual bool isDone(void);
    // Null when the inner action has no reverse.
    virtual CCSpeed* reverse(void);

    void setInnerAction(CCActionInterval* pAction);
    CCActionInterval* getInnerAction() const { return m_pInnerAction; }

    static CCSpeed* create(CCActionInterval* pAction, float fSpeed);

protected:
    float m_fSpeed;
    CCActionInterval* m_pInnerAction; // retained
};

// Moves its target so that the followed node stays at the centre of the
// screen, optionally clamped so the view never leaves a boundary rectangle.
// Done when the followed node stops running.
class CC_DLL CCFollow : public CCAction
{
public:
    CCFollow()
        : m_pobFollowedNode(0)
        , m_bBoundarySet(false)
        , m_bBoundaryFullyCovered(false)
        , m_fLeftBoundary(0.0)
        , m_fRightBoundary(0.0)
        , m_fTopBoundary(0.0)
        , m_fBottomBoundary(0.0)
    {
    }
    virtual ~CCFollow(void);

    bool isBoundarySet(void) const { return m_bBoundarySet; }

    // A zero rectangle means no boundary. The screen is the director's
    // window size at this moment. Always true.
    bool initWithTarget(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void step(float dt);
    virtual bool isDone(void);
    virtual void stop(void);

    static CCFollow* create(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);

protected:
    CCNode* m_pobFollowedNode; // retained

    bool m_bBoundarySet;
    // The boundary leaves no room to move on either axis.
    bool m_bBoundaryFullyCovered;

    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;

    // The allowed range of the target's position.
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fTopBoundary;
    float m_fBottomBoundary;
};

NS_CC_END

#endif // CC_ACTION_H
