/*
 * Each callback adds one line of text to a Log that belongs to the test, so several recorders
 * sharing one Log show the order in which a dispatcher reached them. The hook runs after its
 * callback has been logged and is cleared first, which lets a test change things in the middle of
 * a dispatch exactly once. The recorders keep only a pointer to the Log, so it must outlive them.
 */
#ifndef VELMORA_TESTS_ENGINE_INPUT_RECORDERS_H
#define VELMORA_TESTS_ENGINE_INPUT_RECORDERS_H

// Touch and keypad delegates that log what reaches them, with a hook run
// inside the next callback, for the dispatcher tests.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCObject.h"
#include "cocoa/CCSet.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace velmora::test {

using cocos2d::CCEvent;
using cocos2d::CCObject;
using cocos2d::CCSet;
using cocos2d::CCSetIterator;
using cocos2d::CCTouch;

typedef std::vector<std::string> Log;

// A delegate that logs every callback as "<name> <event> <touch ids>".
class Recorder : public CCObject, public cocos2d::CCTouchDelegate
{
public:
    Recorder(Log* log, std::string name, bool claims = true)
        : m_log(log)
        , m_name(std::move(name))
        , m_claims(claims)
    {
        // Gives the first reference to the autorelease pool. A recorder must therefore be created
        // with new, and it lives past the next drain only if something retains it.
        autorelease();
    }

    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        record("began", t);
        // The answer is worked out after logging, so a refused touch appears in the log too. With
        // onlyId 2, touch 1 is logged and refused; with m_claims false every touch is refused.
        return m_claims && (onlyId < 0 || t->getID() == onlyId);
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { record("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { record("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { record("cancelled", t); }
    // The capital letter keeps set callbacks apart from single ones: "a began 1" against "a Began
    // 1 2".
    void ccTouchesBegan(CCSet* s, CCEvent*) override { record("Began", s); }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { record("Moved", s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { record("Ended", s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { record("Cancelled", s); }

    // Runs inside the next callback.
    std::function<void()> hook;
    // When set, only this touch is claimed.
    int onlyId = -1;

private:
    void record(const char* what, CCTouch* t)
    {
        m_log->push_back(m_name + " " + what + " " + std::to_string(t->getID()));
        runHook();
    }

    void record(const char* what, CCSet* s)
    {
        std::vector<int> ids;
        for (CCSetIterator it = s->begin(); it != s->end(); ++it)
        {
            ids.push_back(((CCTouch*)*it)->getID());
        }
        // The order inside a set says nothing about touch ids, so they are sorted to make the text
        // predictable: ids 3 and 1 give "a Moved 1 3".
        std::sort(ids.begin(), ids.end());
        std::string text = m_name + " " + what;
        for (int id : ids)
        {
            text += " " + std::to_string(id);
        }
        m_log->push_back(text);
        runHook();
    }

    void runHook()
    {
        if (hook)
        {
            // Works on a copy, so the hook can install a new one or trigger another callback on
            // this recorder without running itself again.
            std::function<void()> h = hook;
            hook = nullptr; // once
            h();
        }
    }

    Log* m_log;
    std::string m_name;
    bool m_claims;
};

// Logs "<name> back" and "<name> menu".
class KeyRecorder : public CCObject, public cocos2d::CCKeypadDelegate
{
public:
    KeyRecorder(Log* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
        autorelease();
    }

    void keyBackClicked() override
    {
        m_log->push_back(m_name + " back");
        if (onBack)
        {
            // Copied and cleared before the call, as in Recorder.
            std::function<void()> h = onBack;
            onBack = nullptr;
            h();
        }
    }
    void keyMenuClicked() override { m_log->push_back(m_name + " menu"); }

    // Runs inside the next back key only; the menu key leaves it in place.
    std::function<void()> onBack;

private:
    Log* m_log;
    std::string m_name;
};

}  // namespace velmora::test

#endif
