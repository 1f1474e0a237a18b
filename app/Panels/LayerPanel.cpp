/*
 * Lays out a layer list above a fixed background row and a strip of buttons, and keeps the list's
 * scroll position in range when it reloads. The object passed as LayerDelegate also supplies the
 * rows and handles the list's events. Adding a layer sets a flag that the next tableViewReload
 * uses up to shift the list by one row. List changes arrive as notifications, while user actions
 * leave through the delegate, a shell command or a notification.
 */
#include "LayerPanel.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CITableView.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "ImageDecoding.h"
#include "KitImages.h"
#include "LayerDelegate.h"
#include "PanelButtons.h"
#include "ShellCommandsMac.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

CCNotificationCenter* centre()
{
    return CCNotificationCenter::sharedNotificationCenter();
}

} // namespace

LayerPanel::LayerPanel(CCSize size, CCSize rowSize, LayerDelegate* view)
    : m_pView(view)
    , m_pTableView(nullptr)
    , m_pBackgroundRow(nullptr)
    , m_pBottom(nullptr)
    , m_pAddButton(nullptr)
    , m_pDeleteButton(nullptr)
    , m_pClearButton(nullptr)
    , m_pBackgroundThumb(nullptr)
    , m_fThumbHeight(0)
    , m_bScrollToNewLayer(false)
{
    setClassName("LayerPanel");
    centre()->addObserver(this, callfuncO_selector(LayerPanel::tableViewReload), kNotificationTableViewReload,
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(LayerPanel::setTableViewAddLayer),
                          kNotificationTableViewAddLayer, nullptr);
    setContentSize(size);
    removeButtonDone();
    buildChildren(size, rowSize);
}

LayerPanel::~LayerPanel()
{
    // The notification centre does not retain its observers, so both registrations must end before
    // this object goes away.
    centre()->removeObserver(this, kNotificationTableViewReload);
    centre()->removeObserver(this, kNotificationTableViewAddLayer);
    removeAllChildrenWithCleanup(true);
    if (m_pTableView)
    {
        m_pTableView->release();
    }
}

// Stacks the panel from the bottom: the button strip, the background row, then the list, which
// takes the height left below the panel bar.
void LayerPanel::buildChildren(const CCSize& size, const CCSize& rowSize)
{
    const float W = size.width;
    const float H = size.height;
    const float w = rowSize.width;
    const float h = rowSize.height;
    const float b = getPanelBarHeight();

    // The canvas view behind the layer operations also supplies the rows.
    CITableViewDataSource* rows = dynamic_cast<CITableViewDataSource*>(m_pView);
    // A null view, or one that supplies no rows, leaves m_pTableView null. The rest of the panel
    // is still built, and the methods that use the table test for this.
    if (rows)
    {
        m_pTableView = CITableView::create(rows, CCSize(W, H - kBottomHeight - h - b));
    }
    if (m_pTableView)
    {
        m_pTableView->setDirection(kCCScrollViewDirectionVertical);
        m_pTableView->setPosition(CCPoint(0, h + kBottomHeight));
        m_pTableView->setDelegate(dynamic_cast<CITableViewDelegate*>(m_pView));
        m_pTableView->setVerticalFillOrder(kCCTableViewFillTopDown);
        addChild(m_pTableView, 0);
        m_pTableView->reloadData();
    }

    m_pBackgroundRow = CCLayer::create();
    m_pBackgroundRow->setPosition(CCPoint(0, kBottomHeight));
    m_pBackgroundRow->setContentSize(CCSize(w, h));
    addChild(m_pBackgroundRow, 1);
    if (CCSprite* cell = KitImages::sprite("layer_cell_normal.png"))
    {
        const CCSize image = cell->getContentSize();
        // Width and height are scaled separately so that the image fills the row exactly, whatever
        // its own proportions.
        cell->setScaleX(w / image.width);
        cell->setScaleY(h / image.height);
        cell->setPosition(CCPoint(w / 2, h / 2));
        m_pBackgroundRow->addChild(cell);
    }
    // The thumbnail height leaves 5 above and below within the row. setBackgroundCell uses it
    // again to fit the picture into this frame.
    m_fThumbHeight = h - 10;
    if (CCSprite* frame = KitImages::sprite("layer_cell_layerbg.png"))
    {
        frame->setScale(m_fThumbHeight / frame->getContentSize().height);
        frame->setPosition(CCPoint(w / 2 - 40, h / 2));
        m_pBackgroundRow->addChild(frame, 1);
    }
    if (CCLabelTTF* label = PanelButtons::blackLabel("Background", "Arial", 12))
    {
        label->setPosition(CCPoint(w / 2 + 30, h / 2));
        m_pBackgroundRow->addChild(label, 1);
    }

    m_pBottom = CCLayer::create();
    m_pBottom->setPosition(CCPoint(0, 0));
    m_pBottom->setContentSize(CCSize(W, kBottomHeight));
    addChild(m_pBottom, 1);
    if (CCSprite* strip = KitImages::sprite("colorpanel_bottom.png"))
    {
        const CCSize image = strip->getContentSize();
        strip->setScaleX(W / image.width);
        strip->setScaleY(kBottomHeight / image.height);
        strip->setPosition(CCPoint(W / 2, 12));
        m_pBottom->addChild(strip);
    }

    // Each entry carries the address of the member that receives its button. If a button cannot be
    // made, the loop skips the entry and the member keeps the null from the constructor.
    const struct
    {
        const char* image;
        float x;
        const char* tooltip;
        SEL_CCControlHandler action;
        CCControlButton** button;
    } buttons[] = {
        {"Layer_btn_clear.png", 25, "Clear layer", cccontrol_selector(LayerPanel::onClearLayer), &m_pClearButton},
        {"layer_btn_add.png", W - 55, "Add layer", cccontrol_selector(LayerPanel::onAddLayer), &m_pAddButton},
        {"layer_btn_del.png", W - 25, "Delete layer", cccontrol_selector(LayerPanel::onDeleteLayer),
         &m_pDeleteButton},
    };
    for (const auto& entry : buttons)
    {
        CCControlButton* button = PanelButtons::imageButton(entry.image, this, entry.action);
        if (!button)
        {
            continue;
        }
        button->setPreferredSize(CCSize(30, 20));
        button->setPosition(CCPoint(entry.x, 12));
        m_pBottom->addChild(button, 1);
        addToolTip(button, entry.tooltip);
        *entry.button = button;
    }
}

