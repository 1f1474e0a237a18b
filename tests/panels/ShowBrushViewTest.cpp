// The brush preview: its sample stroke (a sine wave, 20 points every 0.05
// seconds) painted with the chosen brush on a canvas document of its own,
// which lives in a private folder that goes with the view.

#include "BrushPanelsTestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "CCScheduler.h"
#include "STVD.h"
#include "ShowBrushView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

using namespace cocos2d;
using namespace velmora::test;
namespace fs = std::filesystem;

namespace {

class ShowBrushViewTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        view = new ShowBrushView();
        view->setContentSize(CCSize(300, 120));
        ASSERT_NE(nullptr, view->getContext());
        scene = CCScene::create();
        scene->addChild(view);
        scene->onEnter();
    }
    void TearDown() override
    {
        scene->onExit();
        scene->cleanup();
        scene->removeAllChildren();
        if (view)
        {
            view->release();
        }
        ControlsTest::TearDown();
    }
    // One frame a little longer than a preview step: one step a frame.
    static void tick() { CCDirector::sharedDirector()->getScheduler()->update(0.06f); }
    // Shows the brush and runs the frame that starts the step timer's clock.
    void show(const char* name)
    {
        view->showBrush(name);
        tick();
    }
    // Steps until the preview ends; the progress seen after each step.
    std::vector<int> runPreview()
    {
        std::vector<int> seen;
        for (int i = 0; i < 100 && view->isPreviewing(); ++i)
        {
            tick();
            seen.push_back(view->getProgress());
        }
        return seen;
    }
    // Alpha of the preview's layer at a canvas point, the most in a 5 x 5
    // square around it.
    int alphaNear(const CCPoint& p)
    {
        std::vector<unsigned char> rgba(5 * 5 * 4);
        const STV_RECT rect = {int(p.x) - 2, int(p.y) - 2, 5, 5};
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(view->getContext(),
                                                            STVD_Layer_GetActive(view->getContext()), rect,
                                                            rgba.data()));
        int most = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
        {
            most = std::max(most, int(rgba[i]));
        }
        return most;
    }

    ShowBrushView* view = nullptr;
    CCScene* scene = nullptr;
};

TEST_F(ShowBrushViewTest, TheSampleStrokeIsASineWaveAcrossTheShownRegion)
{
    // Period 600, amplitude s Ch / 4 = 60, from x = -s Cw / 2 = -300 to 300.
    const struct
    {
        int progress;
        float x, y;
    } points[] = {{0, -300, 0}, {150, -150, -60}, {300, 0, 0}, {450, 150, 60}, {600, 300, 0}};
    for (const auto& point : points)
    {
        SCOPED_TRACE(point.progress);
        const CCPoint p = view->strokePoint(point.progress);
        EXPECT_FLOAT_EQ(point.x, p.x);
        EXPECT_NEAR(point.y, p.y, 1);
    }
}

TEST_F(ShowBrushViewTest, ThePreviewPaintsTwentyPointsAStepUntilItReachesTheRightEdge)
{
    show("pen_1");
    ASSERT_NE(nullptr, view->getBrush());
    EXPECT_TRUE(view->isPreviewing());
    const std::vector<int> seen = runPreview();
    // 31 points after the first (progress 0 to 600), then the step that
    // finds 620 ends the stroke.
    ASSERT_EQ(32u, seen.size());
    for (size_t i = 0; i < 31; ++i)
    {
        EXPECT_EQ(20 * int(i + 1), seen[i]) << i;
    }
    EXPECT_EQ(620, seen.back());
    EXPECT_FALSE(view->isPreviewing());
    tick();
    EXPECT_EQ(620, view->getProgress());

    // The wave is on the preview's canvas, above the middle on the left and
    // below it on the right, and nowhere else.
    EXPECT_GT(alphaNear(view->strokePoint(150)), 200);
    EXPECT_GT(alphaNear(view->strokePoint(450)), 200);
    EXPECT_EQ(0, alphaNear(CCPoint(-150, 60)));
    EXPECT_EQ(0, alphaNear(CCPoint(150, -60)));
}

TEST_F(ShowBrushViewTest, ANewBrushReplacesThePreviewInProgress)
{
    show("brush_air");
    void* first = view->getBrush();
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < 5; ++i)
    {
        tick();
    }
    EXPECT_EQ(100, view->getProgress());

    show("pen_1");
    EXPECT_EQ(0, view->getProgress());
    EXPECT_TRUE(view->isPreviewing());
    ASSERT_EQ(32u, runPreview().size());
    // The pen's hard, opaque line where the airbrush never got to.
    EXPECT_EQ(255, alphaNear(view->strokePoint(450)));

    // Twice at once: the second brush's stroke alone.
    view->showBrush("other_glow");
    show("pen_fine");
    EXPECT_EQ(32u, runPreview().size());
}

TEST_F(ShowBrushViewTest, ABrushThePackageLacksPaintsNothingAndEndsAtTheFirstStep)
{
    for (const char* name : {"no_such_brush", "../../pen_1", ""})
    {
        SCOPED_TRACE(name);
        show(name);
        EXPECT_EQ(nullptr, view->getBrush());
        EXPECT_EQ(1u, runPreview().size());
        EXPECT_EQ(0, view->getProgress());
    }
    EXPECT_EQ(0, alphaNear(view->strokePoint(150)));
}

TEST_F(ShowBrushViewTest, TheDocumentLivesInAPrivateFolderThatGoesWithTheView)
{
    const std::string folder = view->getFolder();
    ASSERT_FALSE(folder.empty());
    struct stat info = {};
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        files.push_back(entry.path().extension().string());
    }
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), ".lkdb"));

    // A second layout keeps the document it has.
    STVD_CONTEXT context = view->getContext();
    view->setContentSize(CCSize(200, 100));
    EXPECT_EQ(context, view->getContext());
    EXPECT_EQ(folder, view->getFolder());

    show("pen_1");
    tick();
    scene->onExit();
    scene->cleanup();
    scene->removeAllChildren();
    view->release();
    view = nullptr;
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ShowBrushViewTest, ABlurIsPreviewedOverAGreenAndABlueBackdropOnAClearedLayer)
{
    STVD_CONTEXT context = view->getContext();
    if (STVD_Layer_Clear(context, STVD_Layer_GetActive(context)) != 0)
    {
        GTEST_SKIP() << "the canvas cannot clear a layer yet";
    }
    show("Blur_soft");
    std::vector<unsigned char> left(4), right(4);
    const int layer = STVD_Layer_GetActive(context);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(context, layer, STV_RECT{-200, 40, 1, 1}, left.data()));
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(context, layer, STV_RECT{200, 40, 1, 1}, right.data()));
    EXPECT_EQ((std::vector<unsigned char>{0, 255, 0, 255}), left);
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 255, 255}), right);
    runPreview();

    show("pen_1");
    EXPECT_EQ(0, alphaNear(CCPoint(-200, 40)));
}

}  // namespace
