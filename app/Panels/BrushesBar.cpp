/*
 * Shows the favourite brushes as a row of buttons, with a replace button and the property sliders
 * beside them. A layout fixes the slot positions and makes the buttons; a button's tag is its
 * index in the name list, while its x position tells its slot. Touches enter through the bar,
 * which hands them to one button, and the button's events come back to selectBrush(). That call
 * informs the delegate and loads the sliders, whose events in turn reach the delegate and the
 * brush's record. A drag moves buttons between slots first; DelayProcess() later brings names,
 * tags and file into line.
 */
#include "BrushesBar.h"

#include <algorithm>
#include <cmath>

#include "BrushDelegate.h"
#include "BrushNameList.h"
#include "BrushThumbnail.h"
#include "EngineNotifications.h"
#include "KitImages.h"
#include "ShellServices.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// readFavourites() fills short lists up to the same number.
const int kMaxFavourites = 8;
// A newer glide of a button replaces an older one.
const int kGlideTag = 0x6272;
const float kGlideSeconds = 0.2f;
const float kDropSettleSeconds = 0.9f;

bool sameX(float a, float b)
{
    return std::fabs(a - b) <= 0.1f;
}

// Two moves running at once would both set the position, so the earlier one is stopped first.
void glide(CCNode* node, const CCPoint& to)
{
    node->stopActionByTag(kGlideTag);
    CCAction* move = CCMoveTo::create(kGlideSeconds, to);
    move->setTag(kGlideTag);
    node->runAction(move);
}

} // namespace

BrushesBar::BrushesBar()
    : m_nCurrentFavourite(0)
    , m_nDragOriginSlot(-1)
    , m_pDelegate(nullptr)
    , m_pDragImage(nullptr)
    , m_pTouchedControl(nullptr)
    , m_nDragCurrentSlot(-1)
    , m_pIcon(nullptr)
    , m_pReplaceButton(nullptr)
    , m_pSeparator(nullptr)
{
    m_strFavouritesFile = ShellServices::configFavouriteBrushFile();
    readBrushNameFromFile(m_strFavouritesFile.c_str());
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    // After the sliders and the replace button (-12), before the favourite
    // buttons (-10), which receive their touches through the bar.
    setTouchPriority(-11);
}

BrushesBar::~BrushesBar()
{
    stopAllActions();
    removeAllChildren();
    m_pDelegate = nullptr;
}

// Each call rebuilds the buttons, while the sliders are created once and then only moved.
void BrushesBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

void BrushesBar::readBrushNameFromFile(const char* path)
{
    // A null path becomes an empty one, which counts as a missing file and gives the default list.
    m_favouriteNames = BrushNameList::readFavourites(path ? path : "");
}

// The index must lie within the name list; it is not checked here. The caller adds the button to
// the bar, and must expect null when no face can be loaded.
CCControlButton* BrushesBar::makeButton(int index, float side)
{
    CCControlButton* button = BrushThumbnail::button(m_favouriteNames[size_t(index)], side);
    if (!button)
    {
        return nullptr;
    }
    button->setTag(index);
    button->addTargetWithActionForControlEvents(this, cccontrol_selector(BrushesBar::selectBrush),
                                                CCControlEventTouchUpInside | CCControlEventTouchDragInside);
    button->setTouchPriority(-10);
    return button;
}

