/*
 * Holds input events in a fixed queue and hands them to registered receivers in priority order.
 * queueEvent stores a clone together with an event method; dispatchQueuedEvents later calls that
 * method, which walks one of the three receiver lists through dispatch(). Receivers may register,
 * unregister or queue more events while they are being called: removal only marks an entry while a
 * walk is running, and the replay reads the queue's count afresh. The queue is guarded by a mutex,
 * the receiver lists are not.
 */
#include "platform/linux/CCEventDispatcher.h"

#include <mutex>

#include <QEvent>

#include "cocoa/CCObject.h"
#include "platform/CCCommon.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

namespace {

struct QueuedEvent
{
    CCEventSelector selector;
    // A clone owned by the queue until the replay takes it out and deletes it.
    QEvent* event;
};

// Process-wide, like the dispatcher.
QueuedEvent s_eventQueue[CCEventDispatcher::kQueueEventMax];
int s_eventQueueCount = 0;

// Recursive because the replay holds the lock while receivers run, and a receiver may call
// queueEvent on the same thread. A plain mutex would deadlock there.
std::recursive_mutex& queueMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

CCEventDispatcher* CCEventDispatcher::sharedDispatcher()
{
    static std::mutex creationMutex;
    static CCEventDispatcher* s_pDispatcher = 0;
    std::lock_guard<std::mutex> lock(creationMutex);
    if (!s_pDispatcher)
    {
        s_pDispatcher = new CCEventDispatcher();
    }
    return s_pDispatcher;
}

CCEventDispatcher::CCEventDispatcher()
    : m_bDispatchEvents(true)
    , m_nWalkDepth(0)
    , m_bReplaying(false)
{
}

CCEventDispatcher::~CCEventDispatcher()
{
}

// ---- registration -------------------------------------------------------------

void CCEventDispatcher::addDelegate(void* pDelegate, CCObject* pObject, long long priority, unsigned int flags,
                                    EntryList& list)
{
    Entry entry = {pDelegate, pObject, priority, flags, false};
    // Balanced by the release in purgeRemovedEntries, once the entry is unlinked.
    CC_SAFE_RETAIN(pObject);

    // Before the first entry of a strictly greater priority.
    EntryList::iterator it = list.begin();
    // With priorities 0, 5, 5, 10 in the list, a new 5 passes both fives and lands before the 10.
    while (it != list.end() && it->priority <= priority)
    {
        ++it;
    }
    list.insert(it, entry);
}

void CCEventDispatcher::removeDelegate(void* pDelegate, EntryList& list)
{
    for (EntryList::iterator it = list.begin(); it != list.end(); ++it)
    {
        // Entries already marked are passed over, so a receiver registered twice can remove both
        // of its entries during one walk by calling twice.
        if (!it->removed && it->delegate == pDelegate)
        {
            it->removed = true;
            break;
        }
    }
    purgeRemovedEntries(list);
}

void CCEventDispatcher::removeAllDelegatesFromList(EntryList& list)
{
    for (EntryList::iterator it = list.begin(); it != list.end(); ++it)
    {
        it->removed = true;
    }
    purgeRemovedEntries(list);
}

void CCEventDispatcher::purgeRemovedEntries(EntryList& list)
{
    // A receiver may be removing itself from inside its own method: keep
    // it (and its retain) until the walk is over.
    if (m_nWalkDepth > 0)
    {
        return;
    }
    for (EntryList::iterator it = list.begin(); it != list.end();)
    {
        if (it->removed)
        {
            // Copied out first because erase destroys the entry that holds the pointer.
            CCObject* pObject = it->object;
            it = list.erase(it);
            CC_SAFE_RELEASE(pObject);
        }
        else
        {
            ++it;
        }
    }
}

void CCEventDispatcher::addMouseDelegate(CCMouseEventDelegate* pDelegate, long long priority)
{
    // The cast gives null for a receiver that is not a CCObject. Such a receiver is not retained
    // and must be removed before it is destroyed. The list stores the address as a
    // CCMouseEventDelegate pointer, the same type dispatch() casts back to; a pointer to the
    // derived class could differ under multiple inheritance. pDelegate must not be null, since its
    // flags are read here.
    addDelegate(pDelegate, dynamic_cast<CCObject*>(pDelegate), priority, pDelegate->mouseEventMethods(),
                m_mouseDelegates);
}

void CCEventDispatcher::addKeyboardDelegate(CCKeyboardEventDelegate* pDelegate, long long priority)
{
    addDelegate(pDelegate, dynamic_cast<CCObject*>(pDelegate), priority, pDelegate->keyboardEventMethods(),
                m_keyboardDelegates);
}

void CCEventDispatcher::addTouchDelegate(CCTouchEventDelegate* pDelegate, long long priority)
{
    addDelegate(pDelegate, dynamic_cast<CCObject*>(pDelegate), priority, pDelegate->touchEventMethods(),
                m_touchDelegates);
}

void CCEventDispatcher::removeMouseDelegate(CCMouseEventDelegate* pDelegate)
{
    removeDelegate(pDelegate, m_mouseDelegates);
}

void CCEventDispatcher::removeKeyboardDelegate(CCKeyboardEventDelegate* pDelegate)
{
    removeDelegate(pDelegate, m_keyboardDelegates);
}

void CCEventDispatcher::removeTouchDelegate(CCTouchEventDelegate* pDelegate)
{
    removeDelegate(pDelegate, m_touchDelegates);
}

void CCEventDispatcher::removeAllMouseDelegates()
{
    removeAllDelegatesFromList(m_mouseDelegates);
}

void CCEventDispatcher::removeAllKeyboardDelegates()
{
    removeAllDelegatesFromList(m_keyboardDelegates);
}

void CCEventDispatcher::removeAllTouchDelegates()
{
    removeAllDelegatesFromList(m_touchDelegates);
}

// ---- event methods ------------------------------------------------------------

template <typename Delegate, typename Call>
void CCEventDispatcher::dispatch(EntryList& list, unsigned int flag, Call call)
{
    if (!m_bDispatchEvents)
    {
        return;
    }

    // Entries added during the walk are linked in place; removed ones are
    // skipped and unlinked when the outermost walk ends.
    ++m_nWalkDepth;
    // List iterators survive insertion, so a receiver may register others while it is called. One
    // added with the same or a higher priority number lands further on and is still reached in
    // this walk if nobody handles the event first; one with a lower number waits for the next
    // event.
    for (EntryList::iterator it = list.begin(); it != list.end(); ++it)
    {
        // A receiver with the flags for mouse down and mouse up has 1 | 8 = 9; for mouse moved, 9
        // & 2 is 0 and it is skipped.
        if (it->removed || !(it->flags & flag))
        {
            continue;
        }
        if (call(static_cast<Delegate*>(it->delegate)))
        {
            // What the receiver did shows in the next frame. An event nobody
            // takes (a key held over the canvas, the mouse moving across it)
            // costs no frame; what a receiver changes in nodes asks by itself.
            ccRequestFrame();
            break;
        }
    }
    // Walks nest when a receiver calls an event method itself. The purge below does nothing until
    // the outermost walk brings the depth back to 0, so iterators of outer walks stay valid.
    --m_nWalkDepth;
    purgeRemovedEntries(list);
}

#define CC_MOUSE_EVENT(method, flag, receiver) \
    void CCEventDispatcher::method(QEvent* event) \
    { \
        dispatch<CCMouseEventDelegate>(m_mouseDelegates, flag, \
                                       [event](CCMouseEventDelegate* d) { return d->receiver(event); }); \
    }

#define CC_KEYBOARD_EVENT(method, flag, receiver) \
    void CCEventDispatcher::method(QEvent* event) \
    { \
        dispatch<CCKeyboardEventDelegate>(m_keyboardDelegates, flag, \
                                          [event](CCKeyboardEventDelegate* d) { return d->receiver(event); }); \
    }

#define CC_TOUCH_EVENT(method, flag, receiver) \
    void CCEventDispatcher::method(QEvent* event) \
    { \
        dispatch<CCTouchEventDelegate>(m_touchDelegates, flag, \
                                       [event](CCTouchEventDelegate* d) { return d->receiver(event); }); \
    }

// Each line ties an event method to a flag and a receiver method. The two must belong together,
// because a receiver without the flag is not asked.
CC_MOUSE_EVENT(mouseDown, kCCImplementsMouseDown, ccMouseDown)
CC_MOUSE_EVENT(mouseMoved, kCCImplementsMouseMoved, ccMouseMoved)
CC_MOUSE_EVENT(mouseDragged, kCCImplementsMouseDragged, ccMouseDragged)
CC_MOUSE_EVENT(mouseUp, kCCImplementsMouseUp, ccMouseUp)
CC_MOUSE_EVENT(rightMouseDown, kCCImplementsRightMouseDown, ccRightMouseDown)
CC_MOUSE_EVENT(rightMouseDragged, kCCImplementsRightMouseDragged, ccRightMouseDragged)
CC_MOUSE_EVENT(rightMouseUp, kCCImplementsRightMouseUp, ccRightMouseUp)
CC_MOUSE_EVENT(otherMouseDown, kCCImplementsOtherMouseDown, ccOtherMouseDown)
CC_MOUSE_EVENT(otherMouseDragged, kCCImplementsOtherMouseDragged, ccOtherMouseDragged)
CC_MOUSE_EVENT(otherMouseUp, kCCImplementsOtherMouseUp, ccOtherMouseUp)
CC_MOUSE_EVENT(scrollWheel, kCCImplementsScrollWheel, ccScrollWheel)
CC_MOUSE_EVENT(mouseEntered, kCCImplementsMouseEntered, ccMouseEntered)
CC_MOUSE_EVENT(mouseExited, kCCImplementsMouseExited, ccMouseExited)

CC_KEYBOARD_EVENT(keyUp, kCCImplementsKeyUp, ccKeyUp)
CC_KEYBOARD_EVENT(keyDown, kCCImplementsKeyDown, ccKeyDown)
CC_KEYBOARD_EVENT(flagsChanged, kCCImplementsFlagsChanged, ccFlagsChanged)

CC_TOUCH_EVENT(touchesBeganWithEvent, kCCImplementsTouchesBegan, ccTouchesBeganWithEvent)
CC_TOUCH_EVENT(touchesMovedWithEvent, kCCImplementsTouchesMoved, ccTouchesMovedWithEvent)
CC_TOUCH_EVENT(touchesEndedWithEvent, kCCImplementsTouchesEnded, ccTouchesEndedWithEvent)
CC_TOUCH_EVENT(touchesCancelledWithEvent, kCCImplementsTouchesCancelled, ccTouchesCancelledWithEvent)

#undef CC_MOUSE_EVENT
#undef CC_KEYBOARD_EVENT
#undef CC_TOUCH_EVENT

// ---- queue --------------------------------------------------------------------

bool CCEventDispatcher::queueEvent(QEvent* event, CCEventSelector selector)
{
    if (!event || !selector)
    {
        return false;
    }

    std::lock_guard<std::recursive_mutex> lock(queueMutex());
    if (s_eventQueueCount >= kQueueEventMax)
    {
        // Nothing is overwritten: the waiting events keep their places.
        CCLog("CCEventDispatcher: recompile. Increment QUEUE_EVENT_MAX value");
        return false;
    }

    s_eventQueue[s_eventQueueCount].selector = selector;
    // Qt's event need not outlive the handler that received it, so the queue keeps its own clone.
    s_eventQueue[s_eventQueueCount].event = event->clone();
    s_eventQueueCount++;
    return true;
}

void CCEventDispatcher::dispatchQueuedEvents()
{
    std::lock_guard<std::recursive_mutex> lock(queueMutex());

    // A receiver that replays the queue itself would replay the same
    // entries twice; the running replay picks up what it queues anyway.
    if (m_bReplaying)
    {
        return;
    }
    m_bReplaying = true;

    // The count is read on every step: events queued by receivers are
    // replayed in this same pass.
    for (int i = 0; i < s_eventQueueCount; i++)
    {
        // The entry is copied out and its slot cleared before the call, so the queue no longer
        // refers to the event that is deleted below.
        QueuedEvent entry = s_eventQueue[i];
        s_eventQueue[i].event = 0;
        (this->*entry.selector)(entry.event);
        delete entry.event;
    }
    // Slots are freed only here, not one by one. With 100 events waiting, receivers can add 28
    // more during the pass before queueEvent refuses. This also bounds the pass when a receiver
    // queues a new event each time it is called.
    s_eventQueueCount = 0;

    m_bReplaying = false;
}

int CCEventDispatcher::queuedEventCount()
{
    std::lock_guard<std::recursive_mutex> lock(queueMutex());
    // During a replay this still includes the events already replayed in that pass.
    return s_eventQueueCount;
}

NS_CC_END
