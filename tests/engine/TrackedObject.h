#ifndef VELMORA_TESTS_ENGINE_TRACKED_OBJECT_H
#define VELMORA_TESTS_ENGINE_TRACKED_OBJECT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCObject.h"

// An engine object that writes its name into a log when it is destroyed and
// shows its pending-autorelease count.
class TrackedObject : public cocos2d::CCObject
{
public:
    TrackedObject(std::vector<std::string>* log = nullptr, std::string name = "")
        : m_log(log)
        , m_name(std::move(name))
    {
    }

    ~TrackedObject() override
    {
        if (m_log)
        {
            m_log->push_back(m_name);
        }
    }

    unsigned int pendingAutoreleases() const { return m_uAutoReleaseCount; }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Every engine test starts and ends without autorelease pools, so objects
// parked by one test never reach the next. The log outlives the final drain.
class EngineObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { cocos2d::CCPoolManager::purgePoolManager(); }
    void TearDown() override { cocos2d::CCPoolManager::purgePoolManager(); }

    std::vector<std::string> log;
};

#endif
