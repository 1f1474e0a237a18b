// The canvas background: fitting pictures into 2048 x 2048, the centred and
// tiled layouts, "null", and the recorded changes a reopened document
// restores.

#include "CMovingBackgroundTexture.h"
#include "CanvasViewFixture.h"
#include "STVDBackground.h"
#include "TestPng.h"

using canvastest::CanvasViewFixture;
using canvastest::kBluePixel;
using canvastest::kRedPixel;
using canvastest::kWhitePixel;
using canvastest::writePng;

namespace {

// Puts logical (0, 0) in the middle of a 2048 x 2048 view.
const STV_RECT kCentredView{-1024, -1024, 2048, 2048};

// The two-coloured picture lets one pixel tell which half of a picture, or of a tile, lies at a
// place.
class CanvasBackgroundTest : public CanvasViewFixture<256, 256> {
protected:
    // A w x h picture, left half red and right half blue.
    static std::string Picture(const std::string& name, int w, int h) {
        // Four bytes a pixel, all zero at first, so green is never set. The size is worked out as
        // size_t before it is multiplied.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                // With an odd width the middle column counts as blue, since w / 2 rounds down.
                const bool left = x < w / 2;
                p[0] = left ? 255 : 0;
                p[2] = left ? 0 : 255;
                p[3] = 255;
            }
        return writePng(name, w, h, pixels);
    }
};

// The name becomes the end of the test's name, so it must be unique within the list and hold only
// letters, digits or underscores.
struct FitCase {
    const char* name;
    int w, h, storedW, storedH;
};

class BackgroundFit : public CanvasBackgroundTest, public ::testing::WithParamInterface<FitCase> {};

}  // namespace

// The longer side is brought down to 2048 and the other follows in proportion: 4000 x 3000 becomes
// 2048 x 1536. Fractions are cut off, not rounded: 1000 * 2048 / 3000 is 682.67 and is stored as
// 682. A picture that already fits keeps its size and is not enlarged.
TEST_P(BackgroundFit, LargePicturesAreFittedInto2048) {
    const FitCase& c = GetParam();
    CMovingBackgroundTexture background(nullptr, 256, 256, kCentredView, -1);
    ASSERT_EQ(0, background.SetBackground(Picture("fit.png", c.w, c.h).c_str(), false, false));
    EXPECT_EQ(c.storedW, background.GetPictureWidth());
    EXPECT_EQ(c.storedH, background.GetPictureHeight());
}

