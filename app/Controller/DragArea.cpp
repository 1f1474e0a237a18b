/*
 * Shows a small picture stretched over the node's size and tests whether a touch lies on it. Each
 * change of size or highlight swaps the sprite, and a resize goes back to the normal picture. The
 * touch test uses the content size alone, so the handle still responds when its picture cannot be
 * loaded.
 */
#include "DragArea.h"

#include "KitImages.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

DragArea::DragArea()
    : m_pSprite(nullptr)
{
}

DragArea::~DragArea()
{
}

void DragArea::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
    showImage("layer_cell_move_normal.png");
}

void DragArea::setHighlight(bool on)
{
    showImage(on ? "layer_cell_move_selected.png" : "layer_cell_move_normal.png");
}

void DragArea::showImage(const char* file)
{
    if (m_pSprite)
    {
        removeChild(m_pSprite, true);
        m_pSprite = nullptr;
    }
    m_pSprite = KitImages::sprite(file);
    if (!m_pSprite)
    {
        return;
    }
    const CCSize& size = getContentSize();
    const CCSize image = m_pSprite->getContentSize();
    m_pSprite->setScaleX(size.width / image.width);
    m_pSprite->setScaleY(size.height / image.height);
    m_pSprite->setPosition(CCPoint(size.width / 2, size.height / 2));
    addChild(m_pSprite);
}

CCRect DragArea::rect()
{
    const CCSize& s = getContentSize();
    // The origin is (0, 0) because the touch is converted to this node's own space, whatever its
    // position or anchor.
    return CCRect(0, 0, s.width, s.height);
}

bool DragArea::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}
