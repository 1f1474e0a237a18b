/*
 * Keeps one current colour as three ints and passes it between the picker, the preview sprite and
 * the swatches. A touched swatch arrives as a notification and goes through setRGBColor into the
 * picker; the picker's report lands in colorPickerValueChanged, which stores the numbers,
 * recolours the preview and notifies the rest of the editor. The add button runs the other way,
 * writing the stored numbers into a swatch. The child nodes exist only after setContentSize, so
 * methods that can run earlier test their pointers or the swatch count.
 */
#include "ColorPanel.h"

#include <algorithm>

#include "CIColorItem.h"
#include "CIColorPicker.h"
#include "CIToolTip.h"
#include "EngineNotifications.h"
#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The layout below counts on seven: its 140 is 7 x 20 of swatch width and its 8 is the number of
// gaps, so the three change together.
const int kSwatchCount = 7;
const float kBottomHeight = 60;

} // namespace

ColorPanel::ColorPanel()
    : m_pBottomLayer(nullptr)
    , m_pCurrentColor(nullptr)
    , m_pPicker(nullptr)
    , m_nRed(0)
    , m_nGreen(0)
    , m_nBlue(0)
    , m_pAddButton(nullptr)
    , m_nNextSwatch(0)
    , m_nActiveSwatch(0)
    , m_pCurrentColorFrame(nullptr)
    , m_pSeparator(nullptr)
{
    // The null last argument filters on no object, so the posting swatch reaches activeColorItem
    // whichever one it is.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(ColorPanel::activeColorItem), kNotificationColorItemActive, nullptr);
    setClassName("ColorPanel");
}

ColorPanel::~ColorPanel()
{
    // The center keeps a plain pointer to its target, so a panel left registered would be called
    // after its destruction.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kNotificationColorItemActive);
    removeAllChildren();
    if (m_pPicker)
    {
        m_pPicker->setColorPickerDelegate(nullptr);
        m_pPicker->release();
    }
}

void ColorPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    const float w = size.width;
    const float h = size.height;
    const float bar = getPanelBarHeight();

    // A second layout replaces what the first one made; the picker stays.
    // The old add button's tooltip goes with it.
    if (m_pBottomLayer)
    {
        m_pToolTip->RemoveToolTipsIn(m_pBottomLayer);
    }
    // The pointers are stale after this loop, but the code below assigns all four anew, with null
    // where an image is missing.
    for (CCNode* node : {static_cast<CCNode*>(m_pBottomLayer), static_cast<CCNode*>(m_pCurrentColor),
                         static_cast<CCNode*>(m_pCurrentColorFrame), static_cast<CCNode*>(m_pSeparator)})
    {
        if (node)
        {
            removeChild(node, true);
        }
    }
    // These are plain pointers to children of the removed bottom layer. The add button is cleared
    // too, since it is assigned again only if its image loads.
    m_swatches.clear();
    m_pAddButton = nullptr;

    m_pBottomLayer = CCLayer::create();
    m_pBottomLayer->setPosition(CCPoint(0, 0));
    m_pBottomLayer->setContentSize(CCSize(w, kBottomHeight));
    addChild(m_pBottomLayer, 1);

    m_pCurrentColor = KitImages::sprite("colorpanel_currentcolor.png");
    if (m_pCurrentColor)
    {
        m_pCurrentColor->setPosition(CCPoint(w / 2, h - bar - 15));
        m_pCurrentColor->setColor(ccc3((GLubyte)m_nRed, (GLubyte)m_nGreen, (GLubyte)m_nBlue));
        addChild(m_pCurrentColor, 1);
    }
    m_pCurrentColorFrame = KitImages::sprite("colorpanel_currentcolorbg.png");
    if (m_pCurrentColorFrame)
    {
        const CCSize frame = m_pCurrentColorFrame->getContentSize();
        const CCSize colour = m_pCurrentColor ? m_pCurrentColor->getContentSize() : frame;
        m_pCurrentColorFrame->setPosition(CCPoint(w / 2, h - bar - 15));
        // Stretches the frame to one unit more than the colour, half a unit on each side: a colour
        // 40 wide and a frame image 20 wide give 41 / 20 = 2.05. Added later at the same z, the
        // frame draws over the colour.
        m_pCurrentColorFrame->setScaleX((colour.width + 1) / frame.width);
        m_pCurrentColorFrame->setScaleY((colour.height + 1) / frame.height);
        addChild(m_pCurrentColorFrame, 1);
    }

    if (!m_pPicker)
    {
        m_pPicker = CIColorPicker::create();
        if (m_pPicker)
        {
            m_pPicker->setColorPickerDelegate(this);
            addChild(m_pPicker, 1);
        }
    }
    if (m_pPicker)
    {
        // Fills the space between the bottom layer and a 30-high band for the current colour. With
        // h = 400 and a bar of 20 it spans y = 60 to 350, and the preview sits at 365, the middle
        // of the band.
        m_pPicker->setPosition(CCPoint(0, kBottomHeight));
        m_pPicker->setContentSize(CCSize(w, h - bar - kBottomHeight - 30));
    }

    m_pSeparator = KitImages::sprite("colorpanel_separator.png");
    if (m_pSeparator)
    {
        m_pSeparator->setScaleX(w / m_pSeparator->getContentSize().width);
        m_pSeparator->setPosition(CCPoint(w / 2, 55));
        addChild(m_pSeparator);
    }

    if (CCScale9Sprite* face = KitImages::nineSlice("colorpanel_addconfigcolor.png"))
    {
        m_pAddButton = CCControlButton::create(face);
    }
    if (m_pAddButton)
    {
        m_pAddButton->setPreferredSize(CCSize(20, 20));
        m_pAddButton->setPosition(CCPoint(w - 20, 12));
        addToolTip(m_pAddButton, "Add custom color");
        m_pBottomLayer->addChild(m_pAddButton, 1);
        m_pAddButton->addTargetWithActionForControlEvents(this, cccontrol_selector(ColorPanel::onColorConfig),
                                                          CCControlEventTouchUpInside);
        // Lower numbers are offered a touch earlier, so the button comes before handlers at
        // priority 0.
        m_pAddButton->setTouchPriority(-10);
    }

    // With w = 300 the gap is 20, which puts the swatches at x = 20, 60, 100 and so on up to 260.
    const float gap = (w - 140) / 8;
    for (int i = 0; i < kSwatchCount; ++i)
    {
        CIColorItem* swatch = new CIColorItem();
        swatch->setPosition(CCPoint(20 * i + (i + 1) * gap, 30));
        swatch->setContentSize(CCSize(20, 20));
        // The tag equals the index in m_swatches; activeColorItem relies on that.
        swatch->setTag(i);
        m_swatches.push_back(swatch);
        m_pBottomLayer->addChild(swatch, 1);
        // Drops the reference from new, leaving the layer as owner; m_swatches holds no reference
        // of its own.
        swatch->release();
    }

    if (CCSprite* strip = KitImages::sprite("colorpanel_bottom.png"))
    {
        const CCSize image = strip->getContentSize();
        strip->setScaleX(w / image.width);
        strip->setScaleY(25 / image.height);
        strip->setPosition(CCPoint(w / 2, 12));
        // Goes in at z 0, so it stays behind the swatches and the button at z 1 although it is
        // added last.
        m_pBottomLayer->addChild(strip);
    }
}

