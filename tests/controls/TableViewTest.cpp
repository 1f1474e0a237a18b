// Table view: the cells shown for each fill order, recycling through the
// free queue, cell taps, insertion and removal, bad indices; and the array
// that keeps cells sorted by index.

#include <algorithm>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "GUI/CCScrollView/CCSorting.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Cells of a fixed size; logs what the table asks for and tells.
class Source : public CCTableViewDataSource, public CCTableViewDelegate
{
public:
    CCSize cellSizeForTable(CCTableView*) override { return cellSize; }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }
    // Tries the free queue before making a cell and counts the hits in dequeued. A new cell is
    // autoreleased, so the source keeps no reference and the cell outlives the pool only if
    // something else retains it.
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override
    {
        requests.push_back(idx);
        if (nullCells)
        {
            return nullptr;
        }
        CCTableViewCell* cell = table->dequeueCell();
        if (cell)
        {
            dequeued++;
        }
        else
        {
            cell = new CCTableViewCell();
            cell->autorelease();
        }
        return cell;
    }

    void scrollViewDidScroll(CCScrollView*) override {}
    void scrollViewDidZoom(CCScrollView*) override {}
    void tableCellTouched(CCTableView*, CCTableViewCell* c) override { note("touched", c); }
    void tableCellHighlight(CCTableView*, CCTableViewCell* c) override { note("highlight", c); }
    void tableCellUnhighlight(CCTableView*, CCTableViewCell* c) override { note("unhighlight", c); }
    void tableCellWillRecycle(CCTableView*, CCTableViewCell* c) override { note("recycle", c); }

    // Turns the index into text at once: the table may later give the same cell another index, and
    // a stored pointer would then report the wrong row.
    void note(const char* what, CCTableViewCell* c) { events.push_back(std::string(what) + " " + std::to_string(c->getIdx())); }

    CCSize cellSize = CCSize(100, 40);
    unsigned int count = 10;
    bool nullCells = false;
    std::vector<unsigned int> requests;
    int dequeued = 0;
    std::vector<std::string> events;
};

class TableViewTest : public velmora::test::ControlsTest
{
protected:
    // The table fills itself without being told to, so requests already holds the first fill when
    // this returns. Tests that look only at later calls clear the logs first.
    CCTableView* table(CCSize viewSize = CCSize(100, 100))
    {
        CCTableView* t = CCTableView::create(&source, viewSize);
        t->setDelegate(&source);
        return t;
    }

    // Shown cells as "index@y", in index order.
    static std::string shown(CCTableView* t)
    {
        std::string out;
        CCArray* children = t->getContainer()->getChildren();
        for (unsigned int i = 0; i < 64; i++)
        {
            CCTableViewCell* c = t->cellAtIndex(i);
            if (c)
            {
                EXPECT_EQ(t->getContainer(), c->getParent());
                out += (out.empty() ? "" : " ") + std::to_string(i) + "@" + std::to_string(int(c->getPositionY()));
            }
        }
        // One '@' stands for one cell found by index, so a child left in the container that no
        // index leads to makes the two counts differ. A null child array counts as 0.
        EXPECT_EQ(children ? children->count() : 0u, out.empty() ? 0u : unsigned(std::count(out.begin(), out.end(), '@')));
        return out;
    }

    Source source;
};

TEST_F(TableViewTest, FillOrderDecidesWhichEndShowsFirst)
{
    CCTableView* t = table();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(kCCTableViewFillBottomUp, t->getVerticalFillOrder());
    EXPECT_EQ(kCCScrollViewDirectionVertical, t->getDirection());
    // Ten cells of 40 make 400. The 100-high view starts at offset 100 - 400 = -300, the
    // container's top at the view's top, so container y 300 to 400 is in view.
    EXPECT_TRUE(t->getContentSize().equals(CCSize(100, 400)));
    EXPECT_FLOAT_EQ(-300, t->getContentOffset().y);
    // Bottom-up puts cell i at 40 * i. Cell 7 spans 280 to 320 and counts as shown though only its
    // upper half is in view.
    EXPECT_EQ("7@280 8@320 9@360", shown(t));

    // Setting the order lays the cells out anew with no call to reloadData. Cell i now sits at 400
    // - 40 * (i + 1), so cell 0 is at 360.
    t->setVerticalFillOrder(kCCTableViewFillTopDown);
    EXPECT_EQ("0@360 1@320 2@280", shown(t));
}

