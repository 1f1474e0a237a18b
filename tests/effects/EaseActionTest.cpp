// Eased actions: the curves handed to the inner action, their reverses and
// copies, and how the inner action is started, stopped and driven.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "actions/CCActionEase.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace cocos2d;

namespace {

// An interval action that remembers what it was handed.
class Probe : public CCActionInterval
{
public:
    // The optional log gets only starts and stops, so it shows their order; progress goes to last
    // and updates instead. With reversible false, reverse() gives null, like an action that cannot
    // be reversed.
    static Probe* create(float d, std::vector<std::string>* log = nullptr, bool reversible = true)
    {
        Probe* p = new Probe();
        p->initWithDuration(d);
        p->m_log = log;
        p->m_reversible = reversible;
        p->autorelease();
        return p;
    }

    void startWithTarget(CCNode* t) override
    {
        record("inner start");
        CCActionInterval::startWithTarget(t);
    }
    void stop() override
    {
        record("inner stop");
        CCActionInterval::stop();
    }
    void update(float t) override
    {
        last = t;
        ++updates;
    }
    // The new probe has reversible back at its default of true. Its reversed flag lets a test tell
    // that an eased action wraps this result and not the original inner action.
    CCActionInterval* reverse() override
    {
        if (!m_reversible)
            return nullptr;
        Probe* r = Probe::create(m_fDuration, m_log);
        r->reversed = true;
        return r;
    }
    // Returns a probe whose one reference belongs to the caller, unlike create, which hands it to
    // the pool. What was recorded (last, updates, reversed) starts afresh.
    CCObject* copyWithZone(CCZone*) override
    {
        Probe* p = new Probe();
        p->initWithDuration(m_fDuration);
        p->m_log = m_log;
        p->m_reversible = m_reversible;
        return p;
    }

    // Lies far outside the values the curves give, so a probe that was never updated cannot pass
    // for one that was handed a value.
    float last = -100;
    int updates = 0;
    bool reversed = false;

private:
    void record(const char* what)
    {
        if (m_log)
            m_log->push_back(what);
    }
    std::vector<std::string>* m_log = nullptr;
    bool m_reversible = true;
};

// An eased action whose own stop is logged after its inner action's.
class LoggedEase : public CCEaseSineIn
{
public:
    explicit LoggedEase(std::vector<std::string>* log) : m_log(log) {}
    void stop() override
    {
        // The inner stop is logged inside the base call, so the expected order comes out only if
        // the base class itself stops the inner action.
        CCEaseSineIn::stop();
        m_log->push_back("ease stop");
    }

private:
    std::vector<std::string>* m_log;
};

class EaseActionTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // Both casts are unchecked: pass only an eased action whose inner action is a Probe. The
    // parameter has the wider type because reverse() returns that.
    static Probe* innerOf(CCActionInterval* ease)
    {
        return static_cast<Probe*>(static_cast<CCActionEase*>(ease)->getInnerAction());
    }

    // The value the curve hands to the inner action at progress t.
    static float handed(CCActionEase* ease, float t)
    {
        // Works without startWithTarget because Probe::update needs no target. Several eased
        // actions may share one probe, since last is read straight after the update.
        ease->update(t);
        return innerOf(ease)->last;
    }
};

typedef std::function<CCActionEase*(CCActionInterval*)> Factory;

struct CurveCase
{
    const char* name;
    Factory make;
    std::vector<std::pair<float, float>> points; // progress -> handed value
};

