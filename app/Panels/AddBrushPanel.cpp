/*
 * Runs an editor for a short row of favourite brushes, fed from tabbed catalogues. setContentSize
 * builds the widgets and loads the name lists and the favourites file. The panel claims touches
 * itself and forwards them to the button under the finger, whose control events then select a
 * brush or start a drag. While a drag lasts, the item lives in m_dragged and m_nDragSlot marks the
 * gap open for it in the row. Releasing the touch commits the item to m_favourites or drops it,
 * and onDone writes the names back to the file.
 */
#include "AddBrushPanel.h"

#include <algorithm>
#include <cstdio>

#include "BrushNameList.h"
#include "BrushThumbnail.h"
#include "CMyITabView.h"
#include "KitImages.h"
#include "ShellServices.h"
#include "ShowBrushView.h"
#include "actions/CCActionInterval.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Indexed by tab number, so the order has to agree with tabNames and with the catalogue table in
// setContentSize.
const char* const kTabImages[AddBrushPanel::kTabCount] = {
    "replacebrush_brush.png", "replacebrush_pen.png", "replacebrush_blur.png", "replacebrush_decoration.png",
    "replacebrush_pencil.png",
};
// Catalogue tags are tab x 100 + index, so a tab shows at most 100 brushes.
const int kTabStride = 100;
const float kCatalogueSide = 30;
const float kFavouriteSide = 36;
const float kGlideSeconds = 0.3f;
const int kArrowActionTag = 0x6172;

} // namespace

// The action is stored under the node's own tag, so a later call finds the glide still running and
// stops it before starting another. Without that, two moves would pull the node to different
// points. A node whose tag is -1 uses -2 for its action.
void SetPositionAnimatiaon(CCLayer* node, float seconds, CCPoint& point)
{
    if (!node)
    {
        return;
    }
    // The engine keeps no action under the invalid tag.
    const int tag = node->getTag() == kCCActionTagInvalid ? kCCActionTagInvalid - 1 : node->getTag();
    node->stopActionByTag(tag);
    CCAction* move = CCMoveTo::create(seconds, point);
    move->setTag(tag);
    node->runAction(move);
}

// A selected tag of -1 means that no catalogue brush is chosen, and a drag slot of -1 means that
// no gap is open in the row.
AddBrushPanel::AddBrushPanel()
    : m_pTabView(nullptr)
    , m_pTouchedControl(nullptr)
    , m_pArrow(nullptr)
    , m_pPreview(nullptr)
    , m_pDoneButton(nullptr)
    , m_nSelectedTag(-1)
    , m_nDragSlot(-1)
    , m_bInserting(false)
    , m_pBottom(nullptr)
{
    setClassName("AddBrushPanel");
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    // Before its own favourite and catalogue buttons (0), which receive
    // their touches through the panel.
    setTouchPriority(-2);
}

// Favourites and the dragged button carry a retain of their own, because a favourite may be off
// the panel and then has no parent to hold it. Those retains are given back here, as are the
// creation references of the tab view and the preview, which were made with new. The arrow, done
// button and bottom image belong to the child list alone.
AddBrushPanel::~AddBrushPanel()
{
    clearFavourites();
    if (m_dragged.button)
    {
        m_dragged.button->release();
        m_dragged.button = nullptr;
    }
    removeAllChildren();
    if (m_pTabView)
    {
        m_pTabView->release();
    }
    if (m_pPreview)
    {
        m_pPreview->release();
    }
}

// Maps a tab number to its list and gives null outside 0 to 4, which callers use as their range
// check. The pointers refer to members, so they stay valid while the panel lives, even when a list
// is read again.
std::vector<std::string>* AddBrushPanel::tabNames(int tab)
{
    switch (tab)
    {
    case 0: return &m_brushNames;
    case 1: return &m_penNames;
    case 2: return &m_blurNames;
    case 3: return &m_decorationNames;
    case 4: return &m_otherNames;
    default: return nullptr;
    }
}

const std::vector<std::string>* AddBrushPanel::getTabNames(int tab) const
{
    return const_cast<AddBrushPanel*>(this)->tabNames(tab);
}

// Accepts null, so callers can pass the result of a lookup that found nothing, such as the
// previous selection when there was none.
void AddBrushPanel::tint(CCControlButton* button, bool selected)
{
    if (button && button->getBackgroundSprite())
    {
        button->getBackgroundSprite()->setColor(selected ? ccGRAY : ccWHITE);
    }
}

