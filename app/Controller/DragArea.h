#pragma once

#include "base_nodes/CCNode.h"

namespace cocos2d {
class CCSprite;
class CCTouch;
}  // namespace cocos2d

// The drag handle at the right end of a table row.
class DragArea : public cocos2d::CCNode
{
public:
    DragArea();
    virtual ~DragArea();

    // Stretches the handle's picture over the new size.
    virtual void setContentSize(const cocos2d::CCSize& size);
    void setHighlight(bool on);

    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);
    cocos2d::CCSprite* getSprite() { return m_pSprite; }

private:
    void showImage(const char* file);

    cocos2d::CCSprite* m_pSprite;
};
