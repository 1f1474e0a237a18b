/*
 * Builds a floating panel from a bar, a frame and a content background, and passes the user's
 * requests to a delegate. setStyle has to come before setContentSize, which sizes the bar and
 * makes the sprites, and setTitle after it, as the title is centred on the bar's size. Presses on
 * the bar's buttons come back through closePanel or donePanel, and the delegate decides what
 * becomes of the panel. enable and setPosition keep the tooltips and the mouse tracking area in
 * step with the panel.
 */
#include "CIPanel.h"

#include "CCDirector.h"
#include "CIPanelBar.h"
#include "CIToolTip.h"
#include "KitImages.h"
#include "ShellServices.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace cocos2d;
using namespace cocos2d::extension;

CIPanel::CIPanel()
    : m_pParentLayer(nullptr)
    , m_pBar(nullptr)
    , m_pDelegate(nullptr)
    , m_nStyle(kPanelStyleNormal)
    , m_pContentSprite(nullptr)
    , m_pFrameSprite(nullptr)
    , m_pToolTip(nullptr)
{
    // The panel keeps the reference from new and addChild takes a second one, so the destructor
    // has to release the bar itself after removeAllChildren.
    m_pBar = new CIPanelBar();
    addChild(m_pBar, 1);
    m_pBar->setContainer(this);
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    // Lower numbers are served first: the bar's buttons at -10, the bar at -2, then the panel's
    // body.
    setTouchPriority(0);
    m_pToolTip = new CIToolTip(this);
}

CIPanel::~CIPanel()
{
    delete m_pToolTip;
    m_pToolTip = nullptr;
    removeAllChildren();
    if (m_pBar)
    {
        // Something else may still hold the bar, and its handlers test this pointer before calling
        // into the panel.
        m_pBar->setContainer(nullptr);
        m_pBar->release();
    }
}

void CIPanel::setClassName(const char* name)
{
    m_strClassName = name ? name : "";
}

void CIPanel::setStyle(tagPanelStyle style)
{
    m_nStyle = style;
    m_pBar->setStyle(style);
}

void CIPanel::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const CIPanelStyleInfo style = panelStyleInfo(m_nStyle);
    // Returning here also skips the bar's own layout, the step that makes the close and done
    // buttons.
    if (!style.barImage)
    {
        return;
    }
    const float w = size.width;
    const float h = size.height;

    // For a 200 by 300 panel in the normal style the bar sits at y 277 and is 23 high, so it lies
    // inside the panel's own height.
    m_pBar->setPosition(CCPoint(0, h - style.barHeight));
    m_pBar->setContentSize(CCSize(w, style.barHeight));

    // A second layout replaces the frame and the background.
    if (m_pFrameSprite)
    {
        removeChild(m_pFrameSprite, true);
        m_pFrameSprite = nullptr;
    }
    if (m_pContentSprite)
    {
        removeChild(m_pContentSprite, true);
        m_pContentSprite = nullptr;
    }

    // The frame reaches 77 points beyond every side.
    m_pFrameSprite = KitImages::nineSlice(style.frameImage, 77, 77, 154, 154);
    if (m_pFrameSprite)
    {
        m_pFrameSprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_pFrameSprite->setPosition(CCPoint(w / 2, h / 2));
        m_pFrameSprite->setPreferredSize(CCSize(w + 154, h + 154));
        addChild(m_pFrameSprite, -10);
    }

    // The new sprite does not carry over a colour given earlier through setBackground, so that
    // call has to follow the last layout.
    m_pContentSprite = KitImages::nineSlice(style.contentImage, 5, 5, 10, 10);
    if (m_pContentSprite)
    {
        m_pContentSprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_pContentSprite->setPosition(CCPoint(w / 2, h / 2));
        m_pContentSprite->setPreferredSize(CCSize(w, h));
        if (style.tintContent)
        {
            m_pContentSprite->setColor(ccc3(199, 199, 199));
        }
        addChild(m_pContentSprite, -1);
    }
}

float CIPanel::getPanelBarHeight()
{
    return panelStyleInfo(m_nStyle).barHeight;
}