// EaseInOut joins two half-height curves: with rate 2, 0.25 gives 0.5 * (2 * 0.25)^2 = 0.125, and
// 0.75 gives 1 - 0.125 = 0.875. The last three entries hand the progress on unchanged.
std::vector<CurveCase> curveCases()
{
    // ExponentialIn at 0.5 is 2^(10 * (0.5 - 1)) - 0.001 = 0.03125 - 0.001 = 0.03025. BounceOut at
    // 0.5 is 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625, and BounceIn mirrors it as 1 -
    // 0.765625 = 0.234375. BackIn at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, below
    // zero on purpose.
    return {
        {"EaseIn r2", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, {{0.5f, 0.25f}, {0.1f, 0.01f}}},
        {"EaseOut r2", [](CCActionInterval* a) { return CCEaseOut::create(a, 2); }, {{0.25f, 0.5f}, {0.81f, 0.9f}}},
        {"EaseInOut r2", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); }, {{0.25f, 0.125f}, {0.75f, 0.875f}, {0.5f, 0.5f}}},
        {"ExponentialIn", [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); }, {{0.5f, 0.03025f}}},
        {"ExponentialOut", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); }, {{0.5f, 0.96875f}}},
        {"ExponentialInOut", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, {{0.25f, 0.015625f}, {0.75f, 0.984375f}}},
        {"SineIn", [](CCActionInterval* a) { return CCEaseSineIn::create(a); }, {{0.5f, 0.29289322f}}},
        {"SineOut", [](CCActionInterval* a) { return CCEaseSineOut::create(a); }, {{0.5f, 0.70710678f}}},
        {"SineInOut", [](CCActionInterval* a) { return CCEaseSineInOut::create(a); }, {{0.5f, 0.5f}, {0.25f, 0.14644661f}}},
        {"ElasticIn", [](CCActionInterval* a) { return CCEaseElasticIn::create(a); }, {{0.5f, -0.015625f}}},
        {"ElasticOut", [](CCActionInterval* a) { return CCEaseElasticOut::create(a); }, {{0.5f, 1.015625f}}},
        {"ElasticInOut", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a); }, {{0.25f, -0.0078125f}, {0.75f, 1.0078125f}}},
        {"BounceIn", [](CCActionInterval* a) { return CCEaseBounceIn::create(a); }, {{0.5f, 0.234375f}}},
        {"BounceOut", [](CCActionInterval* a) { return CCEaseBounceOut::create(a); }, {{0.5f, 0.765625f}, {0.2f, 0.3025f}}},
        {"BounceInOut", [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); }, {{0.25f, 0.1171875f}, {0.75f, 0.8828125f}}},
        {"BackIn", [](CCActionInterval* a) { return CCEaseBackIn::create(a); }, {{0.5f, -0.0876975f}}},
        {"BackOut", [](CCActionInterval* a) { return CCEaseBackOut::create(a); }, {{0.5f, 1.0876975f}}},
        {"BackInOut", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); }, {{0.25f, -0.0996818f}, {0.75f, 1.0996818f}}},
        {"Ease", [](CCActionInterval* a) { return CCActionEase::create(a); }, {{0.3f, 0.3f}}},
        {"Bounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, {{0.3f, 0.3f}}},
        {"Elastic", [](CCActionInterval* a) { return CCEaseElastic::create(a); }, {{0.3f, 0.3f}}},
    };
}

TEST_F(EaseActionTest, CurvesHandTheirValuesAndLandOnBothEnds)
{
    for (const CurveCase& c : curveCases())
    {
        SCOPED_TRACE(c.name);
        Probe* inner = Probe::create(2);
        CCActionEase* ease = c.make(inner);
        ASSERT_NE(nullptr, ease);
        // The duration comes from the inner action; the create functions take none.
        EXPECT_FLOAT_EQ(2, ease->getDuration());
        EXPECT_EQ(inner, ease->getInnerAction());

        for (const auto& point : c.points)
        {
            EXPECT_NEAR(point.second, handed(ease, point.first), 2e-6f) << "t = " << point.first;
        }
        // An eased move must start and end exactly where the plain one does.
        EXPECT_NEAR(0, handed(ease, 0), 1e-6f);
        EXPECT_NEAR(1, handed(ease, 1), 1e-6f);
    }
}

