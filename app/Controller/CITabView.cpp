/*
 * Builds a row of tab buttons and a set of pages, and keeps one page at a time attached as a
 * child. The constructor just stores the count; the first setContentSize creates buttons and
 * pages, and later calls lay the same ones out again. The view therefore has to be sized before
 * getTab or setTabImage can find anything. A press arrives in onSelectTab, which takes the
 * button's tag as page index, swaps the attached page, moves the tint and calls onTabChanged.
 */
#include "CITabView.h"

#include "CITabLayer.h"
#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const float kButtonHeight = 30;

// White shows the face in its own colours; 166 of 255 dims each channel to about 65 percent, which
// marks the selected tab.
void tintBackground(CCControlButton* button, const ccColor3B& colour)
{
    if (button && button->getBackgroundSprite())
    {
        button->getBackgroundSprite()->setColor(colour);
    }
}

} // namespace

CITabView::CITabView(int count)
    : m_nTabCount(count > 0 ? count : 0)
    , m_nSelectedIndex(-1)
    , m_pBackground(nullptr)
{
}

CITabView::~CITabView()
{
    removeAllChildren();
    for (CITabLayer* page : m_pages)
    {
        // Every page still holds its reference from new, attached or not, and this release
        // balances it.
        page->release();
    }
}

void CITabView::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const float w = size.width;
    const float h = size.height;

    if (m_pBackground)
    {
        removeChild(m_pBackground, true);
    }
    m_pBackground = KitImages::sprite("citabview_bg.png");
    if (m_pBackground)
    {
        const CCSize image = m_pBackground->getContentSize();
        m_pBackground->setScaleX(w / image.width);
        m_pBackground->setScaleY(h / image.height);
        m_pBackground->setPosition(CCPoint(w / 2, h / 2));
        addChild(m_pBackground, 0);
    }

    if (m_buttons.empty() && m_nTabCount > 0)
    {
        for (int i = 0; i < m_nTabCount; ++i)
        {
            CCScale9Sprite* face = KitImages::nineSlice("Icon.png");
            CCControlButton* button = face ? CCControlButton::create(face) : nullptr;
            if (button)
            {
                button->setTag(i);
                button->setSelected(true);
                addChild(button, 0);
                button->addTargetWithActionForControlEvents(this, cccontrol_selector(CITabView::onSelectTab),
                                                            CCControlEventTouchUpInside);
                // The touch dispatcher serves lower numbers first, so the buttons come before
                // layers at the default priority 0.
                button->setTouchPriority(-10);
            }
            // A missing image leaves a gap, not a shifted row.
            m_buttons.push_back(button);
        }
    }
    const float n = (float)m_nTabCount;
    for (int i = 0; i < (int)m_buttons.size(); ++i)
    {
        if (m_buttons[i])
        {
            m_buttons[i]->setPreferredSize(CCSize(w / n, kButtonHeight));
            // With w = 300, h = 200 and three tabs, each button is 100 wide, centred at x = 50,
            // 150 and 250 and y = 185; the pages below get the remaining 170 points.
            m_buttons[i]->setPosition(CCPoint((i + 0.5f) * w / n, h - kButtonHeight / 2));
        }
    }

    if (m_pages.empty() && m_nTabCount > 0)
    {
        for (int i = 0; i < m_nTabCount; ++i)
        {
            CITabLayer* page = new CITabLayer();
            m_pages.push_back(page);
        }
        // Page 0 shows at once, but the selected index stays -1 until setTabImage for tab 0 or a
        // press sets it.
        addChild(m_pages[0], 1);
    }
    for (CITabLayer* page : m_pages)
    {
        page->setContentSize(CCSize(w, h - kButtonHeight));
        page->setPosition(CCPoint(0, 0));
    }
}

CCNode* CITabView::getTab(int index)
{
    if (index < 0 || index >= (int)m_pages.size())
    {
        return nullptr;
    }
    return m_pages[index];
}

CCControlButton* CITabView::getTabButton(int index)
{
    if (index < 0 || index >= (int)m_buttons.size())
    {
        return nullptr;
    }
    return m_buttons[index];
}

void CITabView::setTabImage(int index, const char* file)
{
    CCControlButton* button = getTabButton(index);
    if (!button)
    {
        return;
    }
    CCScale9Sprite* face = KitImages::nineSlice(file);
    if (!face)
    {
        return;
    }
    button->setBackgroundSpriteForState(face, CCControlStateNormal);
    if (index == 0)
    {
        tintBackground(button, ccc3(166, 166, 166));
        m_nSelectedIndex = 0;
    }
}

void CITabView::onSelectTab(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node)
    {
        return;
    }
    const int index = node->getTag();
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        m_pages[i]->setZOrder(0);
        if (m_pages[i]->getParent() == this)
        {
            // False keeps the page's actions and timers for its next showing; the reference from
            // new keeps the page itself alive while it is detached.
            removeChild(m_pages[i], false);
        }
        tintBackground(getTabButton((int)i), ccc3(255, 255, 255));
    }
    if (index < 0 || index >= (int)m_pages.size())
    {
        return;
    }
    addChild(m_pages[index], 1);
    tintBackground(getTabButton(index), ccc3(166, 166, 166));
    const int previous = m_nSelectedIndex;
    onTabChanged(this, previous, index);
    // Stored after the callback, so getSelectedIndex() called inside onTabChanged still gives the
    // previous tab. Pressing the tab already shown also gets here, with previous equal to index.
    m_nSelectedIndex = index;
}

void CITabView::onTabChanged(CITabView* view, int previous, int current)
{
    (void)view;
    (void)previous;
    (void)current;
}
