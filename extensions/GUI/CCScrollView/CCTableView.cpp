/*
 * Shows a scrolling list of cells, fetching them as they come into view and recycling those that
 * leave it. Cell sizes from the data source are summed into m_vCellsPositions, which turns an
 * index into an offset and, by binary search, an offset into an index. A scroll arrives in
 * scrollViewDidScroll, which first frees the cells outside the view and then asks the data source
 * for the missing ones; it can reuse freed cells through dequeueCell. m_pCellsUsed holds the shown
 * cells sorted by index and m_pIndices the same indices as a set, so both must change together.
 */
#include "GUI/CCScrollView/CCTableView.h"

#include <algorithm>

#include "GUI/CCScrollView/CCSorting.h"
#include "cocoa/CCArray.h"
#include "touch_dispatcher/CCTouch.h"

namespace cocos2d {
namespace extension {

namespace {

// Stands for "no cell": the offset searches return it, and update, insert and remove refuse it as
// an index.
const unsigned int kInvalidIndex = 0xFFFFFFFF;

} // namespace

// The pointers start as null so that the destructor also works on a table whose initialisation
// failed before the arrays were made.
CCTableView::CCTableView()
    : m_pTouchedCell(nullptr)
    , m_eVordering(kCCTableViewFillBottomUp)
    , m_pIndices(nullptr)
    , m_pCellsUsed(nullptr)
    , m_pCellsFreed(nullptr)
    , m_pDataSource(nullptr)
    , m_pTableViewDelegate(nullptr)
    , m_eOldDirection(kCCScrollViewDirectionNone)
{
}

CCTableView::~CCTableView()
{
    delete m_pIndices;
    CC_SAFE_RELEASE(m_pCellsUsed);
    CC_SAFE_RELEASE(m_pCellsFreed);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    CCTableView* table = new CCTableView();
    if (!table->initWithViewSize(size, container))
    {
        // Not autoreleased yet, so it is deleted directly.
        delete table;
        return nullptr;
    }
    table->autorelease();
    // The order matters: the positions need the data source's cell sizes, and the content size
    // needs the last position.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container))
    {
        return false;
    }
    // Anything from an earlier call is let go first, so initialising twice does not leak. The
    // table owns the new arrays through their initial reference.
    CC_SAFE_RELEASE(m_pCellsUsed);
    CC_SAFE_RELEASE(m_pCellsFreed);
    m_pCellsUsed = new CCArrayForObjectSorting();
    m_pCellsFreed = new CCArrayForObjectSorting();
    delete m_pIndices;
    m_pIndices = new std::set<unsigned int>();
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // The table is its own scroll delegate, so scrolls reach scrollViewDidScroll below, which
    // passes them on to m_pTableViewDelegate.
    CCScrollView::setDelegate(this);
    return true;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder fillOrder)
{
    if (m_eVordering != fillOrder)
    {
        m_eVordering = fillOrder;
        // With no cells shown there is nothing to place again; cells fetched later use the new
        // order anyway.
        if (m_pCellsUsed->count() > 0)
        {
            reloadData();
        }
    }
}

CCTableViewVerticalFillOrder CCTableView::getVerticalFillOrder()
{
    return m_eVordering;
}

// Recycles every shown cell, lays the table out again from the data source and scrolls back to the
// start position. Call it when the data has changed as a whole.
void CCTableView::reloadData()
{
    // The touched cell is about to be recycled: a tap that ends after the
    // reload must not report it (by then it may show another row).
    forgetTouchedCell();

    // No real direction equals this value, so _updateContentSize below sees a change and resets
    // the scroll offset.
    m_eOldDirection = kCCScrollViewDirectionNone;
    for (unsigned int i = 0; i < m_pCellsUsed->count(); i++)
    {
        CCTableViewCell* cell = (CCTableViewCell*)m_pCellsUsed->objectAtIndex(i);
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        }
        // The free queue takes its reference before the used list and the container drop theirs,
        // so the cell survives for reuse.
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer())
        {
            getContainer()->removeChild(cell, true);
        }
    }
    m_pIndices->clear();
    // The list is replaced as a whole after the loop; removing cells inside it would shift the
    // positions being walked.
    m_pCellsUsed->release();
    m_pCellsUsed = new CCArrayForObjectSorting();

