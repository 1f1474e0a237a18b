// The brush bar: its favourites row and sliders, choosing a favourite and
// what reaches the canvas view and the remembered settings, refreshing and
// adding from the favourites file, touches, and reordering by a drag.

#include "BrushPanelsTestSupport.h"

#include <algorithm>

#include "BrushesBar.h"
#include "STVD.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

bool at(CCNode* node, float x, float y)
{
    return node && std::abs(node->getPositionX() - x) < 1e-3f && std::abs(node->getPositionY() - y) < 1e-3f;
}

bool grey(CCControlButton* button)
{
    return button->getBackgroundSprite()->getColor().r == ccGRAY.r;
}

class BrushesBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        defaults = defaultFavourites();
        ASSERT_EQ(8u, defaults.size());
    }
    void TearDown() override
    {
        if (scene)
        {
            scene->onExit();
            scene->cleanup();
            scene->removeAllChildren();
        }
        if (bar)
        {
            bar->release();
        }
        ControlsTest::TearDown();
    }
    // Runs the bar in a scene: its actions play and its controls take
    // touches from the dispatcher.
    void enterScene()
    {
        scene = CCScene::create();
        scene->addChild(bar);
        scene->onEnter();
    }
    // A bar of the property-bar size, reading the favourites file as it is.
    BrushesBar* makeBar()
    {
        if (bar)
        {
            bar->release();
        }
        bar = new BrushesBar();
        bar->setContentSize(CCSize(800, 50));
        bar->setBrushDelegate(&view);
        return bar;
    }
    CCControlButton* button(int tag)
    {
        for (CCControlButton* b : bar->getFavouriteButtons())
        {
            if (b->getTag() == tag)
            {
                return b;
            }
        }
        return nullptr;
    }
    void press(CCControlButton* b) { b->sendActionsForControlEvents(CCControlEventTouchUpInside); }
    // Frames of a tenth of a second: an action starts counting at its
    // first frame.
    static void runFor(float seconds)
    {
        for (float t = 0; t <= seconds; t += 0.1f)
        {
            runActions(0.1f);
        }
    }

    BrushSettingsStandIn settings;
    RecordingBrushDelegate view;
    std::vector<std::string> defaults;
    BrushesBar* bar = nullptr;
    CCScene* scene = nullptr;
};

