/*
 * Shows a window onto a larger container node that can be dragged, flung and pinched. The scroll
 * offset is simply the container's position, and setContentOffset is the usual way to change it
 * and tell the delegate. Touches are collected in m_pTouches: one touch drags and, when it lifts,
 * leaves its last step to a per-frame glide, while two touches zoom. Glide and animated scroll run
 * as scheduled methods that stop themselves once m_bDragging is set. Drawing is clipped to the
 * view by a scissor rectangle set before the children are visited and undone afterwards.
 */
#include "GUI/CCScrollView/CCScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTween.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCEGLView.h"
#include "support/CCFrameRequest.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace cocos2d {
namespace extension {

namespace {

// How far a drag must travel before it scrolls, in inches.
const float kMoveInch = 7.0f / 160.0f;
// Per-frame decay of the glide after a drag.
const float kDeaccelerateRate = 0.95f;
// Below this per-frame movement the glide stops.
const float kDeaccelerateDist = 1.0f;
// Overshoot allowed while bouncing, as a fraction of the view size.
const float kBounceFraction = 0.2f;
// In seconds; also the default length of animated scrolls and zooms.
const float kBounceDuration = 0.15f;
// Tags the container's animated-scroll action.
const int kAnimatedScrollTag = 0x5C011;

float pointsToInches(float distance)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    float factor = (view->getScaleX() + view->getScaleY()) / 2.0f;
    return distance * factor / (float)CCDevice::getDPI();
}

CCPoint midpoint(const CCPoint& a, const CCPoint& b)
{
    return CCPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

} // namespace

CCScrollView::CCScrollView()
    : m_pDelegate(nullptr)
    , m_eDirection(kCCScrollViewDirectionBoth)
    , m_bDragging(false)
    , m_pContainer(nullptr)
    , m_bTouchMoved(false)
    , m_bBounceable(false)
    , m_bClippingToBounds(false)
    , m_fTouchLength(0.0f)
    , m_pTouches(nullptr)
    , m_fMinScale(0.0f)
    , m_fMaxScale(0.0f)
    , m_bScissorRestored(false)
{
}

CCScrollView::~CCScrollView()
{
    // The container is not released here, because it is held by the node's list of children.
    CC_SAFE_RELEASE(m_pTouches);
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    CCScrollView* pRet = new CCScrollView();
    if (pRet->initWithViewSize(size, container))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCScrollView* CCScrollView::create()
{
    CCScrollView* pRet = new CCScrollView();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCScrollView::init()
{
    return initWithViewSize(CCSize(200, 200), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init())
    {
        return false;
    }
    if (!container)
    {
        // A layer ignores its anchor for positioning by default. That is switched off and the
        // anchor put at the lower left, so that position (0, 0) lines the container up with the
        // view's corner.
        container = CCLayer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(CCPoint(0.0f, 0.0f));
    }
    // Set before addChild below, which recognises the container by this pointer and puts it
    // directly into the layer instead of into a container.
    m_pContainer = container;
    setViewSize(size);

    setTouchEnabled(true);
    // Lets go of the array from an earlier init, should there have been one.
    CC_SAFE_RELEASE(m_pTouches);
    m_pTouches = new CCArray();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_pContainer->setPosition(CCPoint(0.0f, 0.0f));
    m_fTouchLength = 0.0f;

    addChild(m_pContainer);
    // With equal limits zooming has no effect until a wider range is set, since setZoomScale
    // clamps to them.
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

// The node must be a child of the container, as its bounding box is compared in the container's
// space.
bool CCScrollView::isNodeVisible(CCNode* node)
{
    const CCPoint offset = getContentOffset();
    const CCSize size = getViewSize();
    const float scale = getZoomScale();
    // Turns the view into container coordinates. With an offset of (-100, 0), scale 2 and a view
    // of 200 by 200, the visible part starts at (50, 0) and measures 100 by 100.
    CCRect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

// Reaches the container and its direct children; deeper nodes are not paused. resume covers the
// same nodes.
void CCScrollView::pause(CCObject* sender)
{
    CC_UNUSED_PARAM(sender);
    m_pContainer->pauseSchedulerAndActions();
    CCArray* children = m_pContainer->getChildren();
    // The child array can be null for a container without children, hence the test in the loop
    // condition.
    for (unsigned int i = 0; children && i < children->count(); i++)
    {
        ((CCNode*)children->objectAtIndex(i))->pauseSchedulerAndActions();
    }
}

void CCScrollView::resume(CCObject* sender)
{
    CC_UNUSED_PARAM(sender);
    CCArray* children = m_pContainer->getChildren();
    for (unsigned int i = 0; children && i < children->count(); i++)
    {
        ((CCNode*)children->objectAtIndex(i))->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

void CCScrollView::setTouchEnabled(bool e)
{
    CCLayer::setTouchEnabled(e);
    // Once touch is off the end events may not arrive, so tracked touches are dropped here; a
    // leftover one would distort the count for the next drag.
    if (!e)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches)
        {
            m_pTouches->removeAllObjects();
        }
    }
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    if (animated)
    {
        // Returns before the clamp below, so an animated scroll heads for the offset exactly as
        // given.
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_bBounceable)
    {
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        // For a view 200 wide over content 500 wide the range is -300 to 0: an offset of 50
        // becomes 0 and -400 becomes -300. A bounceable view skips this and may overshoot.
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float dt)
{
    CCFiniteTimeAction* scroll = CCMoveTo::create(dt, offset);
    // Runs when the move completes, not when it is stopped. Whoever stops the action by its tag
    // must also unschedule performedAnimatedScroll, as ccTouchBegan does.
    CCFiniteTimeAction* expire =
        CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
    CCAction* animation = CCSequence::create(scroll, expire, nullptr);
    animation->setTag(kAnimatedScrollTag);
    // A newer animated scroll replaces the one under way.
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    m_pContainer->runAction(animation);
    // The action moves the container directly, bypassing setContentOffset, so this per-frame call
    // keeps the delegate informed meanwhile.
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

CCPoint CCScrollView::getContentOffset()
{
    return m_pContainer->getPosition();
}

// Scales around a fixed centre by moving the container back afterwards. With the container at 0, a
// centre at 100 and a change from 1 to 2, the content under the centre moves to 200; the offset of
// -100 brings it back to 100.
void CCScrollView::setZoomScale(float s)
{
    if (m_pContainer->getScale() == s)
    {
        return;
    }
    CCPoint center;
    // A length of zero means no pinch, so the middle of the view is the centre; otherwise the
    // point between the fingers is.
    if (m_fTouchLength == 0.0f)
    {
        center = convertToWorldSpace(CCPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    }
    else
    {
        center = m_tTouchPoint;
    }
    // Must be taken before the scale changes: it names the piece of content that has to stay under
    // the centre.
    const CCPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, s)));
    const CCPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const CCPoint offset = ccpSub(center, newCenter);
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidZoom(this);
    }
    // Goes through setContentOffset, so the limits of a view that does not bounce apply, and the
    // delegate hears of a scroll after the zoom.
    setContentOffset(ccpAdd(m_pContainer->getPosition(), offset));
}

float CCScrollView::getZoomScale()
{
    return m_pContainer->getScale();
}

void CCScrollView::setZoomScale(float s, bool animated)
{
    if (animated)
    {
        setZoomScaleInDuration(s, kBounceDuration);
    }
    else
    {
        setZoomScale(s);
    }
}

void CCScrollView::setZoomScaleInDuration(float s, float dt)
{
    if (dt > 0)
    {
        if (m_pContainer->getScale() != s)
        {
            // The tween feeds its values to updateTweenAction under this key, so both places must
            // use the same string.
            runAction(CCActionTween::create(dt, "zoomScale", m_pContainer->getScale(), s));
        }
    }
    else
    {
        setZoomScale(s);
    }
}

void CCScrollView::updateTweenAction(float value, const char* key)
{
    if (key && std::strcmp(key, "zoomScale") == 0)
    {
        setZoomScale(value);
    }
}

void CCScrollView::setClippingToBounds(bool bClippingToBounds)
{
    if (bClippingToBounds != m_bClippingToBounds)
    {
        // The switch alone changes what is drawn, so a new frame is asked for, but not when the
        // value stays the same.
        ccRequestFrame();
    }
    m_bClippingToBounds = bClippingToBounds;
}

void CCScrollView::setViewSize(CCSize size)
{
    m_tViewSize = size;
    // Calls the base class by name, because this class's own setContentSize resizes the container
    // instead of the view.
    CCLayer::setContentSize(size);
}

CCNode* CCScrollView::getContainer()
{
    return m_pContainer;
}

void CCScrollView::setContainer(CCNode* pContainer)
{
    if (!pContainer)
    {
        return;
    }
    // Keep the new container alive while the old children are dropped: it may be one of them.
    pContainer->retain();
    // The old container goes with the rest of the children, so m_pContainer must be replaced
    // before anything uses it again.
    removeAllChildrenWithCleanup(true);
    m_pContainer = pContainer;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(CCPoint(0.0f, 0.0f));
    addChild(m_pContainer);
    // The child list holds its own reference by now, so the temporary one can go.
    pContainer->release();
    setViewSize(m_tViewSize);
}

// Brings the container back into its range, leaving an axis that does not scroll alone.
void CCScrollView::relocateContainer(bool animated)
{
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint oldPoint = m_pContainer->getPosition();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal)
    {
        // The nesting of min and max differs from the y axis and matters for content smaller than
        // the view. With a view of 200 and content of 100 the minimum is 100 and the maximum 0: x
        // ends at 0, at the left edge, while y ends at 100, at the top.
        newX = std::min(maxOffset.x, std::max(minOffset.x, newX));
    }
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical)
    {
        newY = std::max(minOffset.y, std::min(maxOffset.y, newY));
    }
    // A container already in range starts no action and causes no delegate call.
    if (newX != oldPoint.x || newY != oldPoint.y)
    {
        setContentOffset(CCPoint(newX, newY), animated);
    }
}

CCPoint CCScrollView::maxContainerOffset()
{
    return CCPoint(0.0f, 0.0f);
}

// The offset at which the content's far edge meets the view's far edge. A view of 200 over content
// of 300 at scale 2 gives 200 - 600 = -400. The value is positive when the scaled content is
// smaller than the view.
CCPoint CCScrollView::minContainerOffset()
{
    const CCSize& size = m_pContainer->getContentSize();
    return CCPoint(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

// One frame of the glide. The step shrinks per frame and not by elapsed time: a step of 10 points
// falls to 1 or less after 45 frames, unless a limit is met sooner.
void CCScrollView::deaccelerateScrolling(float dt)
{
    CC_UNUSED_PARAM(dt);
    // A finger is down again, so the glide gives way to the drag.
    if (m_bDragging)
    {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }

    m_pContainer->setPosition(ccpAdd(m_pContainer->getPosition(), m_tScrollDistance));

    CCPoint maxInset, minInset;
    if (m_bBounceable)
    {
        // A bouncing view may glide past its range as far as the insets that updateInset computed.
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    }
    else
    {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }

    // Read before setContentOffset, which may clamp the position; the test below needs the
    // unclamped values to notice that a limit was passed.
    const float newX = m_pContainer->getPosition().x;
    const float newY = m_pContainer->getPosition().y;
    m_tScrollDistance = ccpMult(m_tScrollDistance, kDeaccelerateRate);
    setContentOffset(CCPoint(newX, newY));

    // Ends the glide when both axes have become slow, or when either axis has reached or passed a
    // limit.
    if ((std::fabs(m_tScrollDistance.x) <= kDeaccelerateDist && std::fabs(m_tScrollDistance.y) <= kDeaccelerateDist) ||
        newY > maxInset.y || newY < minInset.y || newX > maxInset.x || newX < minInset.x || newX == maxInset.x ||
        newX == minInset.x || newY == maxInset.y || newY == minInset.y)
    {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        // After an overshoot this animates the container back into its range; otherwise it changes
        // nothing.
        relocateContainer(true);
    }
}

void CCScrollView::stoppedAnimatedScroll(CCNode* node)
{
    CC_UNUSED_PARAM(node);
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    if (m_pDelegate)
    {
        // Reports the resting offset, since the per-frame reports have just been stopped.
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::performedAnimatedScroll(float dt)
{
    CC_UNUSED_PARAM(dt);
    if (m_bDragging)
    {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

// Gives the size of the content, not of the window. Code here that needs the window reads
// m_tViewSize.
const CCSize& CCScrollView::getContentSize() const
{
    if (m_pContainer)
    {
        return m_pContainer->getContentSize();
    }
    return CCLayer::getContentSize();
}

void CCScrollView::setContentSize(const CCSize& size)
{
    // Calls made before there is a container, for example during the base class's init, are
    // dropped.
    if (m_pContainer)
    {
        m_pContainer->setContentSize(size);
        // The lower limit depends on the content size, so the insets have to follow it.
        updateInset();
    }
}

// Widens the range by a fifth of the view on each side. A view of 200 over content of 500 has
// offsets from -300 to 0, so the insets become -340 and 40.
void CCScrollView::updateInset()
{
    if (m_pContainer)
    {
        const float dx = m_tViewSize.width * kBounceFraction;
        const float dy = m_tViewSize.height * kBounceFraction;
        m_fMaxInset = CCPoint(dx, dy);
        const CCPoint minOffset = minContainerOffset();
        m_fMinInset = CCPoint(minOffset.x - dx, minOffset.y - dy);
    }
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    // Replaces whatever anchor the caller gave the child, so positions refer to its lower-left
    // corner.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0.0f, 0.0f));
    // Children go into the container and so scroll with it; the container itself is the exception
    // and becomes a child of the layer.
    if (m_pContainer && m_pContainer != child)
    {
        m_pContainer->addChild(child, zOrder, tag);
    }
    else
    {
        CCLayer::addChild(child, zOrder, tag);
    }
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void CCScrollView::addChild(CCNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

// Narrows drawing to the view. Inside another clipped area the two rectangles are intersected: an
// enclosing clip from 0 to 100 and a view from 50 to 150 leave 50 to 100, a width of 50.
void CCScrollView::beforeDraw()
{
    if (!m_bClippingToBounds)
    {
        return;
    }
    m_bScissorRestored = false;
    const CCRect frame = getViewRect();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (view->isScissorEnabled())
    {
        // Tells afterDraw to put the enclosing rectangle back instead of switching the test off,
        // which would unclip the rest of the outer view.
        m_bScissorRestored = true;
        m_tParentScissorRect = view->getScissorRect();
        if (frame.intersectsRect(m_tParentScissorRect))
        {
            const float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, xx - x, yy - y);
        }
        else
        {
            // Outside the enclosing clip nothing of the view may show.
            view->setScissorInPoints(frame.getMinX(), frame.getMinY(), 0.0f, 0.0f);
        }
    }
    else
    {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.getMinX(), frame.getMinY(), frame.size.width, frame.size.height);
    }
}

// Undoes beforeDraw and relies on the same value of m_bClippingToBounds, so the setting must not
// change while the children are being drawn.
void CCScrollView::afterDraw()
{
    if (!m_bClippingToBounds)
    {
        return;
    }
    if (m_bScissorRestored)
    {
        CCEGLView::sharedOpenGLView()->setScissorInPoints(m_tParentScissorRect.getMinX(), m_tParentScissorRect.getMinY(),
                                                          m_tParentScissorRect.size.width,
                                                          m_tParentScissorRect.size.height);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
}

void CCScrollView::visit()
{
    if (!isVisible())
    {
        return;
    }
    // Kept alive until the visit is over, whatever its drawing removes.
    retain();
    kmGLPushMatrix();

    // Decided once, so that the grid calls before and after the drawing stay paired.
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive)
    {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    beforeDraw();

    if (m_pChildren && m_pChildren->count() > 0)
    {
        // After sorting, children with a negative z order come first. With orders -1, 0 and 3, the
        // first is drawn, then the view itself, then the other two; the index carries over from
        // one loop to the next.
        sortAllChildren();
        unsigned int i = 0;
        for (; i < m_pChildren->count(); i++)
        {
            CCNode* child = (CCNode*)m_pChildren->objectAtIndex(i);
            if (child->getZOrder() >= 0)
            {
                break;
            }
            child->visit();
        }
        draw();
        for (; i < m_pChildren->count(); i++)
        {
            ((CCNode*)m_pChildren->objectAtIndex(i))->visit();
        }
    }
    else
    {
        draw();
    }

    // The clip ends before the grid finishes, so the grid's own output is not cut to the view.
    afterDraw();
    if (gridActive)
    {
        m_pGrid->afterDraw(this);
    }
    kmGLPopMatrix();
    release();
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    if (!isVisible())
    {
        return false;
    }
    const CCRect frame = getViewRect();
    // Going into the container's space and back yields the touch's world position, the space in
    // which getViewRect works.
    const CCPoint inWorld = m_pContainer->convertToWorldSpace(m_pContainer->convertTouchToNodeSpace(touch));
    // Once a drag has begun to scroll, further touches are refused, so it cannot turn into a pinch
    // halfway.
    if (m_pTouches->count() > 2 || m_bTouchMoved || !frame.containsPoint(inWorld))
    {
        return false;
    }
    if (!m_pTouches->containsObject(touch))
    {
        m_pTouches->addObject(touch);
    }

    if (m_pTouches->count() == 1)
    {
        // A new drag takes over from a bounce or an animated scroll under
        // way: left running, the move would undo the drag.
        m_pContainer->stopActionByTag(kAnimatedScrollTag);
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = CCPoint(0.0f, 0.0f);
        // Marks that no pinch is under way, which makes setZoomScale use the middle of the view.
        m_fTouchLength = 0.0f;
    }
    else if (m_pTouches->count() == 2)
    {
        CCTouch* t0 = (CCTouch*)m_pTouches->objectAtIndex(0);
        CCTouch* t1 = (CCTouch*)m_pTouches->objectAtIndex(1);
        m_tTouchPoint = midpoint(convertTouchToNodeSpace(t0), convertTouchToNodeSpace(t1));
        // The reference distance for the pinch, measured in the container's space and therefore
        // dependent on its current scale.
        m_fTouchLength =
            ccpDistance(m_pContainer->convertTouchToNodeSpace(t0), m_pContainer->convertTouchToNodeSpace(t1));
        // Separates pinching from dragging in ccTouchMoved. It stays false when one of the two
        // fingers lifts, so the remaining one scrolls nothing until a new touch starts afresh.
        m_bDragging = false;
    }
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    if (!isVisible() || !m_pTouches->containsObject(touch))
    {
        return;
    }

    if (m_pTouches->count() == 1 && m_bDragging)
    {
        const CCRect frame = getViewRect();
        const CCPoint newPoint = convertTouchToNodeSpace((CCTouch*)m_pTouches->objectAtIndex(0));
        CCPoint moveDistance = ccpSub(newPoint, m_tTouchPoint);

        float dis;
        // For a single direction just that axis counts towards the threshold, so a sideways
        // movement does not start a vertical scroll.
        if (m_eDirection == kCCScrollViewDirectionVertical)
        {
            dis = moveDistance.y;
        }
        else if (m_eDirection == kCCScrollViewDirectionHorizontal)
        {
            dis = moveDistance.x;
        }
        else
        {
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
        }

        // Small moves add up until the drag is long enough to count.
        if (!m_bTouchMoved && std::fabs(pointsToInches(dis)) < kMoveInch)
        {
            return;
        }
        if (!m_bTouchMoved)
        {
            // The stretch used up by the threshold is discarded, so the content starts moving from
            // here instead of jumping by that distance.
            moveDistance = CCPoint(0.0f, 0.0f);
        }
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;

        // Outside the view the content stands still, but the reference point has already been
        // moved on, so coming back in causes no jump.
        if (frame.containsPoint(convertToWorldSpace(newPoint)))
        {
            switch (m_eDirection)
            {
            case kCCScrollViewDirectionVertical:
                moveDistance = CCPoint(0.0f, moveDistance.y);
                break;
            case kCCScrollViewDirectionHorizontal:
                moveDistance = CCPoint(moveDistance.x, 0.0f);
                break;
            default:
                break;
            }
            // The last step is kept as the starting speed of the glide.
            m_tScrollDistance = moveDistance;
            setContentOffset(ccpAdd(m_pContainer->getPosition(), moveDistance));
        }
    }
    else if (m_pTouches->count() == 2 && !m_bDragging)
    {
        // Two touches that began on one spot give no reference length to scale by.
        if (m_fTouchLength == 0.0f)
        {
            return;
        }
        const float len = ccpDistance(m_pContainer->convertTouchToNodeSpace((CCTouch*)m_pTouches->objectAtIndex(0)),
                                      m_pContainer->convertTouchToNodeSpace((CCTouch*)m_pTouches->objectAtIndex(1)));
        // Comparing lengths in the container's space keeps this stable. Fingers 100 apart at scale
        // 1 that spread to 150 give scale 1.5; the same spread then measures 150 / 1.5 = 100, so
        // the next event leaves the scale at 1.5.
        setZoomScale(getZoomScale() * len / m_fTouchLength);
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    // A hidden view still lets go of its touches, or a drag hidden midway
    // would refuse every later touch.
    if (m_pTouches->containsObject(touch))
    {
        // A glide needs a last finger that really scrolled; a tap or a pinch starts none.
        if (isVisible() && m_pTouches->count() == 1 && m_bTouchMoved)
        {
            // m_bDragging is still set here but is cleared below before the first tick, which
            // would otherwise end the glide at once.
            schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        }
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Lets go of the touch like ccTouchEnded, but a cancelled drag starts no glide.
void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// The view's rectangle in world space, used for clipping and for hit tests. Rotation is not taken
// into account, so it fits views and parents that are not rotated.
CCRect CCScrollView::getViewRect()
{
    const CCPoint screenPos = convertToWorldSpace(CCPoint(0.0f, 0.0f));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // Scales multiply up the tree: a view 200 wide with its own scale of 0.5 under a parent at
    // scale 2 is 200 wide in the world.
    for (CCNode* p = m_pParent; p != nullptr; p = p->getParent())
    {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    return CCRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

// Targeted delivery hands over one touch per call, and move and end events follow just for touches
// that ccTouchBegan accepted.
void CCScrollView::registerWithTouchDispatcher()
{
    // Not swallowing: the layers below keep seeing the touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

} // namespace extension
} // namespace cocos2d
