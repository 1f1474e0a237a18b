/*
 * Sets the canvas zoom through two step buttons and a slider, and announces it as a whole
 * percentage. m_nRatio holds the percentage while the slider holds the factor, so 150 matches 1.5.
 * Changes meet in showRatio, which updates the label and posts kNotificationZoomValue. The slider
 * reports every setValue, from code as well as from a drag, so sliderValueChanged also runs inside
 * the button handlers, setUIValue and setZoomRatio.
 */
#include "ZoomBar.h"

#include <string>

#include "EngineNotifications.h"
#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "cocoa/CCInteger.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Percentages the buttons step through. They must stay in ascending order, since getNextRatio
// takes the first match, and the ends must agree with the slider's range of 0.2 to 4 set in
// initUI.
const int kRatios[] = {20, 50, 80, 100, 150, 200, 300, 400};
const int kRatioCount = sizeof(kRatios) / sizeof(kRatios[0]);

// Sets no size, because initUI sizes both buttons together. Returns null when the image or the
// button cannot be made.
CCControlButton* imageButton(const char* file, CCObject* target, SEL_CCControlHandler action)
{
    CCScale9Sprite* face = KitImages::nineSlice(file);
    CCControlButton* button = face ? CCControlButton::create(face) : nullptr;
    if (button)
    {
        button->addTargetWithActionForControlEvents(target, action, CCControlEventTouchUpInside);
        button->setTouchPriority(-10);
    }
    return button;
}

} // namespace

// A ratio of 100 matches the slider's first value of 1 and the label's first text.
ZoomBar::ZoomBar()
    : m_pZoomIn(nullptr)
    , m_pZoomOut(nullptr)
    , m_pLabel(nullptr)
    , m_nRatio(100)
    , m_pSlider(nullptr)
    , m_pIcon(nullptr)
    , m_pSeparator(nullptr)
{
}

ZoomBar::~ZoomBar()
{
}

void ZoomBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void ZoomBar::initUI(float width, float height)
{
    (void)width;
    const float s = getFirstSeparatorPositionX();
    const float cy = height / 2 + 1;

    // Icon and separator are replaced on each layout, while buttons, slider and label are created
    // once and only moved, so a resize keeps the zoom.
    if (m_pIcon)
    {
        removeChild(m_pIcon, true);
    }
    m_pIcon = KitImages::sprite("tool_canvaszoom.png");
    if (m_pIcon)
    {
        m_pIcon->setPosition(CCPoint(s / 2, cy));
        addChild(m_pIcon);
    }

    if (!m_pZoomOut)
    {
        m_pZoomOut = imageButton("property_zoomout.png", this, cccontrol_selector(ZoomBar::onZoomOut));
        if (m_pZoomOut)
        {
            addChild(m_pZoomOut, 1);
        }
    }
    if (!m_pZoomIn)
    {
        m_pZoomIn = imageButton("property_zoomin.png", this, cccontrol_selector(ZoomBar::onZoomIn));
        if (m_pZoomIn)
        {
            addChild(m_pZoomIn, 1);
        }
    }
    // The zoom-in button is scaled to the zoom-out button's height.
    const CCSize outSize = m_pZoomOut ? m_pZoomOut->getBackgroundSprite()->getOriginalSize() : CCSizeZero;
    // Original image sizes are used rather than the sizes set below, so repeated layouts do not
    // scale an already scaled button.
    const CCSize inImage = m_pZoomIn ? m_pZoomIn->getBackgroundSprite()->getOriginalSize() : CCSizeZero;
    // Keeps the image's proportions: 30 by 20 beside a zoom-out image 24 high becomes 36 by 24.
    // The test avoids a division by zero when there is no zoom-in button.
    const float inWidth = inImage.height > 0 ? inImage.width * outSize.height / inImage.height : 0;
    // Positions are button centres. With s = 60, a zoom-out image 24 wide and inWidth 36, they are
    // 94 and 130, and the separator stands at 176.
    const float outX = s + 10 + outSize.width;
    const float inX = outX + inWidth;
    if (m_pZoomOut)
    {
        m_pZoomOut->setPreferredSize(outSize);
        m_pZoomOut->setPosition(CCPoint(outX, cy));
    }
    if (m_pZoomIn)
    {
        m_pZoomIn->setPreferredSize(CCSize(inWidth, outSize.height));
        m_pZoomIn->setPosition(CCPoint(inX, cy));
    }

    const float separatorX = inX + inWidth + 10;
    if (m_pSeparator)
    {
        removeChild(m_pSeparator, true);
    }
    m_pSeparator = KitImages::sprite("property_separator.png");
    if (m_pSeparator)
    {
        m_pSeparator->setScaleY((height - 5) / m_pSeparator->getContentSize().height);
        m_pSeparator->setPosition(CCPoint(separatorX, cy));
        addChild(m_pSeparator);
    }

    CCTexture2D* track = KitImages::texture("property_sliderTrack.png");
    const float trackWidth = track ? track->getContentSize().width : 0;
    if (!m_pSlider)
    {
        m_pSlider = CCControlSlider::create(KitImages::sprite("property_sliderTrack.png"),
                                            KitImages::sprite("property_sliderTrack.png"),
                                            KitImages::sprite("property_sliderThumb.png"));
        if (m_pSlider)
        {
            m_pSlider->setMinimumValue(0.2f);
            m_pSlider->setMaximumValue(4);
            // The value is set before the handler is bound, so building the bar posts no zoom
            // notification.
            m_pSlider->setValue(1);
            m_pSlider->addTargetWithActionForControlEvents(this, cccontrol_selector(ZoomBar::sliderValueChanged),
                                                           CCControlEventValueChanged);
            addChild(m_pSlider, 1);
            m_pSlider->setTouchPriority(-10);
        }
    }
    // Half the track is added because the slider is placed by its centre. With the separator at
    // 176 and a track 100 wide the centre is 236, and the label starts at 296, 10 past the track's
    // end.
    const float sliderX = separatorX + 10 + trackWidth / 2;
    if (m_pSlider)
    {
        m_pSlider->setPosition(CCPoint(sliderX, cy));
    }

    if (!m_pLabel)
    {
        m_pLabel = CCLabelTTF::create("100%", "Arial", 14);
        if (m_pLabel)
        {
            m_pLabel->setColor(ccc3(0, 0, 0));
            addChild(m_pLabel, 1);
        }
    }
    if (m_pLabel)
    {
        m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
        m_pLabel->setPosition(CCPoint(sliderX + trackWidth / 2 + 10, cy));
    }
}

