// Text-input dispatch: clients register while they live, attachment needs
// the consent of both the outgoing and the incoming client, typed text
// reaches only the attached client and keyboard notices reach all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_input_node/CCIMEDispatcher.h"

using namespace cocos2d;

namespace {

// Comparing the whole list checks the order of the calls and also that no others were made.
typedef std::vector<std::string> Log;

// Writes the notices it receives to a log shared by several clients, so their relative order can
// be seen. The log is not owned and must outlive the client. One flag answers both the attach and
// the detach question.
class Client : public CCIMEDelegate
{
public:
    Client(Log* log, std::string name, bool consents = true)
        : m_log(log)
        , m_name(std::move(name))
        , m_consents(consents)
    {
    }

    bool canAttachWithIME() override { return m_consents; }
    bool canDetachWithIME() override { return m_consents; }
    void didAttachWithIME() override { m_log->push_back(m_name + " attached"); }
    void didDetachWithIME() override { m_log->push_back(m_name + " detached"); }
    // Uses exactly len bytes, so the text need not end there: "hello" with 2 is logged as "he".
    void insertText(const char* text, int len) override { m_log->push_back(m_name + " text " + std::string(text, len)); }
    void deleteBackward() override { m_log->push_back(m_name + " backspace"); }
    const char* getContentText() override { return content; }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { m_log->push_back(m_name + " willShow"); }

    const char* content = nullptr;

private:
    Log* m_log;
    std::string m_name;
    bool m_consents;
};

// One dispatcher serves all tests in the process, so a client left attached would affect the next
// test.
CCIMEDispatcher* ime()
{
    return CCIMEDispatcher::sharedDispatcher();
}

TEST(IMEDispatcherTest, KeyboardNoticesReachEveryClientNewestFirst)
{
    Log log;
    Client a(&log, "A");
    Client b(&log, "B");
    CCIMEKeyboardNotificationInfo info = {};
    ime()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(log, (Log{"B willShow", "A willShow"}));
}

TEST(IMEDispatcherTest, AttachingNeedsConsentFromBothSides)
{
    Log log;
    Client a(&log, "A");
    Client b(&log, "B");
    Client stubborn(&log, "S", false);

    // A refusal sends no notice: S does not appear in the log compared below.
    EXPECT_FALSE(stubborn.attachWithIME());
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"A attached", "A detached", "B attached"}));

    // Re-attaching the attached client detaches and attaches it again.
    log.clear();
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"B detached", "B attached"}));

    // The refused attempt must leave B attached, which the successful detach below confirms.
    EXPECT_FALSE(stubborn.attachWithIME());
    EXPECT_FALSE(a.detachWithIME()); // not the attached one
    log.clear();
    EXPECT_TRUE(b.detachWithIME());
    EXPECT_EQ(log, (Log{"B detached"}));
}

TEST(IMEDispatcherTest, TextGoesOnlyToTheAttachedClient)
{
    Log log;
    Client a(&log, "A");
    Client b(&log, "B");
    EXPECT_STREQ(ime()->getContentText(), "");

    ime()->dispatchInsertText("x", 1); // nobody attached
    ASSERT_TRUE(a.attachWithIME());
    log.clear();
    // A length of 0 or null text is dropped before it reaches the client.
    ime()->dispatchInsertText("hello", 0);
    ime()->dispatchInsertText(nullptr, 3);
    ime()->dispatchInsertText("hello", 2);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(log, (Log{"A text he", "A backspace"}));

    // The client returns null here, and the dispatcher turns that into an empty string, so its
    // callers need no null check.
    EXPECT_STREQ(ime()->getContentText(), "");
    a.content = "abc";
    EXPECT_STREQ(ime()->getContentText(), "abc");
    a.detachWithIME();
}

TEST(IMEDispatcherTest, DestroyedAttachedClientLeavesNoneAttachedSilently)
{
    Log log;
    Client b(&log, "B");
    {
        // Declared in an inner scope so that it is destroyed while still attached.
        Client a(&log, "A");
        ASSERT_TRUE(a.attachWithIME());
        a.content = "gone";
    }
    // No "A detached" entry: once the base destructor runs, the overrides in Client can no longer
    // be called.
    EXPECT_EQ(log, (Log{"A attached"}));
    EXPECT_STREQ(ime()->getContentText(), "");
    // Nobody to detach first: B attaches without any detach notice.
    log.clear();
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, (Log{"B attached"}));
    b.detachWithIME();
}

} // namespace