INSTANTIATE_TEST_SUITE_P(Canvas, BackgroundFit,
                         ::testing::Values(FitCase{"Wide", 4000, 3000, 2048, 1536},
                                           FitCase{"Tall", 1000, 3000, 682, 2048},
                                           FitCase{"Small", 300, 200, 300, 200}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST_F(CanvasBackgroundTest, CentredPictureSitsAtTheLogicalOrigin) {
    CMovingBackgroundTexture background(nullptr, 2048, 2048, kCentredView, -1);
    ASSERT_EQ(0, background.SetBackground(Picture("centred.png", 1000, 500).c_str(), false, false));
    CDisplayTexture* picture = background.GetPicture();
    // Drawn at (524, 774) from the top-left, 1000 x 500.
    EXPECT_EQ(kRedPixel, PicturePixel(picture, 524, 774));
    // The last pixel inside: 524 + 999 and 774 + 499. The white probes below lie one pixel outside
    // the left, top and right edges, so a shift by a single pixel fails.
    EXPECT_EQ(kBluePixel, PicturePixel(picture, 1523, 1273));
    EXPECT_EQ(kWhitePixel, PicturePixel(picture, 523, 774));
    EXPECT_EQ(kWhitePixel, PicturePixel(picture, 524, 773));
    EXPECT_EQ(kWhitePixel, PicturePixel(picture, 1524, 1000));
}

TEST_F(CanvasBackgroundTest, TilesAtHalfRatioStartLeftOfTheView) {
    CMovingBackgroundTexture background(nullptr, 2048, 2048, kCentredView, -1);
    ASSERT_EQ(0, background.SetBackground(Picture("tile.png", 1000, 500).c_str(), false, true));
    // At half size a tile measures 500 x 250, the size passed to the two cell functions below.
    ASSERT_EQ(0, background.SetBackgroundRatio(0.5f));
    int c0, r0, n, m;
    background.ConvertRectToCellRect(500, 250, c0, r0, n, m);
    // First column, first row, number of columns, number of rows. Cell (0, 0) starts at (1024,
    // 1024), the logical origin, so column -3 starts at 1024 - 1500 = -476 and row -5 at 1024 -
    // 1250 = -226. Six columns reach 2524 and ten rows 2274; five and nine would both stop at
    // 2024, short of 2048.
    EXPECT_EQ((std::vector<int>{-3, -5, 6, 10}), (std::vector<int>{c0, r0, n, m}));
    float x, y, w, h;
    background.GetCellPos(c0, r0, 500, 250, x, y, w, h);
    EXPECT_EQ((std::vector<float>{-476, -226, 500, 250}), (std::vector<float>{x, y, w, h}));
    // Tiles start at x -476 + 500 k: red then blue halves of 250 each.
    CDisplayTexture* picture = background.GetPicture();
    // The tile of column -2 starts at 24: red up to 273, blue from 274.
    EXPECT_EQ(kRedPixel, PicturePixel(picture, 30, 100));
    EXPECT_EQ(kBluePixel, PicturePixel(picture, 280, 100));
    EXPECT_EQ(kRedPixel, PicturePixel(picture, 2040, 2040));  // the last column and row are covered
}

TEST_F(CanvasBackgroundTest, NullAndUnreadablePictures) {
    CMovingBackgroundTexture background(nullptr, 256, 256, STV_RECT{0, 0, 256, 256}, -1);
    const std::string path = Picture("small.png", 64, 64);
    ASSERT_EQ(0, background.SetBackground(path.c_str(), false, false));
    EXPECT_TRUE(background.HasImage());
    // An unreadable picture changes nothing.
    EXPECT_EQ(-1, background.SetBackground((path + ".missing").c_str(), false, true));
    // The failed call asked for tiling, so the name, the tile flag and the picture must all still
    // be those of the first call.
    EXPECT_EQ(path, background.GetName());
    EXPECT_FALSE(background.IsTile());
    EXPECT_TRUE(background.HasImage());
    // The word "null" is a valid request, not an unreadable file: it returns 0 and removes the
    // picture, leaving white.
    ASSERT_EQ(0, background.SetBackground("null", false, false));
    EXPECT_FALSE(background.HasImage());
    EXPECT_EQ("null", background.GetName());
    EXPECT_EQ(kWhitePixel, PicturePixel(background.GetPicture(), 10, 10));
    // A ratio that makes tiles under a pixel leaves the colour, not a crash.
    ASSERT_EQ(0, background.SetBackground(path.c_str(), false, true));
    // 64 * 0.001 is 0.064 of a pixel; the ratio is still accepted with 0.
    EXPECT_EQ(0, background.SetBackgroundRatio(0.001f));
    EXPECT_EQ(kWhitePixel, PicturePixel(background.GetPicture(), 10, 10));
}

TEST_F(CanvasBackgroundTest, ANewCanvasHasNone) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ("null", canvas->getCurrentBackground());
    EXPECT_FLOAT_EQ(1.0f, STVD_GetBackgroundRatio(m_handle));
    // Filled beforehand, so the "null" checked next must have been written by the call.
    char name[STVD_BACKGROUND_NAME_SIZE] = "x";
    EXPECT_EQ(0, STVD_GetBackground(m_handle, name));
    EXPECT_STREQ("null", name);
    // Without a canvas the answer is the same as for a canvas without a picture: 0 and "null".
    EXPECT_EQ(0, STVD_GetBackground(nullptr, name));
    EXPECT_STREQ("null", name);
    EXPECT_EQ(kWhitePixel, PicturePixel(canvas->GetBackgroundTexture()->GetPicture(), 5, 5));
}

TEST_F(CanvasBackgroundTest, ChangesAreRecordedAndRestoredOnOpening) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const std::string path = Picture("restored.png", 64, 64);
    // Here the last flag is the tiling, as the reopened canvas shows at the end.
    ASSERT_EQ(0, STVD_SetBackground(m_handle, path.c_str(), false, true));
    ASSERT_EQ(0, STVD_SetBackgroundRatio(m_handle, 0.5f, false));  // a slider drag: not recorded
    ASSERT_EQ(0, STVD_SetBackgroundRatio(m_handle, 2.0f, true));
    // Recorded even when the picture cannot be read.
    ASSERT_EQ(0, STVD_SetBackground(m_handle, (path + ".gone").c_str(), true, false));
    // The canvas still names the picture that could be read.
    EXPECT_EQ(path, canvas->getCurrentBackground());
    // Four calls, three events: the ratio of 0.5, passed with false, left none.
    EXPECT_EQ((std::vector<int>{SET_BACKGROUND, SET_BACKGROUND_RATIO, SET_BACKGROUND}),
              EventClasses(canvas->GetDatabase(), 2));
    storetest::RawDb raw(m_path);
    // FileNameFrom holds the background in use before each change: empty for the first, the first
    // picture for the second.
    EXPECT_EQ((std::vector<std::string>{"", path}),
              raw.Texts("SELECT FileNameFrom FROM EventDataInfo WHERE EventClass = 12 ORDER BY EventIndex"));
    // The recorded value is neither the 0.5 of the drag nor the new 2.0.
    EXPECT_EQ("1.0", raw.Texts("SELECT Para3 FROM EventDataInfo WHERE EventClass = 14")[0]);
    EXPECT_EQ("1.0", raw.Texts("SELECT Para6 FROM EventDataInfo WHERE EventClass = 12 ORDER BY EventIndex DESC")[0]);

    // Makes a readable picture the last recorded change, so that reopening has one to show.
    ASSERT_EQ(0, STVD_SetBackground(m_handle, path.c_str(), false, true));
    Close();
    canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(path, canvas->getCurrentBackground());
    EXPECT_TRUE(canvas->GetBackgroundTexture()->IsTile());
    EXPECT_TRUE(canvas->GetBackgroundTexture()->HasImage());
    // The ratio was recorded before the last change of picture and still applies after it.
    EXPECT_FLOAT_EQ(2.0f, STVD_GetBackgroundRatio(m_handle));
}
