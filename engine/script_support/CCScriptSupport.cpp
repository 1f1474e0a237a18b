/*
 * Ties script callbacks, known here only by integer handlers, to the lifetime of reference-counted
 * entries, and keeps the one installed script engine. The create() functions return autoreleased
 * entries, so a caller that keeps one must retain it. When an entry dies, the base destructor
 * fetches the engine from the shared manager and has it drop the handler; the scheduler and touch
 * variants add their own data but share that path. The manager is made on first use and owns its
 * engine, so purging the manager deletes the engine too.
 */
#include "script_support/CCScriptSupport.h"

#include <mutex>

#include "CCScheduler.h"

NS_CC_BEGIN

// ---------------------------------------------------------------------------
// Handler entries

static int s_nNextScriptHandlerEntryId = 0;

CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler)
    : m_nHandler(nHandler)
{
    // The id belongs to the entry, not to the handler: the first entry gets 1, the next 2, even if
    // both wrap the same handler.
    m_nEntryId = ++s_nNextScriptHandlerEntryId;
}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int nHandler)
{
    CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(nHandler);
    entry->autorelease();
    return entry;
}

CCScriptHandlerEntry::~CCScriptHandlerEntry(void)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine)
    {
        pEngine->removeScriptHandler(m_nHandler);
    }
}

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int nHandler)
    : CCScriptHandlerEntry(nHandler)
    , m_pTimer(nullptr)
    , m_bPaused(false)
    , m_bMarkedForDeletion(false)
{
}

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int nHandler, float fInterval, bool bPaused)
{
    CCSchedulerScriptHandlerEntry* pEntry = new CCSchedulerScriptHandlerEntry(nHandler);
    pEntry->init(fInterval, bPaused);
    pEntry->autorelease();
    return pEntry;
}

bool CCSchedulerScriptHandlerEntry::init(float fInterval, bool bPaused)
{
    // The new timer starts with one reference, which this entry owns until its destructor. init()
    // must run only once, as create() does, or the first timer would leak.
    m_pTimer = new CCTimer();
    m_pTimer->initWithScriptHandler(m_nHandler, fInterval);
    m_bPaused = bPaused;
    return true;
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry(void)
{
    // Runs before the base destructor, so the entry gives up its timer before the engine is told
    // to drop the handler.
    CC_SAFE_RELEASE(m_pTimer);
}

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int nHandler)
    : CCScriptHandlerEntry(nHandler)
    , m_bIsMultiTouches(false)
    , m_nPriority(0)
    , m_bSwallowsTouches(false)
{
}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches)
{
    CCTouchScriptHandlerEntry* pEntry = new CCTouchScriptHandlerEntry(nHandler);
    pEntry->init(bIsMultiTouches, nPriority, bSwallowsTouches);
    pEntry->autorelease();
    return pEntry;
}

CCTouchScriptHandlerEntry::~CCTouchScriptHandlerEntry(void)
{
}

bool CCTouchScriptHandlerEntry::init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    m_bIsMultiTouches = bIsMultiTouches;
    m_nPriority = nPriority;
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

// ---------------------------------------------------------------------------
// Engine manager

static std::atomic<CCScriptEngineManager*> s_pSharedScriptEngineManager(nullptr);
static std::mutex s_sharedManagerMutex;

CCScriptEngineManager::~CCScriptEngineManager(void)
{
    removeScriptEngine();
}

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* pScriptEngine)
{
    if (pScriptEngine == m_pScriptEngine.load())
    {
        return; // deleting it first would install a freed engine
    }
    // A null argument also gets here when an engine is installed, and then simply leaves none.
    removeScriptEngine();
    m_pScriptEngine.store(pScriptEngine);
}

void CCScriptEngineManager::removeScriptEngine(void)
{
    // Cleared first: objects the engine frees must not call back into it.
    CCScriptEngineProtocol* pEngine = m_pScriptEngine.exchange(nullptr);
    delete pEngine;
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager(void)
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished manager. The lock is needed only until the manager exists.
    CCScriptEngineManager* pManager = s_pSharedScriptEngineManager.load(std::memory_order_acquire);
    if (pManager)
    {
        return pManager;
    }
    std::lock_guard<std::mutex> lock(s_sharedManagerMutex);
    // Looked up again under the lock, because another thread may have made the manager while this
    // one waited.
    pManager = s_pSharedScriptEngineManager.load(std::memory_order_relaxed);
    if (!pManager)
    {
        pManager = new CCScriptEngineManager();
        s_pSharedScriptEngineManager.store(pManager, std::memory_order_release);
    }
    return pManager;
}

void CCScriptEngineManager::purgeSharedManager(void)
{
    std::lock_guard<std::mutex> lock(s_sharedManagerMutex);
    delete s_pSharedScriptEngineManager.exchange(nullptr);
}

void cc_assert_script_compatible(bool cond, const char* msg)
{
    if (cond)
    {
        return;
    }
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine)
    {
        // Reached only with a false condition; the engine's answer is ignored.
        pEngine->handleAssert(cond, msg);
    }
}

NS_CC_END
