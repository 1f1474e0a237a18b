/*
 * Adds row dragging to the engine's table by deciding, when a touch begins, who owns it. A touch
 * on a row's handle starts a drag: a second cell for that row is requested from the data source,
 * put into the container and moved with the touch until the drop is reported to the delegate.
 * Other touches inside the table that hit a row's remaining area or no row go to the base class
 * for scrolling and selection. m_bDragging holds that decision for the later touch events.
 */
#include "CITableView.h"

#include "CITableViewCell.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const unsigned int kNoRow = 0xFFFFFFFF;

} // namespace

CITableView::CITableView()
    : m_pDataSourceCI(nullptr)
    , m_pDelegateCI(nullptr)
    , m_nFromIndex(-1)
    , m_nToIndex(-1)
    , m_nDragRowCount(0)
    , m_bDragging(false)
    , m_pDragImage(nullptr)
{
}

CITableView::~CITableView()
{
    // Runs while the base class, and with it the container that holds the image, still exists.
    dropDragImage();
}

CITableView* CITableView::create(CITableViewDataSource* source, CCSize size)
{
    return create(source, size, nullptr);
}

CITableView* CITableView::create(CITableViewDataSource* source, CCSize size, CCNode* container)
{
    CITableView* table = new CITableView();
    if (!table->initWithViewSize(size, container))
    {
        table->release();
        return nullptr;
    }
    table->setDataSource(source);
    // The content size is worked out from the cell positions, so these have to be computed first,
    // and both need the data source.
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

void CITableView::setDataSource(CITableViewDataSource* source)
{
    // The typed pointer is kept beside the base class's own, because rowCount and the drag image
    // go through it; both must name the same source.
    m_pDataSourceCI = source;
    CCTableView::setDataSource(source);
}

void CITableView::setDelegate(CITableViewDelegate* pDelegate)
{
    m_pDelegateCI = pDelegate;
    CCTableView::setDelegate(pDelegate);
}

CCRect CITableView::rect()
{
    const CCSize view = getViewSize();
    return CCRect(0, 0, view.width, view.height);
}

bool CITableView::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}

int CITableView::rowIndexAt(CCTouch* pTouch)
{
    // Measured in the container's space, so the scroll offset is already accounted for. The engine
    // reports no row as an unsigned -1, which becomes a plain -1 here.
    const unsigned int index = _indexFromOffset(getContainer()->convertTouchToNodeSpace(pTouch));
    return index == kNoRow ? -1 : (int)index;
}

unsigned int CITableView::rowCount()
{
    return m_pDataSourceCI ? m_pDataSourceCI->numberOfCellsInTableView(this) : 0;
}

bool CITableView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible() || !containsTouchLocation(pTouch))
    {
        return false;
    }
    m_bDragging = false;
    const int index = rowIndexAt(pTouch);
    if (index < 0)
    {
        return CCTableView::ccTouchBegan(pTouch, pEvent);
    }
    CCTableViewCell* cell = cellAtIndex((unsigned int)index);
    if (!cell)
    {
        return false;
    }
    CITableViewCell* row = dynamic_cast<CITableViewCell*>(cell);
    if (!row || !row->cellBeDraged(pTouch))
    {
        return CCTableView::ccTouchBegan(pTouch, pEvent);
    }

    CCTableViewCell* image = m_pDataSourceCI ? m_pDataSourceCI->tableCellAtIndex(this, (unsigned int)index) : nullptr;
    // The image must be a cell of its own; one already shown elsewhere
    // cannot follow the touch.
    if (!image || image->getParent())
    {
        CCLog("Table row %d has no drag image; dragging it is refused", index);
        return CCTableView::ccTouchBegan(pTouch, pEvent);
    }
    dropDragImage();
    m_pDragImage = image;
    m_pDragImage->retain();
    m_pDragImage->setPosition(cell->getPosition());
    // Placed over the original row, which stays where it is; order 1 draws the image above cells
    // of order 0.
    getContainer()->addChild(m_pDragImage, 1);

    m_bDragging = true;
    m_currentPoint = convertTouchToNodeSpace(pTouch);
    m_previousPoint = m_currentPoint;
    m_nFromIndex = index;
    m_nDragRowCount = rowCount();
    // The base class has not seen this touch begin, so the other handlers must keep the rest of it
    // away from the base while m_bDragging is set. The table therefore does not scroll during a
    // drag.
    return true;
}

void CITableView::moveDragImage(CCTouch* pTouch)
{
    m_currentPoint = convertTouchToNodeSpace(pTouch);
    if (m_pDragImage)
    {
        const CCPoint p = m_pDragImage->getPosition();
        // Only the vertical change is applied: a touch going from y = 120 to y = 95 lowers the
        // image by 25 and leaves x alone.
        m_pDragImage->setPosition(CCPoint(p.x, p.y + m_currentPoint.y - m_previousPoint.y));
    }
    m_previousPoint = m_currentPoint;
}

// Undoes both the addChild and the retain of ccTouchBegan. With no image it does nothing, so it
// can be called at any time.
void CITableView::dropDragImage()
{
    if (m_pDragImage)
    {
        if (m_pDragImage->getParent())
        {
            m_pDragImage->removeFromParentAndCleanup(true);
        }
        m_pDragImage->release();
        m_pDragImage = nullptr;
    }
}

void CITableView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!m_bDragging)
    {
        CCTableView::ccTouchMoved(pTouch, pEvent);
        return;
    }
    moveDragImage(pTouch);
}

void CITableView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!m_bDragging)
    {
        CCTableView::ccTouchEnded(pTouch, pEvent);
        return;
    }
    moveDragImage(pTouch);
    m_nToIndex = rowIndexAt(pTouch);
    m_bDragging = false;
    // The drag is fully closed before the delegate is called, so a reload from there meets no
    // leftover image.
    dropDragImage();
    // Rows added or removed under the drag shift the indices: the start
    // index may name another row by now, so the drop moves nothing.
    if (rowCount() != m_nDragRowCount)
    {
        CCLog("Table rows changed during a drag of row %d; the drop is ignored", m_nFromIndex);
        return;
    }
    // The delegate may reload the table or release it.
    retain();
    if (m_pDelegateCI)
    {
        // A drop on the starting row is reported too, with both indices equal, and a drop outside
        // the rows arrives as -1.
        m_pDelegateCI->tableCellMoved(m_nFromIndex, m_nToIndex);
    }
    // This may be the last reference, so no member can be used after it.
    release();
}

void CITableView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!m_bDragging)
    {
        CCTableView::ccTouchCancelled(pTouch, pEvent);
        return;
    }
    // A cancelled drag just removes the image; the delegate hears nothing and the row order stays.
    m_bDragging = false;
    dropDragImage();
}