TEST_F(BrushesBarTest, LayoutShowsEightFavouritesTheReplaceButtonASeparatorAndFourSliders)
{
    makeBar();
    // Thumbnails 30 square, 40 apart from x 100; every control at y 26.
    ASSERT_EQ(8u, bar->getFavouriteButtons().size());
    EXPECT_EQ(defaults, bar->getFavouriteNames());
    for (int i = 0; i < 8; ++i)
    {
        CCControlButton* b = bar->getFavouriteButtons()[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(i, b->getTag());
        EXPECT_TRUE(at(b, 100 + 40.0f * i, 26));
        EXPECT_TRUE(b->getPreferredSize().equals(CCSize(30, 30)));
        EXPECT_EQ(-10, b->getTouchPriority());
        EXPECT_EQ(i == 0, grey(b));
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(bar->getSlots()[size_t(i)].equals(b->getPosition()));
    }
    EXPECT_TRUE(at(bar->getReplaceButton(), 420, 26));
    EXPECT_EQ(-12, bar->getReplaceButton()->getTouchPriority());
    EXPECT_EQ(-11, bar->getTouchPriority());

    // Label, then slider, left to right; each starts 10 points after the
    // previous item's right edge (the separator at 460 is 2 wide).
    const struct
    {
        int property;
        float minimum, maximum;
        const char* text;
    } pairs[] = {{3, -2, 5, "Radius:xxxx"}, {0, 0, 2, "Opaque:xxxx"}, {5, 0, 1, "Pressure:xxxx"}, {4, 0, 1, "Hardness:xxxx"}};
    float right = 461;
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.text);
        CCLabelTTF* label = bar->sliders().label(pair.property);
        CCControlSlider* slider = bar->sliders().slider(pair.property);
        ASSERT_NE(nullptr, label);
        ASSERT_NE(nullptr, slider);
        EXPECT_STREQ(pair.text, label->getString());
        const float labelWidth = label->getContentSize().width;
        EXPECT_TRUE(at(label, right + 10 + labelWidth / 2, 26));
        right += 10 + labelWidth;
        EXPECT_TRUE(at(slider, right + 10 + 60, 26));
        right += 10 + 120;
        EXPECT_EQ(pair.property, slider->getTag());
        EXPECT_FLOAT_EQ(pair.minimum, slider->getMinimumValue());
        EXPECT_FLOAT_EQ(pair.maximum, slider->getMaximumValue());
        EXPECT_FLOAT_EQ(0, slider->getValue());
        EXPECT_EQ(-12, slider->getTouchPriority());
    }
    // Building the bar sends nothing to the canvas view.
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(BrushesBarTest, ChoosingAFavouriteSetsTheBrushThenItsRememberedValues)
{
    makeBar();
    // Without a record: only the brush, the sliders keep their values.
    bar->sliders().slider(4)->setValue(0.25f);
    view.calls.clear();
    press(button(2));
    EXPECT_EQ(std::vector<std::string>{"brush " + defaults[2]}, view.calls);
    EXPECT_EQ(2, bar->getCurrentFavourite());
    EXPECT_TRUE(grey(button(2)));
    EXPECT_FALSE(grey(button(0)));
    EXPECT_FLOAT_EQ(0.25f, bar->sliders().slider(4)->getValue());

    // With one (the canvas view records a brush on its first use): the
    // values follow as properties 3, 0, 5, 4, and the labels show them.
    settings.records[defaults[5]] = {-1.99954f, 0.333333f, 1, 0.5f};
    view.calls.clear();
    press(button(5));
    EXPECT_EQ((std::vector<std::string>{"brush " + defaults[5], "property 3 -1.99954", "property 0 0.333333",
                                        "property 5 1", "property 4 0.5"}),
              view.calls);
    EXPECT_STREQ("Radius:-1.9", bar->sliders().label(3)->getString());
    EXPECT_STREQ("Opaque:0.33", bar->sliders().label(0)->getString());
    EXPECT_STREQ("Pressure:1", bar->sliders().label(5)->getString());
    EXPECT_TRUE(grey(button(5)));
    EXPECT_FALSE(grey(button(2)));

    // setCurrentBrush hands the current favourite over again.
    view.calls.clear();
    bar->setCurrentBrush();
    EXPECT_EQ("brush " + defaults[5], view.calls.front());
    EXPECT_EQ(5u, view.calls.size());
}

TEST_F(BrushesBarTest, SlidersPreviewOnTheCanvasViewAndUpdateOnlyAnExistingRecord)
{
    makeBar();
    press(button(1));
    view.calls.clear();
    bar->sliders().slider(0)->setValue(1.25f);
    EXPECT_EQ(std::vector<std::string>{"property 0 1.25"}, view.calls);
    EXPECT_STREQ("Opaque:1.25", bar->sliders().label(0)->getString());
    EXPECT_EQ(0u, settings.records.count(defaults[1]));

    settings.records[defaults[1]] = {1, 1, 0.5f, 0.8f};
    bar->sliders().slider(3)->setValue(7);  // clamped to the radius maximum
    bar->sliders().slider(5)->setValue(0.75f);
    EXPECT_EQ((std::vector<float>{5, 1, 0.75f, 0.8f}), settings.records[defaults[1]]);
    EXPECT_STREQ("Radius:5", bar->sliders().label(3)->getString());

    // Another brush's record is left alone.
    settings.records[defaults[3]] = {2, 2, 2, 2};
    bar->sliders().slider(4)->setValue(0.1f);
    EXPECT_EQ((std::vector<float>{2, 2, 2, 2}), settings.records[defaults[3]]);
}

