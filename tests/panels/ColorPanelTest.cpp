// The colour panel: its layout, the current colour reaching the root layer
// and the canvas view's stroke colour, and the seven custom swatches; the
// system colour chooser's notifications by sender tag.

#include "BrushPanelsTestSupport.h"

#include <QApplication>
#include <QColorDialog>

#include "CIColorItem.h"
#include "CIColorPicker.h"
#include "CIToolTip.h"
#include "ColorPanel.h"
#include "EngineNotifications.h"
#include "mac/ColorPanelMac.h"
#include "mac/MyColorPanelMac.h"
#include "cocoa/CCDictionary.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

class ColorPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        panel = new ColorPanel();
        panel->setContentSize(CCSize(300, 400));
    }
    void TearDown() override
    {
        panel->release();
        ControlsTest::TearDown();
    }
    void add() { panel->getAddButton()->sendActionsForControlEvents(CCControlEventTouchUpInside); }
    std::vector<int> rgb(CIColorItem* item)
    {
        int r = -1, g = -1, b = -1;
        item->getColorItemRGB(&r, &g, &b);
        return {r, g, b};
    }
    std::vector<bool> active()
    {
        std::vector<bool> out;
        for (CIColorItem* swatch : panel->getSwatches())
        {
            out.push_back(swatch->isColorItemActive());
        }
        return out;
    }
    ColorPanel* panel = nullptr;
};

TEST_F(ColorPanelTest, LayoutPutsTheColourOnTopThePickerInTheMiddleAndSevenSwatchesBelow)
{
    EXPECT_EQ("ColorPanel", panel->getClassName());
    ASSERT_EQ(7u, panel->getSwatches().size());
    for (int i = 0; i < 7; ++i)
    {
        CIColorItem* swatch = panel->getSwatches()[size_t(i)];
        EXPECT_FLOAT_EQ(20 + 40.0f * i, swatch->getPositionX()) << i;
        EXPECT_FLOAT_EQ(30, swatch->getPositionY());
        EXPECT_EQ(i, swatch->getTag());
        EXPECT_TRUE(swatch->getContentSize().equals(CCSize(20, 20)));
        EXPECT_EQ(panel->getBottomLayer(), swatch->getParent());
    }
    EXPECT_TRUE(panel->getPicker()->getPosition().equals(CCPoint(0, 60)));
    EXPECT_TRUE(panel->getPicker()->getContentSize().equals(CCSize(300, 400 - 23 - 60 - 30)));
    EXPECT_TRUE(panel->getCurrentColorSprite()->getPosition().equals(CCPoint(150, 400 - 23 - 15)));
    EXPECT_TRUE(panel->getAddButton()->getPosition().equals(CCPoint(280, 12)));
    EXPECT_EQ(-10, panel->getAddButton()->getTouchPriority());
    EXPECT_TRUE(panel->getBottomLayer()->getContentSize().equals(CCSize(300, 60)));
}

// The root layer's handler: reads the panel's colour and gives it to the
// canvas view, which packs it as 0x00BBGGRR.
class RootLayer : public CCObject
{
public:
    explicit RootLayer(ColorPanel* panel) : panel(panel)
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(RootLayer::colorPickerValueChanged), kNotificationColorPickerValueChanged, nullptr);
    }
    ~RootLayer() override
    {
        CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kNotificationColorPickerValueChanged);
    }
    void colorPickerValueChanged(CCObject*)
    {
        int r = 0, g = 0, b = 0;
        panel->getRGBColor(&r, &g, &b);
        strokeColour = r | g << 8 | b << 16;
        ++changes;
    }
    ColorPanel* panel;
    int strokeColour = -1;
    int changes = 0;
};