TEST_F(TableViewTest, ScrollingOneCellRecyclesOneAndReusesIt)
{
    CCTableView* t = table();
    source.requests.clear();
    source.events.clear();
    // Container y 260 to 360 is now in view. Cell 6 (240 to 280) comes in; cell 9 starts at 360,
    // just on the edge, and goes out.
    t->setContentOffset(CCPoint(0, -260));
    EXPECT_EQ("6@240 7@280 8@320", shown(t));
    EXPECT_EQ(std::vector<unsigned int>{6}, source.requests);
    EXPECT_EQ(1, source.dequeued);
    EXPECT_EQ(std::vector<std::string>{"recycle 9"}, source.events);
    // The queue is empty again because the cell freed from row 9 served row 6, so recycling has to
    // come before the request.
    EXPECT_EQ(nullptr, t->dequeueCell());
}

TEST_F(TableViewTest, ReloadRecyclesEveryShownCellBeforeRefilling)
{
    CCTableView* t = table();
    source.events.clear();
    source.requests.clear();
    source.count = 4;
    t->reloadData();
    EXPECT_EQ((std::vector<std::string>{"recycle 7", "recycle 8", "recycle 9"}), source.events);
    EXPECT_EQ(3, source.dequeued);
    EXPECT_TRUE(t->getContentSize().equals(CCSize(100, 160)));
    // The content is 4 * 40 = 160 high and the view shows its top, 60 to 160. Cell 0 ends at 40
    // and stays out.
    EXPECT_EQ("1@40 2@80 3@120", shown(t));

    source.count = 0;
    t->reloadData();
    EXPECT_EQ("", shown(t));
    EXPECT_TRUE(t->getContentSize().equals(CCSize(0, 0)));
}

TEST_F(TableViewTest, AnEmptySourceShowsNothing)
{
    source.count = 0;
    CCTableView* t = table();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("", shown(t));
    EXPECT_TRUE(source.requests.empty());
    t->setContentOffset(CCPoint(0, -50));
    t->updateCellAtIndex(0);
    t->insertCellAtIndex(0);
    t->removeCellAtIndex(0);
    EXPECT_TRUE(source.requests.empty());
}

TEST_F(TableViewTest, BadIndicesAreIgnored)
{
    CCTableView* t = table();
    source.requests.clear();
    // The largest unsigned value, where index + 1 would wrap to 0; 10, the first past the last
    // cell 9; and one far beyond. The count stays at 10, so inserting at 10 is out of range too.
    for (unsigned int idx : {0xFFFFFFFFu, 10u, 1000u})
    {
        t->updateCellAtIndex(idx);
        t->insertCellAtIndex(idx);
        t->removeCellAtIndex(idx);
        EXPECT_EQ(nullptr, t->cellAtIndex(idx));
    }
    t->removeCellAtIndex(2); // valid but not shown
    EXPECT_TRUE(source.requests.empty());
    EXPECT_EQ("7@280 8@320 9@360", shown(t));
}

TEST_F(TableViewTest, ASourceThatGivesNoCellLeavesTheSlotEmpty)
{
    source.nullCells = true;
    CCTableView* t = table();
    EXPECT_EQ("", shown(t));
    // Each of the three slots in view is asked for once; a null answer is not retried.
    EXPECT_EQ(3u, source.requests.size());
}

TEST_F(TableViewTest, RemovingACellMovesEveryLaterCellDown)
{
    // 20-high cells in a 90-high view: cells 2 to 6 shown.
    source.cellSize = CCSize(100, 20);
    CCTableView* t = table(CCSize(100, 90));
    // Brings 41 to 131 of the 200-high container into view. With 41 rather than 40 the lower edge
    // lies inside cell 2, so cell 1, which ends at 40, is clearly out.
    t->setContentOffset(CCPoint(0, -41));
    ASSERT_EQ("2@40 3@60 4@80 5@100 6@120", shown(t));
    CCTableViewCell* three = t->cellAtIndex(3);
    CCTableViewCell* four = t->cellAtIndex(4);
    CCTableViewCell* six = t->cellAtIndex(6);

    // The source drops its row before the table is told, since the table gets its cell count from
    // the source.
    source.count = 9;
    source.events.clear();
    t->removeCellAtIndex(3);
    EXPECT_EQ(std::vector<std::string>{"recycle 3"}, source.events);
    // Former cells 4 to 6 sit one slot lower as 3 to 5. The removal itself does not fill the slot
    // at 120.
    EXPECT_EQ("2@40 3@60 4@80 5@100", shown(t));
    EXPECT_EQ(four, t->cellAtIndex(3));
    EXPECT_EQ(six, t->cellAtIndex(5));
    EXPECT_EQ(nullptr, three->getParent());
    // Out of the container, the cell is kept by the free queue and is the next one handed out.
    EXPECT_EQ(three, t->dequeueCell());
}