// Can run more than once: the bottom image, the catalogue pages and the favourites row are rebuilt
// by each call, while the done button, preview, tab view and arrow are created once and then kept.
// The bottom image comes first because the elements above it are placed from its height.
void AddBrushPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    setBackground(220, 220, 220);
    const float w = size.width;
    const float h = size.height;
    const float bar = getPanelBarHeight();

    if (m_pBottom)
    {
        removeChild(m_pBottom, true);
    }
    // The image is stretched to the panel's width with its proportions kept: 200 x 40 in a panel
    // 300 wide becomes 60 high. If it cannot be loaded the height stays 0 and the preview starts
    // at the panel's lower edge.
    float bottomHeight = 0;
    m_pBottom = KitImages::sprite("replacebrush_bottom.png");
    if (m_pBottom)
    {
        const CCSize image = m_pBottom->getContentSize();
        m_pBottom->setScale(w / image.width);
        bottomHeight = image.height * w / image.width;
        m_pBottom->setPosition(CCPoint(w / 2, bottomHeight / 2));
        addChild(m_pBottom);
    }

    if (!m_pDoneButton)
    {
        CCScale9Sprite* face = KitImages::nineSlice("replacebrush_done.png");
        m_pDoneButton = face ? CCControlButton::create(face) : nullptr;
        if (m_pDoneButton)
        {
            if (CCScale9Sprite* normal = KitImages::nineSlice("replacebrush_done.png"))
            {
                m_pDoneButton->setBackgroundSpriteForState(normal, CCControlStateNormal);
            }
            addChild(m_pDoneButton, 1);
            m_pDoneButton->addTargetWithActionForControlEvents(this, cccontrol_selector(AddBrushPanel::onDone),
                                                               CCControlEventTouchDown);
            // Lower numbers are served first. At -10 the button gets its touch ahead of the panel
            // at -2, which would otherwise claim it, since ccTouchBegan does not forward touches
            // to this button.
            m_pDoneButton->setTouchPriority(-10);
        }
    }
    if (m_pDoneButton)
    {
        const CCSize image = m_pDoneButton->getBackgroundSprite()->getOriginalSize();
        m_pDoneButton->setPreferredSize(image);
        m_pDoneButton->setPosition(CCPoint(w - image.width + 10, bottomHeight / 2));
    }

    if (!m_pPreview)
    {
        // The reference from new is kept in addition to the one addChild takes; the destructor
        // releases it.
        m_pPreview = new ShowBrushView();
        addChild(m_pPreview);
    }
    m_pPreview->setPosition(CCPoint(0, bottomHeight));
    m_pPreview->setContentSize(CCSize(w, 120));

    if (!m_pTabView)
    {
        m_pTabView = new CMyITabView(kTabCount);
        addChild(m_pTabView, 1);
        m_pTabView->setPosition(CCPoint(0, bottomHeight + 120));
        // From the bottom up, the panel holds the bottom image, 120 for the preview, the tabs, 80
        // for the favourites row and the title bar. The tabs get what the others leave.
        m_pTabView->setContentSize(CCSize(w, h - bar - 120 - bottomHeight - 80));
        for (int tab = 0; tab < kTabCount; ++tab)
        {
            m_pTabView->setTabImage(tab, kTabImages[tab]);
        }
    }

    // The files are not listed in tab order, so each entry names its tab: pen.txt fills tab 1 and
    // blur.txt tab 2.
    const struct
    {
        const char* file;
        int tab;
    } catalogues[] = {{"blur.txt", 2}, {"brush.txt", 0}, {"decoration.txt", 3}, {"other.txt", 4}, {"pen.txt", 1}};
    for (const auto& catalogue : catalogues)
    {
        readBrushNameFromFile(BrushNameList::resourceFile(catalogue.file).c_str(), *tabNames(catalogue.tab));
        updateTabView(catalogue.tab);
    }

    // Reads the row's place from the content size and bar height, so it has to follow the base
    // class call above.
    buildFavourites();

    if (!m_pArrow)
    {
        m_pArrow = KitImages::sprite("arrow.png");
        if (m_pArrow)
        {
            m_pArrow->setPosition(CCPoint(150, 290));
            addChild(m_pArrow, 2);
        }
    }
    showArrow();
}

