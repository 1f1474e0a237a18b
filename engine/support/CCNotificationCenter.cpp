/*
 * Delivers named notifications to registered observers and then to one optional script handler.
 * addObserver wraps target, selector, name and object in a CCNotificationObserver kept in an
 * array; postNotification picks the matching ones and calls their performSelector. Target and name
 * together identify an observer when it is added or removed. Observers hold plain pointers to
 * target and object without retaining them, so a target must be removed before it is destroyed.
 */
#include "support/CCNotificationCenter.h"

#include <cstring>

#include "platform/CCCommon.h"
#include "script_support/CCScriptSupport.h"

NS_CC_BEGIN

static CCNotificationCenter* s_sharedNotifCenter = nullptr;

CCNotificationCenter::CCNotificationCenter()
    : m_scriptHandler(0)
{
    m_observers = CCArray::createWithCapacity(3);
    // The array comes back autoreleased; without this retain it would be gone once the pool
    // drains. The destructor gives the reference back.
    m_observers->retain();
}

CCNotificationCenter::~CCNotificationCenter()
{
    unregisterScriptObserver();
    m_observers->release();
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter(void)
{
    if (!s_sharedNotifCenter)
    {
        s_sharedNotifCenter = new CCNotificationCenter;
    }
    return s_sharedNotifCenter;
}

void CCNotificationCenter::purgeNotificationCenter(void)
{
    CCNotificationCenter* pCenter = s_sharedNotifCenter;
    // Cleared before the release, so a call to sharedNotificationCenter made during destruction
    // gets a new center and not the dying one.
    s_sharedNotifCenter = nullptr;
    CC_SAFE_RELEASE(pCenter);
}

bool CCNotificationCenter::observerExisted(CCObject* target, const char* name)
{
    if (!name)
    {
        return false;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(obj);
        // Targets are compared by address. Selector and object play no part, so one target can
        // have only a single observer for each name.
        if (!strcmp(observer->getName(), name) && observer->getTarget() == target)
        {
            return true;
        }
    }
    return false;
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj)
{
    // A notification without a name can never be posted.
    if (!name)
    {
        CCLog("CCNotificationCenter: an observer without a name is refused");
        return;
    }
    // A second registration of the same target and name is dropped silently, even with another
    // selector or object; the first must be removed before it can be changed.
    if (observerExisted(target, name))
    {
        return;
    }

    CCNotificationObserver* observer = new CCNotificationObserver(target, selector, name, obj);
    // The array takes its own reference in addObject, so the one from new is left to the pool.
    observer->autorelease();
    m_observers->addObject(observer);
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name)
{
    if (!name)
    {
        return;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(obj);
        if (!strcmp(observer->getName(), name) && observer->getTarget() == target)
        {
            m_observers->removeObject(observer);
            // addObserver admits no duplicates, so there is nothing more to find, and the walk
            // must not go on over an array that has just changed.
            return;
        }
    }
}

int CCNotificationCenter::removeAllObservers(CCObject* target)
{
    // Matches are collected apart because removing them during the walk would shift the elements
    // still to be visited. The count of this list is also the result.
    CCArray* toRemove = CCArray::create();

    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(obj);
        if (observer->getTarget() == target)
        {
            toRemove->addObject(observer);
        }
    }

    m_observers->removeObjectsInArray(toRemove);
    return static_cast<int>(toRemove->count());
}

void CCNotificationCenter::registerScriptObserver(int handler)
{
    // There is room for one handler only, so the previous one is handed back to the script engine
    // first. A handler of 0 means none.
    unregisterScriptObserver();
    m_scriptHandler = handler;
}

void CCNotificationCenter::unregisterScriptObserver(void)
{
    if (m_scriptHandler)
    {
        CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (pEngine)
        {
            pEngine->removeScriptHandler(m_scriptHandler);
        }
    }
    m_scriptHandler = 0;
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object)
{
    if (!name)
    {
        CCLog("CCNotificationCenter: a notification without a name is not posted");
        return;
    }

    // Walk a snapshot: callbacks may add or remove observers, and the
    // snapshot keeps removed ones alive until the pool drains.
    CCArray* snapshot = CCArray::createWithCapacity(m_observers->count());
    // An observer removed by an earlier callback is therefore still called in this round, and one
    // added by a callback waits for the next post.
    snapshot->addObjectsFromArray(m_observers);

    CCObject* obj = nullptr;
    CCARRAY_FOREACH(snapshot, obj)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(obj);
        // A null object on either side matches anything. An observer registered for object A hears
        // posts with A or with null, but not with B; one registered with null hears every post of
        // its name.
        if (!strcmp(name, observer->getName()) &&
            (observer->getObject() == object || observer->getObject() == nullptr || object == nullptr))
        {
            observer->performSelector(object);
        }
    }

    // Runs once per post, after the observers and whether or not any matched. The script receives
    // the name but not the object.
    if (m_scriptHandler)
    {
        CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (pEngine)
        {
            pEngine->executeNotificationEvent(this, name);
        }
    }
}

void CCNotificationCenter::postNotification(const char* name)
{
    postNotification(name, nullptr);
}

// ---------------------------------------------------------------------------
// CCNotificationObserver

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                               CCObject* obj)
    : m_target(target)
    , m_selector(selector)
    , m_name(name ? name : "")
    , m_object(obj)
{
}

CCNotificationObserver::~CCNotificationObserver()
{
}

void CCNotificationObserver::performSelector(CCObject* obj)
{
    if (m_target && m_selector)
    {
        // The posted object takes precedence; a post without one passes the object given at
        // registration, so an observer registered with A receives A. The argument is null only
        // when both are.
        if (obj)
        {
            (m_target->*m_selector)(obj);
        }
        else
        {
            (m_target->*m_selector)(m_object);
        }
    }
}

NS_CC_END
