/*
 * Feeds CCTimer chosen frame times by hand and compares the elapsed times its selector receives
 * with what is expected. No scheduler takes part, so a test controls each update. The times are
 * sums of binary fractions, which lets the float vectors be compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CCScheduler.h"
#include "TrackedObject.h"

using namespace cocos2d;

namespace {

class Clock : public CCObject
{
public:
    void tick(float dt) { calls.push_back(dt); }
    std::vector<float> calls;
};

using TimerTest = EngineObjectTest;

TEST_F(TimerTest, FirstTickOnlyStartsTheClock)
{
    Clock clock;
    CCTimer* timer = CCTimer::timerWithTarget(&clock, schedule_selector(Clock::tick));
    // The first update only sets the elapsed time to zero, so these 5 seconds are never reported.
    timer->update(5.0f);
    EXPECT_TRUE(clock.calls.empty());
    timer->update(0.25f);
    timer->update(0.5f);
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f}), clock.calls); // interval 0: every frame
}

TEST_F(TimerTest, IntervalDropsRemainder)
{
    Clock clock;
    CCTimer* timer = CCTimer::timerWithTarget(&clock, schedule_selector(Clock::tick), 1.0f);
    // 0.75 + 0.75 = 1.5 passes the interval of 1.0. Keeping the extra 0.5 would fire one frame
    // later with 1.25.
    for (float dt : {0.0f, 0.75f, 0.75f, 0.75f, 0.75f})
    {
        timer->update(dt);
    }
    EXPECT_EQ((std::vector<float>{1.5f, 1.5f}), clock.calls);
}

TEST_F(TimerTest, DelayKeepsRemainderThenIntervalDropsIt)
{
    Clock clock;
    CCTimer timer;
    timer.initWithTarget(&clock, schedule_selector(Clock::tick), 2.0f, kCCRepeatForever, 1.0f);
    const float frames[] = {0.0f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f};
    for (float dt : frames)
    {
        timer.update(dt);
    }
    // 1.5 reaches the delay and 0.5 is kept, so 0.5 + 0.75 + 0.75 reaches the
    // interval; the last frame starts over from 0.
    EXPECT_EQ((std::vector<float>{1.5f, 2.0f}), clock.calls);
    EXPECT_EQ(kCCRepeatForever, 0xfffffffeu);
}

} // namespace
