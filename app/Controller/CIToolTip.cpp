/*
 * Keeps a list of tooltip texts, each tied to a control or to a fixed rectangle, and passes their
 * areas to the shell. Adding an item just stores it; Refresh computes the world rectangles and
 * sends them, so it has to run again after controls move. Controls are held as plain pointers,
 * which Refresh follows, so RemoveToolTipsIn must be called before controls are destroyed.
 */
#include "CIToolTip.h"

#include "ShellServices.h"
#include "cocoa/CCAffineTransform.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCCommon.h"

using namespace cocos2d;

int CIToolTip::getGUID()
{
    static int s_counter = 0;
    // The value 16777216 is still handed out; the call after it finds the counter at 16777217 and
    // starts again at 0.
    if (s_counter > 0x1000000)
    {
        s_counter = 0;
    }
    return s_counter++;
}

CIToolTip::CIToolTip(CCLayer* pOwner)
    : m_pOwner(pOwner)
{
}

CIToolTip::~CIToolTip()
{
}

int CIToolTip::AddToolTip(CCLayer* pControl, std::string text)
{
    if (!pControl)
    {
        CCLog("Tooltip \"%s\" has no control; left out", text.c_str());
        return -1;
    }
    TOOLTIP_ITEM item;
    item.nID = getGUID();
    item.pControl = pControl;
    item.rect = CCRectZero;
    item.strText = std::move(text);
    m_items.push_back(item);
    return 0;
}

int CIToolTip::AddToolTipRect(CCRect* pRect, std::string text)
{
    if (!pRect)
    {
        CCLog("Tooltip \"%s\" has no rectangle; left out", text.c_str());
        return -1;
    }
    TOOLTIP_ITEM item;
    item.nID = getGUID();
    // The rectangle is copied, so the caller's may go away. The null pControl is what marks the
    // item as fixed for Refresh.
    item.rect = *pRect;
    item.strText = std::move(text);
    m_items.push_back(item);
    return 0;
}

int CIToolTip::GetCount()
{
    return (int)m_items.size();
}

int CIToolTip::GetItemInfo(int index, TOOLTIP_ITEM& item)
{
    if (index < 0 || index >= (int)m_items.size())
    {
        return -1;
    }
    item = m_items[index];
    return 0;
}

int CIToolTip::GetItemFromContrle(CCLayer* pControl)
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        // A null argument matches the first fixed-rectangle item, since those have no control.
        if (m_items[i].pControl == pControl)
        {
            return (int)i;
        }
    }
    return -1;
}

int CIToolTip::GetItemFromString(std::string text, int n)
{
    int found = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i].strText == text)
        {
            // For the texts A, B, A and n = 1, the first A raises found to 1 and the second is
            // returned as index 2.
            if (found == n)
            {
                return (int)i;
            }
            ++found;
        }
    }
    return -1;
}

int CIToolTip::RemoveToolTip(int index)
{
    if (index < 0 || index >= (int)m_items.size())
    {
        return -1;
    }
    // Later items move down by one, so indices obtained earlier no longer fit.
    m_items.erase(m_items.begin() + index);
    return 0;
}

int CIToolTip::RemoveToolTipsIn(CCNode* pNode)
{
    if (!pNode)
    {
        return 0;
    }
    int removed = 0;
    for (size_t i = 0; i < m_items.size();)
    {
        CCNode* node = m_items[i].pControl;
        // Climbs the parent links until it meets pNode or runs out, so the controls must still be
        // attached. Fixed rectangles start at null and are kept.
        while (node && node != pNode)
        {
            node = node->getParent();
        }
        if (!node)
        {
            ++i;
            continue;
        }
        // The area is cleared before the erase, while the item's identifier is still at hand.
        ShellServices::refreshToolTipArea(m_items[i].nID, 0, 0, 0, 0, 0, m_items[i].strText);
        // The next item slides into position i, so i is not advanced.
        m_items.erase(m_items.begin() + (long)i);
        ++removed;
    }
    return removed;
}

int CIToolTip::Refresh(bool show)
{
    if (!m_pOwner || !m_pOwner->getParent())
    {
        return 0;
    }
    for (const TOOLTIP_ITEM& item : m_items)
    {
        CCRect world;
        if (item.pControl)
        {
            const CCSize size = item.pControl->getContentSize();
            // The transform includes all parents: an unrotated 50 x 20 control shown at double
            // scale gives a 100 x 40 rectangle.
            world = CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height),
                                               item.pControl->nodeToWorldTransform());
        }
        else
        {
            world = CCRectApplyAffineTransform(item.rect, m_pOwner->nodeToWorldTransform());
        }
        ShellServices::refreshToolTipArea(item.nID, show ? 1 : 0, world.origin.x, world.origin.y, world.size.width,
                                          world.size.height, item.strText);
    }
    return (int)m_items.size();
}
