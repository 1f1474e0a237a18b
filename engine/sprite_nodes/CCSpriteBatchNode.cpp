/*
 * Keeps many sprites' quads in one texture atlas so that a single drawQuads call renders them. An
 * added sprite and its subtree are first counted and room for them reserved, then their quads are
 * appended and the node is marked for reordering. On a visit, sortAllChildren moves quads and
 * descendants into drawing order, and draw has each child refresh its quad before the atlas is
 * drawn. The descendants array, the atlas slots and each sprite's own atlas index describe the
 * same order, so code that changes one must change the others with it.
 */
#include "sprite_nodes/CCSpriteBatchNode.h"

#include <algorithm>

#include "ccMacros.h"
#include "cocoa/CCArray.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCFrameRequest.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include "effects/CCGrid.h"

NS_CC_BEGIN

namespace {

bool gridIsActive(CCGridBase* pGrid)
{
    return pGrid && pGrid->isActive();
}

// Counts the sprites of a subtree; false when any node of it is not a
// sprite (it could not have a quad).
bool countSprites(CCNode* node, unsigned int* count)
{
    // The total grows before the children are examined, so after a false result it holds a partial
    // count and must be discarded. Callers start it at zero, since the function only adds. A
    // sprite with two leaf children gives 3.
    if (!dynamic_cast<CCSprite*>(node))
    {
        return false;
    }
    ++*count;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(node->getChildren(), pObject)
    {
        if (!countSprites(static_cast<CCNode*>(pObject), count))
        {
            return false;
        }
    }
    return true;
}

// Reads the raw array with no bounds check, so the caller must keep index below count(). The cast
// relies on only sprites being put into the descendants.
CCSprite* spriteAt(CCArray* array, unsigned int index)
{
    return static_cast<CCSprite*>(array->data->arr[index]);
}

} // namespace

CCSpriteBatchNode::CCSpriteBatchNode()
    : m_pobTextureAtlas(nullptr)
    , m_pobDescendants(nullptr)
{
    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // Sprites that outlive the batch node must not keep pointing at its
    // atlas.
    CCObject* pObject = nullptr;
    // The array is still null if initialisation never succeeded; CCARRAY_FOREACH passes over a
    // null array.
    CCARRAY_FOREACH(m_pobDescendants, pObject)
    {
        static_cast<CCSprite*>(pObject)->setBatchNode(nullptr);
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
}

// ---- creation ----------------------------------------------------------------

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    CCSpriteBatchNode* batchNode = new CCSpriteBatchNode();
    if (batchNode->initWithTexture(tex, capacity))
    {
        batchNode->autorelease();
        return batchNode;
    }
    // A node that failed to initialise was never autoreleased, so it is deleted directly. The
    // destructor copes with the members that are still null.
    delete batchNode;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    CCSpriteBatchNode* batchNode = new CCSpriteBatchNode();
    if (batchNode->initWithFile(fileImage, capacity))
    {
        batchNode->autorelease();
        return batchNode;
    }
    delete batchNode;
    return nullptr;
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    if (!tex)
    {
        return false;
    }
    if (capacity == 0)
    {
        capacity = kDefaultSpriteBatchCapacity;
    }

    // The new atlas is completed before the old one is released, so a failure here leaves the node
    // with the atlas it had.
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(tex, capacity))
    {
        CCLog("CCSpriteBatchNode: no atlas of %u quads can be made", capacity);
        atlas->release();
        return false;
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;

    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    // Replaces the two defaults just set with the pair that suits the texture's alpha format.
    updateBlendFunc();

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = new CCArray(capacity);
    CC_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new CCArray(capacity);

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity)
{
    CCTexture2D* tex = fileImage ? CCTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    return initWithTexture(tex, capacity);
}

bool CCSpriteBatchNode::init()
{
    CCTexture2D* tex = new CCTexture2D();
    tex->autorelease();
    // A capacity of 0 makes initWithTexture use kDefaultSpriteBatchCapacity.
    return initWithTexture(tex, 0);
}

// ---- texture and blending --------------------------------------------------------

CCTexture2D* CCSpriteBatchNode::getTexture(void)
{
    // There is no atlas until initWithTexture has succeeded, so the texture may be null.
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    if (!m_pobTextureAtlas)
    {
        return;
    }
    if (texture != m_pobTextureAtlas->getTexture())
    {
        ccRequestFrame();
    }
    m_pobTextureAtlas->setTexture(texture);
    // This overwrites whatever blend function was set earlier, even when the texture is the same
    // one. A caller wanting its own blending must call setBlendFunc after setTexture.
    updateBlendFunc();
}

