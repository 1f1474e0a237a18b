#ifndef CC_ACTION_ANIMATE_H
#define CC_ACTION_ANIMATE_H

#include <vector>
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCAnimation;
class CCSpriteFrame;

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

#endif // CC_ACTION_ANIMATE_H