    _updateCellPositions();
    _updateContentSize();
    if (m_pDataSource && m_pDataSource->numberOfCellsInTableView(this) > 0)
    {
        // Fetches the cells for the view, since all the shown ones were just recycled.
        scrollViewDidScroll(this);
    }
}

void CCTableView::forgetTouchedCell()
{
    if (!m_pTouchedCell)
    {
        return;
    }
    CCTableViewCell* cell = m_pTouchedCell;
    // Cleared before the callback, so that a delegate which reloads the table from there finds no
    // touched cell and is not called a second time.
    m_pTouchedCell = nullptr;
    if (m_pTableViewDelegate)
    {
        m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

// Gives the shown cell for the index, or null when that row has no cell at the moment. The set
// answers the common miss without walking the sorted list.
CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    if (m_pIndices->find(idx) == m_pIndices->end())
    {
        return nullptr;
    }
    return dynamic_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void CCTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == kInvalidIndex || !m_pDataSource)
    {
        return;
    }
    const unsigned int countOfItems = m_pDataSource->numberOfCellsInTableView(this);
    if (countOfItems == 0 || idx > countOfItems - 1)
    {
        return;
    }

    CCTableViewCell* cell = cellAtIndex(idx);
    if (cell)
    {
        // The old cell goes to the free queue before the data source is asked, so dequeueCell may
        // hand out that very cell for the new content.
        _moveCellOutOfSight(cell);
    }
    cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (!cell)
    {
        return;
    }
    // The index must be set before the cell is added, as both the sorted list and the index set
    // file it under that value.
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void CCTableView::insertCellAtIndex(unsigned int idx)
{
    if (idx == kInvalidIndex || !m_pDataSource)
    {
        return;
    }
    const unsigned int countOfItems = m_pDataSource->numberOfCellsInTableView(this);
    if (countOfItems == 0 || idx > countOfItems - 1)
    {
        return;
    }

    // The data source already counts the new cell. The layout and the
    // container's size come first: top-down offsets are measured from the
    // container's top, which moves with its height.
    _updateCellPositions();
    _updateContentSize();

    CCTableViewCell* cell = cellAtIndex(idx);
    if (cell)
    {
        // Makes room for the new index. With cells 3, 4 and 5 shown and an insert at 4, first is
        // 1: 5 becomes 6, then 4 becomes 5, and 4 is free. The list stays sorted without moving
        // elements, because every cell from first on shifts by the same amount.
        const unsigned int first = m_pCellsUsed->indexOfSortedObject(cell);
        // From the end, so that no index is taken twice in the set meanwhile.
        for (unsigned int i = m_pCellsUsed->count(); i > first; i--)
        {
            CCTableViewCell* moved = (CCTableViewCell*)m_pCellsUsed->objectAtIndex(i - 1);
            const unsigned int oldIdx = moved->getIdx();
            m_pIndices->erase(oldIdx);
            moved->setIdx(oldIdx + 1);
            m_pIndices->insert(oldIdx + 1);
        }
    }

    cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (cell)
    {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }

    // Every shown cell to its place in the new layout.
    for (unsigned int i = 0; i < m_pCellsUsed->count(); i++)
    {
        CCTableViewCell* shown = (CCTableViewCell*)m_pCellsUsed->objectAtIndex(i);
        _setIndexForCell(shown->getIdx(), shown);
    }
}

void CCTableView::removeCellAtIndex(unsigned int idx)
{
    if (idx == kInvalidIndex || !m_pDataSource)
    {
        return;
    }
    const unsigned int countOfItems = m_pDataSource->numberOfCellsInTableView(this);
    if (countOfItems == 0 || idx > countOfItems - 1)
    {
        return;
    }

    CCTableViewCell* cell = cellAtIndex(idx);
    if (!cell)
    {
        return;
    }
    // Taken while the cell is still listed; once it is gone, the same position holds the cell that
    // followed it.
    const unsigned int newIdx = m_pCellsUsed->indexOfSortedObject(cell);

    _moveCellOutOfSight(cell);
    m_pIndices->erase(idx);
    _updateCellPositions();

    // Every later cell, from the one right after the removed cell, moves down one index.
    for (unsigned int i = newIdx; i < m_pCellsUsed->count(); i++)
    {
        CCTableViewCell* moved = (CCTableViewCell*)m_pCellsUsed->objectAtIndex(i);
        const unsigned int oldIdx = moved->getIdx();
        m_pIndices->erase(oldIdx);
        _setIndexForCell(oldIdx - 1, moved);
        m_pIndices->insert(oldIdx - 1);
    }
}

// Hands the data source the cell that has waited longest in the free queue, or null when it must
// make a new one.
CCTableViewCell* CCTableView::dequeueCell()
{
    if (m_pCellsFreed->count() == 0)
    {
        return nullptr;
    }
    CCTableViewCell* cell = (CCTableViewCell*)m_pCellsFreed->objectAtIndex(0);
    // The queue may hold the last reference, so the cell is retained across the removal. The
    // autorelease then leaves it alive for the caller, who must retain or add it to keep it.
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

// Puts a cell whose index is already set on show. The parent check matters because a node can't be
// added to a second parent or twice to the same one.
void CCTableView::_addCellIfNecessary(CCTableViewCell* cell)
{
    if (cell->getParent() != getContainer())
    {
        getContainer()->addChild(cell);
    }
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices->insert(cell->getIdx());
}

// Sizes the container to the sum of the cells along the scroll direction and to the view across
// it. An empty table gets a zero size.
void CCTableView::_updateContentSize()
{
    CCSize size(0.0f, 0.0f);
    const unsigned int cellsCount = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    // The entry after the last cell is its end, so the vector must hold more entries than there
    // are cells.
    if (cellsCount > 0 && m_vCellsPositions.size() > cellsCount)
    {
        const float maxPosition = m_vCellsPositions[cellsCount];
        if (getDirection() == kCCScrollViewDirectionHorizontal)
        {
            size = CCSize(maxPosition, m_tViewSize.height);
        }
        else
        {
            size = CCSize(m_tViewSize.width, maxPosition);
        }
    }
    setContentSize(size);

    // The offset is reset only after a change of direction or a reload; otherwise the user's
    // scroll position is left alone.
    if (m_eOldDirection != m_eDirection)
    {
        if (m_eDirection == kCCScrollViewDirectionHorizontal)
        {
            setContentOffset(CCPoint(0.0f, 0.0f));
        }
        else
        {
            setContentOffset(CCPoint(0.0f, minContainerOffset().y));
        }
        m_eOldDirection = m_eDirection;
    }
}

// Gives the lower left corner of a cell in the container. Positions count from the first cell, so
// top-down order mirrors them: in a container 150 high, a first cell of height 40 at position 0
// lands at 150 - 0 - 40 = 110.
CCPoint CCTableView::_offsetFromIndex(unsigned int index)
{
    CCPoint offset = __offsetFromIndex(index);
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        const CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, index);
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

CCPoint CCTableView::__offsetFromIndex(unsigned int index)
{
    const float position = index < m_vCellsPositions.size() ? m_vCellsPositions[index] : 0.0f;
    if (getDirection() == kCCScrollViewDirectionHorizontal)
    {
        return CCPoint(position, 0.0f);
    }
    return CCPoint(0.0f, position);
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset)
{
    const unsigned int count = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    if (count == 0)
    {
        return kInvalidIndex;
    }
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        // Turns a height above the container's bottom into a distance from its top, which is what
        // the positions measure in top-down order.
        offset.y = getContainer()->getContentSize().height - offset.y;
    }
    const unsigned int index = __indexFromOffset(offset);
    if (index == kInvalidIndex || index > count - 1)
    {
        return kInvalidIndex;
    }
    return index;
}

// Binary search for the cell whose span holds the offset. With positions 0, 40, 100 and 150, an
// offset of 70 gives cell 1. An offset before the first cell gives 0, one past the last gives
// kInvalidIndex. On a border shared by two cells, the one probed first wins.
unsigned int CCTableView::__indexFromOffset(CCPoint offset)
{
    const unsigned int count = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    if (count == 0 || m_vCellsPositions.size() < size_t(count) + 1)
    {
        return kInvalidIndex;
    }
    // Signed, because high drops to -1 when the offset lies before the first cell.
    long low = 0;
    long high = long(count) - 1;
    const float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    while (high >= low)
    {
        const long mid = low + (high - low) / 2;
        const float cellStart = m_vCellsPositions[mid];
        const float cellEnd = m_vCellsPositions[mid + 1];
        if (search >= cellStart && search <= cellEnd)
        {
            return (unsigned int)mid;
        }
        if (search < cellStart)
        {
            high = mid - 1;
        }
        else
        {
            low = mid + 1;
        }
    }
    if (low <= 0)
    {
        return 0;
    }
    return kInvalidIndex;
}

// Takes a cell off show and queues it for reuse. Its index has to be intact until the list and the
// set have dropped it, since both find it by that value; the delegate also hears of it before
// anything changes.
void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    // A recycled cell may soon show another row, so a tap in progress must not be reported for it.
    if (cell == m_pTouchedCell)
    {
        forgetTouchedCell();
    }
    if (m_pTableViewDelegate)
    {
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    }
    // The free queue keeps it alive once the used list lets go.
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices->erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer())
    {
        getContainer()->removeChild(cell, true);
    }
}