void CCSpriteBatchNode::setBlendFunc(ccBlendFunc blendFunc)
{
    // Setting the same pair again changes nothing on screen, so it does not ask for a new frame.
    if (blendFunc.src != m_blendFunc.src || blendFunc.dst != m_blendFunc.dst)
    {
        ccRequestFrame();
    }
    m_blendFunc = blendFunc;
}

void CCSpriteBatchNode::updateBlendFunc()
{
    // Follows the texture both ways: a premultiplied texture drawn with
    // GL_SRC_ALPHA would darken every edge.
    CCTexture2D* tex = getTexture();
    if (tex && tex->hasPremultipliedAlpha())
    {
        m_blendFunc.src = GL_ONE;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
    else
    {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// ---- children ------------------------------------------------------------------

bool CCSpriteBatchNode::canAcceptChild(CCNode* child)
{
    if (!child || child->getParent() || !m_pobTextureAtlas)
    {
        return false;
    }
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite)
    {
        CCLog("CCSpriteBatchNode: only sprites can be batched; child refused");
        return false;
    }
    unsigned int count = 0;
    if (!countSprites(sprite, &count))
    {
        CCLog("CCSpriteBatchNode: a batched sprite may only have sprite children; child refused");
        return false;
    }
    return reserveQuads(count);
}

void CCSpriteBatchNode::addChild(CCNode* child)
{
    CCNode::addChild(child);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder)
{
    CCNode::addChild(child, zOrder);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!canAcceptChild(child))
    {
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    // The quads are appended only if the base class really took the child; otherwise slots would
    // be used by a sprite outside this node.
    if (child->getParent() == this)
    {
        appendChildUnchecked(static_cast<CCSprite*>(child));
    }
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder)
{
    // An unchanged z-order returns early, which avoids a needless sort of the batch.
    if (!child || zOrder == child->getZOrder())
    {
        return;
    }
    CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    if (!child || child->getParent() != this)
    {
        return;
    }
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (sprite)
    {
        // The atlas is cleaned up first, while the children array still holds the sprite. The base
        // call may drop the last reference to it, and its atlas index and children are needed
        // here.
        removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    // The index is a position among the direct children, not an atlas index. Out-of-range values
    // are ignored.
    if (m_pChildren && index < m_pChildren->count())
    {
        removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
    }
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* pObject = nullptr;
    // Goes through the descendants rather than the direct children, so nested sprites leave batch
    // mode too. Clearing everything in bulk also avoids the renumbering of later slots that
    // removing sprites one by one would cost.
    CCARRAY_FOREACH(m_pobDescendants, pObject)
    {
        static_cast<CCSprite*>(pObject)->setBatchNode(nullptr);
    }

    CCNode::removeAllChildrenWithCleanup(cleanup);

    if (m_pobDescendants)
    {
        m_pobDescendants->removeAllObjects();
    }
    if (m_pobTextureAtlas)
    {
        m_pobTextureAtlas->removeAllQuads();
    }
}

void CCSpriteBatchNode::sortAllChildren()
{
    if (!m_bReorderChildDirty)
    {
        return;
    }

    if (m_pChildren && m_pChildren->count() > 0)
    {
        sortChildrenInDrawingOrder();

        CCObject* pObject = nullptr;
        // Nested children must be in order before the index walk below, because updateAtlasIndex
        // takes them in stored order and places a sprite before its first child with a z-order of
        // 0 or more.
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            static_cast<CCNode*>(pObject)->sortAllChildren();
        }

        // One running index is shared by all the subtrees, so each begins at the slot after the
        // last one used by the subtree before it.
        int index = 0;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            updateAtlasIndex(static_cast<CCSprite*>(pObject), &index);
        }
    }

    m_bReorderChildDirty = false;
}

// ---- atlas bookkeeping -----------------------------------------------------------

bool CCSpriteBatchNode::increaseAtlasCapacity()
{
    const unsigned int oldCapacity = m_pobTextureAtlas->getCapacity();
    if (oldCapacity >= CCTextureAtlas::kCCTextureAtlasMaxCapacity)
    {
        CCLog("CCSpriteBatchNode: the atlas holds its most quads, %u", oldCapacity);
        return false;
    }
    // The last step is cut short at the atlas's limit rather than refused.
    const unsigned int quantity = std::min((oldCapacity + 1) * 4 / 3, CCTextureAtlas::kCCTextureAtlasMaxCapacity);

    if (!m_pobTextureAtlas->resizeCapacity(quantity))
    {
        CCLog("CCSpriteBatchNode: the atlas cannot grow from %u to %u quads", oldCapacity, quantity);
        // A capacity that differs from the old one means the failed resize lost the arrays. If it
        // is unchanged, the contents are still in place and nothing needs restoring.
        if (m_pobTextureAtlas->getCapacity() != oldCapacity)
        {
            recoverAtlas(oldCapacity);
        }
        return false;
    }
    return true;
}

void CCSpriteBatchNode::recoverAtlas(unsigned int capacity)
{
    // A failed allocation emptied the atlas; the sprites still hold their
    // quads, so the old contents can be written back.
    if (m_pobTextureAtlas->resizeCapacity(capacity) &&
        m_pobDescendants->count() <= m_pobTextureAtlas->getCapacity())
    {
        // Position i in the descendants is atlas slot i, so writing the quads in array order
        // restores each one to its former slot.
        for (unsigned int i = 0; i < m_pobDescendants->count(); ++i)
        {
            ccV3F_C4B_T2F_Quad quad = spriteAt(m_pobDescendants, i)->getQuad();
            m_pobTextureAtlas->updateQuad(&quad, i);
        }
        return;
    }
    CCLog("CCSpriteBatchNode: the atlas is lost; the batched sprites are removed");
    removeAllChildrenWithCleanup(true);
}

bool CCSpriteBatchNode::reserveQuads(unsigned int count)
{
    if (!m_pobTextureAtlas)
    {
        return false;
    }
    // One growth step may not be enough. With 29 slots, all used, and 20 more wanted, the capacity
    // goes to 40 and then to 54 before 49 quads fit.
    while (m_pobTextureAtlas->getTotalQuads() + count > m_pobTextureAtlas->getCapacity())
    {
        if (!increaseAtlasCapacity())
        {
            return false;
        }
    }
    return true;
}

bool CCSpriteBatchNode::makeRoomForQuadAt(unsigned int index)
{
    if (!m_pobTextureAtlas)
    {
        return false;
    }
    // Two separate needs: the index must lie inside the capacity, and one slot must be free for an
    // insertion. With capacity 29, index 45 takes two steps, to 40 and then 54; index 3 in a full
    // atlas of 29 takes one, to 40.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads())
    {
        if (!increaseAtlasCapacity())
        {
            return false;
        }
    }
    return true;
}

bool CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    unsigned int count = 0;
    // Room for the whole subtree is reserved before its first sprite enters batch mode, so a
    // subtree is never left half added.
    if (!sprite || !countSprites(sprite, &count) || !reserveQuads(count))
    {
        return false;
    }
    appendChildUnchecked(sprite);
    return true;
}

