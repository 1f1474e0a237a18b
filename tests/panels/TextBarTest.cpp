// The text bar and the advanced text panel: each control writes one field
// of the active text layer's format, sliders preview and record once, a
// loaded format closes the gate for 0.5 s, and nothing is written without
// a text layer.

#include "EditorPanelsTestSupport.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCControlSwitch.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "TextAdvancedFeaturesPanel.h"
#include "TextBar.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// One frame of the given length; a timer scheduled since the last frame
// starts counting at a frame of its own, as in the frame loop.
void tick(float seconds)
{
    // A cocos2d timer uses its first update only to set its elapsed time to zero. Without this
    // empty frame, the seconds passed below would be lost on a timer that was just scheduled.
    CCDirector::sharedDirector()->getScheduler()->update(0);
    CCDirector::sharedDirector()->getScheduler()->update(seconds);
}

// A format as the bar receives it when a text layer is loaded. Alignment 2, spacing 0.5 and style
// 11 all differ from what a fresh bar shows, so a field that was not applied is noticed. Keys are
// matched as exact strings, so "aglinment" has to keep this spelling for the alignment to arrive.
CCDictionary* loadedFormat()
{
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCInteger::create(10), std::string("fontRed"));
    d->setObject(CCInteger::create(20), std::string("fontGreen"));
    d->setObject(CCInteger::create(30), std::string("fontBlue"));
    d->setObject(CCInteger::create(200), std::string("edgeRed"));
    d->setObject(CCInteger::create(0), std::string("edgeGreen"));
    d->setObject(CCInteger::create(0), std::string("edgeBlue"));
    d->setObject(CCInteger::create(2), std::string("aglinment"));
    d->setObject(CCFloat::create(0.5f), std::string("spacing"));
    d->setObject(CCInteger::create(11), std::string("textStyleIndex"));
    return d;
}

// Builds the dictionary that the colour setters take, with components from 0 to 255 under their
// own keys. It comes from create and is autoreleased, so callers pass it on without releasing it.
CCDictionary* colour(int r, int g, int b, int a)
{
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCInteger::create(r), std::string("red"));
    d->setObject(CCInteger::create(g), std::string("green"));
    d->setObject(CCInteger::create(b), std::string("blue"));
    d->setObject(CCInteger::create(a), std::string("alpha"));
    return d;
}

// Drives a text bar against a recording view that stands in for the canvas: view.writes lists each
// format written and whether it was recorded, and view.format holds the latest state. The bar has
// no scene, so the fixture calls onEnter and onExit itself; timers scheduled on a node that is not
// running stay paused.
class TextBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        bar = new TextBar();
        bar->SetView(&view);
        bar->setContentSize(CCSize(1100, 50));
        bar->onEnter();
    }
    void TearDown() override
    {
        bar->onExit();
        // The bar was given the address of the fixture's view, so it is released here, while that
        // member still exists.
        bar->release();
        ControlsTest::TearDown();
    }
    // The cast gives null both for an unknown tag and for a child of another type, so a tag passed
    // to press has to belong to a button.
    CCControlButton* button(int tag) { return dynamic_cast<CCControlButton*>(bar->getChildByTag(tag)); }
    CCControlSlider* spacing() { return dynamic_cast<CCControlSlider*>(bar->getChildByTag(TextBar::kSpacingSliderTag)); }
    std::string spacingLabel()
    {
        return dynamic_cast<CCLabelTTF*>(bar->getChildByTag(TextBar::kSpacingLabelTag))->getString();
    }
    // Sends the touch-up action straight to the button's targets, so neither the button's position
    // nor its visibility matters.
    void press(int tag) { button(tag)->sendActionsForControlEvents(CCControlEventTouchUpInside); }

    RecordingTextView view;
    TextBar* bar = nullptr;
};

TEST_F(TextBarTest, LayoutFromTheSeparator)
{
    ASSERT_TRUE(bar->getChildByTag(TextBar::kEditBoxTag));
    EXPECT_FLOAT_EQ(71, bar->getChildByTag(TextBar::kEditBoxTag)->getPositionX());
    EXPECT_FLOAT_EQ(426, button(TextBar::kAlignLeftTag)->getPositionX());
    EXPECT_FLOAT_EQ(590, button(TextBar::kEdgeColourTag)->getPositionX());
    EXPECT_FLOAT_EQ(26, spacing()->getPositionY());
    EXPECT_TRUE(button(TextBar::kAlignLeftTag)->isHighlighted());
    EXPECT_FALSE(button(TextBar::kAlignCentreTag)->isHighlighted());
    // The two style buttons take turns: the visible one shows the current style, and pressing it
    // switches to the other. A new bar starts with style 0 and left alignment.
    EXPECT_TRUE(button(TextBar::kStyle0Tag)->isVisible());
    EXPECT_FALSE(button(TextBar::kStyle11Tag)->isVisible());
}

