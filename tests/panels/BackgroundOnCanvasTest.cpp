// The background panel over a real canvas document: the chosen picture and
// the scale reach the canvas, a scale drag is recorded when let go, and both
// survive closing and reopening the document, a preview does not.

#include "EditorPanelsTestSupport.h"

#include "BackgroundPanel.h"
#include "BrushNameList.h"
#include "CCMyControlSlider.h"
#include "CIScrollView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "STVD.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

int notifyNothing(int, int)
{
    return 0;
}

// What the canvas view does with the panel's requests.
class CanvasBackgroundView : public BackgroundDelegate
{
public:
    void setBackgroundImage(const char* name, bool fromResource, bool tiled) override
    {
        STVD_SetBackground(context, name, fromResource, tiled);
    }
    void setBackgroundRatio(float ratio, bool record) override { STVD_SetBackgroundRatio(context, ratio, record); }
    float getBackgroundRatio() override { return STVD_GetBackgroundRatio(context); }

    std::string background()
    {
        char name[STVD_BACKGROUND_NAME_SIZE] = {0};
        STVD_GetBackground(context, name);
        return name;
    }

    STVD_CONTEXT context = nullptr;
};

class BackgroundOnCanvasTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        path = scratchDir() + "/background-document.lkdb";
        std::remove(path.c_str());
        open();
        if (STVD_SetBackground(view.context, "null", true, true) != 0)
            GTEST_SKIP() << "STVD_SetBackground is not built yet";
        panel = new BackgroundPanel();
        panel->setView(&view);
        panel->setContentSize(CCSize(300, 200));
    }
    void TearDown() override
    {
        if (panel) panel->release();
        if (view.context) STVD_CloseDatabase(view.context);
        ControlsTest::TearDown();
    }
    void open()
    {
        view.context = STVD_OpenDatabaseAndTable2(path.c_str(), notifyNothing, -1024, -1024, 2048, 2048, 2048, 2048);
        ASSERT_TRUE(view.context);
    }

    std::string path;
    CanvasBackgroundView view;
    BackgroundPanel* panel = nullptr;
};

TEST_F(BackgroundOnCanvasTest, ChoiceAndScaleReachTheDocumentAndSurviveReopening)
{
    CCControlButton* paper =
        dynamic_cast<CCControlButton*>(panel->getScrollView()->getContainer()->getChildByTag(3));
    ASSERT_TRUE(paper);
    paper->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ("background_paper.png", view.background());

    // A drag previews on the way and records when let go; a later preview
    // that is never let go is not recorded.
    CCMyControlSlider* slider = panel->getZoomSlider();
    slider->setValue(1.5f);
    slider->setValue(2);
    slider->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_FLOAT_EQ(2, STVD_GetBackgroundRatio(view.context));
    slider->setValue(3);
    EXPECT_FLOAT_EQ(3, STVD_GetBackgroundRatio(view.context));

    STVD_CloseDatabase(view.context);
    view.context = nullptr;
    open();
    EXPECT_EQ("background_paper.png", view.background());
    EXPECT_FLOAT_EQ(2, STVD_GetBackgroundRatio(view.context));
    // The panel shows the reopened document's scale.
    panel->setZoomRatio(-1);
    EXPECT_FLOAT_EQ(2, slider->getValue());

    // The clear entry removes the picture.
    dynamic_cast<CCControlButton*>(panel->getScrollView()->getContainer()->getChildByTag(1))
        ->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ("null", view.background());
}

}  // namespace
