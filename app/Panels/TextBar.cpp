/*
 * Lays out the text tool's controls along one line and connects them to the active layer through
 * TextDelegate. Alignment, style and spacing handlers update the bar first, then, if the gate is
 * open and a view is set, read the format, change one field and write it back. Colours picked
 * elsewhere arrive as dictionaries and pass through applyColour, which does not consult the gate.
 * setDrawingFormat goes the other way, showing a loaded format with the gate closed. The advanced
 * and path panels are only requested by notification, while the font and colour panels are created
 * and owned here.
 */
#include "TextBar.h"

#include <cstdio>

#include "CCMyControlSlider.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "MyColorPanelMac.h"
#include "MyFontPanelMac.h"
#include "PanelButtons.h"
#include "PanelDictionary.h"
#include "TextDelegate.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;

TextBar::TextBar()
    : m_pFontPanel(nullptr)
    , m_pColorPanel(nullptr)
    , m_pView(nullptr)
    , m_bCanPost(true)
{
}

// The two panels are owned by the bar, and deleting a null one is harmless. The view is only
// borrowed. The children go last, with cleanup, since they hold this bar as an unretained callback
// target.
TextBar::~TextBar()
{
    delete m_pFontPanel;
    delete m_pColorPanel;
    removeAllChildrenWithCleanup(true);
}

void TextBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void TextBar::initUI(float width, float height)
{
    (void)width;
    const float H = height;
    const float s = getFirstSeparatorPositionX();
    const float m = H / 2 + 1;
    // Offsets count from the bar's first separator, and the sum is cut to a whole number so that
    // images land on whole points: a separator at 50.6 with offset 11 gives 61.
    auto x = [s](float offset) { return (float)(int)(s + offset); };

    // Takes the result of any factory directly: a null node is skipped, so a missing image costs
    // one control and not the whole bar. A negative tag adds the node without one, for items that
    // are never looked up.
    auto place = [this, m](CCNode* node, float at, int z = 0, int tag = -1) {
        if (!node)
        {
            return;
        }
        node->setPosition(CCPoint(at, m));
        if (tag >= 0)
        {
            addChild(node, z, tag);
        }
        else
        {
            addChild(node, z);
        }
    };
    auto button = [this](const char* image, SEL_CCControlHandler action) {
        return PanelButtons::imageButton(image, this, action);
    };

    place(KitImages::sprite("tool_text.png"), s / 2);

    if (CCScale9Sprite* field = KitImages::nineSliceCentreThird("text_editbox.png"))
    {
        // The field takes three fifths of the bar's height: 24 points in a bar of 40.
        CCEditBox* box = CCEditBox::create(CCSize(230, 3 * H / 5), field);
        if (box)
        {
            box->setAnchorPoint(CCPoint(0, 0.5f));
            box->setFontSize(13);
            box->setFontColor(ccc3(0, 0, 0));
            box->setInputMode(kEditBoxInputModeAny);
            box->setReturnType(kKeyboardReturnTypeDefault);
            // The bar itself is the delegate, so typing arrives in editBoxTextChanged.
            box->setDelegate(this);
            box->setTouchPriority(-10);
            place(box, x(11), 0, kEditBoxTag);
        }
    }
    for (float at : {254.0f, 335.0f, 462.0f, 559.0f, 665.0f})
    {
        place(KitImages::sprite("text_spacing.png"), x(at));
    }
    place(button("text_font.png", cccontrol_selector(TextBar::openFontPanel)), x(294), 1);

    const struct
    {
        int tag;
        const char* image;
        const char* highlighted;
        float at;
    } alignments[] = {
        {kAlignLeftTag, "text_left.png", "text_left1.png", 366},
        {kAlignCentreTag, "text_center.png", "text_center1.png", 399},
        {kAlignRightTag, "text_right.png", "text_right1.png", 432},
    };
    for (const auto& a : alignments)
    {
        CCControlButton* b = button(a.image, cccontrol_selector(TextBar::setTextAlignment));
        if (!b)
        {
            continue;
        }
        if (CCScale9Sprite* face = KitImages::nineSlice(a.highlighted))
        {
            b->setBackgroundSpriteForState(face, CCControlStateHighlighted);
        }
        b->setSelected(true);
        // Left is the alignment shown until setDrawingFormat loads another one.
        b->setHighlighted(a.tag == kAlignLeftTag);
        place(b, x(a.at), 0, a.tag);
    }

    place(button("text_fontColor.png", cccontrol_selector(TextBar::openColorPanel)), x(490), 0, kFontColourTag);
    place(KitImages::sprite("text_fontColor.png"), x(530));
    // Sits at z 1 on the same spot as the plain sprite added just before it, so the button is
    // drawn on top. Its tag is what tells openColorPanel which colour is meant.
    place(button("text_edgeColor.png", cccontrol_selector(TextBar::openColorPanel)), x(530), 1, kEdgeColourTag);
    place(button("text_edge.png", cccontrol_selector(TextBar::openAdvancedFeaturesPanel)), x(595));
    place(button("text_bPath.png", cccontrol_selector(TextBar::setTextPointBezirPath)), x(632));

    if (CCLabelTTF* relief = PanelButtons::blackLabel("Relief effect", "Arial-BoldMT", 12))
    {
        relief->setAnchorPoint(CCPoint(0, 0.5f));
        place(relief, x(680));
    }
    // Both style buttons occupy the same place and only one is visible at a time; the visible one
    // shows the current style.
    const struct
    {
        int tag;
        const char* image;
    } styles[] = {{kStyle0Tag, "text_relief1.png"}, {kStyle11Tag, "text_relief2.png"}};
    for (const auto& style : styles)
    {
        CCControlButton* b = button(style.image, cccontrol_selector(TextBar::setTextStyle));
        if (!b)
        {
            continue;
        }
        b->setAnchorPoint(CCPoint(0, 0.5f));
        b->setSelected(true);
        b->setVisible(style.tag == kStyle0Tag);
        place(b, x(750), 0, style.tag);
    }

    // The slider starts after the label at its widest value, so that no
    // value runs into the track.
    float sliderLeft = x(790);
    if (CCLabelTTF* spacing = PanelButtons::blackLabel("Spacing:-0.50", "Arial-BoldMT", 12))
    {
        // The width is measured while the label still holds its widest text, so this has to
        // precede the setString below. With x(790) at 840 and a label 75 wide, the slider starts
        // at 925.
        sliderLeft = (float)(int)(sliderLeft + spacing->getContentSize().width + 10);
        spacing->setString("Spacing:1.0");
        spacing->setAnchorPoint(CCPoint(0, 0.5f));
        place(spacing, x(790), 0, kSpacingLabelTag);
    }
    CCMyControlSlider* slider = CCMyControlSlider::create("property_sliderTrack.png", "property_sliderTrack.png",
                                                          "property_sliderThumb.png");
    if (slider)
    {
        // The range and the starting value are set before the target is added; setValue raises a
        // value-changed event, which would otherwise call setTextSpacing during construction.
        slider->setMinimumValue(-0.5f);
        slider->setMaximumValue(2);
        slider->setValue(1);
        slider->addTargetWithActionForControlEvents(
            this, cccontrol_selector(TextBar::setTextSpacing),
            CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
        slider->setTouchPriority(-10);
        slider->setAnchorPoint(CCPoint(0, 0.5f));
        place(slider, sliderLeft, 0, kSpacingSliderTag);
    }
}

void TextBar::setTextBarVisible(bool visible)
{
    setVisible(visible);
    if (CCNode* box = getChildByTag(kEditBoxTag))
    {
        box->setVisible(visible);
    }
}

void TextBar::openFontPanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // At most one font panel exists: the previous one is destroyed before its replacement is made,
    // so a pointer from getFontPanel does not outlive the next press.
    delete m_pFontPanel;
    m_pFontPanel = new MyFontPanelMac();
}

