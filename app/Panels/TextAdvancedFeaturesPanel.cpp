/*
 * Builds the panel's controls and turns their events into changes of single fields of the text
 * layer's format. A handler first refreshes its label or the visible rows, then calls write, which
 * checks the gate, reads the current format, applies the change and sends the format back. Values
 * travel the other way through setAdvancedDrawingFormat, which moves the same controls while the
 * gate is closed, so their events refresh labels but reach no view. Controls are found by tag, and
 * one whose images did not load is absent, so lookups are checked. Nothing is written until
 * SetView has supplied a view.
 */
#include "TextAdvancedFeaturesPanel.h"

#include <cstdio>

#include "CCMyControlSlider.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSwitch.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "PanelButtons.h"
#include "PanelDictionary.h"
#include "TextDelegate.h"
#include "cocoa/CCDictionary.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// A control for mode 0 has to be listed here; showMode leaves the visibility of unlisted tags
// alone, so it would stay on screen in both modes.
const int kModeZero[] = {TextAdvancedFeaturesPanel::kEdgeLineLabelTag,   TextAdvancedFeaturesPanel::kEdgeLineSliderTag,
                         TextAdvancedFeaturesPanel::kEdgeScaleLabelTag,  TextAdvancedFeaturesPanel::kEdgeScaleSliderTag,
                         TextAdvancedFeaturesPanel::kEdgeLabelTag,       TextAdvancedFeaturesPanel::kFilledLabelTag,
                         TextAdvancedFeaturesPanel::kEdgeSwitchTag,      TextAdvancedFeaturesPanel::kFilledSwitchTag};
// Shares no tag with kModeZero: showMode walks this list second, so its setting would win for a
// tag in both.
const int kModeOne[] = {TextAdvancedFeaturesPanel::kLineSpacingLabelTag, TextAdvancedFeaturesPanel::kLineSpacingSliderTag,
                        TextAdvancedFeaturesPanel::kLineWidthLabelTag, TextAdvancedFeaturesPanel::kLineWidthSliderTag};

// The format must consume exactly one double, as in "EdgeScale: %0.2f"; an integer conversion such
// as %d would not match the argument. A missing label is skipped.
void setLabel(CCNode* parent, int tag, const char* format, double value)
{
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(parent->getChildByTag(tag)))
    {
        char text[64];
        std::snprintf(text, sizeof(text), format, value);
        label->setString(text);
    }
}

} // namespace

// The gate starts open, but with no view yet the handlers only change what the panel shows.
TextAdvancedFeaturesPanel::TextAdvancedFeaturesPanel()
    : m_pView(nullptr)
    , m_bCanPost(true)
{
    setClassName("TextAdvancedFeaturesPanel");
}

// The controls keep this panel as a callback target without retaining it, so they are detached
// with cleanup while it still exists. The view is not owned and is left alone.
TextAdvancedFeaturesPanel::~TextAdvancedFeaturesPanel()
{
    removeAllChildrenWithCleanup(true);
}

void TextAdvancedFeaturesPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    initUI(size.width, size.height);
}

