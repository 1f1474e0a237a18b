// The canvas display: logical <-> view mapping, a frame of the layers over
// the background, the moving composite while the view moves or zooms, the
// preview transform and the transform controller.

#include "CanvasViewFixture.h"

using canvastest::CanvasViewFixture;
using canvastest::kRedPixel;
using canvastest::kWhitePixel;
using canvastest::kBluePixel;

namespace {

// The view is 1440 x 900, so its middle is (720, 450), the point the expected numbers below start
// from.
class CanvasDisplayTest : public CanvasViewFixture<1440, 900> {};

struct MappingCase {
    const char* name;
    lkpoint logical;
    lkpoint view;
};

class ViewMapping : public CanvasDisplayTest, public ::testing::WithParamInterface<MappingCase> {};

}  // namespace

// At this zoom one logical unit is one pixel. Logical y grows downwards and view y upwards, so the
// view point is (720 + x, 450 - y): (100, 200) gives (820, 250), and (-1024, -1024) gives (-304,
// 1474), outside the window but still converted.
TEST_P(ViewMapping, LogicalToViewAndBack) {
    ASSERT_NE(nullptr, OpenCentred());
    const MappingCase& c = GetParam();
    lkpoint p = c.logical;
    STVD_ConvertLogicalToView(m_handle, &p);
    EXPECT_FLOAT_EQ(c.view.x, p.x);
    EXPECT_FLOAT_EQ(c.view.y, p.y);
    // Both calls change the point in place, so this one starts from the converted value and a
    // rounding error of either shows up here.
    STVD_ConvertViewToLogical(m_handle, &p);
    EXPECT_NEAR(c.logical.x, p.x, 1e-3);
    EXPECT_NEAR(c.logical.y, p.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Canvas, ViewMapping,
                         ::testing::Values(MappingCase{"Centre", {0, 0}, {720, 450}},
                                           MappingCase{"TopLeftCorner", {-1024, -1024}, {-304, 1474}},
                                           MappingCase{"BelowRight", {100, 200}, {820, 250}}),
                         [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST_F(CanvasDisplayTest, FrameShowsTheLayersOverTheBackground) {
    ASSERT_NE(nullptr, OpenCentred());
    const int layer = STVD_Layer_GetActive(m_handle);
    Fill(layer, 0, 0, 64, 64, kRedPixel);
    Frame();
    EXPECT_EQ(kRedPixel, AtLogical(32, 32));
    EXPECT_EQ(kWhitePixel, AtLogical(-200, -200));
    // Six units right of the block, which ends at 63.
    EXPECT_EQ(kWhitePixel, AtLogical(70, 32));
}

TEST_F(CanvasDisplayTest, WithoutAnActiveLayerNothingIsDrawn) {
    CPaintCanvas* canvas = OpenCentred();
    ASSERT_NE(nullptr, canvas);
    // The canvas has a single layer here, so switching it off leaves none active.
    canvas->GetLayerAt(0)->SetActive(false);
    Frame();
    // 0 is a pixel nothing was painted on; a drawn background would be white.
    EXPECT_EQ(0u, gl.pixel(720, 450));  // not even the background
    EXPECT_EQ(-1, STVD_CanvasDisplay(m_handle, 0, 0, 1440, 900));
}

TEST_F(CanvasDisplayTest, ZoomShowsTheOldPicturesScaledUntilTheRefresh) {
    ASSERT_NE(nullptr, OpenCentred());
    Fill(STVD_Layer_GetActive(m_handle), 0, 0, 64, 64, kRedPixel);
    Frame();
    // The block covers view x 720..783 and rows 450..513 from the top.
    EXPECT_NE(kRedPixel, gl.pixel(800, 900 - 520));

    // Half the width and height about the same centre means twice the magnification. The call only
    // records the wish; Frame then stretches the old pictures, and Refresh draws them anew for the
    // new view.
    ASSERT_EQ(0, STVD_MoivingToPos(m_handle, -512, -512, 1024, 1024));
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_handle, &x, &y, &w, &h);  // the request, at once
    EXPECT_EQ((std::vector<int>{-512, -512, 1024, 1024}), (std::vector<int>{x, y, w, h}));
    EXPECT_EQ(CANVAS_VIEW_MOVING, Canvas()->GetRefreshStatus());
    Frame();
    // The composite is drawn 4096 wide about the centre: the block doubles.
    EXPECT_EQ(kRedPixel, gl.pixel(800, 900 - 520));
    // Doubled, the block covers x 720..847 and rows 450..577 from the top: 845 and 575 are just
    // inside, 852 is just outside.
    EXPECT_EQ(kRedPixel, gl.pixel(845, 900 - 575));
    EXPECT_NE(kRedPixel, gl.pixel(852, 900 - 520));

    Refresh();
    Frame();
    EXPECT_EQ(kRedPixel, gl.pixel(800, 900 - 520));
    // AtLogical takes logical points, so the block again ends at 63 whatever the zoom.
    EXPECT_EQ(kRedPixel, AtLogical(60, 60));
    EXPECT_EQ(kWhitePixel, AtLogical(66, 30));
}

TEST_F(CanvasDisplayTest, MovingTheViewShiftsTheComposite) {
    ASSERT_NE(nullptr, OpenCentred());
    Fill(STVD_Layer_GetActive(m_handle), 0, 0, 64, 64, kRedPixel);
    // The view's left edge moves 100 to the right, so the contents move 100 to the left: the block
    // now covers x 620..683.
    ASSERT_EQ(0, STVD_MoivingToPos(m_handle, -924, -1024, 2048, 2048));
    Frame();
    // 100 pixels left of where the block was (720..783).
    EXPECT_EQ(kRedPixel, gl.pixel(625, 900 - 480));
    EXPECT_EQ(kRedPixel, gl.pixel(680, 900 - 480));
    EXPECT_NE(kRedPixel, gl.pixel(700, 900 - 480));
}

TEST_F(CanvasDisplayTest, AViewWithoutAreaIsRefused) {
    ASSERT_NE(nullptr, OpenCentred());
    // An empty width and a negative height are each turned down with -1. Position and refresh
    // status must stay as they were, so a refused request leaves no half-started move behind.
    EXPECT_EQ(-1, STVD_MoivingToPos(m_handle, 0, 0, 0, 100));
    EXPECT_EQ(-1, STVD_MoivingToPos(m_handle, 0, 0, 100, -5));
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_handle, &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{-1024, -1024, 2048, 2048}), (std::vector<int>{x, y, w, h}));
    EXPECT_EQ(CANVAS_REFRESHED, Canvas()->GetRefreshStatus());
}

