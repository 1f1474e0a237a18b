#ifndef CC_ANIMATION_H
#define CC_ANIMATION_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;
class CCZone;

// One step of an animation: a sprite frame shown for a number of delay
// units, with optional free-form data.
class CC_DLL CCAnimationFrame : public CCObject
{
public:
    CCAnimationFrame();
    virtual ~CCAnimationFrame();

    virtual CCObject* copyWithZone(CCZone* pZone);

    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    virtual CCSpriteFrame* getSpriteFrame();
    virtual void setSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual float getDelayUnits();
    virtual void setDelayUnits(float fDelayUnits);
    virtual CCDictionary* getUserInfo();
    virtual void setUserInfo(CCDictionary* pUserInfo);

protected:
    CCSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    CCDictionary* m_pUserInfo;
};

// An ordered list of animation frames played at a given length of one delay
// unit, a number of times.
class CC_DLL CCAnimation : public CCObject
{
public:
    CCAnimation();
    virtual ~CCAnimation();

    // An empty animation.
    static CCAnimation* create(void);
    // Each sprite frame lasts one delay unit of `delay` seconds; loops 1.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay = 0.0f);
    // The animation frames themselves (shared, not copied).
    static CCAnimation* create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit,
                               unsigned int loops);

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit,
                                 unsigned int loops);

    // Each adds one frame of one delay unit.
    void addSpriteFrame(CCSpriteFrame* pFrame);
    // The whole image, through the texture cache; nothing when it cannot be
    // loaded.
    void addSpriteFrameWithFileName(const char* pszFileName);
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    // Shares the animation frames.
    virtual CCObject* copyWithZone(CCZone* pZone);

    virtual float getTotalDelayUnits();
    virtual float getDelayPerUnit();
    virtual void setDelayPerUnit(float fDelayPerUnit);
    // Seconds: total delay units times the delay per unit.
    virtual float getDuration();
    virtual CCArray* getFrames();
    // Also recomputes the total delay units from the new frames.
    virtual void setFrames(CCArray* pFrames);
    virtual bool getRestoreOriginalFrame();
    virtual void setRestoreOriginalFrame(bool bRestoreOriginalFrame);
    virtual unsigned int getLoops();
    virtual void setLoops(unsigned int uLoops);

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    CCArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

NS_CC_END

#endif // CC_ANIMATION_H
