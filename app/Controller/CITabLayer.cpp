/*
 * A layer that claims a touch only when it falls within its content size, measured in the layer's
 * own space with the edges included.
 */
#include "CITabLayer.h"

#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

void CITabLayer::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
}

CCRect CITabLayer::rect()
{
    const CCSize& s = getContentSize();
    return CCRect(0, 0, s.width, s.height);
}

bool CITabLayer::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}

bool CITabLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    return containsTouchLocation(pTouch);
}
