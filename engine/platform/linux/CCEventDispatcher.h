#ifndef CC_EVENT_DISPATCHER_LINUX_H
#define CC_EVENT_DISPATCHER_LINUX_H

#include <list>

#include "platform/CCPlatformMacros.h"

class QEvent;

NS_CC_BEGIN

class CCObject;

// Receiver method flags, one bit per method, per list.
enum
{
    kCCImplementsMouseDown = 1 << 0,
    kCCImplementsMouseMoved = 1 << 1,
    kCCImplementsMouseDragged = 1 << 2,
    kCCImplementsMouseUp = 1 << 3,
    kCCImplementsRightMouseDown = 1 << 4,
    kCCImplementsRightMouseDragged = 1 << 5,
    kCCImplementsRightMouseUp = 1 << 6,
    kCCImplementsOtherMouseDown = 1 << 7,
    kCCImplementsOtherMouseDragged = 1 << 8,
    kCCImplementsOtherMouseUp = 1 << 9,
    kCCImplementsScrollWheel = 1 << 10,
    kCCImplementsMouseEntered = 1 << 11,
    kCCImplementsMouseExited = 1 << 12,

    kCCImplementsTouchesBegan = 1 << 13,
    kCCImplementsTouchesMoved = 1 << 14,
    kCCImplementsTouchesEnded = 1 << 15,
    kCCImplementsTouchesCancelled = 1 << 16,
};

enum
{
    kCCImplementsKeyUp = 1 << 0,
    kCCImplementsKeyDown = 1 << 1,
    kCCImplementsFlagsChanged = 1 << 2,
};

// The receivers. Each says, through its flags, which of its methods it
// implements; the answer is read once, when it registers. A method
// returns true when it handled the event, which ends the walk.
class CC_DLL CCMouseEventDelegate
{
public:
    virtual ~CCMouseEventDelegate() {}
    virtual unsigned int mouseEventMethods() const = 0;

    virtual bool ccMouseDown(QEvent*) { return false; }
    virtual bool ccMouseMoved(QEvent*) { return false; }
    virtual bool ccMouseDragged(QEvent*) { return false; }
    virtual bool ccMouseUp(QEvent*) { return false; }
    virtual bool ccRightMouseDown(QEvent*) { return false; }
    virtual bool ccRightMouseDragged(QEvent*) { return false; }
    virtual bool ccRightMouseUp(QEvent*) { return false; }
    virtual bool ccOtherMouseDown(QEvent*) { return false; }
    virtual bool ccOtherMouseDragged(QEvent*) { return false; }
    virtual bool ccOtherMouseUp(QEvent*) { return false; }
    virtual bool ccScrollWheel(QEvent*) { return false; }
    virtual bool ccMouseEntered(QEvent*) { return false; }
    virtual bool ccMouseExited(QEvent*) { return false; }
};

class CC_DLL CCKeyboardEventDelegate
{
public:
    virtual ~CCKeyboardEventDelegate() {}
    virtual unsigned int keyboardEventMethods() const = 0;

    virtual bool ccKeyUp(QEvent*) { return false; }
    virtual bool ccKeyDown(QEvent*) { return false; }
    virtual bool ccFlagsChanged(QEvent*) { return false; }
};

class CC_DLL CCTouchEventDelegate
{
public:
    virtual ~CCTouchEventDelegate() {}
    virtual unsigned int touchEventMethods() const = 0;

    virtual bool ccTouchesBeganWithEvent(QEvent*) { return false; }
    virtual bool ccTouchesMovedWithEvent(QEvent*) { return false; }
    virtual bool ccTouchesEndedWithEvent(QEvent*) { return false; }
    virtual bool ccTouchesCancelledWithEvent(QEvent*) { return false; }
};

class CCEventDispatcher;

// One of the dispatcher's event methods, kept with a queued event.
typedef void (CCEventDispatcher::*CCEventSelector)(QEvent*);

