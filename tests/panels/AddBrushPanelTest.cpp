// The favourite-brush selector: the catalogue tabs, choosing and previewing,
// rearranging the row by dragging, inserting from the catalogue, and done.

#include "BrushPanelsTestSupport.h"

#include "AddBrushPanel.h"
#include "BrushNameList.h"
#include "CIPanelDelegate.h"
#include "CMyITabView.h"
#include "ShowBrushView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// Comes to 417, the y shared by the centres of the row's buttons in a panel 480 high.
const float kRowY = 480 - 23 - 40;

bool at(CCNode* node, float x, float y)
{
    // A null node counts as not there, so a failed lookup fails the expectation instead of
    // crashing the test.
    return node && std::abs(node->getPositionX() - x) < 1e-3f && std::abs(node->getPositionY() - y) < 1e-3f;
}

// Records the panel's callbacks by name in the order they arrive, so a test can compare the whole
// sequence at once.
class Owner : public CIPanelDelegate
{
public:
    void closePanel(CCNode*) override { calls.push_back("close"); }
    void minimizePanel(CCNode*) override { calls.push_back("minimize"); }
    void resizePanel(CCNode*) override { calls.push_back("resize"); }
    void donePanel(CCNode*) override { calls.push_back("done"); }
    std::vector<std::string> calls;
};

class AddBrushPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        defaults = defaultFavourites();
        panel = new AddBrushPanel();
        panel->setPanelDelegate(&owner);
        panel->setContentSize(CCSize(300, 480));
        scene = CCScene::create();
        scene->addChild(panel);
        // The scene is entered by hand because cocos2d keeps a node's actions paused until the
        // node has entered; without this, runActions would not move the buttons.
        scene->onEnter();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: leave the scene, stop actions and schedules, drop the scene's
        // reference to the panel, and then release the one that came from new. The scene itself
        // came from create() and is autoreleased.
        scene->onExit();
        scene->cleanup();
        scene->removeAllChildren();
        panel->release();
        ControlsTest::TearDown();
    }
    std::vector<std::string> row()
    {
        std::vector<std::string> names;
        for (const BRUSH_BUTTON_ITEM& item : panel->getFavourites())
        {
            names.push_back(item.name);
        }
        return names;
    }
    // Every favourite stands on its slot, on the panel.
    void expectRowSettled()
    {
        for (size_t i = 0; i < panel->getFavourites().size(); ++i)
        {
            CCControlButton* button = panel->getFavourites()[i].button;
            // The parent is checked as well as the position, because the same coordinates under
            // another parent would be another place on screen.
            EXPECT_EQ(panel, button->getParent()) << i;
            // Slot i is centred at x 30 + 40 * i, so the seven slots run from 30 to 270.
            EXPECT_TRUE(at(button, 30 + 40.0f * i, kRowY)) << i << " at " << button->getPositionX();
        }
    }
    static void runFor(float seconds)
    {
        // Starting at zero and including the bound makes the steps add up to more than the time
        // asked for, so an action of exactly that length is finished.
        for (float t = 0; t <= seconds; t += 0.1f)
        {
            runActions(0.1f);
        }
    }
    // Presses at (x, y), nudges inside the button to start a drag, then
    // moves through the given points and releases.
    void drag(float x, float y, const std::vector<CCPoint>& path)
    {
        CCTouch* t = touchAt(x, y);
        // A failed ASSERT leaves drag() but not the calling test, which then goes on with the row
        // unchanged.
        ASSERT_TRUE(panel->ccTouchBegan(t, nullptr));
        move(t, x + 1, y + 1);
        panel->ccTouchMoved(t, nullptr);
        for (const CCPoint& p : path)
        {
            move(t, p.x, p.y);
            panel->ccTouchMoved(t, nullptr);
        }
        panel->ccTouchEnded(t, nullptr);
        // Gives the row's animations time to end before a test looks at positions.
        runFor(0.5f);
    }

    BrushSettingsStandIn settings;
    Owner owner;
    std::vector<std::string> defaults;
    AddBrushPanel* panel = nullptr;
    CCScene* scene = nullptr;
};

