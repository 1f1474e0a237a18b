/*
 * Lets the user turn the active layer by slider or by typed angle, and passes each change to the
 * canvas view as a preview. Slider and edit box feed each other: sliderValueChanged writes the
 * text, editBoxTextChanged moves the slider, and both call Transform_Rotate with keep false. Apply
 * is the step that calls Transform_Apply. The controls are rebuilt on every size change, so
 * pointers from the getters do not outlast a resize. The handlers do nothing to the canvas until
 * SetView has supplied a view.
 */
#include "TransformBar.h"

#include <charconv>
#include <cmath>

#include "KitImages.h"
#include "TransformDelegate.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// One decimal, whatever the process's locale.
std::string oneDecimal(float value)
{
    // Large enough for any finite float: the greatest has 39 digits before the point, plus sign,
    // point and one decimal. to_chars writes no terminating zero, so the string is built from the
    // range up to result.ptr. 45.67 becomes "45.7".
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 1);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.0");
}

// Makes a button that keeps its image's own size and reports a touch released inside it. Returns
// null when the image or the button cannot be made, so callers test before placing it.
CCControlButton* imageButton(const char* file, CCObject* target, SEL_CCControlHandler action)
{
    CCScale9Sprite* face = KitImages::nineSlice(file);
    CCControlButton* button = face ? CCControlButton::create(face) : nullptr;
    if (button)
    {
        button->setPreferredSize(face->getOriginalSize());
        button->setTouchPriority(-10);
        button->addTargetWithActionForControlEvents(target, action, CCControlEventTouchUpInside);
    }
    return button;
}

} // namespace

// The null pointers let removeControls and setVisible run before the first initUI.
TransformBar::TransformBar()
    : m_pView(nullptr)
    , m_bControllerShown(false)
    , m_pSlider(nullptr)
    , m_pEditBox(nullptr)
    , m_pIcon(nullptr)
    , m_pLabel(nullptr)
    , m_pApply(nullptr)
    , m_pCancel(nullptr)
{
}

TransformBar::~TransformBar()
{
    // The edit box is still a child here, since the base destructor releases children later. Its
    // delegate is this bar, so it is detached first and cannot call into a half-destroyed object.
    if (m_pEditBox)
    {
        m_pEditBox->setDelegate(nullptr);
    }
}

void TransformBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void TransformBar::removeControls()
{
    CCNode* controls[] = {m_pIcon, m_pLabel, m_pEditBox, m_pSlider, m_pApply, m_pCancel};
    for (CCNode* control : controls)
    {
        if (control)
        {
            removeChild(control, true);
        }
    }
    if (m_pEditBox)
    {
        m_pEditBox->setDelegate(nullptr);
    }
    // initUI may fail to create a control and then leaves its pointer as it is, so null has to be
    // set here to mean that the control does not exist.
    m_pIcon = nullptr;
    m_pLabel = nullptr;
    m_pEditBox = nullptr;
    m_pSlider = nullptr;
    m_pApply = nullptr;
    m_pCancel = nullptr;
}

void TransformBar::initUI(float width, float height)
{
    (void)width;
    // Nothing is reused: without this a second layout would stack new controls over the old ones.
    // The angle shown starts again at 0.
    removeControls();
    const float s = getFirstSeparatorPositionX();
    const float cy = height / 2 + 1;

    m_pIcon = KitImages::sprite("tool_transform.png");
    if (m_pIcon)
    {
        m_pIcon->setPosition(CCPoint(s / 2, cy));
        addChild(m_pIcon);
    }

    m_pLabel = CCLabelTTF::create("Rotation angle", "Arial", 12);
    if (m_pLabel)
    {
        m_pLabel->setColor(ccc3(0, 0, 0));
        m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
        // The cast drops the fraction to put the label on a whole coordinate: with s = 60.7 it
        // stands at 71, not 71.7.
        m_pLabel->setPosition(CCPoint((float)(int)(s + 11), cy));
        addChild(m_pLabel);
    }

    if (CCScale9Sprite* field = KitImages::nineSliceCentreThird("text_editbox.png"))
    {
        // The box is three fifths of the bar's height, 24 in a bar of 40. Anchored at its left
        // edge, it runs from s + 100 to s + 215 and leaves 25 before the slider.
        m_pEditBox = CCEditBox::create(CCSize(115, height * 3 / 5), field);
    }
    if (m_pEditBox)
    {
        m_pEditBox->setAnchorPoint(CCPoint(0, 0.5f));
        m_pEditBox->setPosition(CCPoint(s + 100, cy));
        m_pEditBox->setFontSize(8);
        m_pEditBox->setFontColor(ccc3(0, 0, 0));
        m_pEditBox->setInputMode(kEditBoxInputModeDecimal);
        m_pEditBox->setReturnType(kKeyboardReturnTypeDefault);
        m_pEditBox->setDelegate(this);
        m_pEditBox->setTouchPriority(-10);
        m_pEditBox->setText("0.0");
        addChild(m_pEditBox);
    }

    // The track is half as long again as its image.
    CCTexture2D* track = KitImages::texture("property_sliderTrack.png");
    // An image 200 wide gives a track of 300. Background and progress sprites get the same width
    // so that they cover each other; without a texture the width is 0.
    const float trackWidth = track ? track->getContentSize().width * 1.5f : 0;
    m_pSlider = CCControlSlider::create(KitImages::stretchedSprite("property_sliderTrack.png", trackWidth),
                                        KitImages::stretchedSprite("property_sliderTrack.png", trackWidth),
                                        KitImages::sprite("property_sliderThumb.png"));
    if (m_pSlider)
    {
        m_pSlider->setAnchorPoint(CCPoint(0, 0.5f));
        m_pSlider->setMinimumValue(0);
        m_pSlider->setMaximumValue(360);
        // Bound after the range is set, because the slider reports a value change from its range
        // setters too and would otherwise call the handler during construction.
        m_pSlider->addTargetWithActionForControlEvents(this, cccontrol_selector(TransformBar::sliderValueChanged),
                                                       CCControlEventValueChanged);
        m_pSlider->setPosition(CCPoint(s + 240, cy));
        addChild(m_pSlider, 1);
        // A lower number than the buttons' -10, so the slider is offered a touch before them.
        m_pSlider->setTouchPriority(-12);
    }

    m_pApply = imageButton("transform_apply.png", this, cccontrol_selector(TransformBar::applyTransform));
    if (m_pApply)
    {
        m_pApply->setPosition(CCPoint(s + 700, cy));
        addChild(m_pApply);
    }
    m_pCancel = imageButton("transform_cancel.png", this, cccontrol_selector(TransformBar::cancelTransform));
    if (m_pCancel)
    {
        m_pCancel->setPosition(CCPoint(s + 740, cy));
        addChild(m_pCancel);
    }
}

