#pragma once

#include "GUI/CCScrollView/CCTableView.h"

// Learns of touches on a widget table's rows and of rows dropped elsewhere.
class CITableViewDelegate : public cocos2d::extension::CCTableViewDelegate
{
public:
    virtual void scrollViewDidScroll(cocos2d::extension::CCScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(cocos2d::extension::CCScrollView* view) { (void)view; }
    virtual void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    // The row dragged from index `from` was dropped on the row `to`, -1
    // when the drop point lies on no row.
    virtual void tableCellMoved(int from, int to) = 0;
};
