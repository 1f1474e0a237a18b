#ifndef CC_NOTIFICATION_CENTER_H
#define CC_NOTIFICATION_CENTER_H

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One registration: a target's callback for a notification name, optionally
// limited to one sender. Neither target nor sender is retained.
class CC_DLL CCNotificationObserver : public CCObject
{
public:
    CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    ~CCNotificationObserver();

    // Calls the callback with obj, or with the sender filter when obj is null;
    // nothing when there is no target.
    void performSelector(CCObject* obj);

    virtual CCObject* getTarget() const { return m_target; }
    virtual SEL_CallFuncO getSelector() const { return m_selector; }
    virtual const char* getName() const { return m_name.c_str(); }
    virtual CCObject* getObject() const { return m_object; }

private:
    CCObject* m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    CCObject* m_object;
};

// Process-wide broadcaster of named notifications. Posting calls the
// matching callbacks synchronously on the posting thread, in registration
// order. Main thread only.
class CC_DLL CCNotificationCenter : public CCObject
{
public:
    CCNotificationCenter();
    ~CCNotificationCenter();

    static CCNotificationCenter* sharedNotificationCenter(void);
    static void purgeNotificationCenter(void);

    // Ignored when this target already observes this name, whatever the
    // callback or sender filter.
    void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* obj);
    void removeObserver(CCObject* target, const char* name);
    // Returns how many registrations were removed.
    int removeAllObservers(CCObject* target);

    void registerScriptObserver(int handler);
    void unregisterScriptObserver(void);
    int getScriptHandler() const { return m_scriptHandler; }

    // Delivers to observers of the name whose sender filter is the posted
    // object, or null, or to all of them when object is null. Observers added
    // or removed by a callback take effect from the next post.
    void postNotification(const char* name);
    void postNotification(const char* name, CCObject* object);

private:
    bool observerExisted(CCObject* target, const char* name);

    CCArray* m_observers;
    int m_scriptHandler;
};

NS_CC_END

#endif // CC_NOTIFICATION_CENTER_H
