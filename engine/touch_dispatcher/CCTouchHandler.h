#ifndef CC_TOUCH_HANDLER_H
#define CC_TOUCH_HANDLER_H

#include "cocoa/CCObject.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

NS_CC_BEGIN

class CCSet;

// One registration of a touch delegate with the dispatcher. The handler
// keeps its delegate alive for as long as it exists.
class CC_DLL CCTouchHandler : public CCObject
{
public:
    CCTouchHandler();
    virtual ~CCTouchHandler(void);

    CCTouchDelegate* getDelegate();
    // Retains the new delegate before releasing the old one.
    void setDelegate(CCTouchDelegate* pDelegate);

    int getPriority(void);
    // Stores only: the dispatcher's lists are not re-sorted.
    void setPriority(int nPriority);

    int getEnabledSelectors(void);
    void setEnalbedSelectors(int nValue);

    // False for a null delegate or one that is not a CCObject.
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    static CCTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

protected:
    CCTouchDelegate* m_pDelegate;
    int m_nPriority;
    int m_nEnabledSelectors;
};

// Receives whole touch sets.
class CC_DLL CCStandardTouchHandler : public CCTouchHandler
{
public:
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
};

// Receives touches one at a time and remembers the ones its delegate
// claimed on began; may swallow them.
class CC_DLL CCTargetedTouchHandler : public CCTouchHandler
{
public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler(void);

    bool isSwallowsTouches(void);
    void setSwallowsTouches(bool bSwallowsTouches);

    CCSet* getClaimedTouches(void);

    using CCTouchHandler::initWithDelegate;
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

protected:
    bool m_bSwallowsTouches;
    CCSet* m_pClaimedTouches;
};

NS_CC_END

#endif // CC_TOUCH_HANDLER_H