TEST_F(AddBrushPanelTest, LayoutShowsTheRowThePreviewTheCatalogueTabsAndDone)
{
    EXPECT_EQ("AddBrushPanel", panel->getClassName());
    EXPECT_EQ(-2, panel->getTouchPriority());
    // The row: the first seven favourites, 40 apart.
    EXPECT_EQ(std::vector<std::string>(defaults.begin(), defaults.begin() + 7), row());
    for (size_t i = 0; i < 7; ++i)
    {
        // Favourites carry tags from 10000 upwards, well apart from the catalogue's, which are tab
        // * 100 + index.
        EXPECT_EQ(10000 + int(i), panel->getFavourites()[i].button->getTag());
        EXPECT_TRUE(panel->getFavourites()[i].button->getPreferredSize().equals(CCSize(36, 36)));
    }
    expectRowSettled();

    // Bottom strip 40 high: done at its middle, the preview above it, the
    // catalogue above that.
    EXPECT_TRUE(at(panel->getDoneButton(), 250, 20));
    EXPECT_EQ(-10, panel->getDoneButton()->getTouchPriority());
    EXPECT_TRUE(at(panel->getPreview(), 0, 40));
    EXPECT_TRUE(panel->getPreview()->getContentSize().equals(CCSize(300, 120)));
    EXPECT_TRUE(at(panel->getTabView(), 0, 160));
    // The height is 217, so the tab view reaches from 160 to 377. The 80 points above it end at
    // 457, and the row at 417 is in their middle.
    EXPECT_TRUE(panel->getTabView()->getContentSize().equals(CCSize(300, 480 - 23 - 120 - 40 - 80)));
    EXPECT_TRUE(at(panel->getHintArrow(), 150, 290));
}

TEST_F(AddBrushPanelTest, EachTabListsItsCatalogueInOrderInSevenColumns)
{
    // The order of the files is the order of the tabs: the index picks both the name list and the
    // range of button tags.
    const char* files[] = {"brush.txt", "pen.txt", "blur.txt", "decoration.txt", "other.txt"};
    // A page 300 wide: 10, 9 and 8 columns leave gaps under 10, seven leave
    // 11.25.
    const float gap = 11.25f;
    // Comes to 187, which is 30 less than the tab view's height of 217.
    const float pageHeight = 480 - 23 - 120 - 40 - 80 - 30;
    for (int tab = 0; tab < 5; ++tab)
    {
        SCOPED_TRACE(files[tab]);
        const std::vector<std::string> expected = lines(readFile(std::string(VELMORA_BUILD_RESOURCES) + "/" + files[tab]));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, *panel->getTabNames(tab));
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // The tag is built from tab and index, so a tab's entries have to stay below 100 to
            // keep clear of the next tab's tags.
            CCControlButton* button = panel->getCatalogueButton(tab * 100 + int(i));
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->isEnabled());
            const int column = int(i) % 7;
            const int line = int(i) / 7;
            EXPECT_TRUE(at(button, column * (30 + gap) + gap + 15, pageHeight - (line * (30 + gap) + gap + 15)));
        }
        // One past the last name must find no button, so the page holds no extra entries.
        EXPECT_EQ(nullptr, panel->getCatalogueButton(tab * 100 + int(expected.size())));
    }
}

TEST_F(AddBrushPanelTest, SwitchingTabsSelectsTheFirstBrushOfTheNewTab)
{
    // Nothing is selected until a tab is switched or a brush is pressed.
    EXPECT_EQ(nullptr, panel->getSelectedBrush());
    CITabView* tabs = panel->getTabView();
    tabs->onSelectTab(tabs->getTabButton(2), CCControlEventTouchUpInside);
    EXPECT_EQ(200, panel->getSelectedTag());
    EXPECT_STREQ(panel->getTabNames(2)->front().c_str(), panel->getSelectedBrush());
    // A grey background marks the selected brush and white the others; comparing the red channel
    // is enough to tell them apart.
    EXPECT_EQ(ccGRAY.r, panel->getCatalogueButton(200)->getBackgroundSprite()->getColor().r);

    // A touch-down on another brush of the tab moves the selection.
    tabs->onSelectTab(tabs->getTabButton(1), CCControlEventTouchUpInside);
    // Tag 102 is the third brush of tab 1, hence index 2 in its name list.
    panel->getCatalogueButton(102)->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_STREQ((*panel->getTabNames(1))[2].c_str(), panel->getSelectedBrush());
    // Button 100 was selected by the tab switch and 200 by the one before it; both have to lose
    // their mark, also across tabs.
    EXPECT_EQ(ccWHITE.r, panel->getCatalogueButton(100)->getBackgroundSprite()->getColor().r);
    EXPECT_EQ(ccWHITE.r, panel->getCatalogueButton(200)->getBackgroundSprite()->getColor().r);
}