// Shows the arrow at full opacity for three seconds and then fades it over one. A sequence still
// running is stopped first, so a repeated call restarts the wait instead of letting an old fade
// cut it short.
void AddBrushPanel::showArrow()
{
    if (!m_pArrow)
    {
        return;
    }
    m_pArrow->stopActionByTag(kArrowActionTag);
    m_pArrow->setOpacity(255);
    CCAction* fade = CCSequence::createWithTwoActions(CCDelayTime::create(3), CCFadeOut::create(1));
    fade->setTag(kArrowActionTag);
    m_pArrow->runAction(fade);
}

void AddBrushPanel::enable(bool on)
{
    if (on)
    {
        showArrow();
    }
    CIPanel::enable(on);
}

void AddBrushPanel::readBrushNameFromFile(const char* path, std::vector<std::string>& names)
{
    names = BrushNameList::readCatalogue(path ? path : "");
    // A longer list would run into the tags of the next tab: index 100 of tab 1 would get tag 200,
    // which is the first brush of tab 2.
    if (names.size() > size_t(kTabStride))
    {
        CCLog("Brush list %s names %d brushes; a tab shows the first %d", path, (int)names.size(), kTabStride);
        names.resize(size_t(kTabStride));
    }
}

// Lays the thumbnails out in rows from the top left, after discarding the page's old buttons. Does
// nothing for an unknown tab or before the tab view exists.
void AddBrushPanel::updateTabView(int tab)
{
    std::vector<std::string>* names = tabNames(tab);
    CCNode* page = m_pTabView ? m_pTabView->getTab(tab) : nullptr;
    if (!names || !page)
    {
        return;
    }
    page->removeAllChildren();
    const float w = page->getContentSize().width;
    const float h = page->getContentSize().height;
    // Starts with as many columns as fit without gaps and drops one at a time until the gaps,
    // including those at both edges, reach 10. For a width of 320, ten columns leave 1.8, nine 5,
    // eight 8.9 and seven 13.75, so seven are used. One column is accepted whatever its gap.
    int n = std::max(1, (int)(w / kCatalogueSide));
    float gap = (w - kCatalogueSide * n) / (n + 1);
    while (gap < 10 && n > 1)
    {
        --n;
        gap = (w - kCatalogueSide * n) / (n + 1);
    }
    for (size_t i = 0; i < names->size(); ++i)
    {
        const int column = int(i) % n;
        const int row = int(i) / n;
        CCControlButton* button = BrushThumbnail::button((*names)[i], kCatalogueSide);
        // A name without a thumbnail leaves its cell empty. The index still advances, so the tags
        // of later buttons keep matching their places in the name list.
        if (!button)
        {
            continue;
        }
        button->setTag(tab * kTabStride + int(i));
        // The y axis points up, so rows are measured down from the page height; the added half
        // side turns a cell corner into a button centre.
        button->setPosition(CCPoint(column * (kCatalogueSide + gap) + gap + kCatalogueSide / 2,
                                    h - (row * (kCatalogueSide + gap) + gap + kCatalogueSide / 2)));
        // beginDragInsertBrush reads the list back from here and takes the index from the tag, so
        // both must describe the same tab.
        button->setUserData(names);
        page->addChild(button);
        button->addTargetWithActionForControlEvents(this, cccontrol_selector(AddBrushPanel::selectBrush),
                                                    CCControlEventTouchDown);
        button->addTargetWithActionForControlEvents(this, cccontrol_selector(AddBrushPanel::beginDragInsertBrush),
                                                    CCControlEventTouchDragInside);
        button->setTouchPriority(0);
    }
}

// The tag divided by 100 picks the page, and the whole tag finds the child on it: 203 is looked up
// on tab 2. The -1 of an empty selection gives null.
CCControlButton* AddBrushPanel::getCatalogueButton(int tag)
{
    CCNode* page = m_pTabView && tag >= 0 ? m_pTabView->getTab(tag / kTabStride) : nullptr;
    return page ? dynamic_cast<CCControlButton*>(page->getChildByTag(tag)) : nullptr;
}

