#ifndef CC_ACTION_APPEARANCE_H
#define CC_ACTION_APPEARANCE_H

#include "actions/CCActionInterval.h"
#include "ccTypes.h"

NS_CC_BEGIN

// Property actions that change how the target looks: blinking, fading and
// tinting.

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

NS_CC_END

#endif // CC_ACTION_APPEARANCE_H