// The spacing label reads up to "Spacing:-0.50": at no value may it run
// into the slider's track or its thumb, and the slider stays on the bar.
TEST_F(TextBarTest, TheSpacingLabelNeverRunsIntoItsSlider)
{
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(bar->getChildByTag(TextBar::kSpacingLabelTag));
    ASSERT_TRUE(label && spacing());
    EXPECT_FLOAT_EQ(850, label->getPositionX());
    for (float value : {-0.5f, 0.0f, 1.0f, 2.0f})
    {
        spacing()->setValue(value);
        SCOPED_TRACE(spacingLabel());
        // The track and thumb boxes are in the slider's own coordinates, while the label's box is
        // in the bar's. They have to be brought into the bar's space before their edges can be
        // compared.
        const CCAffineTransform toBar = spacing()->nodeToParentTransform();
        const CCRect track = CCRectApplyAffineTransform(spacing()->getBackgroundSprite()->boundingBox(), toBar);
        const CCRect thumb = CCRectApplyAffineTransform(spacing()->getThumbSprite()->boundingBox(), toBar);
        EXPECT_LT(label->boundingBox().getMaxX(), track.getMinX());
        // The thumb needs a check of its own because it moves with the value and can reach further
        // left than the track at the low end.
        EXPECT_LT(label->boundingBox().getMaxX(), thumb.getMinX());
        // 1100 is the width given to the bar in SetUp.
        EXPECT_LE(track.getMaxX(), 1100);
        EXPECT_NEAR(26, track.getMidY(), 0.5f);
    }
}

TEST_F(TextBarTest, EachControlWritesItsFieldOnce)
{
    press(TextBar::kAlignCentreTag);
    // Stops the test here if nothing was written, since the next lines index the first entry.
    ASSERT_EQ(1u, view.writes.size());
    EXPECT_EQ(1, view.writes[0].format.Align);
    EXPECT_TRUE(view.writes[0].record);
    EXPECT_TRUE(button(TextBar::kAlignCentreTag)->isHighlighted());
    EXPECT_FALSE(button(TextBar::kAlignLeftTag)->isHighlighted());

    press(TextBar::kStyle0Tag);
    // Pressing the button for style 0 writes 11, the style it switches to, and not its own number.
    // The press on the other button then brings back 0.
    EXPECT_EQ(11, view.format.TextStyleIndex);
    EXPECT_TRUE(button(TextBar::kStyle11Tag)->isVisible());
    press(TextBar::kStyle11Tag);
    EXPECT_EQ(0, view.format.TextStyleIndex);

    // Spacing previews on every move and records once at the end.
    view.writes.clear();
    // setValue sends the value-changed event just as a drag would, so each call counts as one
    // preview.
    spacing()->setValue(1.5f);
    spacing()->setValue(1.25f);
    // Letting go outside the slider has to record as well, or a drag that ends off the track would
    // leave only previews. That makes two previews and one record, three writes in all.
    spacing()->sendActionsForControlEvents(CCControlEventTouchUpOutside);
    ASSERT_EQ(3u, view.writes.size());
    EXPECT_FALSE(view.writes[0].record);
    EXPECT_FALSE(view.writes[1].record);
    EXPECT_TRUE(view.writes[2].record);
    EXPECT_FLOAT_EQ(1.25f, view.format.Spacing);
    EXPECT_EQ("Spacing:1.25", spacingLabel());

    // Colours: r | g << 8 | b << 16 | a << 24, and the button tinted.
    bar->setFontColor(colour(1, 2, 3, 255));
    // Red 1 stays in the low byte, green 2 becomes 0x200, blue 3 becomes 0x30000 and alpha 255
    // fills the top byte, giving 0xff030201.
    EXPECT_EQ(0xff030201u, view.format.FontColor);
    bar->setEdgeColor(colour(255, 0, 128, 64));
    // Red 255 gives 0xff, green 0 adds nothing, blue 128 gives 0x800000 and alpha 64 gives
    // 0x40000000, together 0x408000ff.
    EXPECT_EQ(0x408000ffu, view.format.EdgeColor);
    EXPECT_EQ(255, button(TextBar::kEdgeColourTag)->getBackgroundSprite()->getColor().r);

    // Typing reaches the layer's text; leaving the box ends editing.
    bar->editBoxTextChanged(nullptr, "Hello");
    bar->editBoxEditingDidEnd(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Hello"}), view.texts);
    EXPECT_EQ(1, view.lostFocus);
}

TEST_F(TextBarTest, LoadingNeverWritesBackForHalfASecond)
{
    bar->setDrawingFormat(loadedFormat());
    EXPECT_TRUE(button(TextBar::kAlignRightTag)->isHighlighted());
    EXPECT_FALSE(button(TextBar::kAlignLeftTag)->isHighlighted());
    EXPECT_FLOAT_EQ(0.5f, spacing()->getValue());
    EXPECT_EQ("Spacing:0.50", spacingLabel());
    EXPECT_FALSE(button(TextBar::kStyle0Tag)->isVisible());
    EXPECT_TRUE(button(TextBar::kStyle11Tag)->isVisible());
    EXPECT_EQ(10, button(TextBar::kFontColourTag)->getBackgroundSprite()->getColor().r);
    // Moving the controls to the loaded values raises the same events as a user's change. The gate
    // must therefore be closed before the first control is set, or loading would write the format
    // straight back to the layer.
    EXPECT_TRUE(view.writes.empty());

    // Within the 0.5 s the bar changes, the layer does not...
    tick(0.3f);
    spacing()->setValue(1.75f);
    spacing()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    press(TextBar::kAlignLeftTag);
    press(TextBar::kStyle11Tag);
    EXPECT_EQ("Spacing:1.75", spacingLabel());
    EXPECT_TRUE(view.writes.empty());
    // ...except colours, which are always written.
    bar->setFontColor(colour(9, 9, 9, 255));
    // This one write is the colour alone; the spacing, alignment and style changes made while the
    // gate was closed are not among the writes.
    EXPECT_EQ(1u, view.writes.size());

    // Together with the first 0.3 s this makes 0.6 s, past the 0.5 s limit, so the gate is open
    // again.
    tick(0.3f);
    EXPECT_TRUE(bar->canBePostNotification());
    press(TextBar::kAlignCentreTag);
    // Only the new press is added to the colour's write. Changes made behind the closed gate are
    // dropped, not saved up and written later.
    EXPECT_EQ(2u, view.writes.size());
}

TEST_F(TextBarTest, WithoutATextLayerNothingIsWritten)
{
    // With this result the view reports that there is no text layer to read a format from. Colours
    // are tried too because they pass the loading gate, yet even they must not be written here.
    view.getResult = -2;
    press(TextBar::kAlignCentreTag);
    press(TextBar::kStyle0Tag);
    spacing()->setValue(1.5f);
    bar->setFontColor(colour(1, 2, 3, 255));
    EXPECT_TRUE(view.writes.empty());
    // The bar itself still follows the user.
    EXPECT_TRUE(button(TextBar::kAlignCentreTag)->isHighlighted());
}

TEST_F(TextBarTest, PanelButtonsPostTheirRequests)
{
    // The log subscribes to both names before the calls, so the comparison below also checks that
    // each handler posts its own request once and in the order called.
    NotificationLog log({kNotificationTextOpenAdvancedFeaturesPanel, kNotificationTextOpenPointBezierPathPanel});
    bar->openAdvancedFeaturesPanel(nullptr, 0);
    bar->setTextPointBezirPath(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{kNotificationTextOpenAdvancedFeaturesPanel,
                                        kNotificationTextOpenPointBezierPathPanel}),
              log.posts);
}

