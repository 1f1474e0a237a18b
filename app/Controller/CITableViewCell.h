#pragma once

#include "GUI/CCScrollView/CCTableViewCell.h"

namespace cocos2d {
class CCSprite;
class CCTouch;
}  // namespace cocos2d

class DragArea;

// A row of the widget table: a stretched background that shows the normal
// or selected state, and an optional drag handle 17 points from its right
// edge.
class CITableViewCell : public cocos2d::extension::CCTableViewCell
{
public:
    CITableViewCell();
    virtual ~CITableViewCell();

    void setCellDragEnabled(bool on);
    bool isCellDragEnabled() const { return m_bDragEnabled; }
    // True when the touch lies on the handle of a draggable row.
    bool cellBeDraged(cocos2d::CCTouch* pTouch);
    virtual void setContentSize(const cocos2d::CCSize& size);
    void setHighlight(bool on);

    DragArea* getDragArea() { return m_pDragArea; }
    cocos2d::CCSprite* getBackgroundSprite() { return m_pBackground; }

private:
    void showBackground(const char* file);

    bool m_bDragEnabled;
    DragArea* m_pDragArea;
    cocos2d::CCSprite* m_pBackground;
};