// Leaves the preview and the notification to colorPickerValueChanged; before the first layout
// there is no picker, and only the numbers change.
void ColorPanel::setRGBColor(int r, int g, int b)
{
    m_nRed = r;
    m_nGreen = g;
    m_nBlue = b;
    if (m_pPicker)
    {
        m_pPicker->setRGBColor((float)r, (float)g, (float)b);
    }
}

// A null pointer skips that component.
void ColorPanel::getRGBColor(int* r, int* g, int* b)
{
    if (r)
    {
        *r = m_nRed;
    }
    if (g)
    {
        *g = m_nGreen;
    }
    if (b)
    {
        *b = m_nBlue;
    }
}

void ColorPanel::colorPickerValueChanged(int r, int g, int b)
{
    if (m_pCurrentColor)
    {
        m_pCurrentColor->setColor(ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b));
    }
    m_nRed = r;
    m_nGreen = g;
    m_nBlue = b;
    // Posted last because observers run inside this call and read the new colour through
    // getRGBColor.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationColorPickerValueChanged);
}

void ColorPanel::activeColorItem(CCObject* item)
{
    // Swatches of another colour panel post the same notification.
    const auto found = std::find(m_swatches.begin(), m_swatches.end(), dynamic_cast<CIColorItem*>(item));
    // An object that is no CIColorItem casts to null, which is not in the list, so it ends here as
    // well.
    if (found == m_swatches.end())
    {
        return;
    }
    const int tag = (*found)->getTag();
    // Makes the touched swatch the next one to be written, so the add button overwrites it before
    // moving on.
    m_nNextSwatch = tag;
    m_nActiveSwatch = tag;
    for (size_t i = 0; i < m_swatches.size(); ++i)
    {
        m_swatches[i]->setColorItemActive((int)i == tag);
    }
    int r = 0, g = 0, b = 0;
    (*found)->getColorItemRGB(&r, &g, &b);
    setRGBColor(r, g, b);
}

// Writes round the row: the first press fills swatch 0, the second switches 0 off and fills 1, and
// after swatch 6 the next is 0 again. If swatch 3 was touched, the press fills 3 and the one after
// it fills 4.
void ColorPanel::onColorConfig(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    const int n = (int)m_swatches.size();
    // Also covers an empty list, where n is 0 and no index passes.
    if (m_nNextSwatch < 0 || m_nNextSwatch >= n)
    {
        return;
    }
    if (m_nNextSwatch != m_nActiveSwatch && m_nActiveSwatch >= 0 && m_nActiveSwatch < n)
    {
        m_swatches[size_t(m_nActiveSwatch)]->setColorItemActive(false);
    }
    CIColorItem* swatch = m_swatches[size_t(m_nNextSwatch)];
    swatch->setColorItemActive(true);
    swatch->setColorItemRGB(m_nRed, m_nGreen, m_nBlue);
    m_nActiveSwatch = m_nNextSwatch;
    m_nNextSwatch = m_nNextSwatch + 1 >= n ? 0 : m_nNextSwatch + 1;
}