// The GL view's router for the input it does not turn into engine
// touches: mouse movement without a button, the right and other buttons,
// the wheel, entering and leaving, keys, modifier changes and trackpad
// touches. The view queues each event as it arrives; the frame timer
// replays the queue after every frame, so receivers see events between
// frames, never during one. On replay an event is offered to the
// receivers of its kind in ascending priority until one handles it; a
// handled event asks for a frame, one nobody handles does not.
// Main thread only.
class CC_DLL CCEventDispatcher
{
public:
    // Waiting events at most; a further one is refused.
    static const int kQueueEventMax = 128;

    // The one instance, made on first use and kept for the process.
    static CCEventDispatcher* sharedDispatcher();

    // While off, the event methods reach no receiver; queued events are
    // still consumed by the replay.
    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // A receiver registered at a priority already taken is asked after
    // the earlier ones. A receiver that is an engine object is retained
    // while registered. Registering twice makes two entries.
    void addMouseDelegate(CCMouseEventDelegate* pDelegate, long long priority);
    void addKeyboardDelegate(CCKeyboardEventDelegate* pDelegate, long long priority);
    void addTouchDelegate(CCTouchEventDelegate* pDelegate, long long priority);

    // The first entry of the receiver; nothing when it has none. Safe
    // from inside a receiver method.
    void removeMouseDelegate(CCMouseEventDelegate* pDelegate);
    void removeKeyboardDelegate(CCKeyboardEventDelegate* pDelegate);
    void removeTouchDelegate(CCTouchEventDelegate* pDelegate);
    void removeAllMouseDelegates();
    void removeAllKeyboardDelegates();
    void removeAllTouchDelegates();

    // The event methods: each asks the receivers of its list that
    // implement its receiver method.
    void mouseDown(QEvent* event);
    void mouseUp(QEvent* event);
    void mouseMoved(QEvent* event);
    void mouseDragged(QEvent* event);
    void rightMouseDown(QEvent* event);
    void rightMouseDragged(QEvent* event);
    void rightMouseUp(QEvent* event);
    void otherMouseDown(QEvent* event);
    void otherMouseDragged(QEvent* event);
    void otherMouseUp(QEvent* event);
    void scrollWheel(QEvent* event);
    void mouseEntered(QEvent* event);
    void mouseExited(QEvent* event);
    void keyDown(QEvent* event);
    void keyUp(QEvent* event);
    void flagsChanged(QEvent* event);
    void touchesBeganWithEvent(QEvent* event);
    void touchesMovedWithEvent(QEvent* event);
    void touchesEndedWithEvent(QEvent* event);
    void touchesCancelledWithEvent(QEvent* event);

    // Keeps a copy of the event for the next replay, with the event method
    // that will receive it. A full queue refuses the event (and says so
    // in the log); the waiting events stay. False when refused.
    bool queueEvent(QEvent* event, CCEventSelector selector);

    // Replays the waiting events in arrival order and empties the queue.
    // An event queued during the replay is replayed in the same pass.
    void dispatchQueuedEvents();

    int queuedEventCount();

private:
    struct Entry
    {
        void* delegate;
        // The engine object behind the receiver, retained; null otherwise.
        CCObject* object;
        long long priority;
        unsigned int flags;
        // Removed during a walk; unlinked when the walk ends.
        bool removed;
    };
    typedef std::list<Entry> EntryList;

    CCEventDispatcher();
    ~CCEventDispatcher();

    void addDelegate(void* pDelegate, CCObject* pObject, long long priority, unsigned int flags, EntryList& list);
    void removeDelegate(void* pDelegate, EntryList& list);
    void removeAllDelegatesFromList(EntryList& list);
    void purgeRemovedEntries(EntryList& list);

    template <typename Delegate, typename Call>
    void dispatch(EntryList& list, unsigned int flag, Call call);

    bool m_bDispatchEvents;
    int m_nWalkDepth;
    bool m_bReplaying;
    EntryList m_keyboardDelegates;
    EntryList m_mouseDelegates;
    EntryList m_touchDelegates;

    CCEventDispatcher(const CCEventDispatcher&);
    CCEventDispatcher& operator=(const CCEventDispatcher&);
};

NS_CC_END

#endif // CC_EVENT_DISPATCHER_LINUX_H