void TextAdvancedFeaturesPanel::initUI(float width, float height)
{
    (void)width;
    // The area below the panel bar is split into four equal rows and y grows upwards. With a
    // height of 220 and a bar of 20, u is 50: the mode buttons sit at 171, the separator at 148,
    // the switches at 125 and the lowest slider at 25.
    const float u = (height - getPanelBarHeight()) / 4;

    // Captions that are never looked up again pass -1 as their tag, which also keeps them out of
    // showMode's lists.
    auto label = [this](const char* text, float x, float y, int tag, bool left, bool visible) {
        CCLabelTTF* l = PanelButtons::blackLabel(text, "Arial-BoldMT", 12);
        if (!l)
        {
            return;
        }
        // Left-anchored labels keep their start in place when a handler later sets a longer or
        // shorter text; centred ones would shift.
        if (left)
        {
            l->setAnchorPoint(CCPoint(0, 0.5f));
        }
        l->setPosition(CCPoint(x, y));
        l->setVisible(visible);
        addChild(l, 1, tag);
    };
    auto slider = [this](float y, int tag, float low, float high, float value, bool visible,
                         SEL_CCControlHandler action) {
        CCMyControlSlider* s = CCMyControlSlider::create("property_sliderTrack.png", "property_sliderTrack.png",
                                                         "property_sliderThumb.png");
        if (!s)
        {
            return;
        }
        // Range and value are set before the target is attached, because setValue raises a
        // value-changed event and the handler should not run while the panel is being built.
        s->setMinimumValue(low);
        s->setMaximumValue(high);
        s->setValue(value);
        s->setPosition(CCPoint(175, y));
        s->setVisible(visible);
        // Lower numbers are served first by the touch dispatcher, so -10 puts the control ahead of
        // handlers at 0.
        s->setTouchPriority(-10);
        s->addTargetWithActionForControlEvents(
            this, action, CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
        addChild(s, 1, tag);
    };
    auto toggle = [this](float x, float y, int tag, SEL_CCControlHandler action) {
        CCSprite* mask = KitImages::sprite("text_switch_mask.png");
        CCSprite* on = KitImages::sprite("text_switch_left.png");
        CCSprite* off = KitImages::sprite("text_switch_right.png");
        CCSprite* thumb = KitImages::sprite("text_switch_thumb.png");
        // The switch is created only when all four sprites loaded; otherwise the panel goes
        // without it, and later lookups of its tag find nothing.
        CCControlSwitch* s = mask && on && off && thumb ? CCControlSwitch::create(mask, on, off, thumb) : nullptr;
        if (!s)
        {
            return;
        }
        s->setOn(false);
        s->setEnabled(true);
        s->setPosition(CCPoint(x, y));
        s->setTouchPriority(-10);
        s->addTargetWithActionForControlEvents(this, action, CCControlEventValueChanged);
        addChild(s, 1, tag);
    };
    auto modeButton = [this](float x, float y, int tag) {
        CCControlButton* b = PanelButtons::imageButton("text_combox.png", this,
                                                       cccontrol_selector(TextAdvancedFeaturesPanel::setTextMode));
        if (!b)
        {
            return;
        }
        if (CCScale9Sprite* face = KitImages::nineSlice("text_combox1.png"))
        {
            b->setBackgroundSpriteForState(face, CCControlStateHighlighted);
        }
        // Line mode starts highlighted, matching the visibility passed to the rows below: mode 0
        // controls are created visible and mode 1 controls hidden.
        b->setHighlighted(tag == kLineModeTag);
        b->setPosition(CCPoint(x, y));
        addChild(b, 1, tag);
    };

    const float top = 3.5f * u - 4;
    label("Line", 50, top, -1, false, true);
    modeButton(90, top, kLineModeTag);
    label("Wrap", 140, top, -1, false, true);
    modeButton(185, top, kWrapModeTag);

    if (CCSprite* separator = KitImages::sprite("text_hspacing.png"))
    {
        separator->setAnchorPoint(CCPoint(0, 0));
        separator->setPosition(CCPoint(0, 3 * u - 2));
        addChild(separator, 1);
    }

    label("Edge", 35, 2.5f * u, kEdgeLabelTag, false, true);
    toggle(80, 2.5f * u, kEdgeSwitchTag, cccontrol_selector(TextAdvancedFeaturesPanel::setTextEdgeEnable));
    label("Filled", 148, 2.5f * u, kFilledLabelTag, false, true);
    toggle(198, 2.5f * u, kFilledSwitchTag, cccontrol_selector(TextAdvancedFeaturesPanel::setTextEdgeFilled));

    // The rows of the two modes are interleaved at half-row steps. At u = 50 the hidden line width
    // row is at 100, between the switches at 125 and the edge scale at 75, so a moved row must
    // clear its neighbours in its own mode.
    label("lIWidth: 80", 20, 2 * u, kLineWidthLabelTag, true, false);
    slider(2 * u, kLineWidthSliderTag, 0, 1000, 400, false,
           cccontrol_selector(TextAdvancedFeaturesPanel::setTextWrapStyle));
    label("Edge Scale: 1.0", 20, 1.5f * u, kEdgeScaleLabelTag, true, true);
    slider(1.5f * u, kEdgeScaleSliderTag, 0, 10, 1, true,
           cccontrol_selector(TextAdvancedFeaturesPanel::setTextEdgeScale));
    label("LISpacing: 1", 20, u + 4, kLineSpacingLabelTag, true, false);
    slider(u + 4, kLineSpacingSliderTag, 0, 2, 1, false,
           cccontrol_selector(TextAdvancedFeaturesPanel::setTextWrapStyle));
    label("Edge Line: 2.0", 20, 0.5f * u, kEdgeLineLabelTag, true, true);
    slider(0.5f * u, kEdgeLineSliderTag, 0, 3, 2, true,
           cccontrol_selector(TextAdvancedFeaturesPanel::setTextEdgeLineWidth));
}

// Changes only what is displayed and never writes the format, so both a button press and a format
// load can use it. Any mode other than 0 counts as wrapped.
void TextAdvancedFeaturesPanel::showMode(int mode)
{
    for (int tag : kModeZero)
    {
        if (CCNode* node = getChildByTag(tag))
        {
            node->setVisible(mode == 0);
        }
    }
    for (int tag : kModeOne)
    {
        if (CCNode* node = getChildByTag(tag))
        {
            node->setVisible(mode != 0);
        }
    }
    if (CCControlButton* b = dynamic_cast<CCControlButton*>(getChildByTag(kLineModeTag)))
    {
        b->setHighlighted(mode == 0);
    }
    if (CCControlButton* b = dynamic_cast<CCControlButton*>(getChildByTag(kWrapModeTag)))
    {
        b->setHighlighted(mode != 0);
    }
}

// Defined here because only this file instantiates it, once for each lambda type. The change runs
// on a freshly read format, so fields it does not touch go back as they were read.
template <typename Change>
void TextAdvancedFeaturesPanel::write(unsigned int controlEvent, Change change)
{
    if (!m_bCanPost || !m_pView)
    {
        return;
    }
    // Events are compared for equality because a control calls its target with one event at a
    // time, even when it was registered for a combination of them.
    const bool release = controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside;
    if (!release && controlEvent != CCControlEventValueChanged)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    // A negative result means there is no format to edit, so the change is dropped before it
    // touches the unfilled structure.
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    change(format);
    m_pView->setLayerTextDrawingFormat(&format, release);
}

void TextAdvancedFeaturesPanel::setTextMode(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    // Only the line button selects mode 0; any other sender, or none, selects mode 1.
    const int mode = node && node->getTag() == kLineModeTag ? 0 : 1;
    showMode(mode);
    // A button press has no drag phase, so it is passed on as a touch up and recorded at once. The
    // switch handlers do the same.
    write(CCControlEventTouchUpInside, [mode](DRAWING_TEXT_FORMAT& f) { f.TxtMode = mode; });
}

void TextAdvancedFeaturesPanel::setTextEdgeEnable(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlSwitch* s = dynamic_cast<CCControlSwitch*>(sender);
    if (!s)
    {
        return;
    }
    const int on = s->isOn() ? 1 : 0;
    write(CCControlEventTouchUpInside, [on](DRAWING_TEXT_FORMAT& f) { f.bEdge = on; });
}

void TextAdvancedFeaturesPanel::setTextEdgeFilled(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlSwitch* s = dynamic_cast<CCControlSwitch*>(sender);
    if (!s)
    {
        return;
    }
    const int on = s->isOn() ? 1 : 0;
    write(CCControlEventTouchUpInside, [on](DRAWING_TEXT_FORMAT& f) { f.bEFilled = on; });
}

void TextAdvancedFeaturesPanel::setTextEdgeScale(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* s = dynamic_cast<CCControlSlider*>(sender);
    if (!s)
    {
        return;
    }
    const float value = s->getValue();
    // The label is refreshed before write tests the gate, so it also follows values loaded by
    // setAdvancedDrawingFormat.
    setLabel(this, kEdgeScaleLabelTag, "EdgeScale: %0.2f", value);
    write(controlEvent, [value](DRAWING_TEXT_FORMAT& f) { f.EScale = value; });
}

void TextAdvancedFeaturesPanel::setTextEdgeLineWidth(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* s = dynamic_cast<CCControlSlider*>(sender);
    if (!s)
    {
        return;
    }
    const float value = s->getValue();
    setLabel(this, kEdgeLineLabelTag, "EdgeWidth: %0.2f", value);
    write(controlEvent, [value](DRAWING_TEXT_FORMAT& f) { f.EWidth = value; });
}

// Serves both sliders of mode 1 and tells them apart by tag; anything but the line width slider is
// taken as spacing.
void TextAdvancedFeaturesPanel::setTextWrapStyle(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* s = dynamic_cast<CCControlSlider*>(sender);
    if (!s)
    {
        return;
    }
    const float value = s->getValue();
    if (s->getTag() == kLineWidthSliderTag)
    {
        // The fraction is cut off once and the same integer goes to the label and the format:
        // 399.9 shows and stores 399.
        const int width = (int)value;
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kLineWidthLabelTag)))
        {
            char text[64];
            std::snprintf(text, sizeof(text), "LIWidth: %d", width);
            label->setString(text);
        }
        write(controlEvent, [width](DRAWING_TEXT_FORMAT& f) { f.LineW = width; });
    }
    else
    {
        setLabel(this, kLineSpacingLabelTag, "LISpacing: %0.2f", value);
        write(controlEvent, [value](DRAWING_TEXT_FORMAT& f) { f.LineS = value; });
    }
}