TEST_F(TableViewTest, InsertingACellMovesEveryLaterCellUp)
{
    source.cellSize = CCSize(100, 20);
    CCTableView* t = table(CCSize(100, 90));
    t->setContentOffset(CCPoint(0, -41));
    ASSERT_EQ("2@40 3@60 4@80 5@100 6@120", shown(t));
    CCTableViewCell* three = t->cellAtIndex(3);
    CCTableViewCell* six = t->cellAtIndex(6);

    source.count = 11;
    source.requests.clear();
    t->insertCellAtIndex(3);
    EXPECT_EQ(std::vector<unsigned int>{3}, source.requests);
    // Cell 7 now begins at 140, past the view's upper edge at 131, yet stays in the container:
    // inserting does not recycle it.
    EXPECT_EQ("2@40 3@60 4@80 5@100 6@120 7@140", shown(t));
    EXPECT_EQ(three, t->cellAtIndex(4));
    EXPECT_EQ(six, t->cellAtIndex(7));
    EXPECT_TRUE(t->getContentSize().equals(CCSize(100, 220)));
}

TEST_F(TableViewTest, InsertingTopDownPlacesEveryCellFromTheNewTop)
{
    // Top-down offsets count from the container's top, which rises by one
    // cell: the cells above the new one move up too.
    source.cellSize = CCSize(100, 20);
    CCTableView* t = table(CCSize(100, 90));
    t->setVerticalFillOrder(kCCTableViewFillTopDown);
    ASSERT_EQ("0@180 1@160 2@140 3@120 4@100", shown(t));
    CCTableViewCell* one = t->cellAtIndex(1);

    source.count = 11;
    t->insertCellAtIndex(1);
    // The container grew from 200 to 220. Old cell 0 rises from 180 to 200, while old cell 1, now
    // 2, keeps y 160: its extra row and the higher top cancel out.
    EXPECT_EQ("0@200 1@180 2@160 3@140 4@120 5@100", shown(t));
    EXPECT_EQ(one, t->cellAtIndex(2));
    EXPECT_TRUE(t->getContentSize().equals(CCSize(100, 220)));
}

TEST_F(TableViewTest, AReloadDuringATapForgetsTheTouchedCell)
{
    CCTableView* t = table();
    // The table has been added to no parent, so the test enters it by hand; cleanup and onExit
    // undo this at the end.
    t->onEnter();
    source.events.clear();
    CCTouch* tap = touchAt(50, 10);
    ASSERT_TRUE(t->ccTouchBegan(tap, nullptr));
    t->reloadData();
    t->ccTouchEnded(tap, nullptr);
    // Unlit before it is recycled; the release reports no cell, since the
    // one pressed may now show another row.
    EXPECT_EQ((std::vector<std::string>{"highlight 7", "unhighlight 7", "recycle 7", "recycle 8", "recycle 9"}),
              source.events);
    t->cleanup();
    t->onExit();
}

TEST_F(TableViewTest, TapsAndDragsOnCells)
{
    CCTableView* t = table();
    t->onEnter();
    source.events.clear();

    // A tap on the bottom cell (7, container y 310).
    CCTouch* tap = touchAt(50, 10);
    ASSERT_TRUE(t->ccTouchBegan(tap, nullptr));
    t->ccTouchEnded(tap, nullptr);
    EXPECT_EQ((std::vector<std::string>{"highlight 7", "unhighlight 7", "touched 7"}), source.events);

    // A drag past the threshold is no tap.
    source.events.clear();
    CCTouch* drag = touchAt(50, 50);
    ASSERT_TRUE(t->ccTouchBegan(drag, nullptr));
    // Three points are still within the threshold, so the cell stays lit. The 20 points of the
    // next move are past it.
    move(drag, 50, 53);
    t->ccTouchMoved(drag, nullptr);
    EXPECT_EQ(std::vector<std::string>{"highlight 8"}, source.events);
    move(drag, 50, 70);
    t->ccTouchMoved(drag, nullptr);
    t->ccTouchEnded(drag, nullptr);
    EXPECT_EQ((std::vector<std::string>{"highlight 8", "unhighlight 8"}), source.events);

    // Released outside the table: unlit, but not touched.
    source.events.clear();
    CCTouch* away = touchAt(50, 90);
    ASSERT_TRUE(t->ccTouchBegan(away, nullptr));
    move(away, 120, 90);
    t->ccTouchEnded(away, nullptr);
    EXPECT_EQ((std::vector<std::string>{"highlight 9", "unhighlight 9"}), source.events);

    // Cancelled.
    source.events.clear();
    CCTouch* cancel = touchAt(50, 10);
    ASSERT_TRUE(t->ccTouchBegan(cancel, nullptr));
    t->ccTouchCancelled(cancel, nullptr);
    EXPECT_EQ((std::vector<std::string>{"highlight 7", "unhighlight 7"}), source.events);

    t->cleanup(); // drops the glide the drag started
    t->onExit();
}

