/*
 * Lays out a bar's background and separator and claims the touches that land on it. setContentSize
 * drops both sprites and builds them anew for the new size; ccTouchBegan tests the touch against
 * the content rectangle in the bar's own coordinates.
 */
#include "CIBar.h"

#include "KitImages.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

CIBar::CIBar()
    : m_pBackground(nullptr)
    , m_pSeparator(nullptr)
{
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    setTouchPriority(-1);
}

CIBar::~CIBar()
{
    removeAllChildren();
}

void CIBar::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const float w = size.width;
    const float h = size.height;

    // A second layout replaces both.
    if (m_pBackground)
    {
        // The child list holds the sprite, not the field, so the field must be reassigned after
        // this; below it gets the new sprite, or null.
        removeChild(m_pBackground, true);
    }
    if (m_pSeparator)
    {
        removeChild(m_pSeparator, true);
    }

    // 3 points taller than the bar, overhanging 1.5 above and below.
    m_pBackground = KitImages::sprite("property_bg.png");
    if (m_pBackground)
    {
        const CCSize image = m_pBackground->getContentSize();
        m_pBackground->setScaleX(w / image.width);
        // For a bar 50 high the image becomes 53 high and, centred at 25, spans -1.5 to 51.5.
        m_pBackground->setScaleY((h + 3) / image.height);
        m_pBackground->setPosition(CCPoint(w / 2, h / 2));
        addChild(m_pBackground, 0);
    }

    m_pSeparator = KitImages::sprite("property_separator.png");
    if (m_pSeparator)
    {
        const CCSize image = m_pSeparator->getContentSize();
        // For a bar 50 high the line is 40 long and centred at 28, so it runs from 8 to 48.
        m_pSeparator->setScaleY((h - 10) / image.height);
        m_pSeparator->setPosition(CCPoint(getFirstSeparatorPositionX(), h / 2 + 3));
        addChild(m_pSeparator, 0);
    }
}

CCRect CIBar::rect()
{
    const CCSize& s = getContentSize();
    return CCRect(0, 0, s.width, s.height);
}

bool CIBar::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}

bool CIBar::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    return containsTouchLocation(pTouch);
}