// The canvas view as far as brushes go: its own canvas document, the brush
// made from the package entry, property 5 kept as the brush size.
class CanvasView : public BrushDelegate
{
public:
    CanvasView()
    {
        const std::string path = scratchDir() + "/brush-bar-canvas.lkdb";
        std::remove(path.c_str());
        context = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, 256, 256, 256, 256);
    }
    ~CanvasView()
    {
        if (brush)
        {
            STVD_DestroyBursh(context, brush);
        }
        if (context)
        {
            STVD_CloseDatabase(context);
        }
    }
    void setBrush(const char* name) override
    {
        if (brush)
        {
            STVD_DestroyBursh(context, brush);
        }
        brush = STVD_CreateBrushFromPackage(context, (std::string(name) + ".bru").c_str());
    }
    void setBrushProperty(int index, float value) override
    {
        if (index == 5)
        {
            size = value;
        }
        else if (brush)
        {
            STVD_SetBrushParam(context, brush, index, value);
        }
    }
    // A short horizontal black stroke at row y; the alpha it left at its
    // middle.
    int strokeAlpha(int y)
    {
        STVD_BeginOneStroke(context);
        for (int i = 0; i <= 10; ++i)
        {
            STVD_StrokeTo(context, brush, 0, 100 + 5 * i, y, 1.0f, i == 0 ? 5.1f : 0.02f);
        }
        STVD_EndOneStroke(context);
        unsigned char rgba[4] = {};
        STVD_PaintLayer_CopyToContinuousMemory(context, STVD_Layer_GetActive(context), STV_RECT{125, y, 1, 1}, rgba);
        return rgba[3];
    }

    STVD_CONTEXT context = nullptr;
    void* brush = nullptr;
    float size = 0.5f;
};

TEST_F(BrushesBarTest, TheNextStrokeOnTheCanvasUsesTheChosenBrushAndItsSliders)
{
    CanvasView canvas;
    ASSERT_NE(nullptr, canvas.context);
    makeBar();
    bar->setBrushDelegate(&canvas);
    // The pen (favourite 1) lays opaque ink; the airbrush (favourite 4)
    // only a faint veil.
    ASSERT_EQ("pen_1", defaults[1]);
    ASSERT_EQ("brush_air", defaults[4]);
    press(button(1));
    ASSERT_NE(nullptr, canvas.brush);
    EXPECT_EQ(255, canvas.strokeAlpha(40));
    press(button(4));
    const int faint = canvas.strokeAlpha(120);
    EXPECT_GT(faint, 0);
    EXPECT_LT(faint, 128);

    // The sliders reach the paint engine's settings, except the size.
    bar->sliders().slider(3)->setValue(1.5f);
    bar->sliders().slider(5)->setValue(0.75f);
    EXPECT_FLOAT_EQ(1.5f, STVD_GetBrushParam(canvas.context, canvas.brush, 3));
    EXPECT_FLOAT_EQ(0.75f, canvas.size);
    EXPECT_FLOAT_EQ(0, STVD_GetBrushParam(canvas.context, canvas.brush, 5));
}

TEST(BrushSliderText, ShowsTheFirstFourCharactersOfTheValue)
{
    const std::pair<float, const char*> cases[] = {{1.25f, "1.25"}, {0.333333f, "0.33"}, {2, "2"},
                                                   {-1.99954f, "-1.9"}, {0, "0"},        {0.5f, "0.5"}};
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(text, BrushPropertySliders::valueText(value)) << value;
    }
}

TEST_F(BrushesBarTest, ReplaceSelectsTheEighthFavouriteAndOpensTheSelector)
{
    makeBar();
    NotificationLog log({kNotificationActiveAddBrushPanel});
    press(bar->getReplaceButton());
    EXPECT_EQ(std::vector<std::string>{kNotificationActiveAddBrushPanel}, log.posts);
    EXPECT_EQ(7, bar->getCurrentFavourite());
    EXPECT_EQ(std::vector<std::string>{"brush " + defaults[7]}, view.calls);
    EXPECT_TRUE(button(7)->isHighlighted());
}

