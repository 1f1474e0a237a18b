/*
 * Keeps a scroll bar's thumb and the container's offset matched in both directions.
 * setVerticalSliderVisible makes the bar and must come first, since both update methods return at
 * once without a thumb. ccTouchBegan decides by position whether a touch belongs to the content or
 * to the strip, and its two flags steer the later touch events. Content touches go to the engine's
 * scroll view and the thumb is then placed from the offset; strip touches set the offset from the
 * finger first.
 */
#include "CIScrollView.h"

#include <algorithm>

#include "KitImages.h"
#include "actions/CCActionInterval.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The thumb and the track are centred 8 points from the right edge, half of this width, so a
// change here needs those positions changed as well.
const float kBarWidth = 16;

} // namespace

CIScrollView::CIScrollView()
    : m_pThumb(nullptr)
    , m_pTrack(nullptr)
    , m_bScrollingContent(false)
    , m_bDraggingThumb(false)
{
}

CIScrollView::~CIScrollView()
{
}

CIScrollView* CIScrollView::create()
{
    CIScrollView* view = new CIScrollView();
    if (!view->init())
    {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

CIScrollView* CIScrollView::create(CCSize size, CCNode* container)
{
    CIScrollView* view = new CIScrollView();
    if (!view->initWithViewSize(size, container))
    {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void CIScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    // The container moves when it scrolls, so the bar's parts hang on the view itself to stay put;
    // other children must not use these two tags.
    if (tag == kThumbTag || tag == kTrackTag)
    {
        CCLayer::addChild(child, zOrder, tag);
    }
    else
    {
        CCScrollView::addChild(child, zOrder, tag);
    }
}

void CIScrollView::setVerticalSliderVisible(bool visible)
{
    if (!visible || !getContainer())
    {
        return;
    }
    const CCSize view = getViewSize();
    const float content = getContainer()->getContentSize().height;
    const CCScrollViewDirection direction = getDirection();
    if (content <= view.height ||
        (direction != kCCScrollViewDirectionVertical && direction != kCCScrollViewDirectionBoth))
    {
        return;
    }

    if (!m_pTrack)
    {
        m_pTrack = KitImages::nineSlice("bar2bg.png", 0, 5, 0, 10);
        if (m_pTrack)
        {
            addChild(m_pTrack, 2, kTrackTag);
        }
    }
    if (m_pTrack)
    {
        m_pTrack->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_pTrack->setPosition(CCPoint(view.width - 8, view.height / 2));
        m_pTrack->setPreferredSize(CCSize(m_pTrack->getOriginalSize().width, view.height + 10));
    }

    if (!m_pThumb)
    {
        m_pThumb = KitImages::nineSlice("bar2.png", 0, 4, 0, 8);
        if (m_pThumb)
        {
            addChild(m_pThumb, 2, kThumbTag);
        }
    }
    if (m_pThumb)
    {
        // The thumb takes the share of the view that the view takes of the content: a view of 200
        // with content of 500 gives 80. It is put at the top whatever the offset is, here with its
        // centre at 160, and updateVerticalSliderPosition then moves it to match.
        const float length = view.height / content * view.height;
        m_pThumb->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_pThumb->setPosition(CCPoint(view.width - 8, view.height - length / 2));
        m_pThumb->setPreferredSize(CCSize(m_pThumb->getOriginalSize().width, length));
    }
}

void CIScrollView::updateVerticalSliderPosition(bool animated)
{
    if (!m_pThumb)
    {
        return;
    }
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    // A bounce can carry the offset past its ends; clamping holds the thumb inside the view.
    const float y = std::max(minOffset.y, std::min(maxOffset.y, getContentOffset().y));
    const float span = maxOffset.y - minOffset.y;
    // The lowest offset shows the top of the content and gives 1. With a view of 200, content of
    // 500 and a thumb of 80, an offset of -100 gives 1/3 and puts the thumb's centre at 120 / 3 +
    // 40 = 80. A zero span counts as the top.
    const float d = span != 0 ? (maxOffset.y - y) / span : 1;
    const float length = m_pThumb->getPreferredSize().height;
    const float height = getViewSize().height;
    const CCPoint target(m_pThumb->getPosition().x, (height - length) * d + length / 2);
    if (animated)
    {
        m_pThumb->stopAllActions();
        m_pThumb->runAction(CCMoveTo::create(0.1f, target));
    }
    else
    {
        m_pThumb->setPosition(target);
    }
}

void CIScrollView::updateVerticalContainerPosition(CCPoint p)
{
    if (!m_pThumb)
    {
        return;
    }
    const float length = m_pThumb->getPreferredSize().height;
    const float height = getViewSize().height;
    const float y = std::max(length / 2, std::min(height - length / 2, p.y));
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    const float travel = height - length;
    // The inverse of updateVerticalSliderPosition: with the same numbers, y 80 gives 80 / 120 =
    // 2/3 and an offset of 300 * 2/3 - 300 = -100. A thumb as long as the view has no travel and
    // takes the lowest offset.
    const float fraction = travel != 0 ? (height - length / 2 - y) / travel : 0;
    const float offsetY = (maxOffset.y - minOffset.y) * fraction + minOffset.y;
    setContentOffset(CCPoint(getContentOffset().x, offsetY), false);
    updateVerticalSliderPosition(false);
}

CCRect CIScrollView::rectContainer()
{
    const CCSize view = getViewSize();
    return CCRect(0, 0, view.width - kBarWidth, view.height);
}

CCRect CIScrollView::rectVerticalSlider()
{
    const CCSize view = getViewSize();
    return CCRect(view.width - kBarWidth, 0, kBarWidth, view.height);
}

bool CIScrollView::containsTouchLocation(CCTouch* pTouch, CCRect rect)
{
    return rect.containsPoint(convertTouchToNodeSpace(pTouch));
}

bool CIScrollView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    m_bScrollingContent = false;
    m_bDraggingThumb = false;
    // Both rectangles include their shared edge, and this test comes first, so a touch exactly on
    // it scrolls the content.
    if (containsTouchLocation(pTouch, rectContainer()))
    {
        m_bScrollingContent = true;
        return CCScrollView::ccTouchBegan(pTouch, pEvent);
    }
    if (containsTouchLocation(pTouch, rectVerticalSlider()))
    {
        m_bDraggingThumb = true;
        updateVerticalContainerPosition(convertTouchToNodeSpace(pTouch));
        return true;
    }
    return false;
}

void CIScrollView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bScrollingContent)
    {
        CCScrollView::ccTouchMoved(pTouch, pEvent);
        updateVerticalSliderPosition(false);
    }
    else if (m_bDraggingThumb)
    {
        updateVerticalContainerPosition(convertTouchToNodeSpace(pTouch));
    }
}

void CIScrollView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bScrollingContent)
    {
        CCScrollView::ccTouchEnded(pTouch, pEvent);
        // The thumb follows the gliding content for about three seconds.
        schedule(schedule_selector(CIScrollView::followContent), 1.0f / 60, 180, 0);
    }
    else if (m_bDraggingThumb)
    {
        updateVerticalContainerPosition(convertTouchToNodeSpace(pTouch));
    }
}

void CIScrollView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    // A cancelled thumb drag needs nothing more, as each move has already set the offset.
    if (m_bScrollingContent)
    {
        CCScrollView::ccTouchCancelled(pTouch, pEvent);
    }
}

void CIScrollView::followContent(float dt)
{
    (void)dt;
    updateVerticalSliderPosition(false);
}
