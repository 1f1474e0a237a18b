#ifndef CC_EXT_TABLEVIEW_H
#define CC_EXT_TABLEVIEW_H

#include <set>
#include <vector>

#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"

namespace cocos2d {
namespace extension {

class CCTableView;
class CCArrayForObjectSorting;

typedef enum
{
    kCCTableViewFillTopDown,
    kCCTableViewFillBottomUp
} CCTableViewVerticalFillOrder;

// Learns of touches on a table's cells.
class CCTableViewDelegate : public CCScrollViewDelegate
{
public:
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell)
    {
        CC_UNUSED_PARAM(table);
        CC_UNUSED_PARAM(cell);
    }
    virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell)
    {
        CC_UNUSED_PARAM(table);
        CC_UNUSED_PARAM(cell);
    }
    // The cell is about to go to the free queue.
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
    {
        CC_UNUSED_PARAM(table);
        CC_UNUSED_PARAM(cell);
    }
};

// Tells a table how many cells it has, how large they are and builds them.
class CCTableViewDataSource
{
public:
    virtual ~CCTableViewDataSource() {}
    virtual cocos2d::CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx)
    {
        CC_UNUSED_PARAM(idx);
        return cellSizeForTable(table);
    }
    virtual cocos2d::CCSize cellSizeForTable(CCTableView* table) = 0;
    // A cell filled for idx; take it from dequeueCell before making a new one.
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

// A scroll view over a long list that makes only the visible cells and
// recycles the ones scrolled out of sight. Main thread only.
class CCTableView : public CCScrollView, public CCScrollViewDelegate
{
public:
    CCTableView();
    virtual ~CCTableView();

    // Autoreleased; the view is filled with the cells visible at the start.
    static CCTableView* create(CCTableViewDataSource* dataSource, cocos2d::CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, cocos2d::CCSize size, cocos2d::CCNode* container);

    bool initWithViewSize(cocos2d::CCSize size, cocos2d::CCNode* container = nullptr);

    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder();

    // Out-of-range indices are ignored.
    void updateCellAtIndex(unsigned int idx);
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);

    // Recycles every shown cell and fills the view again from the data source.
    void reloadData();
    // A free cell to reuse (autoreleased), or null.
    CCTableViewCell* dequeueCell();
    // The shown cell of that index, or null.
    CCTableViewCell* cellAtIndex(unsigned int idx);

    virtual void scrollViewDidScroll(CCScrollView* view);
    virtual void scrollViewDidZoom(CCScrollView* view);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

protected:
    unsigned int _indexFromOffset(cocos2d::CCPoint offset);
    unsigned int __indexFromOffset(cocos2d::CCPoint offset);
    cocos2d::CCPoint _offsetFromIndex(unsigned int index);
    cocos2d::CCPoint __offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    void _updateContentSize();
    // Unhighlights the touched cell and lets go of it: it is being recycled.
    void forgetTouchedCell();

    CCTableViewCell* m_pTouchedCell;
    CCTableViewVerticalFillOrder m_eVordering;
    std::set<unsigned int>* m_pIndices;
    std::vector<float> m_vCellsPositions;
    CCArrayForObjectSorting* m_pCellsUsed;
    CCArrayForObjectSorting* m_pCellsFreed;
    CCTableViewDataSource* m_pDataSource;
    CCTableViewDelegate* m_pTableViewDelegate;
    CCScrollViewDirection m_eOldDirection;
};

} // namespace extension
} // namespace cocos2d

#endif // CC_EXT_TABLEVIEW_H
