#ifndef CC_TOUCH_DISPATCHER_H
#define CC_TOUCH_DISPATCHER_H

#include <cstddef>
#include <vector>

#include "cocoa/CCObject.h"
#include "support/data_support/ccCArray.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

NS_CC_BEGIN

class CCArray;
class CCSet;
class CCEvent;
class CCTouch;
class CCTouchHandler;

// Event numbers of a dispatch.
enum
{
    CCTOUCHBEGAN,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,

    ccTouchMax,
};

// Carries touch sets from the GL view to the registered delegates: first
// the targeted handlers, one touch at a time, which claim on began and may
// swallow; then the standard handlers with whatever set is left. Both lists
// are kept in ascending priority. Registration changes asked for during a
// dispatch are applied when it ends: removals, then additions, then a
// remove-all. Main thread only.
class CC_DLL CCTouchDispatcher : public CCObject, public EGLTouchDelegate
{
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher();

    bool init(void);

    // While off, the four EGLTouchDelegate entries do nothing.
    bool isDispatchEvents(void);
    void setDispatchEvents(bool bDispatchEvents);

    // A delegate already in the list keeps its first registration.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates(void);

    // Changes a registered delegate's priority and re-sorts at once; a
    // delegate without a registration is left alone. A dispatch under way
    // keeps the order it started with.
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);

    // Dispatches may nest (a handler that opens a modal dialog cancels the
    // open touch from inside its own callback); registration changes wait
    // for the outermost one. An event number outside 0..3 dispatches
    // nothing and returns false.
    bool touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent);
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent);
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent);
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent);

    // The delegate's handler in the targeted list, else the standard one.
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);

protected:
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray);
    // Registers at once, or after the dispatch under way.
    void addHandler(CCTouchHandler* pHandler, CCArray* pArray);
    void forceRemoveAllDelegates(void);
    void rearrangeHandlers(CCArray* pArray);
    CCTouchHandler* findHandler(CCArray* pArray, CCTouchDelegate* pDelegate);
    // Whether a dispatch ended the touch after position mark of the list.
    bool finishedSince(size_t mark, CCTouch* pTouch) const;

protected:
    CCArray* m_pTargetedHandlers;
    CCArray* m_pStandardHandlers;

    // A dispatch is running; m_uDispatchDepth counts the nested ones.
    bool m_bLocked;
    unsigned int m_uDispatchDepth;
    bool m_bToAdd;
    bool m_bToRemove;
    CCArray* m_pHandlersToAdd;
    struct _ccCArray* m_pHandlersToRemove;

    bool m_bToQuit;
    bool m_bDispatchEvents;

    // The event type used for each event number.
    struct ccTouchHandlerHelperData
    {
        int m_type;
    };
    ccTouchHandlerHelperData m_sHandlerHelperData[ccTouchMax];

    // Touches ended or cancelled since the outermost dispatch began: a
    // nested cancel must not leave the touch claimed by an outer began.
    std::vector<CCTouch*> m_finishedTouches;

private:
    CCTouchDispatcher(const CCTouchDispatcher&);
    CCTouchDispatcher& operator=(const CCTouchDispatcher&);
};

NS_CC_END

#endif // CC_TOUCH_DISPATCHER_H
