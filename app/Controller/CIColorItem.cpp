/*
 * Shows a colour as a tinted swatch over a frame and announces touches through the notification
 * centre. The first setContentSize creates the two children and later ones resize them; the colour
 * and the active state live in fields, which are applied when the children appear. A touch does
 * not change the item itself: a listener has to call setColorItemActive before setColorItemRGB has
 * any effect.
 */
#include "CIColorItem.h"

#include "EngineNotifications.h"
#include "KitImages.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

CIColorItem::CIColorItem()
    : m_pFrame(nullptr)
    , m_pSwatch(nullptr)
    , m_bActive(false)
    , m_nRed(255)
    , m_nGreen(255)
    , m_nBlue(255)
{
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    // Lower numbers are served first, so an item lying on a CIBar, whose priority is -1, gets the
    // touch before the bar.
    setTouchPriority(-10);
}

CIColorItem::~CIColorItem()
{
}

void CIColorItem::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const float w = size.width;
    const float h = size.height;
    if (!m_pFrame)
    {
        m_pFrame = CCLayerColor::create(ccc4(192, 192, 192, 255));
        if (m_pFrame)
        {
            addChild(m_pFrame, 0);
        }
        // Before the frame exists setColorItemActive can only store the state, so it is applied
        // again here.
        setColorItemActive(m_bActive);
    }
    if (m_pFrame)
    {
        m_pFrame->setPosition(CCPoint(0, 0));
        m_pFrame->setContentSize(CCSize(w, h));
    }

    if (!m_pSwatch)
    {
        m_pSwatch = KitImages::sprite("coloritem.png");
        if (m_pSwatch)
        {
            m_pSwatch->setColor(ccc3((GLubyte)m_nRed, (GLubyte)m_nGreen, (GLubyte)m_nBlue));
            addChild(m_pSwatch, 1);
        }
    }
    if (m_pSwatch)
    {
        // A one-point frame shows at the sides.
        m_pSwatch->setPosition(CCPoint(w / 2, h / 2));
        // The width alone sets the scale: an item 30 wide gets a swatch 28 wide, and the height
        // follows the image's proportions.
        m_pSwatch->setScale((w - 2) / m_pSwatch->getContentSize().width);
    }
}

void CIColorItem::setColorItemActive(bool on)
{
    m_bActive = on;
    if (m_pFrame)
    {
        m_pFrame->setColor(on ? ccc3(0, 0, 0) : ccc3(192, 192, 192));
    }
}

void CIColorItem::setColorItemRGB(int r, int g, int b)
{
    if (!m_bActive)
    {
        // Leaving before the fields are written keeps getColorItemRGB at the old colour too.
        return;
    }
    m_nRed = r;
    m_nGreen = g;
    m_nBlue = b;
    if (m_pSwatch)
    {
        m_pSwatch->setColor(ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b));
    }
}

void CIColorItem::getColorItemRGB(int* r, int* g, int* b)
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

bool CIColorItem::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    const CCSize& size = getContentSize();
    if (!CCRect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(pTouch)))
    {
        return false;
    }
    // The item travels as the notification's object, which tells the listener which swatch was
    // touched.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationColorItemActive, this);
    return true;
}
