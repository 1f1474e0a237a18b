#pragma once

#include "layers_scenes_transitions_nodes/CCLayer.h"

// One page of a tab view. It claims touches inside it only when its user
// enables touches on it.
class CITabLayer : public cocos2d::CCLayer
{
public:
    virtual void setContentSize(const cocos2d::CCSize& size);
    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);
    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
};
