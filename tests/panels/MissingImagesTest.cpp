// Every widget of the kit built from a resource folder without its
// pictures: nothing crashes, the missing parts are left out, and each
// missing picture is logged once.

#include "PanelsTestSupport.h"

#include <QTemporaryDir>

#include <cstdlib>

#include "CIColorPicker.h"
#include "CIPanel.h"
#include "CIPanelBar.h"
#include "CIScrollView.h"
#include "CITabView.h"
#include "CITableViewCell.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "ZoomBar.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Points the resource variable at an empty temporary folder, builds the widgets there and counts
// the messages on standard output. SetUp changes the variable and then clears the file cache, and
// TearDown does the same in reverse, so that neighbouring tests keep their pictures. The widgets
// share one scene, which is drawn once before it is emptied.
class MissingImagesTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        ASSERT_TRUE(empty.isValid());
        const char* previous = std::getenv("VELMORA_RESOURCES");
        // Copied before setenv runs, because that call may invalidate the pointer from getenv.
        // Null is replaced first, since a std::string cannot be built from it.
        m_previous = previous ? previous : "";
        setenv("VELMORA_RESOURCES", empty.path().toUtf8().constData(), 1);
        // CCFileUtils remembers resolved paths, so without the purge pictures found by an earlier
        // test would still load.
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    void TearDown() override
    {
        setenv("VELMORA_RESOURCES", m_previous.c_str(), 1);
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        velmora::test::ControlsTest::TearDown();
    }

    QTemporaryDir empty;

private:
    std::string m_previous;
};

TEST_F(MissingImagesTest, WidgetsAreBuiltWithoutTheirPicturesAndSayWhichOnce)
{
    testing::internal::CaptureStdout();
    CCScene* scene = CCScene::create();
    // Both palettes ask for the same pictures; the second has to stay silent, which the count for
    // tool_brush.png checks.
    for (int i = 0; i < 2; ++i)
    {
        ToolPanel* palette = new ToolPanel();
        palette->setContentSize(CCSize(50, 500));
        EXPECT_EQ(nullptr, palette->getButton(ToolPanel::kToolBrush));
        palette->toolBrush(); // no button: posts all the same
        scene->addChild(palette);
        // The scene holds its own reference, so the palette lives on until the scene is emptied.
        palette->release();
    }

    CIPanel* panel = new CIPanel();
    panel->setContentSize(CCSize(200, 100));
    panel->setTitle("Title");
    EXPECT_EQ(nullptr, panel->getContentSprite());
    EXPECT_EQ(nullptr, panel->getPanelBar()->getCloseButton());
    panel->closePanel();
    scene->addChild(panel);
    panel->release();

    ZoomBar* zoom = new ZoomBar();
    zoom->setContentSize(CCSize(800, 50));
    EXPECT_EQ(nullptr, zoom->getSlider());
    zoom->onZoomIn(nullptr, 0);
    // The ratio is kept apart from the slider, so zooming works without one.
    EXPECT_EQ(150, zoom->getRatio());
    scene->addChild(zoom);
    zoom->release();

    TransformBar* transform = new TransformBar();
    transform->setContentSize(CCSize(900, 50));
    EXPECT_EQ(nullptr, transform->getSlider());
    EXPECT_EQ(nullptr, transform->getEditBox());
    transform->setUIValue();
    scene->addChild(transform);
    transform->release();

    CIColorPicker* picker = CIColorPicker::create();
    picker->setContentSize(CCSize(235, 200));
    picker->setRGBColor(10, 20, 30);
    // The point lies inside the 235 x 200 picker, yet the touch is refused.
    EXPECT_FALSE(picker->ccTouchBegan(touchAt(100, 100), nullptr));
    scene->addChild(picker);
    picker->release();

    CITabView* tabs = new CITabView(2);
    tabs->setContentSize(CCSize(200, 100));
    tabs->onSelectTab(tabs->getTab(1), 0);
    scene->addChild(tabs);
    tabs->release();

    CCLayer* content = CCLayer::create();
    content->setContentSize(CCSize(100, 400));
    CIScrollView* scroll = CIScrollView::create(CCSize(100, 100), content);
    // Content 400 high in a view of 100 gives the slider something to scroll, so its absence is
    // not for want of need.
    scroll->setVerticalSliderVisible(true);
    EXPECT_EQ(nullptr, scroll->getThumb());
    scene->addChild(scroll);

    CITableViewCell* row = new CITableViewCell();
    row->setCellDragEnabled(true);
    row->setContentSize(CCSize(100, 20));
    row->setHighlight(true);
    scene->addChild(row);
    row->release();

    // Drawing what there is draws nothing broken.
    scene->visit();
    scene->removeAllChildren();

    const std::string log = testing::internal::GetCapturedStdout();
    // Callers include the quotes in the search text, so a longer file name ending in the same
    // words is not counted.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(1u, count("\"tool_brush.png\""));
    EXPECT_EQ(1u, count("\"cipanel_close.png\""));
    EXPECT_EQ(1u, count("\"property_sliderTrack.png\""));
    EXPECT_EQ(1u, count("\"colour.png\""));
}

}  // namespace