TEST_F(ColorPanelTest, TheChosenColourReachesTheStrokeColourAndTheSwatch)
{
    RootLayer root(panel);
    panel->setRGBColor(255, 0, 128);
    EXPECT_GE(root.changes, 1);
    int r = 0, g = 0, b = 0;
    panel->getRGBColor(&r, &g, &b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(0, g);
    EXPECT_NEAR(128, b, 1);
    EXPECT_EQ(r | g << 8 | b << 16, root.strokeColour);
    const ccColor3B shown = panel->getCurrentColorSprite()->getColor();
    EXPECT_EQ(255, shown.r);
    EXPECT_EQ(b, shown.b);

    // A colour picked on the wheel goes the same way.
    root.changes = 0;
    panel->getPicker()->setRGBColor(0, 255, 0);
    EXPECT_GE(root.changes, 1);
    EXPECT_EQ(0x00FF00, root.strokeColour);
}

// The picker goes through HSV and back: every 8-bit colour set on the panel
// must come back as itself, in what the panel reports, what the root layer
// hands the canvas and what the current-colour swatch shows. Every colour
// whose red is a multiple of 5 (52 reds from 0 to 255, all levels of green
// and blue: 3.4 million) goes through the panel.
TEST_F(ColorPanelTest, EveryColourSetOnThePanelIsTheColourItReportsAndPaints)
{
    RootLayer root(panel);
    int wrong = 0;
    std::string first;
    for (int r = 0; r < 256; r += 5)
    {
        for (int g = 0; g < 256; ++g)
        {
            for (int b = 0; b < 256; ++b)
            {
                panel->setRGBColor(r, g, b);
                int gotR = -1, gotG = -1, gotB = -1;
                panel->getRGBColor(&gotR, &gotG, &gotB);
                const ccColor3B shown = panel->getCurrentColorSprite()->getColor();
                const int set = r | g << 8 | b << 16;
                if ((gotR | gotG << 8 | gotB << 16) != set || root.strokeColour != set ||
                    (shown.r | shown.g << 8 | shown.b << 16) != set)
                {
                    if (wrong++ == 0)
                    {
                        first = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + " came back as " +
                                std::to_string(gotR) + "," + std::to_string(gotG) + "," + std::to_string(gotB);
                    }
                }
            }
        }
    }
    EXPECT_EQ(0, wrong) << "first: " << first;
}

// A second layout replaces the add button: its tooltip must go with it, and
// the panel's refreshes push the new button's rectangle only.
TEST_F(ColorPanelTest, ASecondLayoutTakesTheOldAddButtonsTooltipAlong)
{
    ShellRecorder shell;
    CCLayer* parent = CCLayer::create();
    parent->retain();
    panel->setParentLayer(parent);
    ASSERT_FALSE(shell.tooltips.empty());
    const int oldKey = shell.tooltips.back().key;
    // Held here so that a stale entry reads a live button, not freed memory.
    CCControlButton* oldButton = panel->getAddButton();
    oldButton->retain();

    panel->setContentSize(CCSize(340, 400));
    CCControlButton* newButton = panel->getAddButton();
    ASSERT_NE(oldButton, newButton);
    EXPECT_EQ(1, panel->getToolTip()->GetCount());
    EXPECT_EQ(-1, panel->getToolTip()->GetItemFromContrle(oldButton));
    EXPECT_EQ(0, panel->getToolTip()->GetItemFromContrle(newButton));
    // The old rectangle was cleared in the GL view.
    bool cleared = false;
    for (const auto& tip : shell.tooltips)
    {
        cleared = cleared || (tip.key == oldKey && !tip.show);
    }
    EXPECT_TRUE(cleared);

    // Moving the panel refreshes one tooltip: the new button's, at x 340 - 20.
    shell.tooltips.clear();
    panel->setPosition(CCPoint(100, 50));
    ASSERT_EQ(1u, shell.tooltips.size());
    EXPECT_NE(oldKey, shell.tooltips[0].key);
    EXPECT_EQ("Add custom color", shell.tooltips[0].text);
    EXPECT_NEAR(100 + 320 - 10, shell.tooltips[0].x, 1e-3);

    panel->enable(false);
    oldButton->release();
    parent->release();
}

TEST_F(ColorPanelTest, TheAddButtonFillsTheSwatchesInTurnAndAChosenSwatchIsFilledNext)
{
    // Eight presses: swatches 0 to 6, then 0 again.
    for (int i = 0; i < 8; ++i)
    {
        panel->setRGBColor(10 * (i + 1), 0, 0);
        add();
    }
    EXPECT_EQ((std::vector<int>{80, 0, 0}), rgb(panel->getSwatches()[0]));
    EXPECT_EQ((std::vector<int>{70, 0, 0}), rgb(panel->getSwatches()[6]));
    EXPECT_EQ((std::vector<bool>{true, false, false, false, false, false, false}), active());
    EXPECT_EQ(1, panel->getNextSwatch());

    // Choosing swatch 4 makes its colour current; the next add writes into
    // swatch 4, then 5.
    RootLayer root(panel);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationColorItemActive,
                                                                       panel->getSwatches()[4]);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, false, false}), active());
    EXPECT_EQ(50, root.strokeColour);
    panel->setRGBColor(0, 0, 200);
    add();
    EXPECT_EQ((std::vector<int>{0, 0, 200}), rgb(panel->getSwatches()[4]));
    add();
    EXPECT_EQ((std::vector<int>{0, 0, 200}), rgb(panel->getSwatches()[5]));
    EXPECT_EQ(6, panel->getNextSwatch());

    // A swatch of another panel is not one of these.
    CIColorItem* stranger = new CIColorItem();
    stranger->setTag(2);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationColorItemActive, stranger);
    stranger->release();
    EXPECT_EQ(5, panel->getActiveSwatch());
}