// Makes a button wired for selecting and reordering, without placing it. The caller adds it to the
// panel and retains it. A brush being dragged in from the catalogue starts with tag -1 and gets a
// row tag when it is dropped.
CCControlButton* AddBrushPanel::favouriteButton(const std::string& name, int tag)
{
    CCControlButton* button = BrushThumbnail::button(name, kFavouriteSide);
    if (!button)
    {
        return nullptr;
    }
    button->setTag(tag);
    button->addTargetWithActionForControlEvents(this, cccontrol_selector(AddBrushPanel::selectFavoriateBrush),
                                                CCControlEventTouchDown);
    button->addTargetWithActionForControlEvents(this, cccontrol_selector(AddBrushPanel::beginDragMoveBrush),
                                                CCControlEventTouchDragInside);
    button->setTouchPriority(0);
    return button;
}

// Balances the retain taken when a button entered the row. Slots go as well, so until
// buildFavourites has run again moveingDragBrush has nothing to aim at and returns.
void AddBrushPanel::clearFavourites()
{
    for (BRUSH_BUTTON_ITEM& item : m_favourites)
    {
        if (item.button)
        {
            item.button->removeFromParentAndCleanup(true);
            item.button->release();
        }
    }
    m_favourites.clear();
    m_slots.clear();
}

// Rebuilds the row from the favourites file, not from the current m_favourites. At most seven
// names are used; names after them are left for onDone to deal with.
void AddBrushPanel::buildFavourites()
{
    clearFavourites();
    const std::vector<std::string> names =
        BrushNameList::readFavourites(ShellServices::configFavouriteBrushFile());
    // The middle of the strip of 80 that setContentSize leaves between the tabs and the title bar.
    const float y = getContentSize().height - getPanelBarHeight() - 40;
    for (int i = 0; i < kRowSize && i < (int)names.size(); ++i)
    {
        // Slot centres run 30, 70, 110 and so on up to 270 for the seventh, which leaves 4 between
        // buttons 36 wide.
        const CCPoint slot(30 + 40.0f * i, y);
        m_slots.push_back(slot);
        CCControlButton* button = favouriteButton(names[size_t(i)], kFirstFavouriteTag + i);
        if (!button)
        {
            continue;
        }
        button->setPreferredSize(CCSize(kFavouriteSide, kFavouriteSide));
        button->setPosition(slot);
        addChild(button);
        // The row holds its buttons, also while one is off the panel.
        button->retain();
        m_favourites.push_back({names[size_t(i)], button});
    }
}

// Splits the selected tag into tab and index: 203 is the fourth name of tab 2. The result points
// into the tab's list, so it must not be kept across a new reading of that list.
const char* AddBrushPanel::getSelectedBrush()
{
    const std::vector<std::string>* names = m_nSelectedTag >= 0 ? tabNames(m_nSelectedTag / kTabStride) : nullptr;
    const size_t index = size_t(m_nSelectedTag % kTabStride);
    return names && index < names->size() ? (*names)[index].c_str() : nullptr;
}

void AddBrushPanel::notifyTabChanged(CITabView* view, int previous, int current)
{
    (void)view;
    (void)previous;
    // The first brush of tab 3 has tag 300. If it has no button, or the button is disabled, the
    // earlier selection stays.
    CCControlButton* first = getCatalogueButton(current * kTabStride);
    if (first && first->isEnabled())
    {
        selectBrush(first, CCControlEventTouchDown);
    }
}

void AddBrushPanel::selectBrush(CCObject* sender, unsigned int controlEvent)
{
    CCControlButton* button = dynamic_cast<CCControlButton*>(sender);
    if (!button)
    {
        return;
    }
    const int tag = button->getTag();
    std::printf("button tag = %d, event = %u\n", tag, controlEvent);
    // The old button must lose its tint before the tag is overwritten, because the tag is the sole
    // record of which button that was. Pressing the selected brush again skips this but still
    // refreshes the preview.
    if (tag != m_nSelectedTag)
    {
        tint(getCatalogueButton(m_nSelectedTag), false);
        m_nSelectedTag = tag;
        tint(button, true);
    }
    const char* name = getSelectedBrush();
    if (name && m_pPreview)
    {
        m_pPreview->showBrush(name);
    }
}

