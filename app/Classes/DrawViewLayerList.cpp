// The canvas view as the data source and delegate of the editor's layer
// list: one row per layer, the top layer first.

#include "DrawView.h"

#include <algorithm>
#include <new>
#include <vector>

#include "CCDirector.h"
#include "CITableViewCell.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "LayerInfo.h"
#include "MainView.h"
#include "STVD.h"
#include "WindowServices.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// makeCell() gives these tags to the children of a row, and tableCellAtIndex() finds them again by
// tag when it fills a new or reused cell.
const int kTagVisibleButton = 456;
const int kTagTextMarker = 12345;
const int kTagThumbnail = 123456;
const float kDisplaySide = 2048.0f;

void postRow(int row) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTableViewReloadCell,
                                                                      CCInteger::create(row));
}

// The button's highlighted state stands for a hidden layer, not for a finger on it: the normal
// state carries the visible picture and the highlighted state the invisible one. The active flag
// picks the set drawn for the selected row.
void setButtonImages(CCControlButton* button, bool active) {
    CCScale9Sprite* visible = KitImages::nineSlice(active ? "layer_cell_visible_selected.png" : "layer_cell_visible.png");
    CCScale9Sprite* hidden =
        KitImages::nineSlice(active ? "layer_cell_invisible_selected.png" : "layer_cell_invisible.png");
    if (visible) button->setBackgroundSpriteForState(visible, CCControlStateNormal);
    if (hidden) button->setBackgroundSpriteForState(hidden, CCControlStateHighlighted);
}

// Builds an empty row with its visibility button, thumbnail frame, text marker and thumbnail.
// Nothing here depends on a layer, so tableCellAtIndex() can reuse the cell for another row.
// Missing pictures leave out their part, and the code that fills the row checks for each child.
// The cell is returned autoreleased, so a caller who keeps it must retain it.
CITableViewCell* makeCell(const CCSize& size, CCObject* target, SEL_CCControlHandler onVisible) {
    auto* cell = new CITableViewCell();
    cell->autorelease();
    cell->setCellDragEnabled(true);
    cell->setContentSize(size);
    const float w = size.width, h = size.height;

    CCScale9Sprite* face = KitImages::nineSlice("layer_cell_visible.png");
    CCControlButton* button = face ? CCControlButton::create(face) : CCControlButton::create();
    if (button) {
        button->setPreferredSize(CCSize(18, 12));
        button->setPosition(CCPoint(28, h / 2));
        // Lower numbers are served first in cocos2d, so the button sees a touch ahead of handlers
        // with a higher value.
        button->setTouchPriority(-10);
        button->addTargetWithActionForControlEvents(target, onVisible, CCControlEventTouchUpInside);
        cell->addChild(button, 1, kTagVisibleButton);
    }

    // Stands in as a square when the frame picture is missing, so the thumbnail still gets a size.
    CCSize frameSize(h - 10, h - 10);
    if (CCSprite* frame = KitImages::sprite("Layer_cell_thumbNail.png")) {
        // Scales the frame to the row height less 10: in a row 60 high, a picture 100 high gets a
        // scale of 0.5.
        const float scale = (h - 10) / frame->getContentSize().height;
        frame->setScale(scale);
        frame->setPosition(CCPoint(w / 2 - 5, h / 2));
        frameSize = CCSize(frame->getContentSize().width * scale, frame->getContentSize().height * scale);
        cell->addChild(frame);
    }
    if (CCSprite* marker = KitImages::sprite("layer_cell_thumbNali_text.png")) {
        marker->setPosition(CCPoint(w / 2 - 5, h / 2));
        cell->addChild(marker, 1, kTagTextMarker);
    }
    CCSprite* thumbnail = KitImages::sprite("layer_cell_thumbNali_text.png");
    if (!thumbnail) thumbnail = CCSprite::create();
    if (thumbnail) {
        thumbnail->setFlipY(true);
        thumbnail->setPosition(CCPoint(w / 2 - 5, h / 2));
        thumbnail->setUserData(nullptr);
        cell->addChild(thumbnail, 1, kTagThumbnail);
        // Fitted into the frame, 2 points inside on each side.
        const CCSize content = thumbnail->getContentSize();
        if (content.width > 0 && content.height > 0) {
            // In a frame 50 wide, a picture 23 wide is scaled by 46 / 23 = 2. Width and height are
            // scaled apart, so the proportions may change.
            thumbnail->setScaleX((frameSize.width - 4) / content.width);
            thumbnail->setScaleY((frameSize.height - 4) / content.height);
        }
    }
    return cell;
}

