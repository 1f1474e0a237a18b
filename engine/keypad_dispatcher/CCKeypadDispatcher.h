#ifndef CC_KEYPAD_DISPATCHER_H
#define CC_KEYPAD_DISPATCHER_H

#include "cocoa/CCObject.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "support/data_support/ccCArray.h"

NS_CC_BEGIN

class CCArray;

typedef enum
{
    // the back key
    kTypeBackClicked = 1,
    // the menu key
    kTypeMenuClicked,
} ccKeypadMSGType;

// Delegates for the back and menu keys, in registration order. Changes
// asked for during a dispatch wait until it ends: removals first, then
// additions. Dispatches may nest; the changes wait for the outermost one.
// Main thread only.
class CC_DLL CCKeypadDispatcher : public CCObject
{
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher();

    void addDelegate(CCKeypadDelegate* pDelegate);
    void removeDelegate(CCKeypadDelegate* pDelegate);

    // A delegate added twice gets two handlers.
    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

    bool dispatchKeypadMSG(ccKeypadMSGType nMsgType);

protected:
    CCArray* m_pDelegates;
    // A dispatch is running; m_uDispatchDepth counts the nested ones.
    bool m_bLocked;
    unsigned int m_uDispatchDepth;
    bool m_bToAdd;
    bool m_bToRemove;

    struct _ccCArray* m_pHandlersToAdd;
    struct _ccCArray* m_pHandlersToRemove;

private:
    CCKeypadDispatcher(const CCKeypadDispatcher&);
    CCKeypadDispatcher& operator=(const CCKeypadDispatcher&);
};

NS_CC_END

#endif // CC_KEYPAD_DISPATCHER_H