// Tints and previews a favourite but leaves m_nSelectedTag alone, so the brush that onDone stores
// as selected is still the one from the catalogue.
void AddBrushPanel::selectFavoriateBrush(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlButton* button = dynamic_cast<CCControlButton*>(sender);
    if (!button || button->getTag() < kFirstFavouriteTag || button->getTag() > kFirstFavouriteTag + 7)
    {
        return;
    }
    for (BRUSH_BUTTON_ITEM& item : m_favourites)
    {
        tint(item.button, false);
    }
    tint(button, true);
    for (BRUSH_BUTTON_ITEM& item : m_favourites)
    {
        if (item.button && item.button->getTag() == button->getTag())
        {
            if (m_pPreview)
            {
                m_pPreview->showBrush(item.name.c_str());
            }
            return;
        }
    }
}

// The drag event repeats while the finger moves inside the button; the check of m_dragged lets the
// first one through and ignores the rest. The item, with its retain, moves from m_favourites to
// m_dragged, so the row is one shorter until endDragMoveBrush puts it back.
void AddBrushPanel::beginDragMoveBrush(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlButton* button = dynamic_cast<CCControlButton*>(sender);
    if (!button || m_dragged.button)
    {
        return;
    }
    for (size_t i = 0; i < m_favourites.size() && i < size_t(kRowSize); ++i)
    {
        if (m_favourites[i].button && m_favourites[i].button->getTag() == button->getTag())
        {
            m_bInserting = false;
            m_dragged = m_favourites[i];
            // Ends a glide still running from an earlier drop, which would otherwise pull the
            // button away from the finger.
            button->stopActionByTag(button->getTag());
            reorderChild(button, 3);
            button->setScale(1.2f);
            button->setOpacity(128);
            m_favourites.erase(m_favourites.begin() + long(i));
            // The gap starts where the item was, so nothing slides yet, and a release before the
            // finger reaches another slot returns it to the same index.
            m_nDragSlot = int(i);
            return;
        }
    }
}

// Drags a copy: the catalogue button stays on its page and goes on receiving the touch as
// m_pTouchedControl. The copy is retained here, and endDragInsertBrush either passes that retain
// to the row or releases it.
void AddBrushPanel::beginDragInsertBrush(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlButton* source = dynamic_cast<CCControlButton*>(sender);
    if (!source || m_dragged.button)
    {
        return;
    }
    const auto* names = static_cast<const std::vector<std::string>*>(source->getUserData());
    const size_t index = size_t(source->getTag() % kTabStride);
    if (!names || index >= names->size())
    {
        return;
    }
    CCControlButton* button = favouriteButton((*names)[index], -1);
    if (!button)
    {
        return;
    }
    button->setPreferredSize(CCSize(kCatalogueSide, kCatalogueSide));
    // Where the catalogue button is, in the panel's space.
    CCNode* page = source->getParent();
    button->setPosition(page ? convertToNodeSpace(page->convertToWorldSpace(source->getPosition()))
                             : source->getPosition());
    addChild(button, 3);
    button->retain();
    m_bInserting = true;
    m_dragged = {(*names)[index], button};
    button->setOpacity(128);
    button->setScale(1.2f);
    // No gap is open yet, so a release before the finger reaches the row discards the copy.
    m_nDragSlot = -1;
}

void AddBrushPanel::putOnPanel(CCControlButton* button)
{
    if (button && !button->getParent())
    {
        addChild(button);
    }
}