// Relies on the three alignment tags being consecutive, 300 to 302, in the order of the values 0,
// 1 and 2. Tag 301 gives 1 and lights the centre button; any tag other than left or centre gives
// 2.
int TextBar::showAlignment(int tag)
{
    const int align = tag == kAlignLeftTag ? 0 : tag == kAlignCentreTag ? 1 : 2;
    for (int i = 0; i < 3; ++i)
    {
        if (CCControlButton* b = dynamic_cast<CCControlButton*>(getChildByTag(kAlignLeftTag + i)))
        {
            b->setHighlighted(i == align);
        }
    }
    return align;
}

void TextBar::setTextAlignment(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    // The buttons are updated even when the gate is closed or no view is set; only the write below
    // depends on those.
    const int align = showAlignment(node ? node->getTag() : -1);
    if (!m_bCanPost || !m_pView)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    // The whole format is read first so that the write changes the alignment and keeps the other
    // fields. A negative result means nothing was read, and the press has no effect on the layer.
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    format.Align = align;
    m_pView->setLayerTextDrawingFormat(&format, true);
}

void TextBar::openColorPanel(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    delete m_pColorPanel;
    // The pressed button's tag travels with the panel to say which of the two colours is being
    // edited; without a sender it is the font colour.
    m_pColorPanel = new MyColorPanelMac(node ? node->getTag() : kFontColourTag);
}

void TextBar::openAdvancedFeaturesPanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTextOpenAdvancedFeaturesPanel,
                                                                       nullptr);
}

void TextBar::setTextPointBezirPath(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTextOpenPointBezierPathPanel,
                                                                       nullptr);
}

void TextBar::setTextStyle(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* pressed = dynamic_cast<CCNode*>(sender);
    if (!pressed)
    {
        return;
    }
    // The pressed button shows the style being left, so pressing the style 0 button selects 11 and
    // pressing the other selects 0. The two then swap visibility.
    const bool toStyle11 = pressed->getTag() == kStyle0Tag;
    CCNode* other = getChildByTag(toStyle11 ? kStyle11Tag : kStyle0Tag);
    pressed->setVisible(false);
    if (other)
    {
        other->setVisible(true);
    }
    if (!m_bCanPost || !m_pView)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    format.TextStyleIndex = toStyle11 ? 11 : 0;
    m_pView->setLayerTextDrawingFormat(&format, true);
}

void TextBar::setTextSpacing(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    const float value = slider->getValue();
    // Done ahead of the gate check, because a value loaded by setDrawingFormat reaches the label
    // only through this handler.
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kSpacingLabelTag)))
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Spacing:%0.2f", value);
        label->setString(text);
    }
    if (!m_bCanPost || !m_pView)
    {
        return;
    }
    // Dragging sends value-changed events, written as previews; lifting the finger, inside or
    // outside the slider, writes the record. Other events write nothing.
    const bool release = controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside;
    if (!release && controlEvent != CCControlEventValueChanged)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    format.Spacing = value;
    m_pView->setLayerTextDrawingFormat(&format, release);
}

// Only recolours the button face. It is kept apart from applyColour so that setDrawingFormat can
// show loaded colours without writing them back.
void TextBar::tint(int tag, int r, int g, int b)
{
    if (CCControlButton* button = dynamic_cast<CCControlButton*>(getChildByTag(tag)))
    {
        if (CCScale9Sprite* face = button->getBackgroundSprite())
        {
            face->setColor(ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b));
        }
    }
}