TEST_F(BrushesBarTest, RefreshRebuildsTheRowFromTheFileAndSelectsTheEighth)
{
    makeBar();
    std::vector<std::string> arranged = {"pen_fine", "deco_dots", "brush_air", "pen_1",
                                         "brush_1",  "Blur_wide", "pen_ink",   "other_glow"};
    std::string text;
    for (const std::string& name : arranged)
    {
        text += name + "\n";
    }
    writeFile(settings.file, text);
    bar->refreshBrushes();
    EXPECT_EQ(arranged, bar->getFavouriteNames());
    ASSERT_EQ(8u, bar->getFavouriteButtons().size());
    EXPECT_EQ(7, bar->getCurrentFavourite());
    EXPECT_TRUE(grey(button(7)));
    EXPECT_EQ(1, (int)std::count_if(bar->getFavouriteButtons().begin(), bar->getFavouriteButtons().end(), grey));
    EXPECT_EQ(std::vector<std::string>{"brush other_glow"}, view.calls);
    EXPECT_TRUE(at(button(3), 220, 26));
}

TEST_F(BrushesBarTest, AddingABrushReplacesTheCurrentFavouriteAndPersistsAcrossARestart)
{
    // Ten names: eight are shown, all ten are kept.
    std::vector<std::string> names = defaults;
    names.push_back("other_speed");
    names.push_back("other_shaky");
    std::string text;
    for (const std::string& name : names)
    {
        text += name + "\n";
    }
    writeFile(settings.file, text);
    makeBar();
    EXPECT_EQ(8u, bar->getFavouriteButtons().size());
    press(button(3));
    const CCPoint place = button(3)->getPosition();
    view.calls.clear();

    bar->addBrush("deco_rainbow");
    names[3] = "deco_rainbow";
    EXPECT_EQ(names, lines(readFile(settings.file)));
    EXPECT_EQ(std::vector<std::string>{"brush deco_rainbow"}, view.calls);
    ASSERT_NE(nullptr, button(3));
    EXPECT_TRUE(button(3)->getPosition().equals(place));
    EXPECT_TRUE(grey(button(3)));
    EXPECT_EQ(8u, bar->getFavouriteButtons().size());

    // A name already there, or not a name, changes nothing.
    bar->addBrush(defaults[0].c_str());
    bar->addBrush("../../x");
    EXPECT_EQ(names, lines(readFile(settings.file)));

    // The next start reads the same favourites.
    makeBar();
    EXPECT_EQ(names, bar->getFavouriteNames());
}

TEST_F(BrushesBarTest, ADamagedOrMissingFavouritesFileGivesTheDefaultList)
{
    writeFile(settings.file, std::string("\0\0\xff\xfe junk", 9));
    makeBar();
    EXPECT_EQ(defaults, bar->getFavouriteNames());
    std::remove(settings.file.c_str());
    makeBar();
    EXPECT_EQ(defaults, bar->getFavouriteNames());
    // Without the shell's file service the bar still has its defaults.
    ShellServices::install(ShellServices::Table());
    makeBar();
    EXPECT_EQ(defaults, bar->getFavouriteNames());
}

