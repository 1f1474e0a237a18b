/*
 * Checks the dabs and colour samples of TiledSurface against pixel values worked out by hand. The
 * fixture binds the surface to a TileProvider and holds one atomic section open for the whole
 * test, so tests draw through the surface and read the result straight from the provider's tiles.
 * The provider's request counters and the surface's dirty lists show which tiles were touched and
 * how.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "TestTiles.h"
#include "TiledSurface.h"

using velmora::test::TileProvider;
using Pixel = std::array<int, 4>;

namespace {

struct SurfaceFixture : ::testing::Test {
    SurfaceFixture() {
        surface.setContext(&tiles);
        surface.begin_atomic();
    }
    // Closes the section the constructor opened, while both members still exist.
    ~SurfaceFixture() override { surface.end_atomic(); }

    // Opaque, hard, round dab.
    bool dab(float x, float y, float radius, float r, float g, float b, float colorAlpha = 1.0f,
             float hardness = 1.0f, float opaque = 1.0f) {
        // The last two arguments stay at 1 and 0 for each dab, which keeps it round; opacity,
        // hardness and colour alpha are what the tests vary.
        return surface.draw_dab(x, y, radius, r, g, b, opaque, hardness, colorAlpha, 1.0f, 0.0f);
    }

    std::vector<std::pair<int, int>> dirtyTiles() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < surface.GetDirtyCount(); ++i) {
            int tx = 0, ty = 0;
            EXPECT_NE(surface.GetDirtyInfo(i, &tx, &ty), nullptr);
            out.push_back({tx, ty});
        }
        return out;
    }

    // Declared before the surface, so it is destroyed after it and the surface's context stays
    // valid.
    TileProvider tiles;
    TiledSurface surface;
};

}  // namespace

TEST_F(SurfaceFixture, OpaqueDabLaysThePremultipliedColour) {
    ASSERT_TRUE(dab(20.0f, 20.0f, 5.0f, 1.0f, 0.5f, 0.0f));
    // Pixels are judged by their centres: pixel 16 has its centre at 16.5, 3.5 from the dab's
    // middle and inside radius 5, while pixel 26 at 26.5 is 6.5 away.
    EXPECT_EQ(tiles.pixel(20, 20), (Pixel{255, 128, 0, 255}));
    EXPECT_EQ(tiles.pixel(16, 20), (Pixel{255, 128, 0, 255}));
    EXPECT_EQ(tiles.pixel(26, 20), (Pixel{0, 0, 0, 0}));  // outside the radius

    // Colour alpha 0 is a full eraser.
    ASSERT_TRUE(dab(20.0f, 20.0f, 5.0f, 1.0f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(tiles.pixel(20, 20), (Pixel{0, 0, 0, 0}));
}

TEST_F(SurfaceFixture, HalfOpacityBlendsOverWhatIsThere) {
    // Filled behind the surface's back, so the existing colour is exact and no tile is marked
    // dirty.
    tiles.fill(0, 0, {0, 0, 200, 200});
    ASSERT_TRUE(dab(20.0f, 20.0f, 5.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f));
    // top 128, bottom 128: alpha 128*200/256 + 128, red 128*256/256, blue 128*200/256.
    EXPECT_EQ(tiles.pixel(20, 20), (Pixel{128, 0, 100, 228}));
    // Half an eraser halves everything.
    ASSERT_TRUE(dab(20.0f, 20.0f, 5.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f));
    // Each channel of the previous result is halved: 128 to 64, 100 to 50 and 228 to 114.
    EXPECT_EQ(tiles.pixel(20, 20), (Pixel{64, 0, 50, 114}));
}

TEST_F(SurfaceFixture, SoftEdgeFallsOffWithHardness) {
    // Hardness 0.5 on a row through the centre: opaque at the middle, half
    // at rr = 0.5, nothing past the edge.
    ASSERT_TRUE(dab(32.0f, 32.5f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f));
    const auto alphaAt = [&](float dx) {
        const float rr = dx * dx / 100.0f;
        // The two branches meet at rr = 0.5 with value 0.5. For hardness 0.5 both come to 1 - rr:
        // dx = -9.5 gives rr = 0.9025, opacity 0.0975 and alpha 24.
        const float opa = rr < 0.5f ? rr + 1.0f - rr / 0.5f : (0.5f / 0.5f) * (1.0f - rr);
        return static_cast<int>(256.0f * opa) > 255 ? 255 : static_cast<int>(256.0f * opa);
    };
    // Row 32 has its centre at y 32.5, level with the dab, so only dx counts. Pixels 42 and 43 lie
    // 10.5 and 11.5 from the middle, past the radius of 10.
    for (int px = 22; px <= 43; ++px) {
        const float dx = static_cast<float>(px) + 0.5f - 32.0f;
        const int expected = dx * dx / 100.0f > 1.0f ? 0 : alphaAt(dx);
        EXPECT_NEAR(tiles.pixel(px, 32)[3], expected, 1) << px;
    }
    EXPECT_EQ(tiles.pixel(32, 32)[3], 255);
}

TEST_F(SurfaceFixture, DabsThatCannotDrawAreRefused) {
    EXPECT_FALSE(dab(10.0f, 10.0f, 0.05f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(dab(10.0f, 10.0f, 5.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f));   // hardness 0
    EXPECT_FALSE(dab(10.0f, 10.0f, 5.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f));  // hardness < 0
    EXPECT_FALSE(dab(10.0f, 10.0f, 5.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(dab(NAN, 10.0f, 5.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(dab(10.0f, 10.0f, NAN, 1.0f, 1.0f, 1.0f));
    // A refused dab must leave no tile marked, or unchanged tiles would be reported as dirty.
    EXPECT_EQ(surface.GetDirtyCount(), 0);

    // A tiny dab on a pixel corner covers no pixel centre but still went
    // through its tile.
    EXPECT_TRUE(dab(10.0f, 10.0f, 0.2f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(tiles.pixel(9, 9), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(tiles.pixel(10, 10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(surface.GetDirtyCount(), 1);
}

TEST_F(SurfaceFixture, DabAcrossATileEdgeMarksBothTiles) {
    // The dab spans x 60.5 to 66.5 and the tile edge is at 64.
    ASSERT_TRUE(dab(63.5f, 10.0f, 3.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(dirtyTiles(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(tiles.pixel(63, 10)[3], 255);
    EXPECT_EQ(tiles.pixel(64, 10)[3], 255);

    // Negative coordinates land in negative tiles.
    ASSERT_TRUE(dab(-10.0f, -70.0f, 2.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(tiles.pixel(-10, -70)[3], 255);
    // Tile row -2 covers y -128 to -65, so y = -70 falls there; dividing towards zero would give
    // -1.
    EXPECT_TRUE(tiles.hasTile(-1, -2));
}

TEST_F(SurfaceFixture, DirtyTilesComeInColumnThenRowOrder) {
    ASSERT_TRUE(dab(64.0f * 1 + 32, 32.0f, 2.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(dab(32.0f, 64.0f * 5 + 32, 2.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(dab(32.0f, 64.0f * 2 + 32, 2.0f, 1.0f, 1.0f, 1.0f));
    // The dabs were drawn in the order (1, 0), (0, 5), (0, 2), so the expected list shows sorting
    // by column first and not drawing order.
    EXPECT_EQ(dirtyTiles(), (std::vector<std::pair<int, int>>{{0, 2}, {0, 5}, {1, 0}}));
    // Three tiles have indexes 0 to 2; an index on either side of that yields null, here with null
    // output pointers as well.
    EXPECT_EQ(surface.GetDirtyInfo(3, nullptr, nullptr), nullptr);
    EXPECT_EQ(surface.GetDirtyInfo(-1, nullptr, nullptr), nullptr);

    // The dirty list and the stroke's list are cleared separately: emptying the first leaves the
    // stroke's three tiles in place.
    surface.ClearDirty();
    EXPECT_EQ(surface.GetDirtyCount(), 0);
    EXPECT_EQ(surface.GetStrokeDirtyCount(), 3);
    surface.ClearStrokeDirty();
    EXPECT_EQ(surface.GetStrokeDirtyCount(), 0);
}

TEST_F(SurfaceFixture, ColourSamplingReadsWithoutMarkingTiles) {
    float r, g, b, a;
    // With nothing painted there, the sample is green at alpha 0, not black.
    surface.get_color(100.0f, 100.0f, 5.0f, &r, &g, &b, &a);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(a, 0.0f);

    // Premultiplied (100, 50, 0, 200) is straight (0.5, 0.25, 0) at 200/256.
    tiles.fill(1, 1, {100, 50, 0, 200});
    // (96, 96) is the middle of tile (1, 1), which covers 64 to 127, so radius 5 samples the
    // filled tile alone.
    surface.get_color(96.0f, 96.0f, 5.0f, &r, &g, &b, &a);
    EXPECT_NEAR(r, 0.5f, 1e-5f);
    EXPECT_NEAR(g, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.0f, 1e-5f);
    EXPECT_NEAR(a, 200.0f / 256.0f, 1e-5f);

    // fill() leaves the counters alone, so these numbers come from get_color.
    EXPECT_EQ(tiles.writeRequests, 0);
    EXPECT_GT(tiles.readRequests, 0);
    EXPECT_EQ(surface.GetDirtyCount(), 0);
}

TEST_F(SurfaceFixture, MissingTileMemoryEndsTheDabWithoutACrash) {
    tiles.refuseWrites = true;
    EXPECT_FALSE(dab(20.0f, 20.0f, 5.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(surface.GetDirtyCount(), 0);

    // A surface that was never given a context has to refuse the dab in the same way.
    TiledSurface unbound;
    unbound.begin_atomic();
    EXPECT_FALSE(unbound.draw_dab(20.0f, 20.0f, 5.0f, 1, 1, 1, 1, 1, 1, 1, 0));
    unbound.end_atomic();
}