void TextBar::applyColour(int tag, CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    if (!dict)
    {
        return;
    }
    const int r = PanelDictionary::byte(dict, "red");
    const int g = PanelDictionary::byte(dict, "green");
    const int b = PanelDictionary::byte(dict, "blue");
    const int a = PanelDictionary::byte(dict, "alpha", 255);
    // The face is tinted before the view is checked, so the bar shows the chosen colour even when
    // there is no layer to receive it.
    tint(tag, r, g, b);
    if (!m_pView)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    // Red goes in the lowest byte and alpha in the highest. Red 255, green 128, blue 0 and alpha
    // 255 give 0xFF0080FF. Each part must lie in 0 to 255 or it would spill into its neighbour.
    const unsigned colour = (unsigned)r | (unsigned)g << 8 | (unsigned)b << 16 | (unsigned)a << 24;
    if (tag == kFontColourTag)
    {
        format.FontColor = colour;
    }
    else
    {
        format.EdgeColor = colour;
    }
    m_pView->setLayerTextDrawingFormat(&format, true);
}

void TextBar::setFontColor(CCObject* info)
{
    applyColour(kFontColourTag, info);
}

void TextBar::setEdgeColor(CCObject* info)
{
    applyColour(kEdgeColourTag, info);
}

// Fills the edit field only; the layer's text is not written from here. An object that is not a
// CCString is ignored.
void TextBar::setText(CCObject* text)
{
    CCString* string = dynamic_cast<CCString*>(text);
    CCEditBox* box = dynamic_cast<CCEditBox*>(getChildByTag(kEditBoxTag));
    if (string && box)
    {
        box->setText(string->getCString());
    }
}

void TextBar::setDrawingFormat(CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    if (!dict)
    {
        return;
    }
    // Closed before any control moves, since the slider's setValue below calls setTextSpacing,
    // which would write the loaded spacing straight back.
    m_bCanPost = false;
    // The stored alignment is turned into a tag, so 1 becomes 301, the centre button. The key is
    // matched exactly as spelled here, so whoever fills the dictionary has to use the same
    // spelling.
    showAlignment(kAlignLeftTag + PanelDictionary::integer(dict, "aglinment"));
    tint(kFontColourTag, PanelDictionary::byte(dict, "fontRed"), PanelDictionary::byte(dict, "fontGreen"),
         PanelDictionary::byte(dict, "fontBlue"));
    tint(kEdgeColourTag, PanelDictionary::byte(dict, "edgeRed"), PanelDictionary::byte(dict, "edgeGreen"),
         PanelDictionary::byte(dict, "edgeBlue"));
    if (CCControlSlider* slider = dynamic_cast<CCControlSlider*>(getChildByTag(kSpacingSliderTag)))
    {
        slider->setValue(PanelDictionary::real(dict, "spacing", 1));
    }
    // Any index other than 0 shows the style 11 button, so the next press returns the text to
    // style 0.
    const bool style0 = PanelDictionary::integer(dict, "textStyleIndex") == 0;
    if (CCNode* b = getChildByTag(kStyle0Tag))
    {
        b->setVisible(style0);
    }
    if (CCNode* b = getChildByTag(kStyle11Tag))
    {
        b->setVisible(!style0);
    }
    // Runs once, after 0.5 s, and reopens the gate; until then alignment, style and spacing
    // changes show on the bar without being written.
    schedule(schedule_selector(TextBar::setCanBePostNotification), 0.5f, 0, 0.5f);
}

void TextBar::editBoxEditingDidBegin(CCEditBox* editBox)
{
    CCLog("editBox %p DidBegin !", (void*)editBox);
}

void TextBar::editBoxEditingDidEnd(CCEditBox* editBox)
{
    (void)editBox;
    if (m_pView)
    {
        m_pView->editBoxLostFocus();
    }
}

// Passes on the complete text at each change, with no gate. The CCString is autoreleased, so a
// receiver that keeps it beyond the call has to retain it.
void TextBar::editBoxTextChanged(CCEditBox* editBox, const std::string& text)
{
    (void)editBox;
    if (m_pView)
    {
        m_pView->setLayerText(CCString::create(text));
    }
}

void TextBar::editBoxReturn(CCEditBox* editBox)
{
    CCLog("editBox %p was returned !", (void*)editBox);
}

void TextBar::setCanBePostNotification(float dt)
{
    (void)dt;
    m_bCanPost = true;
}
