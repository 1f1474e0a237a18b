// The control base: target-action dispatch order, adding and removing pairs
// by mask, dispatch that survives handlers changing the lists, states, touch
// hit tests; and the colour and rectangle helpers.

#include <cmath>

#include "ControlsTestSupport.h"
#include "GUI/CCControlExtension/CCControlExtensions.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::EventLog;

namespace {

// Drives a bare CCControl through its public calls and reads the outcome. For dispatch, the tests
// register handlers, send event masks and compare the strings that EventLog recorded, which show
// the order as well as the event number each handler received. Hit tests and visibility use small
// node trees, while the colour and rectangle tests call CCControlUtils directly. The fixture adds
// nothing to ControlsTest, whose TearDown purges the autorelease pool; that is why objects made
// with create() are not released here.
class ControlTest : public velmora::test::ControlsTest
{
};

// A handler that takes its own pair off the control while it runs.
class SelfRemover : public CCObject
{
public:
    void on(CCObject* sender, unsigned int event)
    {
        calls++;
        // The event arrives as a single bit, so this edits exactly the list being dispatched at
        // that moment. The null action matches whatever action the target was registered with.
        static_cast<CCControl*>(sender)->removeTargetWithActionForControlEvents(this, nullptr, event);
    }
    int calls = 0;
};

TEST_F(ControlTest, InitSetsTheRestingStateAndControlPriority)
{
    CCControl* control = CCControl::create();
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(CCControlStateNormal, control->getState());
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(CCControl::kCCControlDefaultTouchPriority, control->getTouchPriority());
}

TEST_F(ControlTest, EventsOfAMaskFireInBitOrderAndActionsInRegistrationOrder)
{
    CCControl* control = CCControl::create();
    std::vector<std::string> sink;
    EventLog a("a:", &sink), b("b:", &sink);
    // b is registered for the value change before a, with a's touch-down pair in between, so the
    // result can tell the two orders apart: bit 1 fires first, then within 256 b comes before a.
    control->addTargetWithActionForControlEvents(&b, cccontrol_selector(EventLog::on), CCControlEventValueChanged);
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(EventLog::on), CCControlEventTouchDown);
    control->addTargetWithActionForControlEvents(&a, cccontrol_selector(EventLog::on), CCControlEventValueChanged);
    // Events above the nine known bits are ignored; an event without
    // actions is skipped.
    control->sendActionsForControlEvents(CCControlEventTouchDown | CCControlEventValueChanged |
                                         CCControlEventTouchCancel | (1u << 9));
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:256", "a:256"}), sink);
}

TEST_F(ControlTest, AddingAndRemovingByMask)
{
    CCControl* control = CCControl::create();
    EventLog log;
    const unsigned int upMask = CCControlEventTouchUpInside | CCControlEventTouchUpOutside;

    // One call files the pair under each bit of the mask. Sending 32 + 64 = 96 therefore calls the
    // handler twice, with 32 and then 64, not once with 96.
    control->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), upMask);
    control->sendActionsForControlEvents(upMask);
    EXPECT_EQ((std::vector<std::string>{"32", "64"}), log.events);

    // No duplicate check: the same pair twice fires twice.
    control->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), CCControlEventTouchUpInside);
    log.events.clear();
    control->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ(2u, log.events.size());

    control->removeTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), upMask);
    log.events.clear();
    control->sendActionsForControlEvents(upMask);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ControlTest, RemovalMatchesByTargetActionOrBoth)
{
    struct Case
    {
        const char* name;
        bool byTarget;
        bool byAction;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        // Adjacent pairs of one target all go.
        {"target only", true, false, {"other:1"}},
        {"action only", false, true, {"other:1"}},
        {"target and action", true, true, {"other:1"}},
        {"neither clears the event", false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCControl* control = CCControl::create();
        EventLog log, other;
        control->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), CCControlEventTouchDown);
        control->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), CCControlEventTouchDown);
        // This pair differs from the others in both target and action, so a filter on either one
        // must spare it. The pair added after it checks that removal continues past a pair that
        // doesn't match.
        control->addTargetWithActionForControlEvents(&other, cccontrol_selector(EventLog::onOther),
                                                     CCControlEventTouchDown);
        control->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), CCControlEventTouchDown);
        // A null target or action means that half is not compared. With both null no filter is
        // left and the event's whole list goes.
        control->removeTargetWithActionForControlEvents(c.byTarget ? &log : nullptr,
                                                        c.byAction ? cccontrol_selector(EventLog::on) : nullptr,
                                                        CCControlEventTouchDown);
        control->sendActionsForControlEvents(CCControlEventTouchDown);
        std::vector<std::string> all = log.events;
        all.insert(all.end(), other.events.begin(), other.events.end());
        EXPECT_EQ(c.left, all);
    }
}

