// The widget table: rows dragged by their handle are reported where they
// are dropped; everything else is the engine table's.

#include "PanelsTestSupport.h"

#include "CITableView.h"
#include "CITableViewCell.h"
#include "DragArea.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Five 100 x 20 rows, each with a drag handle; row i spans y 20i .. 20i + 20.
class Rows : public CITableViewDataSource
{
public:
    CCSize cellSizeForTable(CCTableView*) override { return CCSize(100, 20); }
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override
    {
        (void)idx;
        CCTableViewCell* cell = table->dequeueCell();
        // A recycled cell is returned as it is, since every row has the same size and handle. Only
        // a new cell needs setting up, and autorelease leaves its ownership to the table.
        if (!cell)
        {
            CITableViewCell* row = new CITableViewCell();
            row->setCellDragEnabled(true);
            row->setContentSize(CCSize(100, 20));
            row->autorelease();
            cell = row;
        }
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }
    // Tests change this and then call reloadData to make rows appear or vanish.
    unsigned int count = 5;
};

// Keeps drops and plain touches in separate lists, so a test can show that a gesture caused one
// and not the other. A drop on no row is recorded with the target -1.
class Moves : public CITableViewDelegate
{
public:
    void tableCellMoved(int from, int to) override { moves.push_back(std::to_string(from) + ">" + std::to_string(to)); }
    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { touched.push_back((int)cell->getIdx()); }
    std::vector<std::string> moves;
    std::vector<int> touched;
};

class TableViewTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        // The view is exactly as tall as five rows of 20, so with the starting rows a touch's y
        // gives its row directly: 50 lies in row 2, which spans 40 to 60.
        table = CITableView::create(&rows, CCSize(100, 100));
        ASSERT_NE(nullptr, table);
        table->setDelegate(&moves);
        table->reloadData();
    }
    void TearDown() override
    {
        // The pointer is null when the assertion in SetUp failed, because TearDown runs even then.
        // Releasing here, before the fixture's members are destroyed, keeps rows and moves alive
        // for as long as the table may use them.
        if (table) table->release();
        velmora::test::ControlsTest::TearDown();
    }
    // Counts the cells and, during a drag, the drag image too, so a difference of one shows
    // whether the image is in the container.
    unsigned int containerChildren() { return table->getContainer()->getChildrenCount(); }

    Rows rows;
    Moves moves;
    CITableView* table = nullptr;
};

TEST_F(TableViewTest, ARowDraggedByItsHandleIsReportedWhereItDrops)
{
    const unsigned int shown = containerChildren();
    // The handle is 15 wide and centred at x 83 of the row, so it covers 75.5 to 90.5. The height
    // 50 is the middle of row 2.
    CCTouch* t = touchAt(83, 50); // row 2's handle
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    EXPECT_TRUE(table->isDragging());
    ASSERT_NE(nullptr, table->getDragImage());
    EXPECT_EQ(shown + 1, containerChildren());
    // The image starts exactly over its row, at the lower edge 2 * 20 = 40, and doesn't jump to
    // the touch.
    EXPECT_FLOAT_EQ(40, table->getDragImage()->getPositionY());

    move(t, 83, 85);
    table->ccTouchMoved(t, nullptr);
    // The image moves by the touch's travel: 85 - 50 = 35, so 40 + 35 = 75. The drop row comes
    // from the touch itself, whose y 85 lies in row 4 (80 to 100).
    EXPECT_FLOAT_EQ(75, table->getDragImage()->getPositionY());
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"2>4"}), moves.moves);
    EXPECT_EQ(shown, containerChildren());

    // Dropped on no row.
    t = touchAt(83, 10);
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    move(t, 83, 130);
    table->ccTouchMoved(t, nullptr);
    table->ccTouchEnded(t, nullptr);
    // A height of 130 is above the last row, which ends at 100. The drop is still reported, with
    // -1 as its target, so a delegate has to expect that value.
    EXPECT_EQ("0>-1", moves.moves.back());

    // Cancelled: nothing reported, no image left behind.
    t = touchAt(83, 30);
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    table->ccTouchCancelled(t, nullptr);
    // The two earlier drops are still in the list, so an unchanged count means the cancel added
    // none.
    EXPECT_EQ(2u, moves.moves.size());
    EXPECT_EQ(shown, containerChildren());
    EXPECT_EQ(nullptr, table->getDragImage());
}