void CIPanel::setTitle(const char* text)
{
    m_pBar->setTitle(text);
}

void CIPanel::setActive(bool active)
{
    m_pBar->setActive(active);
}

void CIPanel::setBackground(int r, int g, int b)
{
    if (m_pContentSprite)
    {
        m_pContentSprite->setColor(ccc3((GLubyte)r, (GLubyte)g, (GLubyte)b));
    }
}

void CIPanel::removeButtonDone()
{
    m_pBar->removeButtonDone();
}

void CIPanel::setParentLayer(CCLayer* pLayer)
{
    // Taking the panel out drops the old layer's reference, so another owner must hold one here.
    if (m_pParentLayer && m_pParentLayer != pLayer && getParent() == m_pParentLayer)
    {
        m_pParentLayer->removeChild(this, false);
    }
    m_pParentLayer = pLayer;
    enable(true);
}

void CIPanel::enable(bool on)
{
    // The panel is found in its parent layer by identity, so a tag shared
    // with another child can never take that child out instead.
    if (on)
    {
        if (!m_pParentLayer)
        {
            CCLog("Panel \"%s\" shown without a parent layer", m_strClassName.c_str());
            return;
        }
        // addChild must not be given a node that already has a parent, so a panel already shown
        // only has its tooltips and tracking area renewed.
        if (getParent() != m_pParentLayer)
        {
            m_pParentLayer->addChild(this, 1);
        }
        m_pToolTip->Refresh(true);
        addMouseTrackingArea();
    }
    else
    {
        m_pToolTip->Refresh(false);
        removeMouseTrackingArea();
        if (m_pParentLayer && getParent() == m_pParentLayer)
        {
            // This comes last because it may drop the final reference, after which no member may
            // be touched.
            m_pParentLayer->removeChild(this, false);
        }
    }
}

void CIPanel::addToolTip(CCLayer* pControl, std::string text)
{
    m_pToolTip->AddToolTip(pControl, std::move(text));
    m_pToolTip->Refresh(true);
}

void CIPanel::holdUntilFrameEnds()
{
    // The count ends where it began: the release that matches this retain comes when the
    // autorelease pool is drained.
    retain();
    autorelease();
}

void CIPanel::closePanel()
{
    m_pToolTip->Refresh(false);
    if (m_pDelegate)
    {
        holdUntilFrameEnds();
        m_pDelegate->closePanel(this);
    }
}

void CIPanel::minimizePanel()
{
    if (m_pDelegate)
    {
        holdUntilFrameEnds();
        m_pDelegate->minimizePanel(this);
    }
}

void CIPanel::resizePanel()
{
    if (m_pDelegate)
    {
        holdUntilFrameEnds();
        m_pDelegate->resizePanel(this);
    }
}

void CIPanel::donePanel()
{
    if (m_pDelegate)
    {
        holdUntilFrameEnds();
        m_pDelegate->donePanel(this);
    }
}

void CIPanel::addMouseTrackingArea()
{
    if (m_strClassName.empty())
    {
        return;
    }
    const CCPoint& p = getPosition();
    const CCSize& s = getContentSize();
    ShellServices::addMouseTrackingArea(m_strClassName.c_str(), p.x, p.y, s.width, s.height);
}

void CIPanel::removeMouseTrackingArea()
{
    if (!m_strClassName.empty())
    {
        ShellServices::removeMouseTrackingArea(m_strClassName.c_str());
    }
}

void CIPanel::setPosition(const CCPoint& position)
{
    CCNode::setPosition(position);
    addMouseTrackingArea();
    if (m_pToolTip)
    {
        m_pToolTip->Refresh(true);
    }
}

CCRect CIPanel::rect()
{
    const CCSize& s = getContentSize();
    return CCRect(0, 0, s.width, s.height);
}

bool CIPanel::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}

void CIPanel::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool CIPanel::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // The rectangle is the content size, so touches on the frame's 77-point border outside it are
    // not claimed.
    return containsTouchLocation(pTouch);
}