// Follows the finger and opens a gap in the row at the slot it points to. The dragged item is not
// in m_favourites, so j counts the others: those before the gap stand in slot j, those after it in
// slot j + 1.
void AddBrushPanel::moveingDragBrush(CCTouch* pTouch, CCEvent* pEvent, bool inserting)
{
    (void)pEvent;
    (void)inserting;
    if (!m_dragged.button || m_slots.empty())
    {
        return;
    }
    const CCPoint p = convertTouchToNodeSpace(pTouch);
    m_dragged.button->setPosition(p);
    const int last = int(m_slots.size()) - 1;
    const float y0 = m_slots[0].y;

    // The finger counts as on the row within 30 above or below the slot centres.
    if (p.y > y0 - 30 && p.y < y0 + 30)
    {
        // Between two centres the right-hand slot is chosen, and beyond either end the end slot.
        // With centres at 30, 70 and 110, x = 100 gives slot 2 and x = 20 gives slot 0.
        int target = -1;
        for (int i = 1; i <= last && target < 0; ++i)
        {
            if (m_slots[size_t(i - 1)].x < p.x && p.x < m_slots[size_t(i)].x)
            {
                target = i;
            }
        }
        if (target < 0 && p.x > m_slots[size_t(last)].x)
        {
            target = last;
        }
        if (target < 0 && p.x < m_slots[0].x)
        {
            target = 0;
        }
        // Exactly over a slot's centre the shown gap stays where it is.
        if (target < 0 || target == m_nDragSlot)
        {
            return;
        }
        // For a full row and a catalogue brush over slot 2, favourites 0 and 1 stay, 2 to 5 glide
        // to slots 3 to 6, and the last is taken off the panel. It remains in m_favourites, so it
        // can come back.
        for (size_t j = 0; j < m_favourites.size(); ++j)
        {
            CCControlButton* button = m_favourites[j].button;
            if (!button)
            {
                continue;
            }
            if (int(j) < target)
            {
                putOnPanel(button);
                SetPositionAnimatiaon(button, kGlideSeconds, m_slots[j]);
            }
            else if (int(j) < last)
            {
                putOnPanel(button);
                SetPositionAnimatiaon(button, kGlideSeconds, m_slots[j + 1]);
            }
            else if (button->getParent())
            {
                // The row never shows more than its slots.
                button->stopActionByTag(button->getTag());
                // Removing it from the panel does not destroy the button, because the row's retain
                // still holds it.
                button->removeFromParentAndCleanup(false);
            }
        }
        m_nDragSlot = target;
        return;
    }

    // The finger has left the row: favourites from the gap onwards glide back one slot, and one
    // that had been pushed off returns to the panel.
    if (m_nDragSlot >= 0)
    {
        for (size_t j = size_t(m_nDragSlot); j < m_favourites.size() && j <= size_t(last); ++j)
        {
            putOnPanel(m_favourites[j].button);
            SetPositionAnimatiaon(m_favourites[j].button, kGlideSeconds, m_slots[j]);
        }
        m_nDragSlot = -1;
    }
}

// Puts the dragged favourite back in the row, wherever it was released. It keeps its tag, so tags
// follow the buttons and not their order.
void AddBrushPanel::endDragMoveBrush()
{
    CCControlButton* button = m_dragged.button;
    if (!button)
    {
        return;
    }
    reorderChild(button, 1);
    button->setScale(1);
    button->setOpacity(255);
    const int last = int(m_slots.size()) - 1;
    // Released off the row, it goes to the end: with six others it becomes the seventh and glides
    // to slot 6.
    if (m_nDragSlot < 0 || m_nDragSlot > (int)m_favourites.size())
    {
        m_favourites.push_back(m_dragged);
        const size_t slot = std::min(m_favourites.size() - 1, size_t(std::max(last, 0)));
        SetPositionAnimatiaon(button, kGlideSeconds, m_slots[slot]);
    }
    else
    {
        SetPositionAnimatiaon(button, kGlideSeconds, m_slots[size_t(m_nDragSlot)]);
        m_favourites.insert(m_favourites.begin() + m_nDragSlot, m_dragged);
    }
    m_dragged = BRUSH_BUTTON_ITEM();
    m_nDragSlot = -1;
}

// Decides what becomes of the dragged copy. With no gap open it is removed and its retain
// released; otherwise it joins the row and the retain goes with it.
void AddBrushPanel::endDragInsertBrush()
{
    CCControlButton* button = m_dragged.button;
    if (!button)
    {
        return;
    }
    if (m_nDragSlot < 0 || m_nDragSlot > (int)m_favourites.size())
    {
        button->removeFromParentAndCleanup(true);
        button->release();
    }
    else
    {
        int tag = -1;
        // The last favourite is erased before the insert, so the row stays at seven. A gap at slot
        // 6 is then the end of the remaining six, which is still a valid place to insert.
        if ((int)m_favourites.size() >= kRowSize)
        {
            // The seventh favourite leaves the row; the new one takes its tag.
            BRUSH_BUTTON_ITEM pushedOut = m_favourites[kRowSize - 1];
            m_favourites.erase(m_favourites.begin() + (kRowSize - 1));
            tag = pushedOut.button->getTag();
            pushedOut.button->removeFromParentAndCleanup(true);
            pushedOut.button->release();
        }
        else
        {
            // A shorter row takes the new brush in: the first unused tag.
            for (int candidate = kFirstFavouriteTag; tag < 0; ++candidate)
            {
                const bool used = std::any_of(m_favourites.begin(), m_favourites.end(), [&](const BRUSH_BUTTON_ITEM& item) {
                    return item.button && item.button->getTag() == candidate;
                });
                tag = used ? -1 : candidate;
            }
        }
        // Set before the glide starts, because SetPositionAnimatiaon files the action under this
        // tag and a later drag looks for it there.
        button->setTag(tag);
        reorderChild(button, 1);
        button->setScale(1);
        button->setOpacity(255);
        button->setPreferredSize(CCSize(kFavouriteSide, kFavouriteSide));
        SetPositionAnimatiaon(button, kGlideSeconds, m_slots[size_t(m_nDragSlot)]);
        m_favourites.insert(m_favourites.begin() + m_nDragSlot, m_dragged);
    }
    m_dragged = BRUSH_BUTTON_ITEM();
    m_nDragSlot = -1;
}

