#ifndef CC_SCRIPT_SUPPORT_H
#define CC_SCRIPT_SUPPORT_H

#include <atomic>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCTimer;
class CCLayer;
class CCTouch;
class CCSet;
class CCNode;
class CCCallFunc;
class CCAcceleration;
class CCNotificationCenter;

enum ccScriptType
{
    kScriptTypeNone = 0,
    kScriptTypeLua,
    kScriptTypeJavascript
};

// A script callback registered with the engine. Destroying the entry tells
// the installed script engine, if any, to forget the handler.
class CCScriptHandlerEntry : public CCObject
{
public:
    static CCScriptHandlerEntry* create(int nHandler);
    ~CCScriptHandlerEntry(void);

    int getHandler(void) { return m_nHandler; }
    int getEntryId(void) { return m_nEntryId; }

protected:
    CCScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

// A script callback run by the scheduler through its own timer.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    static CCSchedulerScriptHandlerEntry* create(int nHandler, float fInterval, bool bPaused);
    ~CCSchedulerScriptHandlerEntry(void);

    CCTimer* getTimer(void) { return m_pTimer; }
    bool isPaused(void) { return m_bPaused; }
    void markedForDeletion(void) { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion(void) { return m_bMarkedForDeletion; }

private:
    CCSchedulerScriptHandlerEntry(int nHandler);
    bool init(float fInterval, bool bPaused);

    CCTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion;
};

// A script touch handler of a layer.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    static CCTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);
    ~CCTouchScriptHandlerEntry(void);

    bool isMultiTouches(void) { return m_bIsMultiTouches; }
    int getPriority(void) { return m_nPriority; }
    bool getSwallowsTouches(void) { return m_bSwallowsTouches; }

private:
    CCTouchScriptHandlerEntry(int nHandler);
    bool init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

// What a script engine offers the engine. Nothing in this program installs
// one; every hook finds none and is skipped.
class CC_DLL CCScriptEngineProtocol
{
public:
    virtual ~CCScriptEngineProtocol() {}

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }

    // An object the script may know is being destroyed.
    virtual void removeScriptObjectByCCObject(CCObject* pObj) = 0;
    virtual void removeScriptHandler(int nHandler) { CC_UNUSED_PARAM(nHandler); }

    // Node events: 0 enter, 1 exit, 2 enter-transition finished,
    // 3 exit-transition started, 4 cleanup.
    virtual int executeNodeEvent(CCNode* pNode, int nAction) = 0;
    virtual int executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) = 0;
    virtual int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr) = 0;
    virtual int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr) = 0;

    // Touch phases: 0 began, 1 moved, 2 ended, 3 cancelled. A non-zero result
    // of the single-touch event claims the touch.
    virtual int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) = 0;
    virtual int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) = 0;
    virtual int executeLayerKeypadEvent(CCLayer* pLayer, int eventType) = 0;
    virtual int executeAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) = 0;

    // Lets the script report a failed engine assertion.
    virtual bool handleAssert(bool condition, const char* msg) = 0;
};

// Holds the installed script engine, if any. Main thread only.
class CC_DLL CCScriptEngineManager
{
public:
    ~CCScriptEngineManager(void);

    CCScriptEngineProtocol* getScriptEngine(void) { return m_pScriptEngine.load(); }
    // Takes ownership; any previous engine is deleted.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
    void removeScriptEngine(void);

    // Reached from any thread (objects released on the texture loader's
    // thread ask it whether an engine is installed); made once. Purging is
    // for the main thread at tear-down.
    static CCScriptEngineManager* sharedManager(void);
    static void purgeSharedManager(void);

private:
    CCScriptEngineManager(void)
        : m_pScriptEngine(nullptr) {}

    std::atomic<CCScriptEngineProtocol*> m_pScriptEngine;
};

// Passes a failed condition to the installed script engine, if any.
void cc_assert_script_compatible(bool cond, const char* msg);

NS_CC_END

#endif // CC_SCRIPT_SUPPORT_H