// Places a cell by its index. The positions, and in top-down order the container's height, must be
// current. It does not sort m_pCellsUsed again, so callers changing a listed cell must keep the
// indices ascending.
void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    cell->setAnchorPoint(CCPoint(0.0f, 0.0f));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void CCTableView::_updateCellPositions()
{
    const unsigned int cellsCount = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    // One entry more than there are cells: each holds a cell's start and the last the total
    // length. Heights of 40, 60 and 50 give 0, 40, 100 and 150.
    m_vCellsPositions.resize(size_t(cellsCount) + 1, 0.0f);
    if (cellsCount == 0)
    {
        return;
    }
    float currentPos = 0;
    for (unsigned int i = 0; i < cellsCount; i++)
    {
        m_vCellsPositions[i] = currentPos;
        const CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, i);
        if (getDirection() == kCCScrollViewDirectionHorizontal)
        {
            currentPos += cellSize.width;
        }
        else
        {
            currentPos += cellSize.height;
        }
    }
    m_vCellsPositions[cellsCount] = currentPos;
}

// Works out the first and last index in view, recycles the shown cells outside that range and
// fetches those missing inside it.
void CCTableView::scrollViewDidScroll(CCScrollView* view)
{
    CC_UNUSED_PARAM(view);
    const unsigned int countOfItems = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    if (countOfItems == 0)
    {
        return;
    }
    if (m_pTableViewDelegate)
    {
        m_pTableViewDelegate->scrollViewDidScroll(this);
    }

    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    CCPoint offset = getContentOffset();
    // The offset is the container's position, so its negative is the view's lower left corner as
    // seen from the container.
    offset = CCPoint(-offset.x, -offset.y);
    const unsigned int maxIdx = countOfItems - 1;

    // In top-down order the first visible cell is at the view's upper edge. Unscaled, with 20
    // cells of 50, a view 200 high and an offset of -800, the upper edge is at 1000, giving index
    // 0, and the lower at 800, giving index 4.
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        offset.y = offset.y + m_tViewSize.height / scaleY;
    }
    unsigned int startIdx = _indexFromOffset(offset);
    if (startIdx == kInvalidIndex)
    {
        // Past the last cell the search finds nothing, so the range falls back to the last index;
        // the same goes for the end, for instance when the cells don't fill the view.
        startIdx = maxIdx;
    }

    if (m_eVordering == kCCTableViewFillTopDown)
    {
        offset.y -= m_tViewSize.height / scaleY;
    }
    else
    {
        offset.y += m_tViewSize.height / scaleY;
    }
    offset.x += m_tViewSize.width / scaleX;

    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == kInvalidIndex)
    {
        endIdx = maxIdx;
    }

    // The list is sorted, so cells out of range sit at its two ends, and each loop can stop at the
    // first cell that stays. Both run before the fetching, so the freed cells are ready for reuse.
    while (m_pCellsUsed->count() > 0)
    {
        CCTableViewCell* cell = (CCTableViewCell*)m_pCellsUsed->objectAtIndex(0);
        if (cell->getIdx() >= startIdx)
        {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0)
    {
        CCTableViewCell* cell = (CCTableViewCell*)m_pCellsUsed->lastObject();
        const unsigned int idx = cell->getIdx();
        if (!(idx <= maxIdx && idx > endIdx))
        {
            break;
        }
        _moveCellOutOfSight(cell);
    }

    for (unsigned int i = startIdx; i <= endIdx; i++)
    {
        // Cells already on show are left as they are; only the gaps go to the data source.
        if (m_pIndices->find(i) == m_pIndices->end())
        {
            updateCellAtIndex(i);
        }
    }
}