void CCSpriteBatchNode::appendChildUnchecked(CCSprite* sprite)
{
    // Appending ignores z-order, so the next sortAllChildren has to put the new sprites in their
    // drawing places. In a batch of three, a sprite with two leaf children first takes slots 3, 4
    // and 5, even if a child has a negative z-order.
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    // The quad copied below may still be in the sprite's own space; the dirty mark has it
    // recomputed for the batch node's space before it is drawn.
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    // The new last position doubles as the atlas index, which holds only while the atlas has as
    // many quads as there were descendants before this call.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        appendChildUnchecked(static_cast<CCSprite*>(pObject));
    }
}

bool CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index)
{
    unsigned int count = 0;
    if (!sprite || !countSprites(sprite, &count) || !reserveQuads(count))
    {
        return false;
    }
    insertChildUnchecked(sprite, index);
    return true;
}

void CCSpriteBatchNode::insertChildUnchecked(CCSprite* sprite, unsigned int index)
{
    // Slots must stay contiguous: an index past the end appends.
    if (index > m_pobDescendants->count())
    {
        index = m_pobDescendants->count();
    }

    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    m_pobDescendants->insertObject(sprite, index);
    // The atlas shifted its later quads up by one, so their sprites must follow. Inserting at 1
    // among indices 0, 1, 2 turns the old 1 and 2 into 2 and 3.
    for (unsigned int i = index + 1; i < m_pobDescendants->count(); ++i)
    {
        CCSprite* later = spriteAt(m_pobDescendants, i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        // The slot is worked out anew for each child, since earlier insertions may have moved the
        // parent and siblings. A first child of negative z-order takes its parent's slot and
        // pushes the parent up by one.
        insertChildUnchecked(child, atlasIndexForChild(child, child->getZOrder()));
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    if (!sprite || !m_pobTextureAtlas)
    {
        return;
    }
    // Read before setBatchNode(nullptr), which takes the sprite out of batch mode. An index beyond
    // the used quads, such as CCSpriteIndexNotInitialized, removes no quad.
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex < m_pobTextureAtlas->getTotalQuads())
    {
        m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    }

    sprite->setBatchNode(nullptr);

    const unsigned int position = m_pobDescendants->indexOfObject(sprite);
    if (position != CC_INVALID_INDEX)
    {
        m_pobDescendants->removeObjectAtIndex(position);
        // Closes the gap in the numbering. If B at 1 is removed from A0 B1 C2 D3, C becomes 1 and
        // D becomes 2; if C is B's child, the recursion below then removes slot 1 and D ends at 1.
        for (unsigned int i = position; i < m_pobDescendants->count(); ++i)
        {
            CCSprite* later = spriteAt(m_pobDescendants, i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), pObject)
    {
        CCSprite* child = dynamic_cast<CCSprite*>(pObject);
        if (child)
        {
            removeSpriteFromAtlas(child);
        }
    }
}

// Places a sprite and its subtree in consecutive slots from *curIndex and leaves *curIndex one
// past them. Children must already be sorted by z-order. For a sprite with leaf children of z -1
// and 2, starting at 5, the first child gets 5, the sprite 6, the second child 7, and *curIndex
// ends at 8.
void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, int* curIndex)
{
    auto takeSlot = [&]() {
        const unsigned int oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(static_cast<unsigned int>(*curIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != static_cast<unsigned int>(*curIndex))
        {
            // Slots below *curIndex are already final, so the swap disturbs only a sprite that is
            // still to be placed. The moving sprite's index was set above, because swap updates
            // only the displaced one.
            swap(static_cast<int>(oldIndex), *curIndex);
        }
        (*curIndex)++;
    };

    CCArray* children = sprite->getChildren();
    const unsigned int count = children ? children->count() : 0;
    if (count == 0)
    {
        takeSlot();
        return;
    }

    // True until the sprite itself has a slot; this ensures it takes exactly one, whichever of the
    // three places below applies.
    bool needNewIndex = true;
    if (static_cast<CCNode*>(children->data->arr[0])->getZOrder() >= 0)
    {
        takeSlot();
        needNewIndex = false;
    }

    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        if (needNewIndex && child->getZOrder() >= 0)
        {
            takeSlot();
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    }

    // All children have negative z-orders, so the sprite comes after the last of them.
    if (needNewIndex)
    {
        takeSlot();
    }
}

void CCSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    const int count = static_cast<int>(m_pobDescendants->count());
    // An uninitialised atlas index arrives here as a negative number and is ignored. The last test
    // makes sure that both slots hold used quads.
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count ||
        static_cast<unsigned int>(count) > m_pobTextureAtlas->getTotalQuads())
    {
        return;
    }

    // The pointers are exchanged in the raw array without touching reference counts, because both
    // sprites stay in it. With A0 B1 C2, swap(2, 0) gives C0 B1 A2 and sets A's index to 2; the
    // caller has already set C's.
    CCObject** x = m_pobDescendants->data->arr;
    // Quads reached through getQuads are uploaded again at the next draw.
    ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();

    CCObject* tempItem = x[oldIndex];
    const ccV3F_C4B_T2F_Quad tempItemQuad = quads[oldIndex];

    // The sprite being displaced takes the moving sprite's old slot.
    static_cast<CCSprite*>(x[newIndex])->setAtlasIndex(static_cast<unsigned int>(oldIndex));

    x[oldIndex] = x[newIndex];
    quads[oldIndex] = quads[newIndex];
    x[newIndex] = tempItem;
    quads[newIndex] = tempItemQuad;
}

