// The image filters bar and the filter name list: the parameter controls
// built from the catalogue, sliders that preview and record once, colour
// parameters, and choosing a filter by name.

#include "EditorPanelsTestSupport.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "ImageFiltersBar.h"
#include "ImageFiltersNamePanel.h"
#include "STVDFilterCatalog.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// Drives the bar and the list by hand and reads the outcome from their child nodes and from a
// recording view. A test turns a filter name into its catalogue index, packs index and parameter
// values into a dictionary and hands it to the bar, which builds its controls from it. Events sent
// to those controls come back as entries in the view's params. In the list a touched row reaches
// the view as a name, and the close that follows comes due when the test steps the scheduler. Each
// fixture owns its widget through the reference from new.
int catalogueIndex(const char* name)
{
    // -1 stands for no filter, so a lookup that writes nothing is caught by the ASSERT_GE in the
    // slider and colour tests.
    int index = -1;
    STVD_GetAlgorithmFromName(name, index);
    return index;
}

// Builds the message the bar takes: the filter number under "index", to which tests add values
// under keys such as "paramIndex0". It is autoreleased, so callers do not release it.
CCDictionary* shown(int index)
{
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCInteger::create(index), std::string("index"));
    return d;
}

class ImageFiltersBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Set before the bar exists and dropped after its release, so the bar sees one visible
        // area for its whole life.
        area = std::make_unique<VisibleArea>(1024, 768);
        bar = new ImageFiltersBar();
        bar->SetView(&view);
        bar->setContentSize(CCSize(1024, 50));
    }
    void TearDown() override
    {
        bar->release();
        area.reset();
        ControlsTest::TearDown();
    }
    std::string name() { return dynamic_cast<CCLabelTTF*>(bar->getChildByTag(ImageFiltersBar::kNameLabelTag))->getString(); }
    // Null when nothing in the parameter area has the tag, which the check after a rebuild relies
    // on.
    CCNode* control(int tag) { return bar->getParameterArea()->getChildByTag(tag); }

    std::unique_ptr<VisibleArea> area;
    RecordingFilterView view;
    ImageFiltersBar* bar = nullptr;
};

TEST_F(ImageFiltersBarTest, NoneOnlyOpacityOrUnknownShowNoControls)
{
    bar->setImageFiltersBar(shown(-1));
    EXPECT_EQ("Null", name());
    EXPECT_EQ(0u, bar->getParameterArea()->getChildrenCount());

    bar->setImageFiltersBar(shown(catalogueIndex("Negative")));
    // Also proves that the lookup worked, since an index of -1 would show "Null" here.
    EXPECT_EQ("Negative", name());
    EXPECT_EQ(0u, bar->getParameterArea()->getChildrenCount());

    // A filter the catalogue does not have shows as none.
    bar->setImageFiltersBar(shown(STVD_GetSupportedCount() + 5));
    EXPECT_EQ("Null", name());
    // The number itself is not kept: with N filters the indices run from 0 to N - 1, and N + 5 is
    // turned into -1.
    EXPECT_EQ(-1, bar->getShownFilter());
}

TEST_F(ImageFiltersBarTest, SlidersLoadQuietlyPreviewAndRecordOnce)
{
    const int k = catalogueIndex("Brightness");
    ASSERT_GE(k, 0);
    CCDictionary* d = shown(k);
    d->setObject(CCFloat::create(0.25f), std::string("paramIndex0"));
    bar->setImageFiltersBar(d);
    EXPECT_EQ("Brightness", name());
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(control(ImageFiltersBar::kFirstSliderTag));
    ASSERT_TRUE(slider);
    const UNI_VARIABLE info = STVD_GetParamInfo(k, 0);
    EXPECT_FLOAT_EQ(info.Min.fValue, slider->getMinimumValue());
    EXPECT_FLOAT_EQ(info.Max.fValue, slider->getMaximumValue());
    EXPECT_FLOAT_EQ(0.25f, slider->getValue());
    // Setting a CCControlSlider from code sends a value-changed event just as a drag does. The bar
    // has to hold that event back while loading, or showing a filter would count as changing it.
    EXPECT_TRUE(view.params.empty());

    // Column c = (1024 - 15 - 25 - 139 - 60) / 9 = 87.22; x = c / 8.
    EXPECT_NEAR(87.22f / 8, slider->getPositionX(), 0.01f);
    // 50 / 3 = 16.67, a third of the bar's height.
    EXPECT_NEAR(50.0f / 3, slider->getPositionY(), 0.01f);

    slider->setValue(0.5f);
    slider->setValue(0.6f);
    // A finger may leave the slider before it is lifted, so a release outside must record too. The
    // event carries no value; the bar sends the one the slider holds, 0.6.
    slider->sendActionsForControlEvents(CCControlEventTouchUpOutside);
    ASSERT_EQ(3u, view.params.size());
    EXPECT_FALSE(view.params[0].record);
    EXPECT_FALSE(view.params[1].record);
    EXPECT_TRUE(view.params[2].record);
    EXPECT_EQ(0, view.params[2].index);
    EXPECT_FLOAT_EQ(0.6f, view.params[2].value.fValue);

    // A rebuild replaces the controls.
    bar->setImageFiltersBar(shown(-1));
    EXPECT_EQ(nullptr, control(ImageFiltersBar::kFirstSliderTag));
}