// A zoom fetches no cells here and is not passed on to the table's delegate.
void CCTableView::scrollViewDidZoom(CCScrollView* view)
{
    CC_UNUSED_PARAM(view);
}

bool CCTableView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible())
    {
        return false;
    }
    const bool touchResult = CCScrollView::ccTouchBegan(pTouch, pEvent);
    // A refused touch never ends here, so it must not pick a cell.
    if (touchResult && m_pTouches->count() == 1)
    {
        // In container space, the same space the cells are placed in, so scrolling is already
        // accounted for.
        const CCPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point);
        m_pTouchedCell = index == kInvalidIndex ? nullptr : cellAtIndex(index);
        if (m_pTouchedCell && m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
        }
    }
    else if (m_pTouchedCell)
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void CCTableView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    // The base runs first, so that isTouchMoved() also covers this move. Once the touch counts as
    // a drag, it can no longer end as a tap.
    CCScrollView::ccTouchMoved(pTouch, pEvent);
    if (m_pTouchedCell && isTouchMoved())
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
}

void CCTableView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // A table hidden during the touch reports no tap, but the highlight is still taken back.
    if (!isVisible())
    {
        if (m_pTouchedCell && m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    else if (m_pTouchedCell)
    {
        CCRect bb = boundingBox();
        if (m_pParent)
        {
            // boundingBox() is in the parent's space while the touch location is in world space,
            // so the origin is converted before the two are compared.
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        }
        if (m_pTableViewDelegate)
        {
            // A release outside the table is no tap, but the cell must not stay lit.
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
            if (bb.containsPoint(pTouch->getLocation()))
            {
                m_pTableViewDelegate->tableCellTouched(this, m_pTouchedCell);
            }
        }
        m_pTouchedCell = nullptr;
    }
    CCScrollView::ccTouchEnded(pTouch, pEvent);
}

// A cancelled touch takes the highlight back and never counts as a tap.
void CCTableView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchCancelled(pTouch, pEvent);
    if (m_pTouchedCell)
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
}

} // namespace extension
} // namespace cocos2d