TEST_F(ControlTest, HandlersMayRemoveThemselvesDuringDispatch)
{
    CCControl* control = CCControl::create();
    SelfRemover first;
    EventLog after;
    // The remover stands first, so its removal changes the list just before the dispatch reaches
    // the log. The log must still be called in that same round: two sends give it two entries,
    // against one call of the remover.
    control->addTargetWithActionForControlEvents(&first, cccontrol_selector(SelfRemover::on), CCControlEventTouchDown);
    control->addTargetWithActionForControlEvents(&after, cccontrol_selector(EventLog::on), CCControlEventTouchDown);

    control->sendActionsForControlEvents(CCControlEventTouchDown);
    control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), after.events);
}

TEST_F(ControlTest, EnablingDrivesTheStateWhileSelectAndHighlightOnlyStoreFlags)
{
    CCControl* control = CCControl::create();
    control->setHighlighted(true);
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_EQ(CCControlStateNormal, control->getState());

    control->setEnabled(false);
    EXPECT_EQ(CCControlStateDisabled, control->getState());
    control->setSelected(true);
    EXPECT_EQ(CCControlStateDisabled, control->getState());
    // The highlight and selection flags set above are still on here, yet the state returns to
    // normal, because in these steps it follows the enabled flag alone.
    control->setEnabled(true);
    EXPECT_EQ(CCControlStateNormal, control->getState());
}

TEST_F(ControlTest, TouchHitTestsUseTheBoundingBoxInParentSpace)
{
    CCLayer* parent = CCLayer::create();
    parent->setPosition(CCPoint(20, 10));
    CCControl* control = CCControl::create();
    control->setContentSize(CCSize(30, 20));
    // In parent space the box covers x 5..35 and y 5..25; the parent's offset moves that to x
    // 25..55 and y 15..35. So (55, 35) lies exactly on the far corner and still counts, while x 24
    // and x 56 miss by one point.
    control->setPosition(CCPoint(5, 5));
    parent->addChild(control);

    EXPECT_TRUE(control->isTouchInside(touchAt(26, 16)));
    EXPECT_TRUE(control->isTouchInside(touchAt(55, 35)));
    EXPECT_FALSE(control->isTouchInside(touchAt(24, 16)));
    EXPECT_FALSE(control->isTouchInside(touchAt(56, 16)));
    CCPoint local = control->getTouchLocation(touchAt(30, 20));
    EXPECT_FLOAT_EQ(5, local.x);
    EXPECT_FLOAT_EQ(5, local.y);

    // A control without a parent tests in world space instead of failing.
    CCControl* loose = CCControl::create();
    loose->setContentSize(CCSize(10, 10));
    EXPECT_TRUE(loose->isTouchInside(touchAt(5, 5)));
    EXPECT_FALSE(loose->isTouchInside(touchAt(15, 5)));
}

TEST_F(ControlTest, HasVisibleParentsLooksAtEveryAncestor)
{
    CCLayer* outer = CCLayer::create();
    CCLayer* inner = CCLayer::create();
    CCControl* control = CCControl::create();
    outer->addChild(inner);
    inner->addChild(control);

    EXPECT_TRUE(CCControl::create()->hasVisibleParents());
    EXPECT_TRUE(control->hasVisibleParents());
    outer->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    outer->setVisible(true);
    // The control's own flag doesn't count; the answer depends on its ancestors.
    control->setVisible(false);
    EXPECT_TRUE(control->hasVisibleParents());
}

// ---- helpers ---------------------------------------------------------------

