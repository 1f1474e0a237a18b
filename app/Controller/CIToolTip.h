#pragma once

#include <string>
#include <vector>

#include "base_nodes/CCNode.h"

namespace cocos2d {
class CCLayer;
}

// One tooltip: the rectangle of a control (or a fixed rectangle in the
// owner's space) with its text, under an identifier the GL view keys it by.
struct TOOLTIP_ITEM
{
    int nID = 0;
    cocos2d::CCLayer* pControl = nullptr; // not retained; null for a fixed rectangle
    cocos2d::CCRect rect;                 // fixed rectangles only
    std::string strText;
};

// The tooltips of one panel's controls. Each refresh hands every item's
// rectangle in GL-view coordinates to the shell, which shows or clears the
// tooltip rectangle of that identifier. Main thread only.
class CIToolTip : public cocos2d::CCNode
{
public:
    // The owner is the panel; it is not retained.
    explicit CIToolTip(cocos2d::CCLayer* pOwner);
    virtual ~CIToolTip();

    // 0; -1 (nothing added) for a null control.
    int AddToolTip(cocos2d::CCLayer* pControl, std::string text);
    // 0; -1 (nothing added) for a null rectangle.
    int AddToolTipRect(cocos2d::CCRect* pRect, std::string text);
    int GetCount();
    // 0 and the item, or -1 for an index out of range.
    int GetItemInfo(int index, TOOLTIP_ITEM& item);
    // The index of the control's first item, or -1.
    int GetItemFromContrle(cocos2d::CCLayer* pControl);
    // The index of the n-th item (from 0) with that text, or -1.
    int GetItemFromString(std::string text, int n);
    // 0, or -1 for an index out of range. The rectangle already handed to
    // the GL view stays until that identifier is refreshed again.
    int RemoveToolTip(int index);
    // Removes the items of the node and of every control below it, and
    // clears the rectangles they handed to the GL view: a panel calls it
    // before it discards controls it rebuilds. The number removed.
    int RemoveToolTipsIn(cocos2d::CCNode* pNode);
    // Shows (true) or clears every item's rectangle; nothing while the owner
    // is not in a scene. The number of items pushed.
    int Refresh(bool show);

    // Identifiers shared by every list: 0, 1, ... 16777216, then 0 again.
    static int getGUID();

private:
    std::vector<TOOLTIP_ITEM> m_items;
    cocos2d::CCLayer* m_pOwner;
};
