/*
 * Shows the current filter's name and builds one control per supported parameter from a dictionary
 * with a catalogue index and parameter values. initUI makes the fixed parts and an empty area
 * node; setImageFiltersBar fills that area, so it needs initUI to have run. Each control's tag is
 * a base number plus its parameter index, which ties edits to the right parameter. Slider edits go
 * straight to the delegate, while a chosen colour comes back through setImageFiltersBarColorBtn.
 */
#include "ImageFiltersBar.h"

#include <cstdio>
#include <string>

#include "CCDirector.h"
#include "CCMyControlSlider.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "ImageFilterDelegate.h"
#include "KitImages.h"
#include "MyColorPanelMac.h"
#include "PanelButtons.h"
#include "PanelDictionary.h"
#include "STVDFilterCatalog.h"
#include "cocoa/CCDictionary.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// For example, "paramIndex%dRed" with 2 gives "paramIndex2Red". A result longer than 63 characters
// is cut off by snprintf.
std::string keyOf(const char* format, int i)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, i);
    return text;
}

} // namespace

ImageFiltersBar::ImageFiltersBar()
    : m_pColorPanel(nullptr)
    , m_pView(nullptr)
    , m_nShownFilter(-1)
{
}

ImageFiltersBar::~ImageFiltersBar()
{
    // The colour panel is owned through plain new and delete, not through the node tree, so
    // removing the children would not free it.
    delete m_pColorPanel;
    removeAllChildrenWithCleanup(true);
}

void ImageFiltersBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void ImageFiltersBar::initUI(float width, float height)
{
    const float W = width;
    const float H = height;
    const float s = getFirstSeparatorPositionX();
    const float m = H / 2 + 1;

    if (CCSprite* icon = KitImages::sprite("tool_image.png"))
    {
        icon->setPosition(CCPoint(s / 2, m));
        addChild(icon);
    }
    if (CCScale9Sprite* box = KitImages::nineSlice("image_combox_bg.png"))
    {
        // Only the width is stretched. The box runs from s + 15 to s + 179, which is where the
        // parameter area begins.
        box->setPreferredSize(CCSize(164, box->getOriginalSize().height));
        box->setAnchorPoint(CCPoint(0, 0.5f));
        box->setPosition(CCPoint(s + 15, m));
        addChild(box, 0, kNameBoxTag);
    }
    if (CCLabelTTF* name = PanelButtons::blackLabel("Null", "Arial-BoldMT", 14))
    {
        name->setAnchorPoint(CCPoint(0, 0.5f));
        name->setPosition(CCPoint(s + 21, m));
        addChild(name, 1, kNameLabelTag);
    }
    if (CCControlButton* dropDown = PanelButtons::imageButton(
            "image_combox_btn.png", this, cccontrol_selector(ImageFiltersBar::openImageFilters)))
    {
        dropDown->setPreferredSize(CCSize(25, dropDown->getBackgroundSprite()->getOriginalSize().height));
        dropDown->setPosition(CCPoint(s + 166, m + 1));
        addChild(dropDown, 1, kDropDownTag);
    }
    // A sprite without an image serves as a container, so the parameter controls can be removed
    // together while the fixed parts stay.
    CCSprite* area = CCSprite::create();
    area->setContentSize(CCSize(W - (s + 179), H));
    // A sprite is placed by its centre. With W 1000 and s 60 the area is 761 wide and centred at
    // 619.5, so it runs from 239 to 1000.
    area->setPosition(CCPoint((W + s + 179) / 2, m));
    addChild(area, 1, kParameterAreaTag);
}

void ImageFiltersBar::openImageFilters(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // The bar does not open the list itself; whoever observes this notification does.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationOpenImageFiltersPanel, nullptr);
}

// Empties the area but keeps the node, so setImageFiltersBar can fill it again.
void ImageFiltersBar::removeSetFiltersUI()
{
    if (CCNode* area = getParameterArea())
    {
        area->removeAllChildrenWithCleanup(true);
    }
}