void TransformBar::setVisible(bool visible)
{
    CIBar::setVisible(visible);
    if (m_pEditBox)
    {
        m_pEditBox->setVisible(visible);
    }
}

void TransformBar::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    // The angle is read from the sender, so a call with anything but a slider changes nothing.
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    const float angle = slider->getValue();
    if (m_pEditBox)
    {
        m_pEditBox->setText(oneDecimal(angle).c_str());
    }
    if (m_pView)
    {
        m_pView->Transform_Rotate(angle, false);
    }
}

float TransformBar::leadingNumber(const std::string& text)
{
    // Leading blanks are skipped by hand because from_chars accepts none. Text that is empty or
    // all blanks counts as 0.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
    {
        return 0;
    }
    // from_chars takes a minus sign but no plus, so a plus is stepped over: "+12.5 deg" gives
    // 12.5.
    if (text[start] == '+')
    {
        ++start;
    }
    float value = 0;
    // Parsing stops at the first character that does not fit and ignores the locale: "12,5" gives
    // 12. The fixed format knows no exponent, so "1e5" gives 1.
    const std::from_chars_result result =
        std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::fixed);
    // "inf" and "nan" are no angles; neither is an overflow.
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0;
    }
    return value;
}

void TransformBar::editBoxTextChanged(CCEditBox* editBox, const std::string& text)
{
    (void)editBox;
    const float angle = leadingNumber(text);
    if (m_pSlider)
    {
        // setValue limits the angle to 0 to 360 and runs sliderValueChanged before it returns. The
        // typed angle is sent to the view afterwards, so it is the last one previewed: 370
        // previews 360 first, then 370.
        m_pSlider->setValue(angle);
    }
    if (m_pView)
    {
        m_pView->Transform_Rotate(angle, false);
    }
}

void TransformBar::applyTransform(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (!m_pView)
    {
        return;
    }
    // The pending transform is applied before the controller is requested again.
    m_pView->Transform_Apply();
    m_bControllerShown = false;
    m_pView->Transform_EnableShowController(true);
}

void TransformBar::cancelTransform(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (!m_pView)
    {
        return;
    }
    // Switches the controller off and on again with no Transform_Apply between. This handler
    // itself moves neither the slider nor the text.
    m_pView->Transform_EnableShowController(false);
    m_pView->Transform_EnableShowController(true);
}

void TransformBar::showTransfromController(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    // Each call flips the flag, even without a view or with a sender that is no control; highlight
    // and controller then follow the new value.
    m_bControllerShown = !m_bControllerShown;
    if (CCControl* control = dynamic_cast<CCControl*>(sender))
    {
        control->setHighlighted(m_bControllerShown);
    }
    if (m_pView)
    {
        m_pView->Transform_EnableShowController(m_bControllerShown);
    }
}

void TransformBar::setUIValue()
{
    if (m_pSlider)
    {
        // More than a display reset: the slider reports the change, so sliderValueChanged also
        // writes "0.0" into the edit box and previews a rotation of 0 on the view.
        m_pSlider->setValue(0);
    }
}

void TransformBar::editBoxEditingDidBegin(CCEditBox* editBox)
{
    CCLog("editBox %p DidBegin !", (void*)editBox);
}

// Nothing is left to do at the end of editing, as editBoxTextChanged has already handled each
// change.
void TransformBar::editBoxEditingDidEnd(CCEditBox* editBox)
{
    (void)editBox;
}

void TransformBar::editBoxReturn(CCEditBox* editBox)
{
    CCLog("editBox %p was returned !", (void*)editBox);
}