// The centre of the layer's thumbnail that matches the part of the canvas
// the view shows, as a texture; null when there is none.
CCTexture2D* thumbnailTexture(STVD_CONTEXT context, int id) {
    int tw = 0, th = 0;
    // The upper bound keeps the buffer below to 4096 x 4096 x 4 bytes, 64 MiB, whatever size the
    // engine reports.
    if (STVD_Layer_GetThumbSize(context, id, &tw, &th) != 0 || tw <= 0 || th <= 0 || tw > 4096 || th > 4096)
        return nullptr;
    std::vector<unsigned char> whole(size_t(tw) * size_t(th) * 4);
    if (STVD_Layer_GetThumbData(context, id, whole.data()) != 0) return nullptr;
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // The thumbnail stands for the full display square, so the crop has the screen's share of it:
    // 256 wide with 1024 visible gives cw 128 and left 64. The minimum covers a screen wider than
    // the square, where the crop would otherwise run past the buffer.
    const int cw = std::min(tw, int(tw * visible.width / kDisplaySide));
    const int ch = std::min(th, int(th * visible.height / kDisplaySide));
    if (cw <= 0 || ch <= 0) return nullptr;
    const int left = (tw - cw) / 2, top = (th - ch) / 2;
    std::vector<unsigned char> centre(size_t(cw) * size_t(ch) * 4);
    for (int row = 0; row < ch; ++row)
        std::copy_n(&whole[(size_t(top + row) * tw + left) * 4], size_t(cw) * 4, &centre[size_t(row) * cw * 4]);
    auto* texture = new CCTexture2D();
    if (!texture->initWithData(centre.data(), kCCTexture2DPixelFormat_RGBA8888, cw, ch, CCSize(float(cw), float(ch)))) {
        texture->release();
        return nullptr;
    }
    // The caller gets no reference of its own; the sprite that takes the texture keeps it alive.
    texture->autorelease();
    return texture;
}

}  // namespace

CCSize DrawView::cellSizeForTable(CCTableView*) { return m_cellSize; }

unsigned int DrawView::numberOfCellsInTableView(CCTableView*) {
    // An error code from the engine counts as no layers; cast to unsigned it would become a huge
    // row count.
    m_nLayerCount = m_pContext && m_bDocumentOpen ? std::max(0, STVD_Layer_GetCount(m_pContext)) : 0;
    return unsigned(m_nLayerCount);
}

// Rows count from the top and the engine's orders from the bottom: with 5 layers, row 0 is order 4
// and row 4 is order 0. Returns -1 for a row outside the list or when no document is open.
int DrawView::layerIdForRow(int row) const {
    if (!m_pContext || !m_bDocumentOpen) return -1;
    const int count = STVD_Layer_GetCount(m_pContext);
    if (row < 0 || row >= count) return -1;
    return STVD_Layer_GetIDWithOrder(m_pContext, count - row - 1);
}