TEST_F(EaseActionTest, ExactEndsWhereTheCurveWouldMissThem)
{
    Probe* inner = Probe::create(1);
    // These curves alone end at 0.999 or miss both ends by about 0.0005.
    EXPECT_EQ(1.0f, handed(CCEaseExponentialIn::create(inner), 1));
    EXPECT_EQ(0.0f, handed(CCEaseExponentialIn::create(inner), 0));
    EXPECT_EQ(1.0f, handed(CCEaseExponentialOut::create(inner), 1));
    EXPECT_EQ(0.0f, handed(CCEaseExponentialInOut::create(inner), 0));
    EXPECT_EQ(1.0f, handed(CCEaseExponentialInOut::create(inner), 1));
    // The elastic curves scale a sine by a power of two that is still 2^-10 at the quiet end, not
    // 0, so whether they land exactly would depend on the period if the ends were not handled
    // apart. Hence the default 0.3, then 0, then a longer one.
    for (float period : {0.3f, 0.0f, 1.7f})
    {
        EXPECT_EQ(0.0f, handed(CCEaseElasticIn::create(inner, period), 0));
        EXPECT_EQ(1.0f, handed(CCEaseElasticOut::create(inner, period), 1));
        EXPECT_EQ(1.0f, handed(CCEaseElasticInOut::create(inner, period), 1));
    }

    CCEaseBounce* bounce = CCEaseBounce::create(inner);
    // The last arc gives 7.5625 * (1 - 2.625 / 2.75)^2 + 0.984375 = 1 up to rounding, hence the
    // looser check; at 0 the product is exactly 0.
    EXPECT_FLOAT_EQ(1, bounce->bounceTime(1));
    EXPECT_EQ(0.0f, bounce->bounceTime(0));
}

TEST_F(EaseActionTest, EasedMoveFinishesOnItsDestination)
{
    CCNode* node = CCNode::create();
    CCMoveBy* move = CCMoveBy::create(1, CCPoint(100, -40));
    CCActionInterval* ease = CCEaseExponentialIn::create(move);
    ease->startWithTarget(node);
    // The first step of an interval action only starts its clock, whatever time it is given.
    // Spending it on 0 lets the steps of 0.1 that follow count in full.
    ease->step(0);
    // Ten steps of 0.1 make the full second; the two spare ones allow for float rounding in the
    // sum.
    for (int i = 0; i < 12 && !ease->isDone(); ++i)
    {
        ease->step(0.1f);
    }
    ASSERT_TRUE(ease->isDone());
    // With a curve that stopped at 0.999 the node would be left at 99.9.
    EXPECT_FLOAT_EQ(100, node->getPositionX());
    EXPECT_FLOAT_EQ(-40, node->getPositionY());
}

TEST_F(EaseActionTest, OvershootingCurvesAreNotClamped)
{
    Probe* inner = Probe::create(1);
    CCEaseBackIn* backIn = CCEaseBackIn::create(inner);
    // The curve is t^2 * (2.70158 * t - 1.70158). It is lowest, about -0.1, near 0.42 and crosses
    // zero at 1.70158 / 2.70158, about 0.63, which 0.62 and 0.64 enclose. Clamping to 0..1 would
    // lose the pull back.
    EXPECT_LT(handed(backIn, 0.42f), -0.09f);
    EXPECT_LT(handed(backIn, 0.62f), 0.0f);
    EXPECT_GT(handed(backIn, 0.64f), 0.0f);
    CCEaseBackOut* backOut = CCEaseBackOut::create(inner);
    // BackOut is the mirror image, 1 - BackIn(1 - t), so it crosses 1 at about 1 - 0.63 = 0.37.
    EXPECT_GT(handed(backOut, 0.38f), 1.0f);
    EXPECT_LT(handed(backOut, 0.36f), 1.0f);
}

TEST_F(EaseActionTest, ElasticWithPeriodZeroStaysFinite)
{
    Probe* inner = Probe::create(1);

    CCEaseElasticInOut* inOut = CCEaseElasticInOut::create(inner, 0);
    EXPECT_NEAR(0.011969444f, handed(inOut, 0.25f), 1e-6f);
    // Period 0 is replaced by 0.3 * 1.5 = 0.45 and the replacement is stored, so the getter and a
    // copy report it. The curve changes with it: at 0.25 the default period 0.3 gives -0.0078125
    // instead.
    EXPECT_FLOAT_EQ(0.45f, inOut->getPeriod());
    CCEaseElasticInOut* copy = static_cast<CCEaseElasticInOut*>(inOut->copy());
    EXPECT_FLOAT_EQ(0.45f, copy->getPeriod());
    copy->release();

    // The in and out curves would divide by the period.
    for (float t : {0.1f, 0.5f, 0.9f})
    {
        EXPECT_TRUE(std::isfinite(handed(CCEaseElasticIn::create(inner, 0), t)));
        EXPECT_TRUE(std::isfinite(handed(CCEaseElasticOut::create(inner, 0), t)));
    }
}

