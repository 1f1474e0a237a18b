#ifndef CC_ACTION_INSTANT_H
#define CC_ACTION_INSTANT_H

#include "actions/CCAction.h"
#include "cocoa/CCGeometry.h"
#include "platform/CCTypeInfo.h"

NS_CC_BEGIN

// An action that does its whole work in one update. Starting it changes
// nothing yet; it is done from the start, so a runner steps it once and the
// step applies update(1).
class CC_DLL CCActionInstant : public CCFiniteTimeAction
{
public:
    CCActionInstant();
    virtual ~CCActionInstant() {}

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual bool isDone(void);
    virtual void step(float dt);
    virtual void update(float time);
    // An autoreleased copy of itself.
    virtual CCFiniteTimeAction* reverse(void);
};

// Makes the target visible.
class CC_DLL CCShow : public CCActionInstant
{
public:
    CCShow() {}
    virtual ~CCShow() {}

    virtual void update(float time);
    virtual CCFiniteTimeAction* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCShow* create();
};

// Hides the target.
class CC_DLL CCHide : public CCActionInstant
{
public:
    CCHide() {}
    virtual ~CCHide() {}

    virtual void update(float time);
    virtual CCFiniteTimeAction* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCHide* create();
};

// Flips the target's visibility.
class CC_DLL CCToggleVisibility : public CCActionInstant
{
public:
    CCToggleVisibility() {}
    virtual ~CCToggleVisibility() {}

    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCToggleVisibility* create();
};

// Removes the target from its parent, with or without clean-up.
class CC_DLL CCRemoveSelf : public CCActionInstant
{
public:
    CCRemoveSelf()
        : m_bIsNeedCleanUp(true)
    {
    }
    virtual ~CCRemoveSelf() {}

    virtual void update(float time);
    virtual CCFiniteTimeAction* reverse();
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCRemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);

protected:
    bool m_bIsNeedCleanUp;
};

// Sets a sprite's horizontal flip. A target that is not a sprite is left alone.
class CC_DLL CCFlipX : public CCActionInstant
{
public:
    CCFlipX()
        : m_bFlipX(false)
    {
    }
    virtual ~CCFlipX() {}

    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);

    virtual void update(float time);
    // The opposite flip.
    virtual CCFiniteTimeAction* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    bool m_bFlipX;
};

// Sets a sprite's vertical flip. A target that is not a sprite is left alone.
class CC_DLL CCFlipY : public CCActionInstant
{
public:
    CCFlipY()
        : m_bFlipY(false)
    {
    }
    virtual ~CCFlipY() {}

    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);

    virtual void update(float time);
    virtual CCFiniteTimeAction* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    bool m_bFlipY;
};

// Puts the target at a position.
class CC_DLL CCPlace : public CCActionInstant
{
public:
    CCPlace() {}
    virtual ~CCPlace() {}

    static CCPlace* create(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);

    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    CCPoint m_tPosition;
};

// Calls a member function of a selector target, which the action keeps
// alive, and/or a script handler. With neither it does nothing.
class CC_DLL CCCallFunc : public CCActionInstant
{
public:
    CCCallFunc()
        : m_pSelectorTarget(0)
        , m_nScriptHandler(0)
        , m_pCallFunc(0)
    {
    }
    virtual ~CCCallFunc();

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    // An action that only carries a script handler.
    static CCCallFunc* create(int nHandler);

    // Retains the new selector target and releases the previous one.
    virtual bool initWithTarget(CCObject* pSelectorTarget);
    virtual void execute();

    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(CCObject* pSel);
    int getScriptHandler() { return m_nScriptHandler; }

protected:
    CCObject* m_pSelectorTarget; // retained
    int m_nScriptHandler;
    SEL_CallFunc m_pCallFunc;
};

// Calls a member function with the action's target node.
class CC_DLL CCCallFuncN : public CCCallFunc, public TypeInfo
{
public:
    CCCallFuncN()
        : m_pCallFuncN(0)
    {
    }
    virtual ~CCCallFuncN() {}

    // The family shares one identity: that of CCCallFunc.
    virtual long getClassTypeInfo();

    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    static CCCallFuncN* create(int nHandler);

    using CCCallFunc::initWithTarget;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);

    virtual void execute();
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    SEL_CallFuncN m_pCallFuncN;
};

// Calls a member function with the target node and an opaque data pointer
// that the action does not own.
class CC_DLL CCCallFuncND : public CCCallFuncN
{
public:
    CCCallFuncND()
        : m_pData(0)
        , m_pCallFuncND(0)
    {
    }
    virtual ~CCCallFuncND() {}

    static CCCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    using CCCallFuncN::initWithTarget;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    virtual void execute();
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    void* m_pData;
    SEL_CallFuncND m_pCallFuncND;
};

// Calls a member function with a stored object, which the action retains.
class CC_DLL CCCallFuncO : public CCCallFunc, public TypeInfo
{
public:
    CCCallFuncO();
    virtual ~CCCallFuncO();

    virtual long getClassTypeInfo();

    static CCCallFuncO* create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    using CCCallFunc::initWithTarget;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    virtual void execute();
    virtual CCObject* copyWithZone(CCZone* pZone);

    CCObject* getObject() { return m_pObject; }
    void setObject(CCObject* pObj);

protected:
    CCObject* m_pObject; // retained
    SEL_CallFuncO m_pCallFuncO;
};

NS_CC_END

#endif // CC_ACTION_INSTANT_H