void BrushesBar::initUI(float width, float height)
{
    (void)width;
    const float y = height / 2 + 1;
    // This comes before the buttons go, because the drag order holds plain pointers to them.
    removeDragImage();

    // A new layout starts the row afresh.
    for (CCControlButton* button : m_buttons)
    {
        removeChild(button, true);
    }
    // The list does not own the buttons. Removing them from the bar may destroy them, so their
    // pointers must go as well.
    m_buttons.clear();
    m_slots.clear();
    for (CCNode* node : {static_cast<CCNode*>(m_pIcon), static_cast<CCNode*>(m_pReplaceButton),
                         static_cast<CCNode*>(m_pSeparator)})
    {
        if (node)
        {
            removeChild(node, true);
        }
    }
    m_pIcon = nullptr;
    m_pReplaceButton = nullptr;
    m_pSeparator = nullptr;

    m_pIcon = KitImages::sprite("tool_brush.png");
    if (m_pIcon)
    {
        m_pIcon->setPosition(CCPoint(getFirstSeparatorPositionX() / 2, y));
        addChild(m_pIcon);
    }

    // With a height of 60 the side is 40 and the step 50. If the first separator is at 50, eight
    // slots lie at 100, 150 and so on to 450, the replace button at 500 and the second separator
    // at 550.
    const float side = height - 20;
    const float step = side + 10;
    float x = getFirstSeparatorPositionX();
    for (int i = 0; i < kMaxFavourites && i < (int)m_favouriteNames.size(); ++i)
    {
        x += step;
        // The slot is stored even if its button cannot be made, so that later slots keep the same
        // index as their names.
        m_slots.push_back(CCPoint(x, y));
        CCControlButton* button = makeButton(i, side);
        if (!button)
        {
            continue;
        }
        button->setPosition(CCPoint(x, y));
        tint(button, i == 0);
        addChild(button);
        m_buttons.push_back(button);
    }

    x += step;
    if (CCScale9Sprite* face = KitImages::nineSlice("property_brush_replace.png"))
    {
        m_pReplaceButton = CCControlButton::create(face);
    }
    if (m_pReplaceButton)
    {
        m_pReplaceButton->setPreferredSize(CCSize(side, side));
        m_pReplaceButton->setPosition(CCPoint(x, y));
        m_pReplaceButton->addTargetWithActionForControlEvents(this, cccontrol_selector(BrushesBar::replaceBrush),
                                                              CCControlEventTouchUpInside);
        addChild(m_pReplaceButton);
        m_pReplaceButton->setTouchPriority(-12);
    }

    x += step;
    float rightEdge = x;
    m_pSeparator = KitImages::sprite("property_separator.png");
    if (m_pSeparator)
    {
        const CCSize image = m_pSeparator->getContentSize();
        // Only the height is scaled, so half the image's own width still gives the right edge
        // below.
        m_pSeparator->setScaleY((height - 5) / image.height);
        m_pSeparator->setPosition(CCPoint(x, y));
        addChild(m_pSeparator);
        rightEdge = x + image.width / 2;
    }

    m_sliders.layout(this, rightEdge, y, -12, this, cccontrol_selector(BrushesBar::sliderValueChanged));
}

void BrushesBar::tint(CCControlButton* button, bool current)
{
    if (button && button->getBackgroundSprite())
    {
        button->getBackgroundSprite()->setColor(current ? ccGRAY : ccWHITE);
    }
}

// The pointer leads into the name list and must not be kept across a change of that list. It is
// null when the current index lies outside the list, as with the -1 that refreshBrushes() sets.
const std::string* BrushesBar::currentName() const
{
    if (m_nCurrentFavourite < 0 || m_nCurrentFavourite >= (int)m_favouriteNames.size())
    {
        return nullptr;
    }
    return &m_favouriteNames[size_t(m_nCurrentFavourite)];
}

void BrushesBar::setCurrentBrush()
{
    const std::string* name = currentName();
    // A brush the package lacks would leave the canvas view without one.
    if (m_pDelegate && name && BrushThumbnail::isAvailable(*name))
    {
        m_pDelegate->setBrush(name->c_str());
    }
    // The sliders come after the brush: setting them sends values to the delegate, which would
    // otherwise apply them to the previous brush.
    setSliderValueFromRecord();
}

// Each value set here returns through sliderValueChanged(), which shows it, passes it to the
// delegate and stores it under the same name.
void BrushesBar::setSliderValueFromRecord()
{
    if (const std::string* name = currentName())
    {
        m_sliders.setFromRecord(*name);
    }
}