TEST_F(EaseActionTest, StartAndStopDriveTheInnerAction)
{
    std::vector<std::string> log;
    CCNode* node = CCNode::create();
    Probe* inner = Probe::create(1, &log);
    // Built with new and initWithAction because the inherited create would make a plain
    // CCEaseSineIn, whose stop writes nothing to the log.
    LoggedEase* ease = new LoggedEase(&log);
    ASSERT_TRUE(ease->initWithAction(inner));

    ease->startWithTarget(node);
    EXPECT_EQ(node, inner->getTarget());
    ease->step(0);
    ease->step(0.25f);
    // One update for each step of the eased action, the first at progress 0.
    EXPECT_EQ(2, inner->updates);
    // SineIn at 0.25 is 1 - cos(0.25 * pi / 2), about 0.076.
    EXPECT_NEAR(-cosf(0.25f * 1.5707964f) + 1, inner->last, 1e-7f);

    ease->stop();
    EXPECT_EQ((std::vector<std::string>{"inner start", "inner stop", "ease stop"}), log);
    EXPECT_EQ(nullptr, inner->getTarget());
    ease->release();
}

TEST_F(EaseActionTest, NullInnerActionIsRefused)
{
    EXPECT_EQ(nullptr, CCActionEase::create(nullptr));
    EXPECT_EQ(nullptr, CCEaseIn::create(nullptr, 2));
    EXPECT_EQ(nullptr, CCEaseElasticOut::create(nullptr));
    EXPECT_EQ(nullptr, CCEaseBounceInOut::create(nullptr));
}

struct ReverseCase
{
    const char* name;
    Factory make;
    // A reference is enough, as type_info objects last until the program ends.
    const std::type_info& reversedType;
    float parameter; // rate or period of the reverse; NAN when none
};

// The rate classes share one base and the elastic classes another, so two casts cover them. NAN
// means no parameter; being unequal to itself, it has to be tested with isnan.
float parameterOf(CCActionInterval* action)
{
    if (CCEaseRateAction* rate = dynamic_cast<CCEaseRateAction*>(action))
        return rate->getRate();
    if (CCEaseElastic* elastic = dynamic_cast<CCEaseElastic*>(action))
        return elastic->getPeriod();
    return NAN;
}