TEST_F(TableViewTest, ARefusedSecondTouchDoesNotRetargetTheTap)
{
    CCTableView* t = table();
    t->onEnter();
    CCTouch* drag = touchAt(50, 10);
    ASSERT_TRUE(t->ccTouchBegan(drag, nullptr));
    move(drag, 50, 30);
    t->ccTouchMoved(drag, nullptr);
    source.events.clear();
    // Refused while the drag has moved: no cell is picked for it.
    EXPECT_FALSE(t->ccTouchBegan(touchAt(50, 90), nullptr));
    t->ccTouchEnded(drag, nullptr);
    // The drag's own cell was unlit while it moved, before the log was cleared. Had the refused
    // touch picked a cell, a notice for it would appear here.
    EXPECT_TRUE(source.events.empty());
    t->cleanup(); // drops the glide the drag started
    t->onExit();
}

// Sortable test item.
class Item : public CCObject, public CCSortableObject
{
public:
    explicit Item(unsigned int id)
        : m_id(id)
    {
    }
    void setObjectID(unsigned int id) override { m_id = id; }
    unsigned int getObjectID() override { return m_id; }

private:
    unsigned int m_id;
};

// Hands a new item over to the array.
Item* add(CCArrayForObjectSorting& a, unsigned int id)
{
    Item* item = new Item(id);
    a.insertSortedObject(item);
    // The item started with one reference and the array took its own, so this leaves the array as
    // sole owner. The returned pointer is good only while the item stays in the array.
    item->release();
    return item;
}

std::string ids(CCArrayForObjectSorting& a)
{
    std::string out;
    for (unsigned int i = 0; i < a.count(); i++)
    {
        // objectAtIndex gives a CCObject, which is unrelated to CCSortableObject, so a
        // dynamic_cast has to cross between the item's two bases.
        out += (i ? " " : "") + std::to_string(dynamic_cast<CCSortableObject*>(a.objectAtIndex(i))->getObjectID());
    }
    return out;
}

TEST(SortedArrayTest, PositionsOfIds)
{
    CCArrayForObjectSorting a;
    for (unsigned int id : {9u, 1u, 4u})
    {
        add(a, id);
    }
    EXPECT_EQ("1 4 9", ids(a));
    struct Case
    {
        unsigned int id, index;
    };
    // An id that is present gives its position, an absent one the place where it would go: 3 falls
    // between 1 and 4, so 1; 12 is past the end, so 3, the count.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{12, 3}})
    {
        Item key(c.id);
        EXPECT_EQ(c.index, a.indexOfSortedObject(&key)) << c.id;
    }
    EXPECT_EQ(0xFFFFFFFFu, a.indexOfSortedObject(nullptr));
}

TEST(SortedArrayTest, LookUpRemoveAndRenumber)
{
    CCArrayForObjectSorting a;
    EXPECT_EQ(nullptr, a.objectWithObjectID(1));
    Item* one = add(a, 1);
    Item* four = add(a, 4);
    add(a, 9);

    EXPECT_EQ(four, a.objectWithObjectID(4));
    EXPECT_EQ(nullptr, a.objectWithObjectID(5));

    Item missing(5);
    a.removeSortedObject(&missing);
    // Id 5 would go at index 2, where 9 sits; removing an absent id must not take that element
    // instead.
    EXPECT_EQ("1 4 9", ids(a));

    // Renumbered elements move to their new place and stay alive.
    a.setObjectID_ofSortedObject(10, one);
    EXPECT_EQ("4 9 10", ids(a));
    EXPECT_EQ(one, a.objectWithObjectID(10));
    a.setObjectID_ofSortedObject(2, &missing); // not in the array
    EXPECT_EQ("4 9 10", ids(a));

    a.removeSortedObject(four);
    EXPECT_EQ("9 10", ids(a));
}

} // namespace
