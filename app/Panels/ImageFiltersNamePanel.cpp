/*
 * Feeds a table view with filter names and applies the touched one. Row 0 is "Null", and each
 * later row shows the catalogue entry one below its own index. A touch paints the row, passes its
 * text to the delegate and schedules the close. Closing detaches the panel and reloads the table,
 * which also clears the painted row.
 */
#include "ImageFiltersNamePanel.h"

#include "CIToolTip.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "ImageFilterDelegate.h"
#include "KitImages.h"
#include "STVDFilterCatalog.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const ccColor3B kChosen = {0x4a, 0x86, 0xc8};

} // namespace

ImageFiltersNamePanel::ImageFiltersNamePanel()
    : m_pView(nullptr)
{
    setClassName("ImageFiltersNamePanel");
}

ImageFiltersNamePanel::~ImageFiltersNamePanel()
{
    removeAllChildrenWithCleanup(true);
}

void ImageFiltersNamePanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    initUI(size.width, size.height);
}

// The table fills the panel from the bottom up to the panel bar, and this object is both its data
// source and its delegate.
void ImageFiltersNamePanel::initUI(float width, float height)
{
    CCTableView* table = CCTableView::create(this, CCSize(width, height - getPanelBarHeight()));
    if (!table)
    {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setAnchorPoint(CCPoint(0, 0));
    table->setPosition(CCPoint(0, 0));
    table->setDelegate(this);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    addChild(table, 0, kTableTag);
    // Reloading last lays the rows out with the direction and fill order set above.
    table->reloadData();
}

// Finds the table by its tag and returns null before initUI has added it.
CCTableView* ImageFiltersNamePanel::getTableView()
{
    return dynamic_cast<CCTableView*>(getChildByTag(kTableTag));
}

std::string ImageFiltersNamePanel::rowText(unsigned int idx)
{
    if (idx == 0)
    {
        return "Null";
    }
    char name[256] = {0};
    // Row 3 reads catalogue entry 2. A failed lookup gives an empty text, which tableCellTouched
    // does not send on.
    if (STVD_GetAlgorithmName((int)idx - 1, name) < 0)
    {
        return std::string();
    }
    return name;
}

CCSize ImageFiltersNamePanel::cellSizeForTable(CCTableView* table)
{
    return CCSize(table ? table->getViewSize().width : 0, kRowHeight);
}

unsigned int ImageFiltersNamePanel::numberOfCellsInTableView(CCTableView* table)
{
    (void)table;
    const int count = STVD_GetSupportedCount();
    // The extra row is "Null": 12 filters give 13 rows, and a count of 0 or below still leaves
    // that one.
    return (unsigned int)(count > 0 ? count + 1 : 1);
}

void ImageFiltersNamePanel::paint(CCTableViewCell* cell, bool highlighted)
{
    if (!cell)
    {
        return;
    }
    if (CCScale9Sprite* background = dynamic_cast<CCScale9Sprite*>(cell->getChildByTag(kCellBackgroundTag)))
    {
        // White is the neutral tint, so an unhighlighted background shows its image in its own
        // colours.
        background->setColor(highlighted ? kChosen : ccWHITE);
    }
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(cell->getChildByTag(kCellLabelTag)))
    {
        label->setColor(highlighted ? ccWHITE : ccBLACK);
    }
}

// Reuses a cell when the table has a spare one and builds one otherwise. A reused cell needs only
// new text and normal colours, since all rows share the same size and layout.
CCTableViewCell* ImageFiltersNamePanel::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    const std::string text = rowText(idx);
    CCTableViewCell* cell = table->dequeueCell();
    if (cell)
    {
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(cell->getChildByTag(kCellLabelTag)))
        {
            label->setString(text.c_str());
        }
        paint(cell, false);
        return cell;
    }
    cell = new CCTableViewCell();
    // The cell is handed over autoreleased, so the table's own reference decides how long it
    // lives.
    cell->autorelease();
    if (CCScale9Sprite* background = KitImages::nineSlice("cipanel_content.png"))
    {
        background->setPreferredSize(CCSize(table->getViewSize().width, kRowHeight));
        background->setAnchorPoint(CCPoint(0, 0));
        background->setPosition(CCPoint(0, 0));
        cell->addChild(background, -1, kCellBackgroundTag);
    }
    if (CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial-BoldMT", 14))
    {
        label->setAnchorPoint(CCPoint(0, 0.5f));
        label->setPosition(CCPoint(10, 15));
        cell->addChild(label, 0, kCellLabelTag);
    }
    paint(cell, false);
    return cell;
}

// The filter is chosen by the label's text, not by row number, so the text must stay exactly the
// catalogue name or "Null". With no text no filter is sent, but the list still closes.
void ImageFiltersNamePanel::tableCellTouched(CCTableView* table, CCTableViewCell* cell)
{
    (void)table;
    paint(cell, true);
    CCLabelTTF* label = cell ? dynamic_cast<CCLabelTTF*>(cell->getChildByTag(kCellLabelTag)) : nullptr;
    const std::string text = label ? label->getString() : "";
    if (m_pView && !text.empty())
    {
        m_pView->layerChangeFilter(text);
    }
    // A repeat of 0 fires once, after the 0.3 second delay, so the chosen row stays visible for a
    // moment before the list closes.
    schedule(schedule_selector(ImageFiltersNamePanel::closeAndReloadImageFilterPanel), 0.5f, 0, 0.3f);
}

void ImageFiltersNamePanel::tableCellHighlight(CCTableView* table, CCTableViewCell* cell)
{
    (void)table;
    paint(cell, true);
}

void ImageFiltersNamePanel::tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell)
{
    (void)table;
    paint(cell, false);
}

void ImageFiltersNamePanel::tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
{
    (void)table;
    (void)cell;
}

void ImageFiltersNamePanel::scrollViewDidScroll(CCScrollView* view)
{
    (void)view;
}

void ImageFiltersNamePanel::scrollViewDidZoom(CCScrollView* view)
{
    (void)view;
}

void ImageFiltersNamePanel::enable(bool on)
{
    // A close scheduled before the list was hidden would only be paused and
    // would shut the list once it is shown again.
    unschedule(schedule_selector(ImageFiltersNamePanel::closeAndReloadImageFilterPanel));
    CIPanel::enable(on);
}

void ImageFiltersNamePanel::closeAndReloadImageFilterPanel(float dt)
{
    (void)dt;
    // This method can also be called directly, and dropping the timer then keeps a waiting close
    // from firing a second time.
    unschedule(schedule_selector(ImageFiltersNamePanel::closeAndReloadImageFilterPanel));
    // The panel may be held by its parent only: keep it for the reload.
    retain();
    // The closed list leaves no tooltip or tracking area (and so no cursor)
    // where it was.
    m_pToolTip->Refresh(false);
    removeMouseTrackingArea();
    // No cleanup is asked for, as that would stop the actions and timers of a panel that may be
    // shown again.
    removeFromParentAndCleanup(false);
    if (CCTableView* table = getTableView())
    {
        // The rows pass through tableCellAtIndex again, which resets their colours, so the list
        // reopens without the last choice painted.
        table->reloadData();
    }
    release();
}