TEST(ColorChooser, PickedColoursBecomeTheNotificationOfTheSenderTag)
{
    guiApplication();
    NotificationLog log({kNotificationTextFontColorChanged, kNotificationTextEdgeColorChanged,
                         kNotificationSetImageFilterBarColorBtn});
    auto value = [&](size_t post, const char* key) {
        auto* info = dynamic_cast<CCDictionary*>(log.objects.at(post));
        auto* number = info ? dynamic_cast<CCInteger*>(info->objectForKey(std::string(key))) : nullptr;
        return number ? number->getValue() : -1;
    };

    {
        MyColorPanelMac font(551);
        QColorDialog* chooser = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
        {
            chooser = chooser ? chooser : qobject_cast<QColorDialog*>(widget);
        }
        ASSERT_NE(nullptr, chooser);
        EXPECT_TRUE(chooser->isVisible());
        chooser->setCurrentColor(QColor(255, 128, 0));
        ASSERT_EQ(1u, log.posts.size());
        EXPECT_EQ(kNotificationTextFontColorChanged, log.posts[0]);
        EXPECT_EQ(255, value(0, "red"));
        EXPECT_EQ(128, value(0, "green"));
        EXPECT_EQ(0, value(0, "blue"));
        EXPECT_EQ(255, value(0, "alpha"));

        // The newest wrapper takes the chooser over.
        MyColorPanelMac filter(503);
        EXPECT_FALSE(font.getColorPanel()->isTarget());
        chooser->setCurrentColor(QColor(0, 0, 255, 51));
        // The chooser may pass through the opaque colour on the way.
        ASSERT_GE(log.posts.size(), 2u);
        const size_t last = log.posts.size() - 1;
        for (size_t i = 1; i <= last; ++i)
        {
            EXPECT_EQ(kNotificationSetImageFilterBarColorBtn, log.posts[i]);
        }
        EXPECT_EQ(3, value(last, "paramIndex"));
        EXPECT_EQ(4, value(last, "type"));
        EXPECT_EQ(255, value(last, "blue"));
        EXPECT_EQ(51, value(last, "alpha"));
    }
    // Once the owner let go of it, picked colours go nowhere.
    const size_t posted = log.posts.size();
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        if (auto* chooser = qobject_cast<QColorDialog*>(widget))
        {
            chooser->setCurrentColor(QColor(1, 2, 3));
            chooser->hide();
        }
    }
    EXPECT_EQ(posted, log.posts.size());

    ColorPanelMac edge;
    edge.setColorStyle(552);
    edge.changeColor(0.5, 1, 0, 1);
    ASSERT_EQ(posted + 1, log.posts.size());
    EXPECT_EQ(kNotificationTextEdgeColorChanged, log.posts.back());
    EXPECT_EQ(127, value(posted, "red"));
}

}  // namespace