// Reloads the rows and puts the scroll position back, corrected for the new number of layers. The
// offset is read before the reload and written after it.
void LayerPanel::tableViewReload(CCObject* object)
{
    (void)object;
    if (!m_pTableView || !m_pView)
    {
        return;
    }
    CCPoint offset = m_pTableView->getContentOffset();
    if (m_bScrollToNewLayer)
    {
        // One more row lowers the top-aligned offset V - C by a row height, so this keeps the same
        // distance from the top. With V 300 and rows of 50, going from 8 to 9 rows moves the top
        // from -100 to -150.
        offset.y -= kRowHeight;
        // The flag is used up here, so later reloads do not shift again.
        m_bScrollToNewLayer = false;
    }
    m_pTableView->reloadData();

    const float V = (float)(int)m_pTableView->getViewSize().height;
    const float C = kRowHeight * m_pView->getLayerCount();
    // A list shorter than the view is pinned to the top: V 300 and C 120 give an offset of 180.
    if (V >= C)
    {
        offset.y = V - C;
    }
    else if (offset.y > 0)
    {
        offset.y = 0;
    }
    else if (offset.y < 0 && V - offset.y > C)
    {
        offset.y = V - C;
    }
    m_pTableView->setContentOffset(offset, false);
}

void LayerPanel::setTableViewAddLayer(CCObject* object)
{
    (void)object;
    // Nothing is scrolled yet; the next tableViewReload applies the shift.
    m_bScrollToNewLayer = true;
}

void LayerPanel::onAddLayer(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Set before the call, so a reload that happens inside addLayer already sees it.
    m_bScrollToNewLayer = true;
    if (m_pView)
    {
        m_pView->addLayer();
    }
}

void LayerPanel::onDeleteLayer(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pView)
    {
        m_pView->deleteLayer();
    }
}

void LayerPanel::onClearLayer(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Clearing goes through the shell command, not the delegate, so it does not depend on m_pView.
    ShellCommandsMac::clearLayer();
}

void LayerPanel::onSetBackGround(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Posts the same notification as a touch on the background row in ccTouchBegan.
    centre()->postNotification(kNotificationBackgroundPanelOpen, nullptr);
}