// Handles both events that makeButton() registers: a drag inside the button starts the reordering,
// a release inside selects the brush. Other methods of the bar also call it directly with a
// release to select a button.
void BrushesBar::selectBrush(CCObject* sender, unsigned int controlEvent)
{
    CCControlButton* button = dynamic_cast<CCControlButton*>(sender);
    if (!button || !button->isEnabled())
    {
        return;
    }
    if (controlEvent == CCControlEventTouchDragInside)
    {
        // Only the current favourite is dragged, and only from its slot.
        const int slot = getButtonIndex(button);
        // The drag event can come again with later moves; once the image exists, they must not
        // start a second drag.
        if (m_pDragImage || button->getTag() != m_nCurrentFavourite || slot < 0)
        {
            return;
        }
        const std::string* name = currentName();
        m_pDragImage = name ? KitImages::nineSlice(BrushThumbnail::imageName(*name).c_str()) : nullptr;
        if (!m_pDragImage)
        {
            return;
        }
        // The bar keeps its own reference besides that of the child list; removeDragImage() gives
        // it back.
        m_pDragImage->retain();
        m_pDragImage->setScale(0.45f);
        m_pDragImage->setOpacity(128);
        m_pDragImage->setPosition(button->getPosition());
        addChild(m_pDragImage, 2);
        button->setVisible(false);
        m_nDragOriginSlot = slot;
        m_nDragCurrentSlot = slot;
        m_dragOrder.assign(m_slots.size(), nullptr);
        for (size_t k = 0; k < m_slots.size(); ++k)
        {
            // The dragged button was hidden above and getButtonFromPos() passes over hidden
            // buttons, so it is entered by hand.
            m_dragOrder[k] = k == size_t(slot) ? button : getButtonFromPos(int(k), 0);
        }
        return;
    }
    if (controlEvent != CCControlEventTouchUpInside)
    {
        return;
    }

    // Tags are the favourites' indexes, also after a reordering drag.
    for (CCControlButton* other : m_buttons)
    {
        if (other->getTag() == m_nCurrentFavourite)
        {
            tint(other, false);
        }
    }
    m_nCurrentFavourite = button->getTag();
    tint(button, true);
    const std::string* name = currentName();
    // No check against the package is needed here, since buttons of unavailable brushes are
    // disabled and have returned above.
    if (m_pDelegate && name)
    {
        m_pDelegate->setBrush(name->c_str());
    }
    setSliderValueFromRecord();
}

void BrushesBar::replaceBrush(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Takes whichever button stands in the last of eight slots. It is selected before the
    // notification goes out because addBrush() overwrites the current favourite. With fewer than
    // eight slots nothing happens.
    CCControlButton* eighth = getButtonFromPos(kMaxFavourites - 1, 0);
    if (!eighth)
    {
        return;
    }
    eighth->setHighlighted(true);
    selectBrush(eighth, CCControlEventTouchUpInside);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationActiveAddBrushPanel);
}

// Runs for the user's moves and for values loaded from a record alike. The label, the delegate and
// the record get the same value; without a current name nothing is recorded.
void BrushesBar::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    const int property = slider->getTag();
    const float value = slider->getValue();
    m_sliders.showValue(property, value);
    if (m_pDelegate)
    {
        m_pDelegate->setBrushProperty(property, value);
    }
    if (const std::string* name = currentName())
    {
        ShellServices::modifyBrushParam(name->c_str(), property, value);
    }
}

// Reads the favourites file again but keeps the slots of the last layout, so names beyond the
// number of slots get no button.
void BrushesBar::refreshBrushes()
{
    removeDragImage();
    for (CCControlButton* button : m_buttons)
    {
        removeChild(button, true);
    }
    m_buttons.clear();
    readBrushNameFromFile(m_strFavouritesFile.c_str());

    const float side = getContentSize().height - 20;
    for (int i = 0; i < kMaxFavourites && i < (int)m_favouriteNames.size() && i < (int)m_slots.size(); ++i)
    {
        CCControlButton* button = makeButton(i, side);
        if (!button)
        {
            continue;
        }
        button->setPosition(m_slots[size_t(i)]);
        tint(button, false);
        addChild(button);
        m_buttons.push_back(button);
    }
    if (m_buttons.empty())
    {
        return;
    }
    // Nothing is current until one is selected below.
    m_nCurrentFavourite = -1;
    // A full row selects its last button, the slot that replaceBrush() also works on; a shorter
    // row selects its first.
    CCControlButton* chosen = m_buttons.size() == size_t(kMaxFavourites) ? m_buttons.back() : m_buttons.front();
    // selectBrush() ignores a disabled button, so the choice falls back to the first one.
    if (!chosen->isEnabled())
    {
        chosen = m_buttons.front();
    }
    selectBrush(chosen, CCControlEventTouchUpInside);
}

// Puts the name in the place of the current favourite; the list never grows. A name that is
// already a favourite is refused, so this call cannot add a duplicate.
void BrushesBar::addBrush(const char* name)
{
    if (!name || !BrushNameList::isValidName(name) || isBrushInVector(name) >= 0 || !currentName())
    {
        return;
    }
    m_favouriteNames[size_t(m_nCurrentFavourite)] = name;
    if (!BrushNameList::write(m_strFavouritesFile, m_favouriteNames))
    {
        CCLog("Favourite brushes: %s cannot be written; the change lasts until the program ends",
              m_strFavouritesFile.c_str());
    }

    CCControlButton* old = nullptr;
    for (CCControlButton* button : m_buttons)
    {
        if (button->getTag() == m_nCurrentFavourite)
        {
            old = button;
        }
    }
    if (old)
    {
        // The new button is made before the old one goes, so the old one stays if this fails. It
        // takes over the tag, size, position and place in the list.
        CCControlButton* button = makeButton(m_nCurrentFavourite, old->getContentSize().height);
        if (button)
        {
            button->setPreferredSize(old->getContentSize());
            button->setPosition(old->getPosition());
            tint(button, true);
            addChild(button);
            *std::find(m_buttons.begin(), m_buttons.end(), old) = button;
            // Removal comes last, because it may destroy the old button, whose size and position
            // are read above.
            removeChild(old, true);
        }
    }
    if (m_pDelegate && BrushThumbnail::isAvailable(name))
    {
        m_pDelegate->setBrush(name);
    }
    setSliderValueFromRecord();
}