TEST_F(TableViewTest, AReloadDuringADragKeepsTheDragImageAndTheDrop)
{
    const unsigned int shown = containerChildren();
    CCTouch* t = touchAt(83, 50); // row 2's handle
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    move(t, 83, 70);
    table->ccTouchMoved(t, nullptr);

    // The list is reloaded under the drag (a thumbnail or a name changed).
    table->reloadData();
    EXPECT_TRUE(table->isDragging());
    ASSERT_NE(nullptr, table->getDragImage());
    // The image has to stay in the container across the reload, or it would vanish from under the
    // finger while the drag goes on.
    EXPECT_EQ(table->getContainer(), table->getDragImage()->getParent());
    EXPECT_EQ(shown + 1, containerChildren());

    // The image still follows the touch, and the drop is reported.
    move(t, 83, 90);
    table->ccTouchMoved(t, nullptr);
    // The offset is still measured from where the touch began, before the reload: 90 - 50 = 40, so
    // 40 + 40 = 80.
    EXPECT_FLOAT_EQ(80, table->getDragImage()->getPositionY());
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"2>4"}), moves.moves);
    EXPECT_EQ(shown, containerChildren());
    EXPECT_EQ(nullptr, table->getDragImage());
}

TEST_F(TableViewTest, RowsAddedOrRemovedDuringADragMakeTheDropMoveNothing)
{
    // Five rows; while row 4 is dragged two go, or while row 1 is dragged
    // one is added: the start index no longer names the dragged row.
    struct Case
    {
        // Heights are those of the five-row layout at the start of the drag: 90 is in row 4 (80 to
        // 100) and 30 in row 1 (20 to 40).
        float from;
        unsigned int count;
        float to;
    } cases[] = {{90, 3, 30}, {30, 6, 70}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        rows.count = 5;
        table->reloadData();
        CCTouch* t = touchAt(83, c.from);
        ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
        rows.count = c.count;
        table->reloadData();
        move(t, 83, c.to);
        table->ccTouchMoved(t, nullptr);
        // The reload changed the number of cells, so a count from before the drag is no use here.
        // Taken just before the drop, this one still includes the image, and the drop must lower
        // it by exactly one.
        const unsigned int withImage = containerChildren();
        table->ccTouchEnded(t, nullptr);
        // The list isn't cleared between the cases, so it has to stay empty through both.
        EXPECT_TRUE(moves.moves.empty());
        EXPECT_FALSE(table->isDragging());
        EXPECT_EQ(nullptr, table->getDragImage());
        EXPECT_EQ(withImage - 1, containerChildren());
    }

    // With the rows as they were, a drag is reported again.
    rows.count = 5;
    table->reloadData();
    CCTouch* t = touchAt(83, 10);
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    move(t, 83, 50);
    // There is no ccTouchMoved before the end, so the drop row must come from the touch's final
    // position: 50 lies in row 2.
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"0>2"}), moves.moves);
}

TEST_F(TableViewTest, OutsideTheHandleTheRowIsTouchedAsInAnyTable)
{
    // An x of 20 is well left of the handle, which begins at 75.5, so the same row 2 is touched
    // instead of dragged.
    CCTouch* t = touchAt(20, 50);
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    EXPECT_FALSE(table->isDragging());
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ(std::vector<int>{2}, moves.touched);
    EXPECT_TRUE(moves.moves.empty());
    // Outside the view: not claimed.
    EXPECT_FALSE(table->ccTouchBegan(touchAt(20, 120), nullptr));
}

TEST_F(TableViewTest, WithoutADelegateOrRowsNothingBreaks)
{
    table->setDelegate(nullptr);
    CCTouch* t = touchAt(83, 50);
    ASSERT_TRUE(table->ccTouchBegan(t, nullptr));
    table->ccTouchEnded(t, nullptr);
    EXPECT_EQ(nullptr, table->getDragImage());

    rows.count = 0;
    table->reloadData();
    t = touchAt(83, 50);
    // The answer isn't asserted, because with no rows the test only requires that the touch runs
    // through and leaves no drag behind.
    table->ccTouchBegan(t, nullptr);
    table->ccTouchEnded(t, nullptr);
    EXPECT_FALSE(table->isDragging());
}

TEST_F(TableViewTest, TheHandleComesAndGoesWithDragging)
{
    CITableViewCell* row = new CITableViewCell();
    row->setCellDragEnabled(true);
    // Enabling twice must not add a second handle; the child count of 2 below checks that.
    row->setCellDragEnabled(true);
    row->setContentSize(CCSize(100, 20));
    ASSERT_NE(nullptr, row->getDragArea());
    // The handle was made before the row had its size, so setContentSize has to place it: at half
    // the row's height, 20 / 2 = 10.
    EXPECT_TRUE(row->getDragArea()->getPosition().equals(CCPoint(83, 10)));
    EXPECT_TRUE(row->getDragArea()->getContentSize().equals(CCSize(15, 15)));
    // Handle and background.
    EXPECT_EQ(2u, row->getChildrenCount());
    row->setHighlight(true);
    // Highlighting may change how the row looks but must not leave an additional child behind.
    EXPECT_EQ(2u, row->getChildrenCount());
    row->setCellDragEnabled(false);
    EXPECT_EQ(nullptr, row->getDragArea());
    EXPECT_EQ(1u, row->getChildrenCount());
    row->release();
}

}  // namespace
