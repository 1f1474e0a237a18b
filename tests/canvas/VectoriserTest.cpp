// Outline flattening, contour orientation and outset directions, and the
// tessellated mesh, on small hand-made outlines (26.6 units).

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "FTContour.h"
#include "FTVectoriser.h"

namespace {

// Element types are read off FT_Outline itself, so the vectors in FakeOutline can be handed over
// as its tags and contours without a cast, whatever integer types the FreeType headers declare.
typedef std::remove_pointer_t<decltype(FT_Outline::tags)> Tag;
typedef std::remove_pointer_t<decltype(FT_Outline::contours)> EndIndex;

// FreeType keeps the kind of a point in the low bits of its tag: bit 0 marks a point on the curve,
// and for a control point bit 1 tells cubic from conic.
const Tag kOn = 1;
const Tag kConic = 0;
const Tag kCubic = 2;

// Coordinates are in 26.6 fixed point, where 64 units make one pixel, so the common side of 640 is
// ten pixels.
struct Pt
{
    long x, y;
    Tag tag;
};

// A glyph slot holding an outline built contour by contour.
class FakeOutline
{
public:
    FakeOutline& contour(std::vector<Pt> pts)
    {
        for (const Pt& p : pts)
        {
            m_points.push_back(FT_Vector{p.x, p.y});
            m_tags.push_back(p.tag);
        }
        // FreeType ends a contour with the index of its last point, not one past it. Two
        // rectangles in a row give 3 and 7, and the second contour starts at 3 + 1.
        m_ends.push_back((EndIndex)(m_points.size() - 1));
        return *this;
    }

    // Axis-aligned rectangle, counter-clockwise.
    FakeOutline& rect(long x0, long y0, long x1, long y1)
    {
        return contour({{x0, y0, kOn}, {x1, y0, kOn}, {x1, y1, kOn}, {x0, y1, kOn}});
    }

    // The slot borrows this object's vectors. It is good only while the object lives, and another
    // contour() call may move the arrays, so slot() comes after the last change to the outline.
    FT_GlyphSlot slot(int flags = 0)
    {
        m_slot = FT_GlyphSlotRec();
        m_slot.format = FT_GLYPH_FORMAT_OUTLINE;
        m_slot.outline.n_points = (short)m_points.size();
        m_slot.outline.n_contours = (short)m_ends.size();
        m_slot.outline.points = m_points.data();
        m_slot.outline.tags = m_tags.data();
        m_slot.outline.contours = m_ends.data();
        m_slot.outline.flags = flags;
        return &m_slot;
    }