TEST_F(EaseActionTest, ReversesWrapTheInnerReverse)
{
    // The rate classes In and Out stay what they are and turn rate 2 into 1 / 2, while InOut keeps
    // its rate. The other In and Out classes swap with each other, and the elastic ones carry
    // their period over.
    const std::vector<ReverseCase> cases = {
        {"Ease", [](CCActionInterval* a) { return CCActionEase::create(a); }, typeid(CCActionEase), NAN},
        {"Rate", [](CCActionInterval* a) { return CCEaseRateAction::create(a, 4); }, typeid(CCEaseRateAction), 0.25f},
        {"In", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, typeid(CCEaseIn), 0.5f},
        {"Out", [](CCActionInterval* a) { return CCEaseOut::create(a, 2); }, typeid(CCEaseOut), 0.5f},
        {"InOut", [](CCActionInterval* a) { return CCEaseInOut::create(a, 3); }, typeid(CCEaseInOut), 3},
        {"ExpIn", [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); }, typeid(CCEaseExponentialOut), NAN},
        {"ExpOut", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); }, typeid(CCEaseExponentialIn), NAN},
        {"ExpInOut", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, typeid(CCEaseExponentialInOut), NAN},
        {"SineIn", [](CCActionInterval* a) { return CCEaseSineIn::create(a); }, typeid(CCEaseSineOut), NAN},
        {"SineOut", [](CCActionInterval* a) { return CCEaseSineOut::create(a); }, typeid(CCEaseSineIn), NAN},
        {"SineInOut", [](CCActionInterval* a) { return CCEaseSineInOut::create(a); }, typeid(CCEaseSineInOut), NAN},
        {"ElasticIn", [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.5f); }, typeid(CCEaseElasticOut), 0.5f},
        {"ElasticOut", [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.4f); }, typeid(CCEaseElasticIn), 0.4f},
        {"ElasticInOut", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.6f); }, typeid(CCEaseElasticInOut), 0.6f},
        {"Bounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, typeid(CCEaseBounce), NAN},
        {"BounceIn", [](CCActionInterval* a) { return CCEaseBounceIn::create(a); }, typeid(CCEaseBounceOut), NAN},
        {"BounceOut", [](CCActionInterval* a) { return CCEaseBounceOut::create(a); }, typeid(CCEaseBounceIn), NAN},
        {"BounceInOut", [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); }, typeid(CCEaseBounceInOut), NAN},
        {"BackIn", [](CCActionInterval* a) { return CCEaseBackIn::create(a); }, typeid(CCEaseBackOut), NAN},
        {"BackOut", [](CCActionInterval* a) { return CCEaseBackOut::create(a); }, typeid(CCEaseBackIn), NAN},
        {"BackInOut", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); }, typeid(CCEaseBackInOut), NAN},
    };
    for (const ReverseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCActionInterval* reversed = c.make(Probe::create(1.5f))->reverse();
        ASSERT_NE(nullptr, reversed);
        // typeid on the dereferenced pointer gives the run-time class, so a reverse that returned
        // a mere base class would fail here.
        EXPECT_EQ(std::string(c.reversedType.name()), typeid(*reversed).name());
        EXPECT_TRUE(innerOf(reversed)->reversed);
        EXPECT_FLOAT_EQ(1.5f, reversed->getDuration());
        if (std::isnan(c.parameter))
            EXPECT_TRUE(std::isnan(parameterOf(reversed)));
        else
            EXPECT_FLOAT_EQ(c.parameter, parameterOf(reversed));

        // Without an inner reverse there is nothing to wrap.
        EXPECT_EQ(nullptr, c.make(Probe::create(1.5f, nullptr, false))->reverse());
    }
    // This probe can be reversed, so the null comes from CCEaseElastic itself, which is why the
    // table above has no entry for it.
    EXPECT_EQ(nullptr, CCEaseElastic::create(Probe::create(1))->reverse());
}

TEST_F(EaseActionTest, CopiesKeepClassParameterAndCopyTheInnerAction)
{
    const std::vector<Factory> makers = {
        [](CCActionInterval* a) { return CCActionEase::create(a); },
        [](CCActionInterval* a) { return CCEaseInOut::create(a, 3); },
        [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
        [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
        [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
        [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.7f); },
        [](CCActionInterval* a) { return CCEaseElastic::create(a); },
        [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
        [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
    };
    for (const Factory& make : makers)
    {
        CCActionEase* original = make(Probe::create(2.5f));
        original->setTag(7);
        CCActionEase* copy = static_cast<CCActionEase*>(original->copy());
        SCOPED_TRACE(typeid(*original).name());
        EXPECT_EQ(std::string(typeid(*original).name()), typeid(*copy).name());
        // Separate inner actions let original and copy run side by side; it also means that the
        // curve comparison below reads two different probes, neither overwriting the other's
        // value.
        EXPECT_NE(original->getInnerAction(), copy->getInnerAction());
        EXPECT_NE(nullptr, dynamic_cast<Probe*>(copy->getInnerAction()));
        EXPECT_FLOAT_EQ(2.5f, copy->getDuration());
        EXPECT_EQ(7, copy->getTag());
        const float p = parameterOf(original);
        if (std::isnan(p))
            EXPECT_TRUE(std::isnan(parameterOf(copy)));
        else
            EXPECT_FLOAT_EQ(p, parameterOf(copy));
        // The copy's curve matches the original's.
        EXPECT_FLOAT_EQ(handed(original, 0.3f), handed(copy, 0.3f));
        copy->release();
    }
}

} // namespace