TEST_F(BrushesBarTest, ABrushThePackageLacksIsShownDisabledAndNeverHandedOver)
{
    std::vector<std::string> names = defaults;
    names[0] = "no_such_brush";
    std::string text;
    for (const std::string& name : names)
    {
        text += name + "\n";
    }
    writeFile(settings.file, text);
    testing::internal::CaptureStdout();
    makeBar();
    makeBar();
    const std::string output = testing::internal::GetCapturedStdout();
    size_t logged = 0;
    for (size_t at = output.find("\"no_such_brush\""); at != std::string::npos;
         at = output.find("\"no_such_brush\"", at + 1))
    {
        ++logged;
    }
    EXPECT_EQ(1u, logged) << output;

    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_TRUE(button(1)->isEnabled());
    // The current favourite is the missing brush: the canvas view keeps its
    // brush.
    bar->setCurrentBrush();
    press(button(0));
    bar->selectBrush(button(0), CCControlEventTouchUpInside);
    EXPECT_TRUE(view.calls.empty());
    press(button(1));
    EXPECT_EQ(std::vector<std::string>{"brush " + names[1]}, view.calls);
}

TEST_F(BrushesBarTest, TouchesOnTheBarAreKeptAndATapSelectsTheButtonUnderIt)
{
    makeBar();
    // Between two buttons: claimed, nothing selected.
    CCTouch* between = touchAt(120, 26);
    EXPECT_TRUE(bar->ccTouchBegan(between, nullptr));
    bar->ccTouchEnded(between, nullptr);
    EXPECT_TRUE(view.calls.empty());
    // Off the bar: not claimed.
    EXPECT_FALSE(bar->ccTouchBegan(touchAt(120, 60), nullptr));

    CCTouch* tap = touchAt(180, 26);
    EXPECT_TRUE(bar->ccTouchBegan(tap, nullptr));
    bar->ccTouchEnded(tap, nullptr);
    EXPECT_EQ(std::vector<std::string>{"brush " + defaults[2]}, view.calls);
    EXPECT_EQ(2, bar->getCurrentFavourite());
}

TEST_F(BrushesBarTest, DraggingTheCurrentFavouriteAlongTheRowReordersTheFavourites)
{
    makeBar();
    enterScene();
    // Press the current favourite (slot 0), nudge it inside, then carry it
    // past slot 3.
    CCTouch* t = touchAt(100, 26);
    ASSERT_TRUE(bar->ccTouchBegan(t, nullptr));
    move(t, 102, 27);
    bar->ccTouchMoved(t, nullptr);
    ASSERT_NE(nullptr, bar->getDragImage());
    EXPECT_FALSE(button(0)->isVisible());
    EXPECT_EQ(0, bar->getDragOriginSlot());
    move(t, 225, 26);
    bar->ccTouchMoved(t, nullptr);
    EXPECT_EQ(3, bar->getDragCurrentSlot());
    runFor(0.3f);
    // Favourites 1 to 3 each moved one slot left.
    EXPECT_TRUE(at(button(1), 100, 26));
    EXPECT_TRUE(at(button(3), 180, 26));
    EXPECT_TRUE(at(button(4), 260, 26));

    bar->ccTouchEnded(t, nullptr);
    EXPECT_EQ(nullptr, bar->getDragImage());
    EXPECT_EQ(-1, bar->getDragCurrentSlot());
    runFor(1.0f);
    std::vector<std::string> reordered = {defaults[1], defaults[2], defaults[3], defaults[0],
                                          defaults[4], defaults[5], defaults[6], defaults[7]};
    EXPECT_EQ(reordered, lines(readFile(settings.file)));
    EXPECT_EQ(reordered, bar->getFavouriteNames());
    // Tags follow the slots, and the dragged brush is still the current one.
    EXPECT_EQ(3, bar->getCurrentFavourite());
    EXPECT_TRUE(at(button(3), 220, 26));
    EXPECT_TRUE(button(3)->isVisible());
    EXPECT_TRUE(grey(button(3)));
    EXPECT_TRUE(view.calls.empty());

    // A drag released where it began changes nothing.
    ASSERT_TRUE(bar->ccTouchBegan(t, nullptr));
    move(t, 222, 27);
    bar->ccTouchMoved(t, nullptr);
    bar->ccTouchEnded(t, nullptr);
    runFor(1.0f);
    EXPECT_EQ(reordered, lines(readFile(settings.file)));
}

}  // namespace
