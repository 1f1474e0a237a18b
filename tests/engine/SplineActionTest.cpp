// Control-point arrays, cardinal-spline evaluation and the spline actions.

#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>
#include <vector>

#include "TrackedObject.h"
#include "actions/CCActionCatmullRom.h"
#include "base_nodes/CCNode.h"

using namespace cocos2d;

namespace {

// Gives the spline tests nodes to move and shorthand for building and reading point arrays. The
// fixture owns the nodes, the autorelease pool the arrays.
class SplineActionTest : public EngineObjectTest
{
protected:
    // The pool goes first, so the autoreleased actions are let go before the nodes they moved.
    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
            n->release();
        EngineObjectTest::TearDown();
    }

    // The caller borrows the node: its one creator's reference stays in m_nodes and is released in
    // TearDown. The newest node is at the back, which the last test uses.
    CCNode* node(float x = 0, float y = 0)
    {
        m_nodes.push_back(new CCNode());
        m_nodes.back()->setPosition(CCPoint(x, y));
        return m_nodes.back();
    }

    static CCPointArray* points(std::vector<CCPoint> pts)
    {
        // The size passed here only reserves room; the count starts at 0 and grows with each added
        // point. The local vector dies on return, so the array has to hold copies of its points.
        CCPointArray* a = CCPointArray::create(pts.size());
        for (const CCPoint& p : pts)
            a->addControlPoint(p);
        return a;
    }

    // Copies the points into pairs, which compare with == and which gtest can print when a check
    // fails.
    static std::vector<std::pair<float, float>> contents(CCPointArray* a)
    {
        std::vector<std::pair<float, float>> out;
        for (unsigned int i = 0; i < a->count(); ++i)
            out.push_back({a->getControlPointAtIndex(i).x, a->getControlPointAtIndex(i).y});
        return out;
    }

    std::vector<CCNode*> m_nodes;
};

// For computed positions, where rounding differs from the ideal value. Positions that must match
// exactly are compared through xy instead.
void expectPoint(const CCPoint& expected, const CCPoint& actual, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, 1e-3) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3) << what;
}

// Exact coordinates, comparable and printable.
typedef std::pair<float, float> XY;
XY xy(const CCPoint& p)
{
    return XY(p.x, p.y);
}

TEST_F(SplineActionTest, CardinalSplinePassesThroughTheInnerPoints)
{
    CCPoint p0(0, 0), p1(1, 0), p2(2, 0), p3(3, 0);
    // With tension 0 the middle weighs the points as (-p0 + 9 p1 + 9 p2 - p3) / 16, here (9 + 18 -
    // 3) / 16 = 1.5.
    expectPoint(CCPoint(1.5f, 0), ccCardinalSplineAt(p0, p1, p2, p3, 0, 0.5f));

    CCPoint q0(-4, 7), q1(1, 2), q2(5, -3), q3(9, 9);
    // Tension bends the curve between q1 and q2 but cannot move its ends, so even -2 must give the
    // same two points.
    for (float tension : {0.0f, 0.5f, 1.0f, -2.0f})
    {
        expectPoint(q1, ccCardinalSplineAt(q0, q1, q2, q3, tension, 0), "t = 0");
        expectPoint(q2, ccCardinalSplineAt(q0, q1, q2, q3, tension, 1), "t = 1");
    }
    // Tension 1 draws straight lines between the inner points.
    expectPoint(CCPoint(3, -0.5f), ccCardinalSplineAt(q0, q1, q2, q3, 1, 0.5f));
}