int BrushesBar::isBrushInVector(const char* name)
{
    if (!name)
    {
        return -1;
    }
    for (size_t i = 0; i < m_favouriteNames.size(); ++i)
    {
        if (m_favouriteNames[i] == name)
        {
            return int(i);
        }
    }
    return -1;
}

// Finds the slot by position, not by tag. A button still gliding between two slots gives -1, and
// selectBrush() then starts no drag.
int BrushesBar::getButtonIndex(CCControlButton* button)
{
    if (!button)
    {
        return -1;
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        if (sameX(m_slots[i].x, button->getPositionX()))
        {
            return int(i);
        }
    }
    return -1;
}

// Counts the visible buttons at the slot in list order: n = 0 gives the first, n = 1 a second one
// that shares the place. DelayProcess() uses the latter to find collisions.
CCControlButton* BrushesBar::getButtonFromPos(int slot, int n)
{
    if (slot < 0 || slot >= (int)m_slots.size())
    {
        return nullptr;
    }
    const float x = (float)(int)m_slots[size_t(slot)].x;
    int found = 0;
    for (CCControlButton* button : m_buttons)
    {
        if (button->isVisible() && sameX(button->getPositionX(), x))
        {
            if (found == n)
            {
                return button;
            }
            ++found;
        }
    }
    return nullptr;
}

bool BrushesBar::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!containsTouchLocation(pTouch))
    {
        return false;
    }
    m_pTouchedControl = nullptr;
    // The buttons are asked in tag order, and the first that accepts the touch receives its later
    // moves and its end.
    for (int tag = 0; tag < kMaxFavourites && !m_pTouchedControl; ++tag)
    {
        for (CCControlButton* button : m_buttons)
        {
            if (button->getTag() == tag && button->ccTouchBegan(pTouch, pEvent))
            {
                m_pTouchedControl = button;
                break;
            }
        }
    }
    // A touch between the buttons is swallowed as well.
    return true;
}

void BrushesBar::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    // The button comes first: its drag event may create the drag image, which this same move then
    // places under the finger.
    if (m_pTouchedControl)
    {
        m_pTouchedControl->ccTouchMoved(pTouch, pEvent);
    }
    if (m_pDragImage)
    {
        const CCPoint at = convertTouchToNodeSpace(pTouch);
        m_pDragImage->setPosition(at);
        MoveBrushButtonsWhileDrag(at.x);
    }
}

void BrushesBar::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // Noted now because the touched control is cleared before the drop is handled. It stays null
    // when no drag was under way.
    CCControlButton* dragged = m_pDragImage ? m_pTouchedControl : nullptr;
    const int origin = m_nDragOriginSlot;
    const int target = m_nDragCurrentSlot;
    if (m_pTouchedControl)
    {
        // Shown again so that getButtonFromPos() counts it when DelayProcess() works out the new
        // order.
        m_pTouchedControl->setVisible(true);
        m_pTouchedControl->ccTouchEnded(pTouch, pEvent);
        m_pTouchedControl = nullptr;
    }
    if (dragged && target >= 0 && target != origin)
    {
        dragged->stopActionByTag(kGlideTag);
        dragged->setPosition(m_slots[size_t(target)]);
        // The 0.9 seconds outlast the 0.2 seconds of a glide, so the other buttons stand in their
        // slots when DelayProcess() identifies them by position.
        CCAction* settle = CCSequence::createWithTwoActions(
            CCDelayTime::create(kDropSettleSeconds), CCCallFunc::create(this, callfunc_selector(BrushesBar::DelayProcess)));
        runAction(settle);
    }
    m_nDragOriginSlot = -1;
    m_nDragCurrentSlot = -1;
    removeDragImage();
}

// A cancelled touch counts as a drop at the place reached so far.
void BrushesBar::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    ccTouchEnded(pTouch, pEvent);
}