// Numbers a subtree depth first and returns the next free index. It filters the children by
// z-order in two passes, so unlike updateAtlasIndex it does not need them sorted. Only the
// sprites' index numbers change; quads and descendants stay where they are.
unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCSprite* parent, unsigned int index)
{
    CCArray* children = parent->getChildren();
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        if (child->getZOrder() < 0)
        {
            index = rebuildIndexInOrder(child, index);
        }
    }

    // The batch node itself has no quad, so it uses up no index when it is the root of the walk.
    if (!parent->isEqual(this))
    {
        parent->setAtlasIndex(index);
        index++;
    }

    CCARRAY_FOREACH(children, pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        if (child->getZOrder() >= 0)
        {
            index = rebuildIndexInOrder(child, index);
        }
    }
    return index;
}

unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite)
{
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0)
    {
        return sprite->getAtlasIndex();
    }
    return highestAtlasIndexInChild(static_cast<CCSprite*>(children->lastObject()));
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite)
{
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0)
    {
        return sprite->getAtlasIndex();
    }
    return lowestAtlasIndexInChild(static_cast<CCSprite*>(children->objectAtIndex(0)));
}

unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z)
{
    CCNode* parent = sprite->getParent();
    CCArray* siblings = parent ? parent->getChildren() : nullptr;
    const unsigned int childIndex = siblings ? siblings->indexOfObject(sprite) : CC_INVALID_INDEX;
    if (childIndex == CC_INVALID_INDEX)
    {
        // Not placed among siblings: the end of the atlas.
        return m_pobDescendants->count();
    }

    CCSprite* previous = childIndex > 0 ? static_cast<CCSprite*>(siblings->objectAtIndex(childIndex - 1)) : nullptr;

    // Direct children have no parent sprite to be placed around: the first goes to slot 0 and the
    // others follow the previous sibling's subtree.
    if (parent == this)
    {
        return childIndex == 0 ? 0 : highestAtlasIndexInChild(previous) + 1;
    }

    CCSprite* parentSprite = static_cast<CCSprite*>(parent);
    if (childIndex == 0)
    {
        // A child behind its parent takes the parent's slot, moving the parent up; one in front
        // takes the next slot. With the parent at 4, that is 4 or 5.
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }

    // When both siblings lie on the same side of the parent, the new one follows the previous one.
    // Otherwise it is the first in front of the parent and goes right after it.
    if ((previous->getZOrder() < 0 && z < 0) || (previous->getZOrder() >= 0 && z >= 0))
    {
        return highestAtlasIndexInChild(previous) + 1;
    }
    return parentSprite->getAtlasIndex() + 1;
}

void CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, unsigned int index)
{
    if (!sprite || !makeRoomForQuadAt(index))
    {
        return;
    }

    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    if (index <= m_pobTextureAtlas->getTotalQuads())
    {
        m_pobTextureAtlas->insertQuad(&quad, index);
    }
    else
    {
        // Past the end there is nothing to shift.
        m_pobTextureAtlas->updateQuad(&quad, index);
    }

    // Updated at once, because draw calls updateTransform only on the direct children and this
    // sprite need not be one of them.
    sprite->setDirty(true);
    sprite->updateTransform();
}

void CCSpriteBatchNode::updateQuadFromSprite(CCSprite* sprite, unsigned int index)
{
    if (!sprite || !makeRoomForQuadAt(index))
    {
        return;
    }

    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    // No quad is copied here: the sprite, now dirty and knowing its slot, writes its own through
    // updateTransform.
    sprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::addSpriteWithoutQuad(CCSprite* child, unsigned int z, int aTag)
{
    if (!child || child->getParent())
    {
        return this;
    }
    // z serves both as atlas index and as z-order. With descendants at indices 0, 2 and 5, a z of
    // 3 is inserted at position 2, and the later sprites keep their indices.
    child->setAtlasIndex(z);

    // Keeps the descendants in ascending atlas-index order.
    unsigned int position = 0;
    while (position < m_pobDescendants->count() && spriteAt(m_pobDescendants, position)->getAtlasIndex() < z)
    {
        ++position;
    }
    m_pobDescendants->insertObject(child, position);

    // The base version is called by name to bypass this class's addChild, which would append a
    // second quad. The reorder flag is then cleared so that the next visit does not sort the
    // sprite out of its chosen slot.
    CCNode::addChild(child, static_cast<int>(z), aTag);
    reorderBatch(false);
    return this;
}

// ---- drawing -------------------------------------------------------------------

void CCSpriteBatchNode::visit(void)
{
    if (!m_bVisible)
    {
        return;
    }

    // Kept alive until the visit is over, whatever its drawing removes.
    retain();
    kmGLPushMatrix();

    // Read once, so that beforeDraw and afterDraw stay paired even if the grid is switched off
    // during the drawing.
    const bool gridActive = gridIsActive(m_pGrid);
    if (gridActive)
    {
        m_pGrid->beforeDraw();
        transformAncestors();
    }

    // Sorting must come before draw, where the sprites write their quads to the slots assigned
    // here. The children are not visited one by one, because their quads are drawn from the atlas.
    sortAllChildren();
    transform();
    draw();

    if (gridActive)
    {
        m_pGrid->afterDraw(this);
    }

    kmGLPopMatrix();
    setOrderOfArrival(0);
    release();
}

void CCSpriteBatchNode::draw(void)
{
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram)
    {
        return;
    }

    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    CCObject* pObject = nullptr;
    // Sprites that moved since the last frame rewrite their quads now, so that drawQuads below
    // shows their current positions.
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        static_cast<CCSprite*>(pObject)->updateTransform();
    }

    ccGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

NS_CC_END