TEST_F(ImageFiltersBarTest, ColourParametersGetAButtonAndTheChosenColour)
{
    const int k = catalogueIndex("MonoChrome");
    ASSERT_GE(k, 0);
    int colourIndex = -1;
    // With several parameters of type 3 or 4 the last one is taken.
    for (int i = 0; i < STVD_GetParamCount(k); ++i)
    {
        const int type = STVD_GetParamInfo(k, i).nType;
        if (type == 3 || type == 4) colourIndex = i;
    }
    ASSERT_GE(colourIndex, 0);
    CCDictionary* d = shown(k);
    // A colour is loaded as three integers whose keys contain the parameter number, for example
    // "paramIndex2Red". The three values differ, so mixed-up channels would show in the green
    // checked below.
    d->setObject(CCInteger::create(255), "paramIndex" + std::to_string(colourIndex) + "Red");
    d->setObject(CCInteger::create(128), "paramIndex" + std::to_string(colourIndex) + "Green");
    d->setObject(CCInteger::create(0), "paramIndex" + std::to_string(colourIndex) + "Blue");
    bar->setImageFiltersBar(d);
    CCControlButton* button =
        dynamic_cast<CCControlButton*>(control(ImageFiltersBar::kFirstColourTag + colourIndex));
    ASSERT_TRUE(button);
    EXPECT_EQ(128, button->getBackgroundSprite()->getColor().g);

    // A picked colour has another form than a loaded one: plain lower-case channel names, with the
    // parameter number as the value under "paramIndex".
    CCDictionary* picked = CCDictionary::create();
    picked->setObject(CCInteger::create(1), std::string("red"));
    picked->setObject(CCInteger::create(2), std::string("green"));
    picked->setObject(CCInteger::create(3), std::string("blue"));
    picked->setObject(CCInteger::create(99), std::string("alpha"));
    picked->setObject(CCInteger::create(colourIndex), std::string("paramIndex"));
    bar->setImageFiltersBarColorBtn(picked);
    // One entry in total: loading the colour sent nothing, and the pick is recorded at once
    // without a preview.
    ASSERT_EQ(1u, view.params.size());
    // Red is the lowest byte: 1 + (2 << 8) + (3 << 16) = 0x030201. The alpha of 99 is left out; it
    // would have made the top byte 0x63.
    EXPECT_EQ(0x030201u, view.params[0].value.uColor);
    EXPECT_TRUE(view.params[0].record);
    // The button found earlier is read again, so the pick must recolour it in place and not
    // rebuild the controls.
    EXPECT_EQ(2, button->getBackgroundSprite()->getColor().g);

    // A colour for a parameter no longer shown changes nothing.
    picked->setObject(CCInteger::create(colourIndex + 7), std::string("paramIndex"));
    bar->setImageFiltersBarColorBtn(picked);
    EXPECT_EQ(1u, view.params.size());
}

TEST_F(ImageFiltersBarTest, DropDownAsksForTheNameList)
{
    NotificationLog log({kNotificationOpenImageFiltersPanel});
    dynamic_cast<CCControlButton*>(bar->getChildByTag(ImageFiltersBar::kDropDownTag))
        ->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ(1u, log.posts.size());
}

class ImageFiltersNamePanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        parent = CCLayer::create();
        parent->retain();
        panel = new ImageFiltersNamePanel();
        panel->SetView(&view);
        panel->setContentSize(CCSize(200, 400));
        panel->setPosition(CCPoint(10, 20));
        // Shown the way the shell shows it.
        panel->setParentLayer(parent);
        // Entering the layer also enters the list inside it. Timers of a node that is not running
        // are paused, so without this the delayed close would not come due.
        parent->onEnter();
    }
    void TearDown() override
    {
        parent->onExit();
        parent->release();
        panel->release();
        ControlsTest::TearDown();
    }
    // Null for a row that is not on display, since the table holds cells for visible rows only.
    CCTableViewCell* row(unsigned int i) { return panel->getTableView()->cellAtIndex(i); }
    // One frame of the given length, after one that starts new timers.
    static void tick(float seconds)
    {
        // A cocos2d timer uses its first update to start counting and drops the time given.
        // Without this zero frame tick(0.4f) would leave a new timer at 0.
        CCDirector::sharedDirector()->getScheduler()->update(0);
        CCDirector::sharedDirector()->getScheduler()->update(seconds);
    }
    CCLabelTTF* label(CCTableViewCell* cell)
    {
        return dynamic_cast<CCLabelTTF*>(cell->getChildByTag(ImageFiltersNamePanel::kCellLabelTag));
    }

    CCLayer* parent = nullptr;
    RecordingFilterView view;
    ImageFiltersNamePanel* panel = nullptr;
};

TEST_F(ImageFiltersNamePanelTest, NullThenTheCatalogue)
{
    // Row 0 is "Null", so row r shows catalogue entry r - 1.
    EXPECT_EQ(unsigned(STVD_GetSupportedCount() + 1), panel->numberOfCellsInTableView(panel->getTableView()));
    ASSERT_TRUE(row(0) && row(1));
    EXPECT_STREQ("Null", label(row(0))->getString());
    char first[256] = {0};
    STVD_GetAlgorithmName(0, first);
    EXPECT_STREQ(first, label(row(1))->getString());
}

TEST_F(ImageFiltersNamePanelTest, TouchedRowBecomesTheFilterAndTheListCloses)
{
    panel->tableCellTouched(panel->getTableView(), row(0));
    panel->tableCellTouched(panel->getTableView(), row(1));
    char first[256] = {0};
    STVD_GetAlgorithmName(0, first);
    EXPECT_EQ((std::vector<std::string>{"Null", first}), view.names);
    EXPECT_EQ(ccWHITE.r, label(row(1))->getColor().r);

    CCDirector::sharedDirector()->getScheduler()->update(0);
    CCDirector::sharedDirector()->getScheduler()->update(0.2f);
    // Still open 0.2 s after the touch and gone by 0.4 s, so the delay lies between the two.
    EXPECT_EQ(parent, panel->getParent());
    CCDirector::sharedDirector()->getScheduler()->update(0.2f);
    EXPECT_EQ(nullptr, panel->getParent());
    // Reopened, no row is highlighted.
    EXPECT_EQ(ccBLACK.r, label(row(1))->getColor().r);
    EXPECT_EQ(ccBLACK.r, label(row(0))->getColor().r);
}

TEST_F(ImageFiltersNamePanelTest, ClosingTakesTheListsTrackingAreaAlong)
{
    // Made after SetUp has shown the list, so the tracking calls from there are not in the log.
    ShellRecorder shell;
    panel->tableCellTouched(panel->getTableView(), row(2));
    tick(0.4f);
    ASSERT_EQ(nullptr, panel->getParent());
    // The cursor area of the list goes with it.
    EXPECT_EQ((std::vector<std::string>{"untrack ImageFiltersNamePanel"}), shell.calls);

    // Shown again, the area comes back where the list is.
    shell.calls.clear();
    panel->enable(true);
    EXPECT_EQ((std::vector<std::string>{"track ImageFiltersNamePanel 10,20 200,400"}), shell.calls);
}

TEST_F(ImageFiltersNamePanelTest, AListHiddenBeforeItsCloseIsNotShutWhenShownAgain)
{
    // A row is chosen, and the shell hides the pop-ups before the close is
    // due: the list is out, with nothing left to close it later.
    panel->tableCellTouched(panel->getTableView(), row(1));
    // Short of the delay, so the close is still pending when the list is hidden.
    tick(0.1f);
    panel->enable(false);
    ASSERT_EQ(nullptr, panel->getParent());
    tick(1);

    panel->enable(true);
    // Four frames of 0.25 s make 1 s, well past the 0.4 s by which a close is due. A timer that
    // outlived the hiding would take the list out here.
    for (int frame = 0; frame < 4; ++frame)
    {
        tick(0.25f);
    }
    EXPECT_EQ(parent, panel->getParent());

    // A row chosen on the reopened list closes it as before.
    panel->tableCellTouched(panel->getTableView(), row(0));
    tick(0.4f);
    EXPECT_EQ(nullptr, panel->getParent());
}

}  // namespace
