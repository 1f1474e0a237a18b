#pragma once

#include "CITableViewDataSource.h"
#include "CITableViewDelegate.h"

// The engine's table view whose rows can be dragged by their handle to a
// new place: the dragged row's image follows the touch, and the drop is
// reported to the delegate, which reorders its data and reloads the table.
// The rows themselves do not move during a drag.
class CITableView : public cocos2d::extension::CCTableView
{
public:
    CITableView();
    virtual ~CITableView();

    // Not autoreleased: the caller holds the reference. Null when
    // initialisation fails.
    static CITableView* create(CITableViewDataSource* source, cocos2d::CCSize size);
    static CITableView* create(CITableViewDataSource* source, cocos2d::CCSize size, cocos2d::CCNode* container);

    void setDataSource(CITableViewDataSource* source);
    CITableViewDataSource* getDataSource() { return m_pDataSourceCI; }
    void setDelegate(CITableViewDelegate* pDelegate);
    CITableViewDelegate* getDelegate() { return m_pDelegateCI; }

    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    bool isDragging() const { return m_bDragging; }
    cocos2d::extension::CCTableViewCell* getDragImage() { return m_pDragImage; }

private:
    // The row under the touch, -1 when none.
    int rowIndexAt(cocos2d::CCTouch* pTouch);
    unsigned int rowCount();
    void moveDragImage(cocos2d::CCTouch* pTouch);
    void dropDragImage();

    CITableViewDataSource* m_pDataSourceCI;
    CITableViewDelegate* m_pDelegateCI;
    int m_nFromIndex;
    int m_nToIndex;
    // The row count when the drag started.
    unsigned int m_nDragRowCount;
    bool m_bDragging;
    cocos2d::extension::CCTableViewCell* m_pDragImage;
    cocos2d::CCPoint m_currentPoint;
    cocos2d::CCPoint m_previousPoint;
};