// The same arrangement as for the text bar: the panel writes to a recording view, is entered and
// left by hand, and is released while the view still exists.
class TextAdvancedPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        panel = new TextAdvancedFeaturesPanel();
        panel->SetView(&view);
        panel->setContentSize(CCSize(300, 223));
        panel->onEnter();
    }
    void TearDown() override
    {
        panel->onExit();
        panel->release();
        ControlsTest::TearDown();
    }
    // A missing control counts as not shown, so a false answer alone doesn't prove that the
    // control exists. The mode test covers this by expecting each tag to be shown in one of the
    // two modes.
    bool shown(int tag) { return panel->getChildByTag(tag) && panel->getChildByTag(tag)->isVisible(); }
    CCControlSlider* slider(int tag) { return dynamic_cast<CCControlSlider*>(panel->getChildByTag(tag)); }
    std::string label(int tag) { return dynamic_cast<CCLabelTTF*>(panel->getChildByTag(tag))->getString(); }
    void mode(int tag)
    {
        dynamic_cast<CCControlButton*>(panel->getChildByTag(tag))->sendActionsForControlEvents(CCControlEventTouchUpInside);
    }

    RecordingTextView view;
    TextAdvancedFeaturesPanel* panel = nullptr;
};

TEST_F(TextAdvancedPanelTest, ModeShowsItsOwnControls)
{
    using P = TextAdvancedFeaturesPanel;
    // The two lists share no tag, and a new panel starts in mode 0. Switching has to hide one
    // whole list and show the other, so a control added to a mode belongs in its list here.
    const int modeZero[] = {P::kEdgeLabelTag, P::kFilledLabelTag, P::kEdgeScaleLabelTag, P::kEdgeLineLabelTag,
                            P::kEdgeScaleSliderTag, P::kEdgeLineSliderTag, P::kEdgeSwitchTag, P::kFilledSwitchTag};
    const int modeOne[] = {P::kLineWidthSliderTag, P::kLineSpacingSliderTag, P::kLineWidthLabelTag,
                           P::kLineSpacingLabelTag};
    for (int tag : modeZero) EXPECT_TRUE(shown(tag)) << tag;
    for (int tag : modeOne) EXPECT_FALSE(shown(tag)) << tag;

    mode(P::kWrapModeTag);
    for (int tag : modeZero) EXPECT_FALSE(shown(tag)) << tag;
    for (int tag : modeOne) EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_EQ(1, view.format.TxtMode);
    mode(P::kLineModeTag);
    EXPECT_EQ(0, view.format.TxtMode);
    // Each mode press writes once; showing and hiding the controls must not cause writes of their
    // own.
    EXPECT_EQ(2u, view.writes.size());
}

