/*
 * Draws a table row from a stretched background picture and, when dragging is enabled, a handle
 * that CITableView asks about through cellBeDraged. Enabling only creates the handle;
 * setContentSize places it and gives it a size, so dragging is to be enabled before the row is
 * sized. Changing size or highlight replaces the background sprite.
 */
#include "CITableViewCell.h"

#include "DragArea.h"
#include "KitImages.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;

CITableViewCell::CITableViewCell()
    : m_bDragEnabled(false)
    , m_pDragArea(nullptr)
    , m_pBackground(nullptr)
{
}

CITableViewCell::~CITableViewCell()
{
    if (m_pDragArea)
    {
        removeChild(m_pDragArea, true);
        // Balances the reference from new; removeChild gave up the one held by the child list.
        m_pDragArea->release();
        m_pDragArea = nullptr;
    }
}

void CITableViewCell::setCellDragEnabled(bool on)
{
    m_bDragEnabled = on;
    if (on && !m_pDragArea)
    {
        m_pDragArea = new DragArea();
        addChild(m_pDragArea, 1);
    }
    else if (!on && m_pDragArea)
    {
        removeChild(m_pDragArea, true);
        m_pDragArea->release();
        m_pDragArea = nullptr;
    }
}

bool CITableViewCell::cellBeDraged(CCTouch* pTouch)
{
    return m_bDragEnabled && m_pDragArea && m_pDragArea->containsTouchLocation(pTouch);
}

void CITableViewCell::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
    if (m_bDragEnabled && m_pDragArea)
    {
        m_pDragArea->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // In a row of 200 x 40 the handle is centred at (183, 20) and spans x = 175.5 to 190.5.
        // The centre anchor is needed for that, since a node's default anchor is its lower left
        // corner.
        m_pDragArea->setPosition(CCPoint(size.width - 17, size.height / 2));
        m_pDragArea->setContentSize(CCSize(15, 15));
    }
    // A resize returns the row to its normal look, even if it was highlighted.
    showBackground("layer_cell_normal.png");
}

void CITableViewCell::setHighlight(bool on)
{
    if (m_pDragArea)
    {
        m_pDragArea->setHighlight(on);
    }
    showBackground(on ? "layer_cell_selected.png" : "layer_cell_normal.png");
}

void CITableViewCell::showBackground(const char* file)
{
    if (m_pBackground)
    {
        removeChild(m_pBackground, true);
        m_pBackground = nullptr;
    }
    m_pBackground = KitImages::sprite(file);
    if (!m_pBackground)
    {
        return;
    }
    const CCSize& size = getContentSize();
    const CCSize image = m_pBackground->getContentSize();
    // A 100 x 20 picture in a 200 x 40 row gets a scale of 2 both ways.
    m_pBackground->setScaleX(size.width / image.width);
    m_pBackground->setScaleY(size.height / image.height);
    m_pBackground->setPosition(CCPoint(size.width / 2, size.height / 2));
    addChild(m_pBackground, 0);
}