// Fills a new or reused cell for one row. A reused cell still carries the look of its former row,
// so the marker, thumbnail, highlight and button are set in both directions, not just switched on.
// Filling the active layer's row can also change the current tool.
CCTableViewCell* DrawView::tableCellAtIndex(CCTableView* table, unsigned int row) {
    auto* cell = table ? dynamic_cast<CITableViewCell*>(table->dequeueCell()) : nullptr;
    if (!cell) cell = makeCell(m_cellSize, this, cccontrol_selector(DrawView::onLayerVisible));
    const int count = m_pContext && m_bDocumentOpen ? STVD_Layer_GetCount(m_pContext) : 0;
    const int order = count - 1 - int(row);
    // The tag holds the layer's order, not the row; onLayerVisible() and tableCellTouched() find
    // the layer through it.
    cell->setTag(order);
    const int id = layerIdForRow(int(row));
    if (id < 0) return cell;

    const int type = layerType(id);
    CCNode* marker = cell->getChildByTag(kTagTextMarker);
    auto* thumbnail = dynamic_cast<CCSprite*>(cell->getChildByTag(kTagThumbnail));
    if (type == TEXT_LAYER) {
        if (marker) marker->setVisible(true);
        if (thumbnail) thumbnail->setVisible(false);
    } else {
        if (marker) marker->setVisible(false);
        if (thumbnail) {
            CCTexture2D* texture = thumbnailTexture(m_pContext, id);
            thumbnail->setVisible(texture != nullptr);
            if (texture) {
                // The size on screen has to be read before the texture changes, because
                // setTextureRect() replaces the content size. A thumbnail shown 46 wide that gets
                // a texture 128 wide is then scaled by 46 / 128, about 0.36, and keeps its place
                // in the frame.
                const CCSize shown(thumbnail->getContentSize().width * thumbnail->getScaleX(),
                                   thumbnail->getContentSize().height * thumbnail->getScaleY());
                const CCSize size = texture->getContentSize();
                thumbnail->setTexture(texture);
                thumbnail->setTextureRect(CCRect(0, 0, size.width, size.height));
                if (shown.width > 0 && shown.height > 0) {
                    thumbnail->setScaleX(shown.width / size.width);
                    thumbnail->setScaleY(shown.height / size.height);
                }
            }
        }
    }

    const int active = activeLayer();
    cell->setHighlight(id == active);
    if (auto* button = dynamic_cast<CCControlButton*>(cell->getChildByTag(kTagVisibleButton))) {
        setButtonImages(button, id == active);
        button->setHighlighted(!STVD_Layer_IsVisible(m_pContext, id));
    }
    if (id == active) {
        MainView* root = rootLayer();
        // The tool follows the layer type: drawing or erasing on a text layer becomes the text
        // tool, and the text tool on a paint layer becomes the brush.
        if (root && type == TEXT_LAYER && (m_state == kLumikotStateDraw || m_state == kLumikotStateEraser))
            root->toolText();
        else if (root && type == PAINT_LAYER && m_state == kLumikotStateText)
            root->toolBrush();
    }
    return cell;
}

void DrawView::onLayerVisible(CCObject* sender, unsigned int) {
    auto* button = dynamic_cast<CCControlButton*>(sender);
    CCNode* cell = button ? button->getParent() : nullptr;
    if (!cell || !m_pContext || !m_bDocumentOpen) return;
    // The button knows no layer itself; its parent cell carries the order in its tag.
    const int id = STVD_Layer_GetIDWithOrder(m_pContext, cell->getTag());
    if (layerType(id) < 0) return;
    const bool visible = !STVD_Layer_IsVisible(m_pContext, id);
    STVD_Layer_SetVisible(m_pContext, id, visible);
    button->setHighlighted(!visible);
}

void DrawView::tableCellTouched(CCTableView*, CCTableViewCell* cell) {
    // A pending transform has to be settled first, so the active layer stays as it is and the user
    // gets the prompt.
    if (m_bTransformPending) {
        alertApplyTransform();
        return;
    }
    if (!cell || !m_pContext || !m_bDocumentOpen) return;
    const int count = STVD_Layer_GetCount(m_pContext);
    const int row = count - 1 - cell->getTag();
    const int id = layerIdForRow(row);
    if (id < 0) return;
    const int active = activeLayer();
    // Must be worked out before STVD_Layer_SetActive(), after which activeLayer() no longer names
    // the old layer.
    const int oldRow = active < 0 ? -1 : count - 1 - STVD_Layer_GetOrder(m_pContext, active);
    STVD_Layer_SetActive(m_pContext, id);
    cbLayerswitched();
    // Both rows are reloaded, the old one to lose its highlight and the new one to gain it.
    if (oldRow >= 0) postRow(oldRow);
    postRow(row);
    if (m_state == kLumikotStateImage) refreshImageFiltersBar();
}

void DrawView::tableCellMoved(int from, int to) {
    CCLog("%d,%d", from, to);
    const int id = layerIdForRow(from);
    if (id < 0 || !m_pContext) return;
    const int count = STVD_Layer_GetCount(m_pContext);
    // A drop beside the rows changes nothing.
    if (to < 0 || to >= count) return;
    // The target row becomes an order: with 5 layers, a drop on row 1 moves the layer to order 3.
    STVD_Layer_ChangeOrder(m_pContext, id, count - 1 - to);
    STVD_StartRefreshing(m_pContext);
    refreshLayerListState();
}