void TextAdvancedFeaturesPanel::setAdvancedDrawingFormat(CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    if (!dict)
    {
        return;
    }
    // Must come before the controls are moved. Setting edgeScale to 2.5, for example, fires
    // setTextEdgeScale, which would otherwise write the value just loaded back to the layer.
    m_bCanPost = false;
    auto setSlider = [this, dict](int tag, const char* key) {
        CCControlSlider* s = dynamic_cast<CCControlSlider*>(getChildByTag(tag));
        // A key missing from the dictionary leaves the slider and its label at their previous
        // value.
        if (s && PanelDictionary::has(dict, key))
        {
            s->setValue(PanelDictionary::real(dict, key));
        }
    };
    auto setSwitch = [this, dict](int tag, const char* key) {
        CCControlSwitch* s = dynamic_cast<CCControlSwitch*>(getChildByTag(tag));
        if (s)
        {
            s->setOn(PanelDictionary::integer(dict, key) != 0);
        }
    };
    setSlider(kEdgeScaleSliderTag, "edgeScale");
    setSlider(kEdgeLineSliderTag, "edgeLineWidth");
    setSwitch(kEdgeSwitchTag, "edgeEnabled");
    setSwitch(kFilledSwitchTag, "edgeFilled");
    setSlider(kLineSpacingSliderTag, "lineSpacing");
    setSlider(kLineWidthSliderTag, "lineWidth");
    showMode(PanelDictionary::integer(dict, "textMode") != 0 ? 1 : 0);
    // Repeat 0 with a delay of 0.5 makes this fire once, half a second later, to reopen the gate.
    schedule(schedule_selector(TextAdvancedFeaturesPanel::setCanBePostNotification), 0.5f, 0, 0.5f);
}

void TextAdvancedFeaturesPanel::setCanBePostNotification(float dt)
{
    (void)dt;
    m_bCanPost = true;
}