void BrushesBar::removeDragImage()
{
    if (m_pDragImage)
    {
        removeChild(m_pDragImage, true);
        m_pDragImage->release();
        m_pDragImage = nullptr;
    }
    m_dragOrder.clear();
}

// A slot reaches from its own x to that of the next one. With slots at 100, 150 and so on to 450,
// x = 149 gives 0, 150 gives 1, and 500 gives 7; anything left of the first slot gives 0.
int BrushesBar::slotUnder(float x) const
{
    if (m_slots.empty())
    {
        return -1;
    }
    if (x >= m_slots.back().x)
    {
        return int(m_slots.size()) - 1;
    }
    for (size_t k = 0; k + 1 < m_slots.size(); ++k)
    {
        if (x >= m_slots[k].x && x < m_slots[k + 1].x)
        {
            return int(k);
        }
    }
    return 0;
}

void BrushesBar::MoveBrushButtonsWhileDrag(float x)
{
    const int target = slotUnder(x);
    if (target < 0 || m_nDragCurrentSlot < 0 || target == m_nDragCurrentSlot ||
        m_dragOrder.size() != m_slots.size())
    {
        return;
    }
    // The dragged button's place moves to the target; the buttons in
    // between step one slot towards where it was.
    CCControlButton* dragged = m_dragOrder[size_t(m_nDragCurrentSlot)];
    const int step = target > m_nDragCurrentSlot ? 1 : -1;
    // For A B C D dragged from slot 0 to slot 2, B moves to 0 and C to 1, and A is entered at 2
    // after the loop: B C A D. An empty slot is a null entry and moves along in the same way.
    for (int k = m_nDragCurrentSlot; k != target; k += step)
    {
        CCControlButton* moving = m_dragOrder[size_t(k + step)];
        m_dragOrder[size_t(k)] = moving;
        if (moving)
        {
            glide(moving, m_slots[size_t(k)]);
        }
    }
    m_dragOrder[size_t(target)] = dragged;
    m_nDragCurrentSlot = target;
}

void BrushesBar::DelayProcess()
{
    // Two buttons on one slot: the later one moves to the first empty slot.
    for (size_t k = 0; k < m_slots.size(); ++k)
    {
        CCControlButton* second = getButtonFromPos(int(k), 1);
        if (!second)
        {
            continue;
        }
        for (size_t free = 0; free < m_slots.size(); ++free)
        {
            if (!getButtonFromPos(int(free), 0))
            {
                second->stopActionByTag(kGlideTag);
                second->setPosition(m_slots[free]);
                break;
            }
        }
    }

    // The names in slot order; the buttons take their slot's index, so
    // that names, tags and the file agree again.
    std::vector<std::string> names = m_favouriteNames;
    std::vector<CCControlButton*> bySlot(m_slots.size(), nullptr);
    // Starting from a copy keeps names beyond the last slot. The tags still hold the old indexes
    // here, so this loop must end before the buttons are retagged. If a, b, c has a dragged to the
    // end, the tags read 1, 2, 0 and the names become b, c, a.
    for (size_t k = 0; k < m_slots.size() && k < names.size(); ++k)
    {
        bySlot[k] = getButtonFromPos(int(k), 0);
        if (bySlot[k] && bySlot[k]->getTag() >= 0 && bySlot[k]->getTag() < (int)m_favouriteNames.size())
        {
            names[k] = m_favouriteNames[size_t(bySlot[k]->getTag())];
        }
    }
    if (!BrushNameList::write(m_strFavouritesFile, names))
    {
        CCLog("Favourite brushes: %s cannot be written; the new order lasts until the program ends",
              m_strFavouritesFile.c_str());
    }
    // Kept apart from the member until the end, because the loop compares old tags with the old
    // index. In the example above, a current index of 0 becomes 2.
    int current = m_nCurrentFavourite;
    std::vector<CCControlButton*> buttons;
    for (size_t k = 0; k < bySlot.size(); ++k)
    {
        if (!bySlot[k])
        {
            continue;
        }
        if (bySlot[k]->getTag() == m_nCurrentFavourite)
        {
            current = int(k);
        }
        bySlot[k]->setTag(int(k));
        buttons.push_back(bySlot[k]);
    }
    // If a button was found in no slot, the old list stays; otherwise that button would remain on
    // the bar without being in the list.
    if (buttons.size() == m_buttons.size())
    {
        m_buttons = buttons;
    }
    m_favouriteNames = names;
    m_nCurrentFavourite = current;
}
