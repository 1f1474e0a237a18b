/*
 * Lays out a panel's title bar and turns touches on it into drags of the container or calls to it.
 * setContentSize makes the background for the current style and creates the two buttons if they
 * are missing, so style and size come before the title and the tint. A drag runs from
 * ccTouchBegan, which claims one touch, through ccTouchMoved, which shifts the container by the
 * finger's step, to ccTouchEnded, which lets the next drag start.
 */
#include "CIPanelBar.h"

#include "CCDirector.h"
#include "CIPanel.h"
#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The top of a dragged panel stays this far below the top of the view.
const float kTopBand = 50;

// Gives null when the image yields no sprite, and setContentSize then goes without that button.
// The action fires when the touch is lifted inside the button.
CCControlButton* barButton(const char* image, CIPanelBar* target, SEL_CCControlHandler action)
{
    CCScale9Sprite* background = KitImages::nineSlice(image);
    if (!background)
    {
        return nullptr;
    }
    CCControlButton* button = CCControlButton::create(background);
    if (button)
    {
        button->addTargetWithActionForControlEvents(target, action, CCControlEventTouchUpInside);
        // Ahead of the bar's own -2, so a press on a button reaches the button before the bar can
        // take it as a drag.
        button->setTouchPriority(-10);
    }
    return button;
}

} // namespace

CIPanelBar::CIPanelBar()
    : m_nDragReady(1)
    , m_pCloseButton(nullptr)
    , m_pDoneButton(nullptr)
    , m_pContainer(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pBackground(nullptr)
    , m_nStyle(kPanelStyleNormal)
{
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    setTouchPriority(-2);
}

CIPanelBar::~CIPanelBar()
{
    removeAllChildren();
}

void CIPanelBar::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const CIPanelStyleInfo style = panelStyleInfo(m_nStyle);
    const float w = size.width;
    const float h = size.height;

    // The image depends on the style, so the background is made anew on each layout, and a tint
    // from setActive has to be applied again.
    if (m_pBackground)
    {
        removeChild(m_pBackground, true);
        m_pBackground = nullptr;
    }
    if (style.barImage)
    {
        m_pBackground = KitImages::nineSlice(style.barImage, 5, 0, 10, 5);
        if (m_pBackground)
        {
            m_pBackground->setAnchorPoint(CCPoint(0.5f, 0.5f));
            m_pBackground->setPosition(CCPoint(w / 2, h / 2));
            m_pBackground->setPreferredSize(CCSize(w, h));
            addChild(m_pBackground, -2);
        }
    }

    if (!m_pCloseButton)
    {
        m_pCloseButton = barButton("cipanel_close.png", this, cccontrol_selector(CIPanelBar::onClosePanel));
        if (m_pCloseButton)
        {
            addChild(m_pCloseButton, 0);
        }
    }
    if (m_pCloseButton)
    {
        // With a 23-point bar the button is 11.5 wide and centred at x 10.75, which puts its left
        // edge 5 points in.
        m_pCloseButton->setPreferredSize(CCSize(h / 2, h / 2));
        m_pCloseButton->setPosition(CCPoint(5 + h / 4, h / 2));
    }

    if (!m_pDoneButton)
    {
        m_pDoneButton = barButton("Icon.png", this, cccontrol_selector(CIPanelBar::onDonePanel));
        if (m_pDoneButton)
        {
            addChild(m_pDoneButton, 0);
        }
    }
    if (m_pDoneButton)
    {
        m_pDoneButton->setPreferredSize(CCSize(h / 2, h / 2));
        m_pDoneButton->setPosition(CCPoint(w - h / 4, h / 4));
    }
}

void CIPanelBar::setTitle(const char* text)
{
    const CIPanelStyleInfo style = panelStyleInfo(m_nStyle);
    if (!style.barImage)
    {
        return;
    }
    if (m_pTitleLabel)
    {
        m_pTitleLabel->setString(text ? text : "");
        return;
    }
    // The font size is read from the style only here; a later style change leaves the label's font
    // as it is.
    m_pTitleLabel = CCLabelTTF::create(text ? text : "", "Arial", style.titleSize);
    if (!m_pTitleLabel)
    {
        return;
    }
    const CCSize& size = getContentSize();
    m_pTitleLabel->setPosition(CCPoint(size.width / 2, size.height / 2));
    m_pTitleLabel->setColor(ccc3(0, 0, 0));
    addChild(m_pTitleLabel, 1);
}

void CIPanelBar::setActive(bool active)
{
    if (m_pBackground)
    {
        m_pBackground->setColor(active ? ccc3(192, 192, 192) : ccc3(211, 211, 211));
    }
}

void CIPanelBar::removeButtonDone()
{
    if (m_pDoneButton)
    {
        removeChild(m_pDoneButton, true);
        // With the pointer cleared, the next setContentSize creates the button again, so this call
        // belongs after the last layout.
        m_pDoneButton = nullptr;
    }
}

void CIPanelBar::onClosePanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pContainer)
    {
        m_pContainer->closePanel();
    }
}

void CIPanelBar::onDonePanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pContainer)
    {
        m_pContainer->donePanel();
    }
}

void CIPanelBar::onMinimizePanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pContainer)
    {
        m_pContainer->minimizePanel();
    }
}

void CIPanelBar::onResizePanel(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pContainer)
    {
        m_pContainer->resizePanel();
    }
}

bool CIPanelBar::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // While one touch drags, a second is refused, so the stored locations belong to a single
    // finger.
    if (!m_nDragReady)
    {
        return false;
    }
    const CCSize& size = getContentSize();
    if (!CCRect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(pTouch)))
    {
        return false;
    }
    m_nDragReady = 0;
    // This is not in the bar's own space, because the bar moves with the panel and its space would
    // shift during the drag.
    m_lastLocation = pTouch->getLocation();
    return true;
}

void CIPanelBar::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // The location is stored before any check, so a dropped step is not added to the next one.
    m_previousLocation = m_lastLocation;
    m_lastLocation = pTouch->getLocation();
    if (!m_pContainer)
    {
        return;
    }
    const CCPoint position = m_pContainer->getPosition();
    // With the panel at (100, 100), a finger going from (300, 200) to (310, 195) gives (110, 95).
    const CCPoint candidate(position.x + m_lastLocation.x - m_previousLocation.x,
                            position.y + m_lastLocation.y - m_previousLocation.y);
    // In a 1024 by 768 view a 200 by 300 panel may have x from 0 to 824 and y from 0 to 418, which
    // is 768 - 300 - 50.
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const CCSize& panel = m_pContainer->getContentSize();
    // A step that would leave the visible area is dropped, not clamped.
    if (candidate.x < 0 || candidate.x > visible.width - panel.width || candidate.y < 0 ||
        candidate.y > visible.height - panel.height - kTopBand)
    {
        return;
    }
    m_pContainer->setPosition(candidate);
    m_pContainer->addMouseTrackingArea();
}

void CIPanelBar::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    m_nDragReady = 1;
}

void CIPanelBar::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    // A cancelled drag must not leave the bar unable to drag again.
    ccTouchEnded(pTouch, pEvent);
}