TEST_F(CanvasDisplayTest, PreviewMovesOnlyTheActivePicture) {
    CPaintCanvas* canvas = OpenCentred();
    ASSERT_NE(nullptr, canvas);
    const int lower = STVD_Layer_GetActive(m_handle);
    Fill(lower, 0, 0, 64, 64, kRedPixel);
    const int upper = canvas->Layer_Add(1, PAINT_LAYER, -1, -1, -1);
    // Adding a layer also makes it the active one, which the preview checks below depend on.
    ASSERT_EQ(upper, STVD_Layer_GetActive(m_handle));
    Fill(upper, 200, 0, 64, 64, kBluePixel);

    // The last six numbers are a, b, c, d, tx and ty: no scaling or turning, only a move by (100,
    // 50). The blue block goes from x 200..263, y 0..63 to x 300..363, y 50..113.
    ASSERT_EQ(0, STVD_Layer_PreviewMovingTransform(m_handle, upper, 1, 0, 0, 1, 100, 50));
    for (bool transformMode : {false, true}) {
        SCOPED_TRACE(transformMode ? "transform mode" : "normal");
        Frame(transformMode);
        EXPECT_EQ(kRedPixel, AtLogical(32, 32));    // the lower layer stays
        EXPECT_EQ(kBluePixel, AtLogical(332, 82));  // the active one moved by (100, 50)
        // The middle of the blue block before the move: the old place must be empty, not painted
        // twice.
        EXPECT_EQ(kWhitePixel, AtLogical(232, 32));
    }
    // The moving composite carries the preview too.
    ASSERT_EQ(0, STVD_MoivingToPos(m_handle, -1024, -1024, 2048, 2048));
    Frame();
    EXPECT_EQ(kBluePixel, AtLogical(332, 82));

    // The first preview is dropped and the view refreshed before the offset is tried, so (232,
    // 132) can only come from the offset: 32 + 100 down.
    ASSERT_EQ(0, STVD_Layer_CancelPreviewTransform(m_handle, upper));
    Refresh();
    canvas->GetLayerFromLayerID(upper)->PreviewMovingOffset(0, 100);
    Frame();
    EXPECT_EQ(kBluePixel, AtLogical(232, 132));
    EXPECT_EQ(kRedPixel, AtLogical(32, 32));
}

TEST_F(CanvasDisplayTest, ControllerIsDrawnOnlyWhileShown) {
    ASSERT_NE(nullptr, OpenCentred());
    // Whether a line crosses the screen row of logical y 100 near logical x -200.
    auto edgeDrawn = [&] {
        lkpoint p{-200, 100};
        STVD_ConvertLogicalToView(m_handle, &p);
        // Looks at five pixels around x 520 in row 350, since an edge may land a pixel or two off.
        // The converted y is already counted from the bottom, as gl.pixel expects, so it needs no
        // turning over.
        for (int x = static_cast<int>(p.x) - 2; x <= static_cast<int>(p.x) + 2; ++x)
            if (gl.pixel(x, static_cast<int>(p.y)) != kWhitePixel) return true;
        return false;
    };
    // The four corners in order round the frame, then its centre. The first two form the left
    // edge, which edgeDrawn looks for.
    lkpoint corners[5] = {{-200, -200}, {-200, 200}, {200, 200}, {200, -200}, {0, 0}};
    STVD_SetTransformContorllerPoints(m_handle, 1, corners, corners, -1);
    Frame();
    // The frame's left edge runs through logical x -200.
    EXPECT_TRUE(edgeDrawn());
    // Hiding needs no points, so null is passed for both lists.
    STVD_SetTransformContorllerPoints(m_handle, 0, nullptr, nullptr, -1);
    Frame();
    EXPECT_FALSE(edgeDrawn());
    CTempSignManagerment& signs = Canvas()->GetSignManager();
    EXPECT_EQ(-1, signs.GetSelected());
    // The explicit drawing still has the last points.
    signs.ShowTransformControler(Canvas()->GetViewRect());
    glFinish();
    EXPECT_TRUE(edgeDrawn());
}
