// The transform controller's geometry: hit test, corner and edge drags,
// rotation and the affine map from the starting corners.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawView.h"
#include "TransformController.h"

namespace {

using TransformController::kPointCount;

// ---- hit test -------------------------------------------------------------------

struct HitCase {
    const char* name;
    float x, y;
    // Control points run round the box: 2 * i is corner i, 2 * i + 1 the middle of the edge from
    // corner i to the next one, and -1 means nothing was hit.
    int expected;
};

// gtest finds this overload by argument type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public ::testing::TestWithParam<HitCase> {};

// Corners of a 100 x 60 box at (10, 20) in view coordinates.
const lkpoint kCorners[4] = {{10, 20}, {10, 80}, {110, 80}, {110, 20}};

TEST_P(HitTest, FindsTheControlPointUnderThePointer) {
    const HitCase& c = GetParam();
    EXPECT_EQ(c.expected, TransformController::hitTest(kCorners, c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(
    ControlPoints, HitTest,
    ::testing::Values(HitCase{"Corner0", 10, 20, 0}, HitCase{"LeftEdgeMiddle", 10, 50, 1},
                      HitCase{"Corner1", 10, 80, 2}, HitCase{"TopEdgeMiddle", 60, 80, 3},
                      HitCase{"Corner2", 110, 80, 4}, HitCase{"RightEdgeMiddle", 110, 50, 5},
                      HitCase{"Corner3", 110, 20, 6}, HitCase{"BottomEdgeMiddle", 60, 20, 7},
                      HitCase{"JustInside", 17.9f, 27.9f, 0}, HitCase{"EightAwayOnXMisses", 18, 20, -1},
                      HitCase{"EightAwayOnYMisses", 10, 28, -1}, HitCase{"Inside", 40, 40, -1},
                      HitCase{"FarAway", -500, 900, -1}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// ---- drags -------------------------------------------------------------------------

void expectPoint(float x, float y, const lkpoint& p, const char* what) {
    EXPECT_NEAR(x, p.x, 1e-3) << what;
    EXPECT_NEAR(y, p.y, 1e-3) << what;
}

// The corners still form a parallelogram when the map fixed by corners
// 0, 1 and 2 carries the starting corner 3 onto the new one.
void expectParallelogram(const lkpoint start[kPointCount], const lkpoint now[kPointCount]) {
    LKAffineTransform t;
    // A fatal failure returns from this helper only, before t is used; the calling test goes on.
    ASSERT_TRUE(TransformController::transformBetween(start, now, &t));
    // Only the four corners are compared; index 4 holds the centre.
    for (int i = 0; i < 4; ++i) {
        const lkpoint mapped = LKPointApplyAffineTransform(start[i], t);
        EXPECT_NEAR(now[i].x, mapped.x, 1e-3) << "corner " << i;
        EXPECT_NEAR(now[i].y, mapped.y, 1e-3) << "corner " << i;
    }
}

TEST(TransformControllerTest, ACornerDragMovesItsNeighboursAlongTheEdgesAndKeepsTheOppositeCorner) {
    lkpoint box[kPointCount], moved[kPointCount];
    TransformController::fromRect(0, 0, 100, 50, box);
    expectPoint(50, 25, box[4], "centre");

    // Each neighbour takes just the part of the drag that lies off the edge it shares with the
    // opposite corner: corner 1 goes from (0, 50) to (-20, 50), corner 3 from (100, 0) to (100,
    // -10).
    TransformController::drag(box, 0, -20, -10, moved);
    expectPoint(-20, -10, moved[0], "dragged corner");
    expectPoint(-20, 50, moved[1], "next corner");
    expectPoint(100, 50, moved[2], "opposite corner");
    expectPoint(100, -10, moved[3], "previous corner");
    expectPoint(40, 20, moved[4], "centre between corners 0 and 2");
    expectParallelogram(box, moved);

    // Control point 4 is corner 2. The drag starts from box again, so the earlier one does not add
    // to it: (100, 50) plus (30, 5) gives (130, 55).
    TransformController::drag(box, 4, 30, 5, moved);
    expectPoint(0, 0, moved[0], "opposite of corner 2");
    expectPoint(130, 55, moved[2], "corner 2");
    expectPoint(0, 55, moved[1], "corner 1");
    expectPoint(130, 0, moved[3], "corner 3");
}

TEST(TransformControllerTest, AnEdgeDragMovesOnlyThatEdgesEnds) {
    lkpoint box[kPointCount], moved[kPointCount];
    TransformController::fromRect(0, 0, 100, 50, box);
    // Edge 0 runs from (0, 0) to (0, 50): a sideways drag widens the box,
    // the drag's other part is lost along the edge.
    TransformController::drag(box, 1, -30, 7, moved);
    expectPoint(-30, 0, moved[0], "corner 0");
    expectPoint(-30, 50, moved[1], "corner 1");
    expectPoint(100, 50, moved[2], "corner 2");
    expectPoint(100, 0, moved[3], "corner 3");
    // Edge 1 runs from (0, 50) to (100, 50).
    TransformController::drag(box, 3, 4, 20, moved);
    // Here the 4 runs along the edge and is dropped, leaving 50 + 20 = 70.
    expectPoint(0, 70, moved[1], "corner 1");
    expectPoint(100, 70, moved[2], "corner 2");
    expectPoint(0, 0, moved[0], "corner 0");
}

TEST(TransformControllerTest, DragsOfATurnedBoxKeepItAParallelogram) {
    lkpoint box[kPointCount], turned[kPointCount], moved[kPointCount];
    TransformController::fromRect(-40, 10, 120, 80, box);
    TransformController::rotate(box, 30, turned);
    for (int selected = 0; selected < 8; ++selected) {
        // The helpers report the same source lines for every pass, so the trace tells which
        // control point failed.
        SCOPED_TRACE(selected);
        TransformController::drag(turned, selected, 17, -9, moved);
        expectParallelogram(turned, moved);
        // Even numbers are corners. For 6, corner 3, the opposite one is (3 + 2) % 4 = 1.
        if (selected % 2 == 0) {
            const int opposite = (selected / 2 + 2) % 4;
            expectPoint(turned[opposite].x, turned[opposite].y, moved[opposite], "opposite corner");
        }
    }
}

TEST(TransformControllerTest, RotationTurnsTheCornersAboutTheCentre) {
    lkpoint box[kPointCount], turned[kPointCount];
    TransformController::fromRect(0, 0, 100, 50, box);
    TransformController::rotate(box, 90, turned);
    // About the centre (50, 25), a quarter turn takes an offset (x, y) to (-y, x): corner 0 lies
    // at (-50, -25), which becomes (25, -50), hence (75, -25).
    expectPoint(75, -25, turned[0], "corner 0");
    expectPoint(25, -25, turned[1], "corner 1");
    expectPoint(25, 75, turned[2], "corner 2");
    expectPoint(50, 25, turned[4], "centre");

    LKAffineTransform t;
    ASSERT_TRUE(TransformController::transformBetween(box, turned, &t));
    // With x' = a * x + c * y + tx and y' = b * x + d * y + ty, the quarter turn is x' = -y + 75
    // and y' = x - 25.
    EXPECT_NEAR(0, t.a, 1e-5);
    EXPECT_NEAR(1, t.b, 1e-5);
    EXPECT_NEAR(-1, t.c, 1e-5);
    EXPECT_NEAR(0, t.d, 1e-5);
}

TEST(TransformControllerTest, ABoxWithoutAreaHasNoTransform) {
    lkpoint flat[kPointCount], moved[kPointCount];
    // With width 0, corners 1 and 2 coincide, so corners 0, 1 and 2 cannot fix a map.
    TransformController::fromRect(5, 5, 0, 40, flat);
    TransformController::drag(flat, 0, 3, 3, moved);
    LKAffineTransform t;
    EXPECT_FALSE(TransformController::transformBetween(flat, moved, &t));
    // A refused call must still leave these fields at their identity values.
    EXPECT_EQ(1, t.a);
    EXPECT_EQ(0, t.tx);
    // Dividing by the length of a zero-length edge would show up here as NaN or infinity.
    for (const lkpoint& p : moved) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// ---- colour picking ---------------------------------------------------------------

TEST(PickColorTest, AveragesNinePixelsWithIntegerDivision) {
    unsigned char block[36] = {};
    // Four bytes a pixel, with the opaque alpha last.
    for (int i = 0; i < 9; ++i) block[4 * i + 3] = 255;
    block[0] = block[1] = block[2] = 255;  // one white pixel among eight black ones
    int r = -1, g = -1, b = -1;
    DrawView::averageColor(block, &r, &g, &b);
    // 255 / 9 is 28.33, which comes out as 28.
    EXPECT_EQ(28, r);
    EXPECT_EQ(28, g);
    EXPECT_EQ(28, b);

    // Nine equal pixels must average to themselves, and three different values show up channels
    // that are swapped. Alpha stays at 255.
    for (int i = 0; i < 9; ++i) {
        block[4 * i] = 12;
        block[4 * i + 1] = 200;
        block[4 * i + 2] = 77;
    }
    DrawView::averageColor(block, &r, &g, &b);
    EXPECT_EQ(12, r);
    EXPECT_EQ(200, g);
    EXPECT_EQ(77, b);
}

}  // namespace