TEST_F(TextAdvancedPanelTest, SlidersAndSwitchesWriteTheirFields)
{
    using P = TextAdvancedFeaturesPanel;
    slider(P::kLineWidthSliderTag)->setValue(400.7f);
    slider(P::kLineWidthSliderTag)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // The line width is cut to a whole number, not rounded: 400.7 gives 400 in the format and in
    // the label, where rounding would give 401.
    EXPECT_EQ(400, view.format.LineW);
    EXPECT_EQ("LIWidth: 400", label(P::kLineWidthLabelTag));
    // One preview from setValue and one record from the release, in that order.
    ASSERT_EQ(2u, view.writes.size());
    EXPECT_FALSE(view.writes[0].record);
    EXPECT_TRUE(view.writes[1].record);

    slider(P::kEdgeScaleSliderTag)->setValue(2.5f);
    EXPECT_FLOAT_EQ(2.5f, view.format.EScale);
    EXPECT_EQ("EdgeScale: 2.50", label(P::kEdgeScaleLabelTag));
    slider(P::kEdgeLineSliderTag)->setValue(1.5f);
    EXPECT_FLOAT_EQ(1.5f, view.format.EWidth);
    slider(P::kLineSpacingSliderTag)->setValue(0.75f);
    EXPECT_FLOAT_EQ(0.75f, view.format.LineS);

    dynamic_cast<CCControlSwitch*>(panel->getChildByTag(P::kEdgeSwitchTag))->setOn(true);
    EXPECT_EQ(1, view.format.bEdge);
    // A switch has no dragging phase, so its single change is recorded at once, unlike a slider's
    // preview.
    EXPECT_TRUE(view.writes.back().record);
    dynamic_cast<CCControlSwitch*>(panel->getChildByTag(P::kFilledSwitchTag))->setOn(true);
    EXPECT_EQ(1, view.format.bEFilled);
}

TEST_F(TextAdvancedPanelTest, LoadingSetsControlsAndWritesNothingForHalfASecond)
{
    using P = TextAdvancedFeaturesPanel;
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCFloat::create(3), std::string("edgeScale"));
    d->setObject(CCFloat::create(0.5f), std::string("edgeLineWidth"));
    d->setObject(CCBool::create(true), std::string("edgeEnabled"));
    d->setObject(CCBool::create(false), std::string("edgeFilled"));
    d->setObject(CCFloat::create(1.5f), std::string("lineSpacing"));
    d->setObject(CCInteger::create(600), std::string("lineWidth"));
    // Mode 1 is not the starting mode, so the line width slider can only be visible below if
    // loading also switched the controls.
    d->setObject(CCInteger::create(1), std::string("textMode"));
    panel->setAdvancedDrawingFormat(d);
    EXPECT_FLOAT_EQ(3, slider(P::kEdgeScaleSliderTag)->getValue());
    EXPECT_FLOAT_EQ(600, slider(P::kLineWidthSliderTag)->getValue());
    EXPECT_TRUE(dynamic_cast<CCControlSwitch*>(panel->getChildByTag(P::kEdgeSwitchTag))->isOn());
    EXPECT_TRUE(shown(P::kLineWidthSliderTag));
    EXPECT_EQ("LIWidth: 600", label(P::kLineWidthLabelTag));

    slider(P::kLineSpacingSliderTag)->setValue(0.25f);
    EXPECT_EQ("LISpacing: 0.25", label(P::kLineSpacingLabelTag));
    // This covers both the load and the slider change after it: the label follows at once while
    // the layer is left alone.
    EXPECT_TRUE(view.writes.empty());
    tick(0.6f);
    slider(P::kLineSpacingSliderTag)->setValue(0.5f);
    // Exactly one write, for 0.5. The 0.25 set while the gate was closed is not written
    // afterwards.
    EXPECT_EQ(1u, view.writes.size());
}

}  // namespace
