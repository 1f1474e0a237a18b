/*
 * Lays out the opacity slider and the auto-select button and connects them to the layer delegate.
 * User input goes out through checkAutoSelectLayer and sliderValueChanged, and refreshLayerAlpha
 * brings the active layer's opacity back to the slider. The children are built from
 * setContentSize, while the delegate comes separately through SetView, so each handler checks that
 * both sides it needs exist. The slider works in 0 to 1 and the delegate in 0 to 255.
 */
#include "LayerPosBar.h"

#include "CCMyControlSlider.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "LayerDelegate.h"
#include "PanelButtons.h"
#include "cocoa/CCDictionary.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The track drawn half as long again.
CCSprite* wideTrack()
{
    CCSprite* track = KitImages::sprite("property_sliderTrack.png");
    if (track)
    {
        // Scaling leaves the content size as it was, so that is multiplied as well: an image 100
        // wide is drawn 150 wide and reports 150.
        const CCSize image = track->getContentSize();
        track->setScaleX(1.5f);
        track->setContentSize(CCSize(1.5f * image.width, image.height));
    }
    return track;
}

} // namespace

LayerPosBar::LayerPosBar()
    : m_pView(nullptr)
    , m_pAlphaSlider(nullptr)
    , m_pAutoSelect(nullptr)
    , m_bAutoSelection(false)
{
}

LayerPosBar::~LayerPosBar()
{
}

void LayerPosBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void LayerPosBar::initUI(float width, float height)
{
    (void)width;
    const float y = height / 2 + 1;

    if (CCSprite* icon = KitImages::sprite("tool_move.png"))
    {
        icon->setPosition(CCPoint(30, y));
        addChild(icon);
    }
    if (CCLabelTTF* label = PanelButtons::blackLabel("Auto Selection", "Arial-BoldMT", 12))
    {
        label->setAnchorPoint(CCPoint(0, 0.5f));
        label->setPosition(CCPoint(71, y));
        addChild(label);
    }
    m_pAutoSelect = PanelButtons::imageButton("text_relief1.png", this,
                                              cccontrol_selector(LayerPosBar::checkAutoSelectLayer));
    if (m_pAutoSelect)
    {
        // The highlighted face is what shows the switch as on; without it the button still works
        // with its normal face.
        if (CCScale9Sprite* on = KitImages::nineSlice("text_relief2.png"))
        {
            m_pAutoSelect->setBackgroundSpriteForState(on, CCControlStateHighlighted);
        }
        m_pAutoSelect->setAnchorPoint(CCPoint(0, 0.5f));
        m_pAutoSelect->setPosition(CCPoint(160, y));
        addChild(m_pAutoSelect, 1);
    }
    if (CCLabelTTF* label = PanelButtons::blackLabel("Layer Alpha", "Arial", 12))
    {
        label->setPosition(CCPoint(310, y));
        addChild(label);
    }
    CCSprite* background = wideTrack();
    CCSprite* progress = wideTrack();
    CCSprite* thumb = KitImages::sprite("property_sliderThumb.png");
    // The slider needs all three images; if one is missing it stays null and the rest of the bar
    // is still built.
    m_pAlphaSlider = background && progress && thumb ? CCMyControlSlider::create(background, progress, thumb)
                                                      : nullptr;
    if (m_pAlphaSlider)
    {
        m_pAlphaSlider->setMinimumValue(0);
        m_pAlphaSlider->setMaximumValue(1);
        m_pAlphaSlider->setPosition(CCPoint(480, y));
        // Value changes arrive during the drag. Both touch-up events are needed because a finger
        // may be let go off the slider, and that must end the preview too.
        m_pAlphaSlider->addTargetWithActionForControlEvents(
            this, cccontrol_selector(LayerPosBar::sliderValueChanged),
            CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
        addChild(m_pAlphaSlider, 1);
        // Lower numbers get a touch first, so the slider comes before buttons made with
        // imageButton's default of -10.
        m_pAlphaSlider->setTouchPriority(-12);
    }
}

void LayerPosBar::checkAutoSelectLayer(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // The bar keeps the state itself and sends the delegate the new value, not a toggle.
    m_bAutoSelection = !m_bAutoSelection;
    if (m_pAutoSelect)
    {
        m_pAutoSelect->setHighlighted(m_bAutoSelection);
    }
    if (m_pView)
    {
        m_pView->LayerPos_EnableAutoSlectLayer(m_bAutoSelection);
    }
}

void LayerPosBar::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider || !m_pView)
    {
        return;
    }
    // Only a release asks for a history event, so one drag gives one entry however many values it
    // passes through.
    const bool record = controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside;
    // The cast cuts the fraction off: 0.5 gives 127.5 and so 127, and only a full 1 gives 255.
    m_pView->LayerPos_SetAlpha((int)(slider->getValue() * 255), record);
}

void LayerPosBar::refreshLayerAlpha(CCObject* info)
{
    (void)info;
    if (!m_pView || !m_pAlphaSlider)
    {
        return;
    }
    const int alpha = m_pView->LayerPos_GetAlpha();
    // A negative answer means there is no opacity to show, and the slider keeps its place.
    if (alpha >= 0)
    {
        m_pAlphaSlider->setValue(alpha / 255.0f);
    }
}