    // Open to the tests, so that one of them can add an end index that contour() would not
    // produce.
    std::vector<FT_Vector> m_points;
    std::vector<Tag> m_tags;
    std::vector<EndIndex> m_ends;
    FT_GlyphSlotRec m_slot;
};

// Builds a contour straight from its points, without a vectoriser, so no parity has been applied
// and the points keep the order given. The two arrays end with this call, so the contour cannot
// lean on them afterwards.
FTContour makeContour(std::vector<Pt> pts)
{
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    for (const Pt& p : pts)
    {
        points.push_back(FT_Vector{p.x, p.y});
        tags.push_back((char)p.tag);
    }
    return FTContour(points.data(), tags.data(), (unsigned int)points.size());
}

double length(const FTPoint& p)
{
    return std::sqrt(p.X() * p.X() + p.Y() * p.Y());
}

// Area covered by the mesh's triangles, whatever primitive each piece uses.
double meshArea(const FTMesh& mesh)
{
    // Half the absolute cross product of two edges. Dropping the sign lets strips, whose triangles
    // alternate in direction, add up correctly, but triangles that overlap are counted twice.
    auto tri = [](const FTPoint& a, const FTPoint& b, const FTPoint& c) {
        return std::fabs((b.X() - a.X()) * (c.Y() - a.Y()) - (c.X() - a.X()) * (b.Y() - a.Y())) / 2.0;
    };
    double area = 0.0;
    for (size_t t = 0; t < mesh.TesselationCount(); t++)
    {
        const FTTesselation* piece = mesh.Tesselation(t);
        size_t n = piece->PointCount();
        auto p = [&](size_t i) { return piece->Point(i); };
        // Separate triangles step by three, a strip uses each run of three neighbours, and a fan
        // joins point 0 to each later pair. The bounds add to i instead of subtracting from n,
        // because n is unsigned and would wrap for a piece with fewer than two points.
        if (piece->PolygonType() == GL_TRIANGLES)
            for (size_t i = 0; i + 2 < n; i += 3) area += tri(p(i), p(i + 1), p(i + 2));
        else if (piece->PolygonType() == GL_TRIANGLE_STRIP)
            for (size_t i = 0; i + 2 < n; i++) area += tri(p(i), p(i + 1), p(i + 2));
        else if (piece->PolygonType() == GL_TRIANGLE_FAN)
            for (size_t i = 1; i + 1 < n; i++) area += tri(p(0), p(i), p(i + 1));
    }
    return area;
}

TEST(FTContourTest, FlattensSegmentsIntoPoints)
{
    struct Case
    {
        const char* name;
        std::vector<Pt> pts;
        // Counts the start, four interior points for each curve, and the on-curve points between
        // and after them. The two conics give 1 + 4 + 1 + 4 + 1 = 11.
        size_t expectedCount;
        FTPoint mustContain;
    };
    const Case cases[] = {
        {"straight", {{0, 0, kOn}, {640, 0, kOn}, {640, 640, kOn}}, 3, FTPoint(640, 640)},
        // Four interior points of the quadratic; t = 1/5 lies at (128, 204.8).
        {"quadratic", {{0, 0, kOn}, {320, 640, kConic}, {640, 0, kOn}}, 6, FTPoint(128, 204.8)},
        // Two control points in a row meet at their midpoint, an on-curve point.
        {"two conics", {{0, 0, kOn}, {0, 640, kConic}, {640, 640, kConic}, {640, 0, kOn}}, 11, FTPoint(320, 640)},
        // t = 0 repeats the start and is dropped: four new points per cubic.
        {"cubic", {{0, 0, kOn}, {0, 640, kCubic}, {640, 640, kCubic}, {640, 0, kOn}}, 6, FTPoint(0, 0)},
        // Repeated points are kept once.
        {"duplicates", {{0, 0, kOn}, {0, 0, kOn}, {640, 0, kOn}, {640, 640, kOn}, {0, 0, kOn}}, 3, FTPoint(0, 0)},
    };
    for (const Case& c : cases)
    {
        FTContour contour = makeContour(c.pts);
        ASSERT_EQ(contour.PointCount(), c.expectedCount) << c.name;
        bool found = false;
        for (size_t i = 0; i < contour.PointCount(); i++)
        {
            if (std::fabs(contour.Point(i).X() - c.mustContain.X()) < 1e-9 &&
                std::fabs(contour.Point(i).Y() - c.mustContain.Y()) < 1e-9)
                found = true;
            // Compares against all earlier points, not just the neighbour, so a closing point that
            // repeats the start is caught as well.
            for (size_t j = 0; j < i; j++) EXPECT_NE(contour.Point(i), contour.Point(j)) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
    // The cubic's t = 1/5 point by the Bernstein form.
    FTContour cubic = makeContour(cases[3].pts);
    // Point 1 is the first one after the start. With t = 0.2 the sums come to x = 61.44 + 5.12 =
    // 66.56 and y = 245.76 + 61.44 = 307.2.
    EXPECT_NEAR(cubic.Point(1).X(), 3 * 0.2 * 0.8 * 0.2 * 640 + 0.008 * 640, 1e-9);
    EXPECT_NEAR(cubic.Point(1).Y(), 3 * 0.8 * 0.8 * 0.2 * 640 + 3 * 0.8 * 0.2 * 0.2 * 640, 1e-9);
}

TEST(FTContourTest, SquareTurnsClockwiseWithOutwardMitres)
{
    FTContour square = makeContour({{0, 0, kOn}, {640, 0, kOn}, {640, 640, kOn}, {0, 640, kOn}});
    EXPECT_FALSE(square.IsClockwise());
    square.SetParity(0);
    EXPECT_TRUE(square.IsClockwise());
    ASSERT_EQ(square.PointCount(), 4u);
    ASSERT_EQ(square.OutsetCount(), 4u);
    // Turning the contour round reverses the list, so the last point given, (0, 640), is now the
    // first.
    EXPECT_EQ(square.Point(0), FTPoint(0, 640));
    for (size_t i = 0; i < 4; i++)
    {
        const FTPoint& p = square.Point(i);
        const FTPoint& o = square.Outset(i);
        // Moving both edges of a right-angled corner out by 64 units moves the corner by 64 on
        // each axis, a diagonal of about 90.5.
        EXPECT_NEAR(length(o), 64.0 * std::sqrt(2.0), 1e-9) << i;
        // Away from the centre on both axes.
        EXPECT_GT((p.X() - 320) * o.X(), 0) << i;
        EXPECT_GT((p.Y() - 320) * o.Y(), 0) << i;
    }

    // A hole keeps counter-clockwise order; odd parity flips a clockwise one.
    FTContour hole = makeContour({{0, 0, kOn}, {0, 640, kOn}, {640, 640, kOn}, {640, 0, kOn}});
    EXPECT_TRUE(hole.IsClockwise());
    hole.SetParity(1);
    EXPECT_FALSE(hole.IsClockwise());
}

TEST(FTContourTest, OutsetPointsAreRebuiltNotAppended)
{
    FTContour square = makeContour({{0, 0, kOn}, {640, 0, kOn}, {640, 640, kOn}, {0, 640, kOn}});
    square.SetParity(0);
    // The same outset is built twice on purpose: if the second call added to the first, the count
    // would be 8 instead of 4.
    square.buildFrontOutset(2.0f);
    square.buildFrontOutset(2.0f);
    square.buildBackOutset(-1.0f);
    ASSERT_EQ(square.FrontPointCount(), 4u);
    ASSERT_EQ(square.BackPointCount(), 4u);
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(square.FrontPoint(i), square.Point(i) + square.Outset(i) * 2.0);
        EXPECT_EQ(square.BackPoint(i), square.Point(i) - square.Outset(i));
    }
}

TEST(FTContourTest, DegenerateCornersGetNoDirection)
{
    // Doubling back on itself: the mitre at the turning points is undefined.
    FTContour spike = makeContour({{0, 0, kOn}, {640, 0, kOn}, {1280, 0, kOn}});
    spike.SetParity(0);
    FTContour single = makeContour({{64, 64, kOn}});
    single.SetParity(0);
    for (const FTContour* c : {&spike, &single})
    {
        for (size_t i = 0; i < c->OutsetCount(); i++)
        {
            EXPECT_TRUE(std::isfinite(c->Outset(i).X()) && std::isfinite(c->Outset(i).Y()));
        }
    }
    // With no points the arrays may have no storage at all, so the constructor has to go by the
    // count.
    EXPECT_EQ(makeContour({}).PointCount(), 0u);
}

TEST(FTVectoriserTest, NestedContourBecomesAHole)
{
    FakeOutline outline;
    // Both rectangles are given counter-clockwise. The outer one lies in no other contour and is
    // turned clockwise, while the inner one lies inside one contour and keeps its direction, which
    // makes it a hole.
    outline.rect(0, 0, 6400, 6400).rect(1600, 1600, 4800, 4800);
    FTVectoriser v(outline.slot());
    ASSERT_EQ(v.ContourCount(), 2u);
    EXPECT_EQ(v.PointCount(), 8u);
    EXPECT_TRUE(v.Contour(0)->IsClockwise());
    EXPECT_FALSE(v.Contour(1)->IsClockwise());
    EXPECT_EQ(v.Contour(2), nullptr);

    v.MakeMesh(1.0, 0, 0.0f);
    ASSERT_NE(v.GetMesh(), nullptr);
    EXPECT_EQ(v.GetMesh()->Error(), 0u);
    EXPECT_NEAR(meshArea(*v.GetMesh()), 6400.0 * 6400 - 3200.0 * 3200, 1.0);
}

TEST(FTVectoriserTest, EvenOddFlagSelectsTheOddWindingRule)
{
    // Two clockwise shapes overlapping in a triangle of area 2 px^2 = 8192
    // units; neither's leftmost point lies inside the other.
    auto build = [](FakeOutline& o) {
        o.contour({{0, 0, kOn}, {0, 640, kOn}, {640, 640, kOn}, {640, 0, kOn}});
        o.contour({{256, -256, kOn}, {896, 384, kOn}, {896, -256, kOn}});
    };
    FakeOutline nonzero;
    build(nonzero);
    FTVectoriser a(nonzero.slot(0));
    a.MakeMesh(1.0, 0, 0.0f);
    FakeOutline evenOdd;
    build(evenOdd);
    FTVectoriser b(evenOdd.slot(FT_OUTLINE_EVEN_ODD_FILL));
    b.MakeMesh(1.0, 0, 0.0f);

    const double square = 640.0 * 640.0;
    const double triangle = 640.0 * 640.0 / 2.0;
    const double overlap = 128.0 * 128.0 / 2.0;
    // The parts are 409600, 204800 and 8192 units. The non-zero rule fills the overlap once,
    // giving 606208. The odd rule leaves it empty, so it is taken off both shapes, giving 598016.
    EXPECT_NEAR(meshArea(*a.GetMesh()), square + triangle - overlap, 1.0);
    EXPECT_NEAR(meshArea(*b.GetMesh()), square + triangle - 2.0 * overlap, 1.0);
}

TEST(FTVectoriserTest, FrontOutsetMeshGrowsByTheOutset)
{
    FakeOutline outline;
    outline.rect(0, 0, 640, 640);
    FTVectoriser v(outline.slot());
    v.MakeMesh(1.0, 1, 1.0f);
    // One pixel (64 units) outwards on every side.
    EXPECT_NEAR(meshArea(*v.GetMesh()), 768.0 * 768.0, 1.0);
    // Making the mesh again has to replace the first one; if the pieces piled up, the area would
    // be the sum of both squares.
    v.MakeMesh(1.0, 0, 0.0f);
    EXPECT_NEAR(meshArea(*v.GetMesh()), 640.0 * 640.0, 1.0);
}

TEST(FTVectoriserTest, EmptyOrMalformedOutlinesGiveNoContours)
{
    FTVectoriser none(nullptr);
    EXPECT_EQ(none.ContourCount(), 0u);
    EXPECT_EQ(none.PointCount(), 0u);
    none.MakeMesh(1.0, 1, 1.0f);
    EXPECT_EQ(none.GetMesh()->TesselationCount(), 0u);

    FakeOutline bitmap;
    bitmap.rect(0, 0, 640, 640);
    FT_GlyphSlot slot = bitmap.slot();
    // The outline data stays in place, so it is the format alone that makes the vectoriser pass
    // the glyph over.
    slot->format = FT_GLYPH_FORMAT_BITMAP;
    EXPECT_EQ(FTVectoriser(slot).ContourCount(), 0u);

    // An end index past the points reads nothing outside the outline.
    FakeOutline broken;
    broken.rect(0, 0, 640, 640);
    // The second contour would run from point 4 to point 40 of an outline with four points. It is
    // still counted, but stays empty.
    broken.m_ends.push_back(40);
    FTVectoriser v(broken.slot());
    ASSERT_EQ(v.ContourCount(), 2u);
    EXPECT_EQ(v.Contour(0)->PointCount(), 4u);
    EXPECT_EQ(v.Contour(1)->PointCount(), 0u);
    // Nothing is checked after this call: it has to get through the outset and the mesh with an
    // empty contour among the others.
    v.MakeMesh(1.0, 1, 1.0f);
}

}  // namespace
