// The frame timer and the application object: intervals in sixtieths, the
// launch path, the platform services, and under Xvfb the real frame rate
// and the refusal of a tick inside a tick.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "DemoScene.h"
#include "WidgetFixture.h"
#include "base_nodes/CCNode.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCThread.h"
#include "platform/linux/CCTime.h"

using namespace cocos2d;

namespace {

// An interval is stored as a whole number of sixtieths: 0.25 s is 15, while 0.02 s is 1.2 and
// becomes 1. Anything below one sixtieth, negative values included, is stored as 0.
TEST(FrameTimer, IntervalsAreWholeSixtieths)
{
    struct Case {
        double seconds;
        int sixtieths;
    } cases[] = {{1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {0.02, 1}, {0.001, 0}, {-1.0, 0}};
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(c.sixtieths, caller->interval());
    }

    // With Qt running, the timer's period follows; never faster than 60 Hz.
    velmora::test::widgetApplication();
    caller->setAnimationInterval(1.0 / 30);
    // Two sixtieths are 33.3 ms, set as 33, and fifteen are 250 ms. The stored 0 of the last case
    // is timed as one sixtieth, 16.7 ms, set as 17.
    EXPECT_EQ(33, caller->timerIntervalMs());
    caller->setAnimationInterval(0.25);
    EXPECT_EQ(250, caller->timerIntervalMs());
    caller->setAnimationInterval(0.001);
    EXPECT_EQ(17, caller->timerIntervalMs());

    // end() gives up the shared object, so the pointer held so far must not be used again. The
    // next call makes a new one with the default interval of 1 and no running timer, shown as -1.
    caller->end();
    CCDirectorCaller* fresh = CCDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(1, fresh->interval());
    EXPECT_EQ(-1, fresh->timerIntervalMs());
    fresh->end();
}

// From 1.5 s to 2.25 s is 750 ms. The microsecond part alone would be negative (250000 - 500000),
// so the seconds have to make up for it. A null on either side gives 0.
TEST(FrameTimer, ClockDifferencesAndMonotonicTime)
{
    cc_timeval start = {1, 500000};
    cc_timeval end = {2, 250000};
    EXPECT_DOUBLE_EQ(750.0, CCTime::timersubCocos2d(&start, &end));
    EXPECT_EQ(0.0, CCTime::timersubCocos2d(nullptr, &end));
    EXPECT_EQ(0.0, CCTime::timersubCocos2d(&start, nullptr));
    EXPECT_EQ(0, CCTime::gettimeofdayCocos2d(nullptr, nullptr));

    cc_timeval a, b;
    CCTime::gettimeofdayCocos2d(&a, nullptr);
    CCTime::gettimeofdayCocos2d(&b, nullptr);
    // Two readings in a row may fall in the same microsecond, so a difference of zero is allowed
    // and just a backward step fails.
    EXPECT_GE(CCTime::timersubCocos2d(&a, &b), 0.0);
    EXPECT_GE(a.tv_usec, 0);
    EXPECT_LT(a.tv_usec, 1000000);
    EXPECT_EQ(160, CCDevice::getDPI());
    // There is no result to compare; the call just has to return normally.
    CCThread thread;
    thread.createAutoreleasePool();
}

// An application whose launch hook counts its calls and gives the answer chosen at construction,
// so that a test can take run() down both paths.
class LaunchRecorder : public CCApplication
{
public:
    explicit LaunchRecorder(bool result) : m_result(result) {}
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        return m_result;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;

private:
    bool m_result;
};

// The constructor registers the object as the shared application and the destructor takes it out
// again, so the shared pointer is null before, between and after the two scopes.
TEST(Application, RunCallsTheLaunchHookAndStartsTheTimerOnlyWhenItAgrees)
{
    EXPECT_EQ(nullptr, CCApplication::sharedApplication());
    velmora::test::widgetApplication();
    {
        LaunchRecorder refusing(false);
        EXPECT_EQ(&refusing, CCApplication::sharedApplication());
        // Drops a timer left by an earlier test. Otherwise the -1 below would not prove that a
        // refused launch leaves the timer off.
        CCDirectorCaller::endShared();
        // run() returns 0 for a refused launch as well as for an accepted one, so the return value
        // does not tell them apart; the timer does.
        EXPECT_EQ(0, refusing.run());
        EXPECT_EQ(1, refusing.launches);
        EXPECT_EQ(-1, CCDirectorCaller::sharedDirectorCaller()->timerIntervalMs());
    }
    EXPECT_EQ(nullptr, CCApplication::sharedApplication());
    {
        LaunchRecorder agreeing(true);
        EXPECT_EQ(0, agreeing.run());
        // The timer runs at the default of one sixtieth, 17 ms, until the application asks for
        // another interval.
        EXPECT_EQ(17, CCDirectorCaller::sharedDirectorCaller()->timerIntervalMs());
        agreeing.setAnimationInterval(1.0 / 30);
        EXPECT_EQ(2, CCDirectorCaller::sharedDirectorCaller()->interval());
        EXPECT_EQ(kTargetMacOS, agreeing.getTargetPlatform());
    }
    // Stops the timer that the accepted launch started, so that it does not tick during later
    // tests.
    CCDirectorCaller::endShared();
}

// The part before the first separator decides, in either case of letters: "de_CH.UTF-8" and
// "de-AT" are both German, and "EN-us" is English. An unlisted language such as "sv", an empty
// name and null fall back to English.
TEST(Application, LanguageCodes)
{
    struct Case {
        const char* locale;
        ccLanguageType language;
    } cases[] = {
        {"de", kLanguageGerman},    {"de_CH.UTF-8", kLanguageGerman}, {"de-AT", kLanguageGerman},
        {"sv", kLanguageEnglish},   {"zh-Hans-CN", kLanguageChinese}, {"pt_BR", kLanguagePortuguese},
        {"ar", kLanguageArabic},    {"EN-us", kLanguageEnglish},      {"ja_JP@x", kLanguageJapanese},
        {"", kLanguageEnglish},     {nullptr, kLanguageEnglish},      {"hu", kLanguageHungarian},
    };
    for (const Case& c : cases) {
        // The null case needs its own label, because a null pointer cannot be printed as text.
        SCOPED_TRACE(c.locale ? c.locale : "(null)");
        EXPECT_EQ(c.language, CCApplication::languageForLocaleName(c.locale));
    }
}

TEST(Application, ResourceRootAndStartupScript)
{
    LaunchRecorder app(false);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // The file utilities are shared and may already hold paths, so the test counts from here
    // rather than from zero.
    const size_t before = files->getSearchPaths().size();

    // A root without a trailing slash gets one, and a root that has one is left as it is. Each new
    // root goes to the front of the search paths, so the latest wins the lookup.
    app.setResourceRootPath("/opt/first");
    EXPECT_EQ("/opt/first/", app.getResourceRootPath());
    app.setResourceRootPath("/opt/second/");
    EXPECT_EQ("/opt/second/", app.getResourceRootPath());
    std::vector<std::string> paths = files->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ("/opt/second/", paths[0]);
    EXPECT_EQ("/opt/first/", paths[1]);

    // An empty root adds no search path.
    app.setResourceRootPath("");
    EXPECT_EQ("", app.getResourceRootPath());
    EXPECT_EQ(before + 2, files->getSearchPaths().size());

    // The doubled backslashes are C++ escapes for single ones; the stored name has them turned
    // into forward slashes.
    app.setStartupScriptFilename("scripts\\main\\start.lua");
    EXPECT_EQ("scripts/main/start.lua", app.getStartupScriptFilename());
    // Drops the shared object together with the two paths added here, which would otherwise affect
    // the file lookups of later tests.
    CCFileUtils::purgeFileUtils();
}

// ---- under Xvfb ----------------------------------------------------------------

TEST(FrameTimerWindow, RunsAboutThirtyFramesASecond)
{
    velmora::test::EngineWindow engine;
    ASSERT_TRUE(engine.start());
    // Two sixtieths per frame, that is 30 frames a second, is what the numbers below rest on.
    EXPECT_EQ(2, CCDirectorCaller::sharedDirectorCaller()->interval());

    CCDirector* director = CCDirector::sharedDirector();
    const unsigned int first = director->getTotalFrames();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(10000);
    // Divides by the time measured, not the ten seconds asked for, since a wait can overrun.
    const double seconds = clock.elapsed() / 1000.0;
    const double rate = (director->getTotalFrames() - first) / seconds;
    // About 30; a loaded machine drops frames, and a period of 33 ms gives
    // a little over 30.
    EXPECT_GT(rate, 15.0);
    // A 33 ms period gives 1000 / 33 = 30.3 frames a second. A timer stuck at the default 17 ms
    // would give nearly 59 and fail here.
    EXPECT_LT(rate, 33.0);
}

// Spins a nested event loop from inside its update, as a modal dialog
// opened by scene code would.
class NestedLoopNode : public CCNode
{
public:
    void update(float) override
    {
        if (done) return;
        // Set before the nested loop starts, so an update that arrived from inside the loop would
        // return at once instead of nesting deeper.
        done = true;
        CCDirector* director = CCDirector::sharedDirector();
        before = director->getTotalFrames();
        QEventLoop loop;
        // Ends the nested loop after 300 ms. At 33 ms a tick, that leaves time for about nine
        // ticks inside it.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        after = director->getTotalFrames();
    }
    bool done = false;
    unsigned int before = 0;
    unsigned int after = 0;
};

TEST(FrameTimerWindow, ATickInsideATickIsRefused)
{
    // Filled in by the scene factory. The autorelease there balances the new, and the scene's
    // addChild() keeps the node alive.
    NestedLoopNode* node = nullptr;
    velmora::test::EngineWindow engine(160, 120, [&node] {
        CCScene* scene = CCScene::create();
        node = new NestedLoopNode();
        node->init();
        node->autorelease();
        scene->addChild(node);
        node->scheduleUpdate();
        return scene;
    });
    ASSERT_TRUE(engine.start());
    (void)QTest::qWaitFor([&] { return node && node->done; }, 3000);
    // done is set before the nested loop, but the waiting loop gets control back after update()
    // has returned, so the after count has been written by now.
    ASSERT_TRUE(node->done);
    // About nine ticks fired inside the nested loop; none drew.
    EXPECT_EQ(node->before, node->after);

    // The loop goes on afterwards.
    const unsigned int later = CCDirector::sharedDirector()->getTotalFrames();
    (void)QTest::qWaitFor([&] { return CCDirector::sharedDirector()->getTotalFrames() > later + 2; }, 3000);
    // At least three more frames must follow, which shows that the refusal ended with the nested
    // loop.
    EXPECT_GT(CCDirector::sharedDirector()->getTotalFrames(), later + 2);
}

}  // namespace
