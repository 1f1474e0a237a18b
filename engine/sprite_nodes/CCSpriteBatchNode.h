#ifndef CC_SPRITE_BATCH_NODE_H
#define CC_SPRITE_BATCH_NODE_H

#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "sprite_nodes/CCTextureProtocol.h"

NS_CC_BEGIN

class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

// Default number of quads of a batch node's atlas (used when 0 is asked).
static const unsigned int kDefaultSpriteBatchCapacity = 29;

// Draws every sprite of its subtree with one draw call. All of them must be
// sprites of the batch node's texture. Each has one quad in the batch
// node's atlas, and the sprite at position i of the descendants array has
// atlas index i. After a sort the atlas holds the subtree depth first, each
// sprite after its children of negative z-order and before the others.
//
// The atlas grows by a third (plus one) when full. It cannot grow past its
// 16-bit index limit: a sprite that would need more room is refused, with a
// log line, and the batch node keeps its old capacity. Main thread only.
class CC_DLL CCSpriteBatchNode : public CCNode, public CCTextureProtocol
{
public:
    CCSpriteBatchNode();
    virtual ~CCSpriteBatchNode();

    // Null when the node cannot be initialised (no texture, or an atlas
    // that cannot be made).
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex,
                                                unsigned int capacity = kDefaultSpriteBatchCapacity);
    static CCSpriteBatchNode* create(const char* fileImage,
                                     unsigned int capacity = kDefaultSpriteBatchCapacity);

    // False for a null texture or an atlas that cannot be made.
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);
    // An empty texture and the default capacity.
    virtual bool init();

    CCTextureAtlas* getTextureAtlas(void) { return m_pobTextureAtlas; }
    // The sprites of the subtree in atlas order.
    CCArray* getDescendants(void) { return m_pobDescendants; }

    // ---- CCNode ---------------------------------------------------------
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    using CCNode::removeChild;
    virtual void removeChild(CCNode* child, bool cleanup);
    using CCNode::removeAllChildrenWithCleanup;
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* child, int zOrder);
    virtual void sortAllChildren();
    virtual void draw(void);
    virtual void visit(void);

    // ---- CCTextureProtocol ----------------------------------------------
    virtual CCTexture2D* getTexture(void);
    virtual void setTexture(CCTexture2D* texture);
    virtual void setBlendFunc(ccBlendFunc blendFunc);
    virtual ccBlendFunc getBlendFunc(void) { return m_blendFunc; }

    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }

    // ---- atlas bookkeeping ------------------------------------------------
    // Appends the sprite and its subtree at the end of the atlas. False
    // (and nothing changed) when the atlas cannot grow to hold them.
    bool appendChild(CCSprite* sprite);
    // Inserts the sprite and its subtree at an atlas index. False (and
    // nothing changed) when the atlas cannot grow to hold them.
    bool insertChild(CCSprite* sprite, unsigned int index);
    void removeSpriteFromAtlas(CCSprite* sprite);
    // Grows the atlas by a third plus one. False, with a log line, when it
    // cannot grow; the old capacity stays.
    bool increaseAtlasCapacity();
    // Grows the atlas until `count` more quads fit. False, with a log line,
    // when it cannot.
    bool reserveQuads(unsigned int count);

    void updateAtlasIndex(CCSprite* sprite, int* curIndex);
    void swap(int oldIndex, int newIndex);
    unsigned int rebuildIndexInOrder(CCSprite* parent, unsigned int index);
    unsigned int highestAtlasIndexInChild(CCSprite* sprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
    unsigned int atlasIndexForChild(CCSprite* sprite, int z);

    // Direct quads for sprites that are not descendants; the caller keeps
    // those slots. Nothing happens, with a log line, when the atlas cannot
    // grow to reach the index.
    void insertQuadFromSprite(CCSprite* sprite, unsigned int index);
    void updateQuadFromSprite(CCSprite* sprite, unsigned int index);
    // Adds a child whose quad insertQuadFromSprite already placed at
    // index z.
    CCSpriteBatchNode* addSpriteWithoutQuad(CCSprite* child, unsigned int z, int aTag);

protected:
    void updateBlendFunc();
    // Grows the atlas until `index` is a free slot for one more quad.
    bool makeRoomForQuadAt(unsigned int index);
    // Re-uploads every descendant's quad after the atlas lost its arrays.
    void recoverAtlas(unsigned int capacity);
    void appendChildUnchecked(CCSprite* sprite);
    void insertChildUnchecked(CCSprite* sprite, unsigned int index);
    // Whether a child may be added: a sprite with no parent and room for
    // its subtree.
    bool canAcceptChild(CCNode* child);

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
};

NS_CC_END

#endif // CC_SPRITE_BATCH_NODE_H