bool AddBrushPanel::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!containsTouchLocation(pTouch))
    {
        return false;
    }
    // The title bar handles its own touches.
    if (convertTouchToNodeSpace(pTouch).y >= getContentSize().height - getPanelBarHeight())
    {
        return false;
    }
    // Favourites are tried first, by tag, and those pushed off the panel are skipped. The
    // catalogue of the shown tab is tried if none of them takes the touch. A button that accepts
    // it has already sent its touch-down event, so the selection is made by the time this returns.
    m_pTouchedControl = nullptr;
    for (int tag = kFirstFavouriteTag; tag < kFirstFavouriteTag + kRowSize && !m_pTouchedControl; ++tag)
    {
        for (BRUSH_BUTTON_ITEM& item : m_favourites)
        {
            if (item.button && item.button->getTag() == tag && item.button->getParent() &&
                item.button->ccTouchBegan(pTouch, pEvent))
            {
                m_pTouchedControl = item.button;
                break;
            }
        }
    }
    const int tab = m_pTabView ? m_pTabView->getSelectedIndex() : -1;
    for (int tag = tab * kTabStride; !m_pTouchedControl && tab >= 0; ++tag)
    {
        CCControlButton* button = getCatalogueButton(tag);
        if (!button)
        {
            break;
        }
        if (button->ccTouchBegan(pTouch, pEvent))
        {
            m_pTouchedControl = button;
        }
    }
    // The panel keeps every touch inside it, on a button or not.
    return true;
}

// The button goes first because its drag event may fill m_dragged; moveingDragBrush then places
// the new item under the finger in the same call.
void AddBrushPanel::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_pTouchedControl)
    {
        m_pTouchedControl->ccTouchMoved(pTouch, pEvent);
    }
    moveingDragBrush(pTouch, pEvent, m_bInserting);
}

void AddBrushPanel::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // m_bInserting keeps its value from the last drag, so a plain tap can enter either method.
    // Both return at once when nothing is being dragged.
    if (m_bInserting)
    {
        endDragInsertBrush();
    }
    else
    {
        endDragMoveBrush();
    }
    if (m_pTouchedControl)
    {
        m_pTouchedControl->ccTouchEnded(pTouch, pEvent);
        m_pTouchedControl = nullptr;
    }
}

// A cancelled touch counts as a release: a brush held over the row at that moment is still
// inserted.
void AddBrushPanel::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    ccTouchEnded(pTouch, pEvent);
}

void AddBrushPanel::onDone(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    const std::string file = ShellServices::configFavouriteBrushFile();
    std::vector<std::string> names = BrushNameList::readFavourites(file);
    // Overwrites the leading names in place and keeps those after them, so the entry behind the
    // seven favourites survives when no catalogue brush is selected.
    for (size_t i = 0; i < m_favourites.size() && i < size_t(kRowSize); ++i)
    {
        if (i < names.size())
        {
            names[i] = m_favourites[i].name;
        }
        else
        {
            names.push_back(m_favourites[i].name);
        }
    }
    // The selected brush goes behind the favourites: it replaces the eighth name if there is one
    // and is otherwise appended. After exactly seven names it becomes the eighth.
    if (const char* selected = getSelectedBrush())
    {
        if (names.size() > size_t(kRowSize))
        {
            names[kRowSize] = selected;
        }
        else
        {
            names.push_back(selected);
        }
    }
    if (!BrushNameList::write(file, names))
    {
        CCLog("Favourite brushes: %s cannot be written; the brush bar keeps its favourites", file.c_str());
    }
    donePanel();
    closePanel();
}