// Loads the named image at thumbnail size and shows it in the background row. The old thumbnail is
// removed only once the new sprite exists, so a failure at any step leaves the old one in place.
void LayerPanel::setBackgroundCell(CCObject* name)
{
    CCString* text = dynamic_cast<CCString*>(name);
    if (!text || !m_pBackgroundRow)
    {
        return;
    }
    std::string image = text->getCString();
    if (image == "null")
    {
        image = "cipanel_content.png";
    }
    // A name without a slash is looked up as a resource, one with a slash is taken as a file path.
    // The replacement for "null" has no slash and so counts as a resource.
    const bool fromResource = image.find('/') == std::string::npos;

    int w0 = 0;
    int h0 = 0;
    // The first call passes no buffer and only asks for the size, which is needed to work out the
    // scaled size and the memory for the pixels.
    if (GetImageInfo(image.c_str(), fromResource, &w0, &h0, nullptr) != 0 || w0 <= 0 || h0 <= 0)
    {
        return;
    }
    const float t = m_fThumbHeight;
    // The box is 69 to 45 in proportion, less a margin of 1 on each side. For t 40 it is about
    // 59.3 by 38.
    const float boxW = 69 * t / 45 - 2;
    const float boxH = t - 2;
    const float ratio = (float)w0 / (float)h0;
    int w = w0;
    int h = h0;
    // Limits the width, then the height, and keeps the proportions. In that box an 800 by 600
    // image first becomes 59 by 44, then 50 by 38. A smaller image is not enlarged.
    if (boxW < w)
    {
        w = (int)boxW;
        h = (int)(w / ratio);
    }
    if (boxH < h)
    {
        h = (int)boxH;
        w = (int)(ratio * h);
    }
    // Rounding down can bring a very flat or narrow image to 0: 1000 by 5 at width 59 has a height
    // of 0.295.
    if (w <= 0 || h <= 0)
    {
        return;
    }
    // Four bytes per pixel, to match the RGBA8888 format given to the texture.
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    if (GetImageInfo(image.c_str(), fromResource, &w, &h, pixels.data()) != 0)
    {
        return;
    }
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(w, h)))
    {
        texture->release();
        return;
    }
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    // The sprite holds its own reference, so the one from new is given up here. If no sprite was
    // made, this frees the texture.
    texture->release();
    if (!sprite)
    {
        return;
    }
    if (m_pBackgroundThumb)
    {
        m_pBackgroundThumb->removeFromParentAndCleanup(true);
    }
    m_pBackgroundThumb = sprite;
    m_pBackgroundThumb->setFlipY(true);
    const CCSize row = m_pBackgroundRow->getContentSize();
    // The same spot as the frame from buildChildren. Added later at the same z-order, the picture
    // is drawn over the frame.
    m_pBackgroundThumb->setPosition(CCPoint(row.width / 2 - 40, row.height / 2));
    m_pBackgroundRow->addChild(m_pBackgroundThumb, 1);
}

void LayerPanel::updateCell(CCObject* row)
{
    CCInteger* index = dynamic_cast<CCInteger*>(row);
    // Negative rows are refused before the cast, where -1 would turn into a huge unsigned index.
    if (!index || !m_pTableView || index->getValue() < 0)
    {
        return;
    }
    m_pTableView->updateCellAtIndex((unsigned int)index->getValue());
}

// Claims every touch inside the panel, whether or not it hits the background row, and declines
// those outside.
bool LayerPanel::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    if (!containsTouchLocation(pTouch))
    {
        return false;
    }
    // The touch is converted to panel coordinates. The area is given in fixed numbers, so a change
    // to the row's size has to be made here too.
    if (CCRect(0, kBottomHeight, 200, 50).containsPoint(convertTouchToNodeSpace(pTouch)))
    {
        centre()->postNotification(kNotificationBackgroundPanelOpen, nullptr);
    }
    return true;
}

// Moves the list by three units per wheel unit: a deltaY of 2 lowers the offset by 6 before the
// limits apply.
void LayerPanel::scrollWheel(float deltaX, float deltaY)
{
    (void)deltaX;
    if (!m_pTableView)
    {
        return;
    }
    CCPoint offset = m_pTableView->getContentOffset();
    offset.y -= 3 * deltaY;
    const float low = m_pTableView->minContainerOffset().y;
    const float high = m_pTableView->maxContainerOffset().y;
    // The lower limit is applied last and wins if the two ever cross: low 180 and high 0 give 180,
    // the offset tableViewReload picks for a short list.
    offset.y = std::fmax(low, std::fmin(high, offset.y));
    m_pTableView->setContentOffset(offset, false);
}
