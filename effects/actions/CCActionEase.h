#ifndef CC_ACTION_EASE_H
#define CC_ACTION_EASE_H

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// Runs an inner interval action on the same node for the same duration, but
// hands it a remapped progress: the curve decides how fast it advances. The
// inner action's own step and isDone are not used while it is wrapped.
// Curves may hand values outside 0..1 (overshoot); they are not clamped.
class CC_DLL CCActionEase : public CCActionInterval
{
public:
    CCActionEase();
    virtual ~CCActionEase(void);

    // False for a null inner action; otherwise takes its duration and
    // retains it.
    bool initWithAction(CCActionInterval* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    // Null when the inner action has no reverse.
    virtual CCActionInterval* reverse(void);
    virtual CCActionInterval* getInnerAction(void);

    static CCActionEase* create(CCActionInterval* pAction);

protected:
    CCActionInterval* m_pInner; // retained
};

// An eased action with a rate: the exponent of the rate curves.
class CC_DLL CCEaseRateAction : public CCActionEase
{
public:
    CCEaseRateAction()
        : m_fRate(0)
    {
    }

    bool initWithAction(CCActionInterval* pAction, float fRate);

    float getRate(void) const { return m_fRate; }

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual CCActionInterval* reverse(void);

    static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);

protected:
    float m_fRate;
};

// t^rate.
class CC_DLL CCEaseIn : public CCEaseRateAction
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseIn* create(CCActionInterval* pAction, float fRate);
};

// t^(1/rate).
class CC_DLL CCEaseOut : public CCEaseRateAction
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseOut* create(CCActionInterval* pAction, float fRate);
};

// Slow at both ends: t^rate mirrored about the middle.
class CC_DLL CCEaseInOut : public CCEaseRateAction
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseInOut* create(CCActionInterval* pAction, float fRate);
};

class CC_DLL CCEaseExponentialIn : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseExponentialIn* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseExponentialOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseExponentialOut* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseExponentialInOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseExponentialInOut* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseSineIn : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseSineIn* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseSineOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseSineOut* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseSineInOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseSineInOut* create(CCActionInterval* pAction);
};

// Base of the elastic curves: an oscillation of the given period (in
// progress units). It passes the progress through and has no reverse.
class CC_DLL CCEaseElastic : public CCActionEase
{
public:
    CCEaseElastic()
        : m_fPeriod(0.3f)
    {
    }

    bool initWithAction(CCActionInterval* pAction, float fPeriod = 0.3f);

    float getPeriod(void) const { return m_fPeriod; }

    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseElastic* create(CCActionInterval* pAction);
    static CCEaseElastic* create(CCActionInterval* pAction, float fPeriod);

protected:
    float m_fPeriod;
};

class CC_DLL CCEaseElasticIn : public CCEaseElastic
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseElasticIn* create(CCActionInterval* pAction);
    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod);
};

class CC_DLL CCEaseElasticOut : public CCEaseElastic
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseElasticOut* create(CCActionInterval* pAction);
    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod);
};

// A period of 0 is replaced, in the object, by 0.45 at the first update.
class CC_DLL CCEaseElasticInOut : public CCEaseElastic
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseElasticInOut* create(CCActionInterval* pAction);
    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod);
};

// Base of the bounce curves; passes the progress through.
class CC_DLL CCEaseBounce : public CCActionEase
{
public:
    // The bouncing-ball curve: 0 at 0, 1 at 1, touching 1 at each bounce.
    float bounceTime(float time);

    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBounce* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseBounceIn : public CCEaseBounce
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBounceIn* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseBounceOut : public CCEaseBounce
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBounceOut* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseBounceInOut : public CCEaseBounce
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBounceInOut* create(CCActionInterval* pAction);
};

// Pulls back before starting (hands values below 0).
class CC_DLL CCEaseBackIn : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBackIn* create(CCActionInterval* pAction);
};

// Overshoots before settling (hands values above 1).
class CC_DLL CCEaseBackOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBackOut* create(CCActionInterval* pAction);
};

class CC_DLL CCEaseBackInOut : public CCActionEase
{
public:
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCEaseBackInOut* create(CCActionInterval* pAction);
};

NS_CC_END

#endif // CC_ACTION_EASE_H