TEST_F(ControlTest, SpritesFromNamedFramesArePlacedOnTheTarget)
{
    // The helper looks the frame up by name in the shared cache, so it has to be registered first.
    // TearDown purges that cache.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(solid(8, 8), CCRect(0, 0, 8, 8)), "dot");
    CCNode* target = CCNode::create();
    CCSprite* dot = CCControlUtils::addSpriteToTargetWithPosAndAnchor("dot", target, CCPoint(3, 4), CCPoint(0, 1));
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(target, dot->getParent());
    EXPECT_TRUE(dot->getPosition().equals(CCPoint(3, 4)));
    EXPECT_TRUE(dot->getAnchorPoint().equals(CCPoint(0, 1)));

    EXPECT_EQ(nullptr, CCControlUtils::addSpriteToTargetWithPosAndAnchor("none", target, CCPointZero, CCPointZero));
    EXPECT_EQ(1u, target->getChildrenCount());
}

TEST(ControlUtilsTest, RgbToHsv)
{
    struct Case
    {
        RGBA in;
        double h, s, v;
    };
    // Value is the largest channel and saturation the spread divided by it: (0.5, 0.25, 0.25)
    // gives 0.25 / 0.5 = 0.5. Black has hue -1. Grey is checked apart from the table because its
    // hue is NaN, which never compares equal.
    const Case cases[] = {
        {{0, 0, 0, 1}, -1, 0, 0},
        {{1, 0, 0, 1}, 0, 1, 1},
        {{0, 1, 0, 1}, 120, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 1},
        {{1, 0, 1, 1}, 300, 1, 1},
        {{0.5, 0.25, 0.25, 1}, 0, 0.5, 0.5},
    };
    for (const Case& c : cases)
    {
        HSV out = CCControlUtils::HSVfromRGB(c.in);
        EXPECT_DOUBLE_EQ(c.h, out.h) << c.in.r << " " << c.in.g << " " << c.in.b;
        EXPECT_DOUBLE_EQ(c.s, out.s);
        EXPECT_DOUBLE_EQ(c.v, out.v);
    }
    // A grey has no hue.
    EXPECT_TRUE(std::isnan(CCControlUtils::HSVfromRGB({0.5, 0.5, 0.5, 1}).h));
}

TEST(ControlUtilsTest, HsvToRgb)
{
    struct Case
    {
        HSV in;
        double r, g, b;
    };
    // The weakest channel is v * (1 - s), so (60, 0.5, 1) leaves 0.5 in blue. The hues NaN and -1
    // are what HSVfromRGB gives for grey and black, so those results can be converted back.
    const Case cases[] = {
        {{360, 1, 1}, 1, 0, 0},
        {{0, 1, 1}, 1, 0, 0},
        {{120, 1, 1}, 0, 1, 0},
        {{240, 1, 0.5}, 0, 0, 0.5},
        {{300, 1, 1}, 1, 0, 1},
        {{60, 0.5, 1}, 1, 1, 0.5},
        // Without saturation every hue is the grey of the value.
        {{NAN, 0, 0.4}, 0.4, 0.4, 0.4},
        {{0, 0, 0.4}, 0.4, 0.4, 0.4},
        {{200, 0, 0.7}, 0.7, 0.7, 0.7},
        {{-1, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        RGBA out = CCControlUtils::RGBfromHSV(c.in);
        EXPECT_DOUBLE_EQ(c.r, out.r) << c.in.h << " " << c.in.s << " " << c.in.v;
        EXPECT_DOUBLE_EQ(c.g, out.g);
        EXPECT_DOUBLE_EQ(c.b, out.b);
        EXPECT_DOUBLE_EQ(1, out.a);
    }
    // An undefined hue with saturation does not reach undefined arithmetic.
    RGBA undefinedHue = CCControlUtils::RGBfromHSV({NAN, 1, 1});
    // The sum is NaN as soon as one term is, so one check covers the three channels.
    EXPECT_FALSE(std::isnan(undefinedHue.r + undefinedHue.g + undefinedHue.b));
}

TEST(ControlUtilsTest, RectUnion)
{
    // The union runs from the smallest origin to the largest far edge: x to 20 + 10 = 30, y to 5 +
    // 10 = 15.
    CCRect u = CCControlUtils::CCRectUnion(CCRect(0, 0, 10, 10), CCRect(20, 5, 10, 10));
    EXPECT_TRUE(u.equals(CCRect(0, 0, 30, 15)));
    // An empty rectangle still stretches the union to where it stands.
    u = CCControlUtils::CCRectUnion(CCRect(10, 10, 5, 5), CCRectZero);
    EXPECT_TRUE(u.equals(CCRect(0, 0, 15, 15)));
}

}  // namespace