// Replaces the whole parameter row. An object that is not a dictionary changes nothing, while a
// missing "index" counts as -1 and clears the bar.
void ImageFiltersBar::setImageFiltersBar(CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    if (!dict)
    {
        return;
    }
    CCLabelTTF* name = dynamic_cast<CCLabelTTF*>(getChildByTag(kNameLabelTag));
    const int k = PanelDictionary::integer(dict, "index", -1);
    char filterName[256] = {0};
    // A filter missing from the catalogue shows as none.
    if (k < 0 || STVD_GetAlgorithmName(k, filterName) < 0)
    {
        m_nShownFilter = -1;
        if (name)
        {
            name->setString("Null");
        }
        removeSetFiltersUI();
        return;
    }
    m_nShownFilter = k;
    if (name)
    {
        name->setString(filterName);
    }
    removeSetFiltersUI();
    CCNode* area = getParameterArea();
    if (!area)
    {
        return;
    }
    const int n = STVD_GetParamCount(k);
    const float H = getContentSize().height;
    const float s = getFirstSeparatorPositionX();
    // One column is a ninth of the visible width left after the fixed parts; 15 + 25 + 139 is the
    // same 179 used in initUI. With a visible width of 1319 and s 60, c is 120, so the slider of
    // parameter 2 starts at 2 * 120 + 15 = 255.
    const float c = (CCDirector::sharedDirector()->getVisibleSize().width - 15 - 25 - 139 - s) / 9;
    for (int i = 0; i < n; ++i)
    {
        const UNI_VARIABLE param = STVD_GetParamInfo(k, i);
        // Types 3 and 4 get a colour button and type 1 a slider. Another type gets no control, but
        // its column stays empty because positions and tags follow i.
        if (param.nType == 3 || param.nType == 4)
        {
            if (CCLabelTTF* label = PanelButtons::blackLabel(param.szName, "Arial", 12))
            {
                label->setPosition(CCPoint(i * c + c / 4, H / 2 + 1));
                area->addChild(label, 0, kFirstParamLabelTag + i);
            }
            CCControlButton* colour = PanelButtons::imageButton(
                "text_fontColor.png", this, cccontrol_selector(ImageFiltersBar::openColorPanel));
            if (colour)
            {
                colour->setAnchorPoint(CCPoint(0, 0.5f));
                colour->setPosition(CCPoint(i * c + c / 2, H / 2 + 1));
                // The three components are stored under separate keys, such as paramIndex0Red,
                // paramIndex0Green and paramIndex0Blue.
                colour->getBackgroundSprite()->setColor(
                    ccc3((GLubyte)PanelDictionary::byte(dict, keyOf("paramIndex%dRed", i).c_str()),
                         (GLubyte)PanelDictionary::byte(dict, keyOf("paramIndex%dGreen", i).c_str()),
                         (GLubyte)PanelDictionary::byte(dict, keyOf("paramIndex%dBlue", i).c_str())));
                area->addChild(colour, 1, kFirstColourTag + i);
            }
        }
        else if (param.nType == 1)
        {
            if (CCLabelTTF* label = PanelButtons::blackLabel(param.szName, "Arial", 12))
            {
                label->setAnchorPoint(CCPoint(0, 0.5f));
                label->setPosition(CCPoint(i * c + c / 8, 2 * H / 3));
                area->addChild(label, 0, kFirstParamLabelTag + i);
            }
            CCMyControlSlider* slider = CCMyControlSlider::create(
                "property_sliderTrack.png", "property_sliderTrack.png", "property_sliderThumb.png");
            if (slider)
            {
                slider->setAnchorPoint(CCPoint(0, 0.5f));
                slider->setPosition(CCPoint(i * c + c / 8, H / 3));
                slider->setTouchPriority(-10);
                // The range comes before the value because CCControlSlider clamps a value to the
                // range it has at that moment.
                slider->setMinimumValue(param.Min.fValue);
                slider->setMaximumValue(param.Max.fValue);
                slider->setValue(PanelDictionary::real(dict, keyOf("paramIndex%d", i).c_str(), param.Default.fValue));
                // Loading sends nothing to the canvas: the target comes after the value.
                slider->addTargetWithActionForControlEvents(
                    this, cccontrol_selector(ImageFiltersBar::sliderChanged),
                    CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
                area->addChild(slider, 0, kFirstSliderTag + i);
            }
        }
    }
}

// Moving the slider sends unrecorded previews and letting go sends the final value as recorded, so
// dragging does not fill the history with steps. Without a view nothing is sent.
void ImageFiltersBar::sliderChanged(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider || !m_pView)
    {
        return;
    }
    // Tag 302, for example, stands for parameter 2.
    const int i = slider->getTag() - kFirstSliderTag;
    VARIABLE_VALUE value;
    value.fValue = slider->getValue();
    if (controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside)
    {
        m_pView->layerSetFilterParam(i, value, true);
    }
    else if (controlEvent == CCControlEventValueChanged)
    {
        m_pView->layerSetFilterParam(i, value, false);
    }
}

void ImageFiltersBar::openColorPanel(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node)
    {
        return;
    }
    // The previous panel is destroyed first, so the bar holds at most one. The new one gets the
    // button's whole tag, such as 502 for parameter 2, whereas setImageFiltersBarColorBtn expects
    // the plain index 2.
    delete m_pColorPanel;
    m_pColorPanel = new MyColorPanelMac(node->getTag());
}

// Takes a chosen colour, repaints the matching button and passes the colour on. A dictionary
// without "paramIndex" is ignored, as it names no parameter.
void ImageFiltersBar::setImageFiltersBarColorBtn(CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    CCNode* area = getParameterArea();
    if (!dict || !area || !PanelDictionary::has(dict, "paramIndex"))
    {
        return;
    }
    const int i = PanelDictionary::integer(dict, "paramIndex");
    CCControlButton* colour = dynamic_cast<CCControlButton*>(area->getChildByTag(kFirstColourTag + i));
    // A colour for a parameter the bar no longer shows changes nothing.
    if (!colour)
    {
        return;
    }
    const int r = PanelDictionary::byte(dict, "red");
    const int g = PanelDictionary::byte(dict, "green");
    const int b = PanelDictionary::byte(dict, "blue");
    colour->getBackgroundSprite()->setColor(ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b));
    if (m_pView)
    {
        VARIABLE_VALUE value;
        // Red takes the lowest byte, then green, then blue, and the top byte stays 0. Red 255,
        // green 128 and blue 0 give 0x000080FF.
        value.uColor = (unsigned)r | (unsigned)g << 8 | (unsigned)b << 16;
        // A colour is recorded at once; unlike a slider, it has no preview step here.
        m_pView->layerSetFilterParam(i, value, true);
    }
}