// Finds the nearest step strictly above or below the ratio, which need not be a step itself: 90
// goes up to 100 and down to 80, and 100 goes up to 150. Beyond the ends it stays at 400 or 20.
int ZoomBar::getNextRatio(int ratio, bool up)
{
    if (up)
    {
        for (int i = 0; i < kRatioCount; ++i)
        {
            if (kRatios[i] > ratio)
            {
                return kRatios[i];
            }
        }
        return kRatios[kRatioCount - 1];
    }
    for (int i = kRatioCount - 1; i >= 0; --i)
    {
        if (kRatios[i] < ratio)
        {
            return kRatios[i];
        }
    }
    return kRatios[0];
}

void ZoomBar::showRatio()
{
    if (m_pLabel)
    {
        m_pLabel->setString((std::to_string(m_nRatio) + "%").c_str());
    }
    // The number travels as an autoreleased object, so an observer that wants to keep it must
    // retain it or copy the value.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationZoomValue,
                                                                       CCInteger::create(m_nRatio));
}

void ZoomBar::onZoomOut(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_nRatio <= kRatios[0])
    {
        return;
    }
    m_nRatio = getNextRatio(m_nRatio, false);
    // setValue runs sliderValueChanged, which overwrites m_nRatio with a value computed back from
    // a float. The local copy keeps the exact step and restores it afterwards.
    const int ratio = m_nRatio;
    if (m_pSlider)
    {
        m_pSlider->setValue(ratio / 100.0f);
    }
    m_nRatio = ratio;
    // Needed for a bar without a slider. With one, the handler has already posted, so observers
    // hear of the step twice and should tolerate a repeated value.
    showRatio();
}

void ZoomBar::onZoomIn(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // At or above the last step nothing changes and nothing is posted.
    if (m_nRatio >= kRatios[kRatioCount - 1])
    {
        return;
    }
    m_nRatio = getNextRatio(m_nRatio, true);
    const int ratio = m_nRatio;
    if (m_pSlider)
    {
        m_pSlider->setValue(ratio / 100.0f);
    }
    m_nRatio = ratio;
    showRatio();
}

void ZoomBar::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    // The cast cuts off the fraction rather than rounding: a factor of 1.237 becomes 123.
    m_nRatio = (int)(slider->getValue() * 100);
    showRatio();
}

// Returns to 100 percent. With a slider this also posts the notification, through
// sliderValueChanged; without one only the number and the label change.
void ZoomBar::setUIValue()
{
    m_nRatio = 100;
    if (m_pSlider)
    {
        m_pSlider->setValue(1);
    }
    m_nRatio = 100;
    if (m_pLabel)
    {
        m_pLabel->setString("100%");
    }
}

// Takes a factor, not a percentage. The slider limits it to 0.2 to 4, so 5 ends as 400 percent,
// and its handler updates label and ratio and posts the notification. An observer of that
// notification must not call this unconditionally, or the two would call each other without end.
// Without a slider the call has no effect.
void ZoomBar::setZoomRatio(float v)
{
    if (m_pSlider)
    {
        m_pSlider->setValue(v);
    }
}

float ZoomBar::getZoomRatio()
{
    // The slider's value keeps the fraction that m_nRatio drops: 1.237 against 123. The percentage
    // serves only when there is no slider.
    return m_pSlider ? m_pSlider->getValue() : m_nRatio / 100.0f;
}
