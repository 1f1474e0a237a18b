/*
 * Builds a row of eraser thumbnails between an icon and a separator, with property sliders after
 * them, and turns clicks into brush changes. The constructor reads the names, and setContentSize
 * lays out the row. A button's tag is its index into the name list, and m_nCurrentEraser holds
 * such an index too. A selection goes to the delegate and then loads the sliders from that
 * eraser's record. A slider move goes the other way, to the delegate and into the record.
 */
#include "EraserBar.h"

#include "BrushDelegate.h"
#include "BrushNameList.h"
#include "BrushThumbnail.h"
#include "KitImages.h"
#include "ShellServices.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

EraserBar::EraserBar()
    : m_pDelegate(nullptr)
    , m_nCurrentEraser(0)
    , m_pIcon(nullptr)
    , m_pSeparator(nullptr)
{
    readEraserNameFromFile(BrushNameList::resourceFile("eraser.txt").c_str());
}

EraserBar::~EraserBar()
{
    removeAllChildren();
    m_buttons.clear();
    m_eraserNames.clear();
}

// Each resize rebuilds the row, so button pointers taken from getEraserButtons() before it must
// not be used afterwards.
void EraserBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void EraserBar::readEraserNameFromFile(const char* path)
{
    // A null path is passed on as an empty string. Buttons already built keep their old tags until
    // initUI runs again.
    m_eraserNames = BrushNameList::readCatalogue(path ? path : "");
}

void EraserBar::initUI(float width, float height)
{
    (void)width;
    const float y = height / 2 + 1;
    // m_buttons holds plain pointers that the node tree keeps alive, so removing the nodes and
    // clearing the list belong together.
    for (CCControlButton* button : m_buttons)
    {
        removeChild(button, true);
    }
    m_buttons.clear();
    for (CCNode* node : {static_cast<CCNode*>(m_pIcon), static_cast<CCNode*>(m_pSeparator)})
    {
        if (node)
        {
            removeChild(node, true);
        }
    }
    m_pIcon = nullptr;
    m_pSeparator = nullptr;

    m_pIcon = KitImages::sprite("tool_eraser.png");
    if (m_pIcon)
    {
        m_pIcon->setPosition(CCPoint(getFirstSeparatorPositionX() / 2, y));
        addChild(m_pIcon);
    }

    // With height 60 the side is 40 and the step 50, which leaves 10 between neighbours and puts
    // the first centre 50 past the separator.
    const float side = height - 20;
    const float step = side + 10;
    float x = getFirstSeparatorPositionX();
    for (size_t i = 0; i < m_eraserNames.size(); ++i)
    {
        // The position advances before the null check, so an eraser without a thumbnail leaves a
        // gap and the later ones keep their places.
        x += step;
        CCControlButton* button = BrushThumbnail::button(m_eraserNames[i], side);
        if (!button)
        {
            continue;
        }
        // The tag indexes m_eraserNames, not m_buttons; the two differ once an entry has been
        // skipped.
        button->setTag(int(i));
        button->setPosition(CCPoint(x, y));
        if (i == 0 && button->getBackgroundSprite())
        {
            button->getBackgroundSprite()->setColor(ccGRAY);
        }
        button->addTargetWithActionForControlEvents(this, cccontrol_selector(EraserBar::selectEraser),
                                                    CCControlEventTouchUpInside);
        addChild(button, 1);
        button->setTouchPriority(-10);
        m_buttons.push_back(button);
    }

    x += step;
    // Without the separator image the sliders start from its intended centre instead of its right
    // edge.
    float rightEdge = x;
    m_pSeparator = KitImages::sprite("property_separator.png");
    if (m_pSeparator)
    {
        const CCSize image = m_pSeparator->getContentSize();
        m_pSeparator->setScaleY((height - 5) / image.height);
        m_pSeparator->setPosition(CCPoint(x, y));
        addChild(m_pSeparator);
        rightEdge = x + image.width / 2;
    }

    m_sliders.layout(this, rightEdge, y, -10, this, cccontrol_selector(EraserBar::sliderValueChanged));
}

// Returns null for an index outside the list, which covers an empty list with the initial index 0.
// The pointer goes stale when the names are read again.
const std::string* EraserBar::currentName() const
{
    if (m_nCurrentEraser < 0 || m_nCurrentEraser >= (int)m_eraserNames.size())
    {
        return nullptr;
    }
    return &m_eraserNames[size_t(m_nCurrentEraser)];
}

// Sends the current eraser again without changing the selection. The sliders are refreshed even
// when no brush could be sent.
void EraserBar::setCurrentEraser()
{
    const std::string* name = currentName();
    // An eraser the package lacks would leave the canvas view without a brush.
    if (m_pDelegate && name && BrushThumbnail::isAvailable(*name))
    {
        m_pDelegate->setBrush(name->c_str());
    }
    setSliderValueFromRecord();
}

void EraserBar::setSliderValueFromRecord()
{
    if (const std::string* name = currentName())
    {
        m_sliders.setFromRecord(*name);
    }
}

void EraserBar::selectEraser(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlButton* button = dynamic_cast<CCControlButton*>(sender);
    if (!button || !button->isEnabled() || button->getTag() == m_nCurrentEraser)
    {
        return;
    }
    // The old highlight is cleared while m_nCurrentEraser still names the old eraser, because the
    // search compares tags with it.
    for (CCControlButton* other : m_buttons)
    {
        if (other->getTag() == m_nCurrentEraser && other->getBackgroundSprite())
        {
            other->getBackgroundSprite()->setColor(ccWHITE);
        }
    }
    m_nCurrentEraser = button->getTag();
    if (button->getBackgroundSprite())
    {
        button->getBackgroundSprite()->setColor(ccGRAY);
    }
    const std::string* name = currentName();
    if (m_pDelegate && name)
    {
        m_pDelegate->setBrush(name->c_str());
    }
    // This has to follow the change of m_nCurrentEraser, which decides whose record is loaded.
    setSliderValueFromRecord();
}

void EraserBar::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    // The slider's tag is the property number, used alike for the display, the delegate and the
    // record.
    const int property = slider->getTag();
    const float value = slider->getValue();
    m_sliders.showValue(property, value);
    if (m_pDelegate)
    {
        m_pDelegate->setBrushProperty(property, value);
    }
    if (const std::string* name = currentName())
    {
        ShellServices::modifyBrushParam(name->c_str(), property, value);
    }
}
