#ifndef CC_EXT_TABLEVIEWCELL_H
#define CC_EXT_TABLEVIEWCELL_H

#include "GUI/CCScrollView/CCSorting.h"
#include "base_nodes/CCNode.h"

namespace cocos2d {
namespace extension {

// Base of table cells: a node whose index is also its sort ID.
class CCTableViewCell : public cocos2d::CCNode, public CCSortableObject
{
public:
    CCTableViewCell()
        : m_uIdx(0xFFFFFFFF)
    {
    }

    unsigned int getIdx() { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    // Forgets the index.
    void reset() { m_uIdx = 0xFFFFFFFF; }

    virtual void setObjectID(unsigned int uIdx) { m_uIdx = uIdx; }
    virtual unsigned int getObjectID() { return m_uIdx; }

private:
    unsigned int m_uIdx;
};

} // namespace extension
} // namespace cocos2d

#endif // CC_EXT_TABLEVIEWCELL_H