TEST_F(AddBrushPanelTest, AFavouriteDraggedOutOfTheRowGoesToItsEnd)
{
    std::vector<std::string> expected = row();
    // The row a b c d e f g becomes a c d e f g b: the name in slot 1 goes to the end and the
    // later ones move up by one.
    std::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
    // x 70 is slot 1. The path leaves the row at y 300 and is let go at 250, still outside it.
    drag(70, kRowY, {CCPoint(72, 300), CCPoint(150, 250)});
    EXPECT_EQ(expected, row());
    // Slot -1 and a null button mean that no drag is under way.
    EXPECT_EQ(-1, panel->getDragSlot());
    EXPECT_EQ(nullptr, panel->getDraggedItem().button);
    expectRowSettled();
    // The dropped button has to be back at full size and full opacity, whatever it looked like
    // while dragged.
    EXPECT_FLOAT_EQ(1, panel->getFavourites().back().button->getScale());
    EXPECT_EQ(255, panel->getFavourites().back().button->getOpacity());

    // Along the row: from slot 0 to between slots 4 and 5, where it
    // becomes favourite 5.
    std::vector<std::string> along = row();
    // Rotating the first six names turns a b c d e f g into b c d e f a g. The release at x 200
    // lies between slot 4 at 190 and slot 5 at 230.
    std::rotate(along.begin(), along.begin() + 1, along.begin() + 6);
    drag(30, kRowY, {CCPoint(100, kRowY), CCPoint(200, kRowY)});
    EXPECT_EQ(along, row());
    expectRowSettled();
}

TEST_F(AddBrushPanelTest, ACatalogueBrushDroppedOnTheRowPushesTheSeventhOut)
{
    const std::vector<std::string> before = row();
    const std::string inserted = panel->getTabNames(0)->at(1);
    CCControlButton* source = panel->getCatalogueButton(1);
    // The button's position is relative to its page, while touches are given in world coordinates.
    const CCPoint from = source->getParent()->convertToWorldSpace(source->getPosition());

    // Between slots 2 and 3, then released there: it becomes favourite 3.
    drag(from.x, from.y, {CCPoint(120, 300), CCPoint(130, kRowY)});
    std::vector<std::string> expected = before;
    // x 130 lies between slot 2 at 110 and slot 3 at 150, so the new name goes in at index 3 and
    // the last one drops off to keep seven.
    expected.insert(expected.begin() + 3, inserted);
    expected.pop_back();
    EXPECT_EQ(expected, row());
    // The newcomer bears tag 10006, which the seventh favourite had when the row was laid out, so
    // the seven tags stay distinct.
    EXPECT_EQ(10006, panel->getFavourites()[3].button->getTag());
    EXPECT_TRUE(panel->isInserting());
    expectRowSettled();

    // Into the row and out again: nothing is inserted, the row is whole.
    drag(from.x, from.y, {CCPoint(130, kRowY), CCPoint(130, 300)});
    EXPECT_EQ(expected, row());
    // The favourite that was pushed out while the brush hovered over the row must have come back.
    EXPECT_EQ(7u, panel->getFavourites().size());
    expectRowSettled();
}

TEST_F(AddBrushPanelTest, DoneOnPressWritesTheRowAndTheSelectedBrushThenClosesThePanel)
{
    // Without a selection the eighth name stays.
    drag(30, kRowY, {CCPoint(30, 300)});
    // Each drag sends the first favourite to the end, so the row now begins with the original
    // third and differs from the defaults.
    drag(30, kRowY, {CCPoint(30, 300)});
    std::vector<std::string> names = row();
    CCControlButton* done = panel->getDoneButton();
    // This local hides the helper function at() for the rest of the test.
    const CCPoint at = done->getParent()->convertToWorldSpace(done->getPosition());
    // Only the touch-down is sent; the file and the callbacks checked below must follow without a
    // release.
    EXPECT_TRUE(done->ccTouchBegan(touchAt(at.x, at.y), nullptr));
    // The saved list is the seven favourites followed by an eighth name, which here is still the
    // default one.
    names.push_back(defaults[7]);
    EXPECT_EQ(names, lines(readFile(settings.file)));
    EXPECT_EQ((std::vector<std::string>{"done", "close"}), owner.calls);

    // A brush chosen in the catalogue becomes the eighth.
    panel->getCatalogueButton(3)->sendActionsForControlEvents(CCControlEventTouchDown);
    // The handler is called directly this time, so only the eighth name can differ from the first
    // save.
    panel->onDone(done, CCControlEventTouchDown);
    names.back() = panel->getTabNames(0)->at(3);
    EXPECT_EQ(names, lines(readFile(settings.file)));
}

TEST_F(AddBrushPanelTest, ABrushTheCatalogueNamesButThePackageLacksIsDisabled)
{
    const std::string path = scratchDir() + "/decoration.txt";
    writeFile(path, "deco_dots no_such_decoration deco_spray");
    // getTabNames gives a const view; the cast lets the test load its own names into the panel's
    // list, from which updateTabView then builds the buttons.
    panel->readBrushNameFromFile(path.c_str(), const_cast<std::vector<std::string>&>(*panel->getTabNames(3)));
    panel->updateTabView(3);
    EXPECT_TRUE(panel->getCatalogueButton(300)->isEnabled());
    // The unknown brush keeps its place and its tag 301 but is disabled, so the names after it
    // still match their tags.
    EXPECT_FALSE(panel->getCatalogueButton(301)->isEnabled());
    EXPECT_TRUE(panel->getCatalogueButton(302)->isEnabled());
}

}  // namespace