TEST_F(SplineActionTest, PointArrayEditing)
{
    CCPointArray* a = points({{1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(3u, a->count());
    // Reads beyond the end give the last point.
    EXPECT_EQ(XY(3, 3), xy(a->getControlPointAtIndex(7)));

    CCPoint front(0, 0), end(9, 9), mid(5, 5);
    // An insert at the index equal to the count appends. By first coordinate the list goes 0 1 2
    // 3, then 0 1 2 3 9, then 0 1 5 3 9 after the replacement, and 0 5 3 9 after the removal.
    a->insertControlPoint(front, 0);
    a->insertControlPoint(end, 4);
    a->replaceControlPoint(mid, 2);
    a->removeControlPointAtIndex(1);
    EXPECT_EQ((std::vector<XY>{{0, 0}, {5, 5}, {3, 3}, {9, 9}}), contents(a));

    // Out-of-range edits are refused, not carried out on foreign memory.
    CCPoint stray(-1, -1);
    a->insertControlPoint(stray, 9);
    // With four points, index 4 is the first one out of range for replacing and removing, although
    // an insert there would append.
    a->replaceControlPoint(stray, 4);
    a->removeControlPointAtIndex(4);
    EXPECT_EQ(4u, a->count());
    // An empty array has no last point to fall back on, so a read gives the origin.
    EXPECT_EQ(XY(0, 0), xy(CCPointArray::create(0)->getControlPointAtIndex(0)));

    // Copies are deep and owned by the caller; reverse makes a new array.
    CCPointArray* copy = static_cast<CCPointArray*>(a->copy());
    EXPECT_EQ(1u, copy->retainCount());
    // Changing the copy must leave the original's first point alone, which a shared point list
    // would not.
    copy->replaceControlPoint(stray, 0);
    EXPECT_EQ(XY(0, 0), xy(a->getControlPointAtIndex(0)));
    copy->release();

    CCPointArray* r = a->reverse();
    EXPECT_EQ((std::vector<XY>{{9, 9}, {3, 3}, {5, 5}, {0, 0}}), contents(r));
    EXPECT_EQ(XY(0, 0), xy(a->getControlPointAtIndex(0)));

    // A new list replaces the old one whole.
    std::vector<CCPoint*>* list = new std::vector<CCPoint*>{new CCPoint(4, 2)};
    a->setControlPoints(list);
    // The array adopts the list itself, not a copy, so from here on it owns the vector and its
    // points, and the test deletes neither.
    EXPECT_EQ(list, a->getControlPoints());
    EXPECT_EQ((std::vector<XY>{{4, 2}}), contents(a));
}

TEST_F(SplineActionTest, ReverseInlineSwapsCoordinatesExactly)
{
    // The cases cover an odd count with a middle point, an even count, a single point and none.
    // Their coordinates are exact in binary floating point, so they can be compared without
    // tolerance.
    struct Case
    {
        std::vector<CCPoint> in;
        std::vector<XY> out;
    } cases[] = {
        {{{0.5f, 0.25f}, {1, 2}, {3.75f, 4}}, {{3.75f, 4}, {1, 2}, {0.5f, 0.25f}}},
        {{{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {{{7, 7}}, {{7, 7}}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        CCPointArray* a = points(c.in);
        a->reverseInline();
        EXPECT_EQ(c.out, contents(a)) << c.in.size() << " points";
    }
}

TEST_F(SplineActionTest, SplineToWalksTheSegmentsInEqualShares)
{
    // Four points make three segments, each taking a third of the time. Time t falls at 3t: the
    // whole part picks the segment, the rest is the place within it.
    CCPointArray* pts = points({{0, 0}, {30, 0}, {30, 30}, {60, 60}});
    CCNode* n = node();
    CCCardinalSplineTo* spline = CCCardinalSplineTo::create(3, pts, 0.2f);
    ASSERT_NE(nullptr, spline);
    spline->startWithTarget(n);

    // Time 0: segment 0, whose predecessor is point 0 itself.
    spline->update(0);
    expectPoint(CCPoint(0, 0), n->getPosition());

    // Time 0.5 of three segments: segment 1 at its middle.
    CCPoint a(0, 0), b(30, 0), c(30, 30), d(60, 60);
    spline->update(0.5f);
    // 3 * 0.5 = 1.5, so this is segment 1 at 0.5, with the points before and after it shaping the
    // curve.
    expectPoint(ccCardinalSplineAt(a, b, c, d, 0.2f, 0.5f), n->getPosition());

    // The last segment repeats the last point as its successor.
    spline->update(5.0f / 6);
    // 3 * 5/6 = 2.5, so this is segment 2 at 0.5; d stands in for the point that would follow it.
    expectPoint(ccCardinalSplineAt(b, c, d, d, 0.2f, 0.5f), n->getPosition());

    spline->update(1);
    // The end has to be exact, not just within tolerance, so a node does not stop slightly off its
    // last point.
    EXPECT_EQ(XY(60, 60), xy(n->getPosition()));

    // Reverse: the same points backwards.
    CCCardinalSplineTo* back = static_cast<CCCardinalSplineTo*>(spline->reverse());
    EXPECT_EQ((std::vector<XY>{{60, 60}, {30, 30}, {30, 0}, {0, 0}}), contents(back->getPoints()));
}

TEST_F(SplineActionTest, MovesByOthersAreCarriedToTheEnd)
{
    CCPointArray* pts = points({{0, 0}, {100, 0}, {100, 100}});
    CCNode* pushed = node();
    // This node runs the same spline undisturbed and serves as the reference for the pushed one.
    CCNode* alone = node();
    CCCatmullRomTo* a = CCCatmullRomTo::create(2, pts);
    CCCatmullRomTo* b = CCCatmullRomTo::create(2, pts);
    a->startWithTarget(pushed);
    b->startWithTarget(alone);

    const float times[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1};
    for (int i = 0; i < 6; ++i)
    {
        a->update(times[i]);
        b->update(times[i]);
        // The pushes come after the comparisons of steps 1 and 3, so they first show in steps 2
        // and 4: no shift for i = 0 and 1, (10, 0) for 2 and 3, (10, 5) for 4 and 5.
        CCPoint shift = i < 2 ? CCPoint(0, 0) : (i < 4 ? CCPoint(10, 0) : CCPoint(10, 5));
        CCPoint expected(alone->getPosition().x + shift.x, alone->getPosition().y + shift.y);
        expectPoint(expected, pushed->getPosition());
        if (i == 1)
            pushed->setPosition(CCPoint(pushed->getPosition().x + 10, pushed->getPosition().y));
        if (i == 3)
            pushed->setPosition(CCPoint(pushed->getPosition().x, pushed->getPosition().y + 5));
    }
}

TEST_F(SplineActionTest, SplineByMovesRelativeToItsStartAndRetracesItself)
{
    CCNode* n = node(50, 50);
    // The points of a By spline are offsets from where the node starts: (50, 50) plus (100, 0)
    // ends at (150, 50).
    CCCardinalSplineBy* by = CCCardinalSplineBy::create(1, points({{0, 0}, {100, 0}}), 0);
    by->startWithTarget(n);
    by->update(1);
    EXPECT_EQ(XY(150, 50), xy(n->getPosition()));

    CCCardinalSplineBy* back = static_cast<CCCardinalSplineBy*>(by->reverse());
    ASSERT_NE(nullptr, dynamic_cast<CCCardinalSplineBy*>(back));
    // The reversed offsets count from the old end: (100, 0) - (100, 0) = (0, 0), then (0, 0) -
    // (100, 0) = (-100, 0).
    EXPECT_EQ((std::vector<XY>{{0, 0}, {-100, 0}}), contents(back->getPoints()));
    back->startWithTarget(n);
    back->update(1);
    EXPECT_EQ(XY(50, 50), xy(n->getPosition()));

    // A winding path: the reverse, started where the path ended, passes the
    // same positions backwards.
    CCNode* m = node(-20, 10);
    // Five points make four segments, so steps of one eighth sample every control point and every
    // segment's middle. The path ends at the offset (0, 5), that is at (-20, 15), where the
    // reverse takes over.
    CCCardinalSplineBy* path = CCCardinalSplineBy::create(4, points({{0, 0}, {40, 10}, {60, 80}, {-30, 50}, {0, 5}}), 0.3f);
    path->startWithTarget(m);
    std::vector<CCPoint> forward;
    for (int i = 0; i <= 8; ++i)
    {
        path->update(i / 8.0f);
        forward.push_back(m->getPosition());
    }
    CCActionInterval* retrace = path->reverse();
    retrace->startWithTarget(m);
    for (int i = 0; i <= 8; ++i)
    {
        retrace->update(i / 8.0f);
        // Step i of the reverse meets step 8 - i of the way out: its start matches forward[8], its
        // end forward[0].
        expectPoint(forward[8 - i], m->getPosition(), "retraced");
    }
}

TEST_F(SplineActionTest, SplinesNeedTwoPoints)
{
    // No array, an empty one and a single point: without a segment to walk, each create gives null
    // instead of an action.
    for (CCPointArray* few : {static_cast<CCPointArray*>(nullptr), CCPointArray::create(0), points({{1, 1}})})
    {
        EXPECT_EQ(nullptr, CCCardinalSplineTo::create(1, few, 0));
        EXPECT_EQ(nullptr, CCCardinalSplineBy::create(1, few, 0));
        EXPECT_EQ(nullptr, CCCatmullRomTo::create(1, few));
        EXPECT_EQ(nullptr, CCCatmullRomBy::create(1, few));
    }
    // Two points are the least that works. The curve is symmetric between them, so at half time
    // the node is halfway: 3 + 0.5 = 3.5.
    CCCatmullRomBy* two = CCCatmullRomBy::create(1, points({{0, 0}, {1, 1}}));
    ASSERT_NE(nullptr, two);
    CCNode* n = node(3, 3);
    two->startWithTarget(n);
    two->update(0.5f);
    expectPoint(CCPoint(3.5f, 3.5f), n->getPosition());
}

TEST_F(SplineActionTest, CopiesKeepTheirClassAndShareThePoints)
{
    CCPointArray* pts = points({{0, 0}, {20, 0}, {20, 20}});
    // Taken before the splines exist, so the later check counts just the references they add, one
    // for each of the four.
    unsigned int refs = pts->retainCount();
    std::vector<CCCardinalSplineTo*> splines = {CCCardinalSplineTo::create(2, pts, 0.1f),
                                                CCCardinalSplineBy::create(2, pts, 0.1f),
                                                CCCatmullRomTo::create(2, pts), CCCatmullRomBy::create(2, pts)};
    EXPECT_EQ(refs + 4, pts->retainCount());
    for (CCCardinalSplineTo* original : splines)
    {
        original->setTag(2);
        CCCardinalSplineTo* copy = static_cast<CCCardinalSplineTo*>(original->copy());
        // copy hands its reference to the caller; autorelease passes that on to the pool.
        copy->autorelease();
        // typeid looks at the object behind the base pointer, so a copy made as one of the base
        // classes would fail here.
        EXPECT_EQ(typeid(*original), typeid(*copy));
        EXPECT_EQ(pts, copy->getPoints());
        EXPECT_EQ(2, copy->getTag());
        EXPECT_FLOAT_EQ(2, copy->getDuration());

        // From the same start, the copy goes exactly where the original goes.
        CCNode* a = node(100, 100);
        // On the last pass this is the node moved by the copy of the Catmull-Rom By, and it stays
        // at the back of m_nodes for the closing check: 100 + 20 = 120.
        CCNode* b = node(100, 100);
        original->startWithTarget(a);
        copy->startWithTarget(b);
        for (float t : {0.0f, 0.3f, 0.7f, 1.0f})
        {
            original->update(t);
            copy->update(t);
            // Both run the same arithmetic on the same points, so the positions must agree
            // exactly.
            EXPECT_EQ(xy(a->getPosition()), xy(b->getPosition())) << typeid(*original).name() << " at " << t;
        }
    }
    // The relative copy of a Catmull-Rom spline ends relative to its own start.
    EXPECT_EQ(XY(120, 120), xy(m_nodes.back()->getPosition()));
}

} // namespace
