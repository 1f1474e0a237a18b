/*
 * Cuts a texture region into nine sprites and arranges them so that the region can be drawn at
 * another size while its corners keep theirs. The create and init overloads narrow down to
 * initWithBatchNode, which hands the batch node to updateWithBatchNode to clamp the insets and
 * build the parts. Setting a cap inset or a new frame goes through that same rebuild. A size
 * change only marks the layout dirty, and the next visit places and scales the parts before
 * drawing them. Opacity and colour are kept in the sprite and copied to the parts.
 */
#include "GUI/CCControlExtension/CCScale9Sprite.h"

#include <algorithm>

#include "cocoa/CCAffineTransform.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"

namespace cocos2d {
namespace extension {

namespace {

// Tags of the parts inside the batch node.
enum
{
    // The tags are only handed to the batch node; layout finds the parts through the member
    // pointers.
    kPosCentre = 0,
    kPosTop,
    kPosLeft,
    kPosRight,
    kPosBottom,
    kPosTopRight,
    kPosTopLeft,
    kPosBottomRight,
    kPosBottomLeft
};

// A zero rectangle stands for "not given": as a region it selects the whole texture, as insets it
// selects thirds.
bool isZero(const CCRect& r)
{
    return r.equals(CCRectZero);
}

// v within [0, limit]; 0 for NaN.
float clampTo(float v, float limit)
{
    // The argument order matters: comparisons with NaN are false, so min passes a NaN v on and max
    // then keeps its first argument, 0.
    return std::max(0.0f, std::min(v, std::max(limit, 0.0f)));
}

// Ends every create function. A sprite that failed to initialise has no owner but the caller of
// new, so it is deleted here and the result is null; a good one is autoreleased, and the caller
// must retain it to keep it.
template <typename T>
CCScale9Sprite* finish(CCScale9Sprite* sprite, T ok)
{
    if (ok)
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

// Starts in the empty state: no batch node, no parts, and m_spritesGenerated false so that the
// first build does not count as a rebuild.
CCScale9Sprite::CCScale9Sprite()
    : m_insetLeft(0)
    , m_insetTop(0)
    , m_insetRight(0)
    , m_insetBottom(0)
    , m_spritesGenerated(false)
    , m_spriteFrameRotated(false)
    , m_positionsAreDirty(false)
    , m_scale9Image(nullptr)
    , m_topLeft(nullptr)
    , m_top(nullptr)
    , m_topRight(nullptr)
    , m_left(nullptr)
    , m_centre(nullptr)
    , m_right(nullptr)
    , m_bottomLeft(nullptr)
    , m_bottom(nullptr)
    , m_bottomRight(nullptr)
    , m_bOpacityModifyRGB(false)
    , m_cOpacity(255)
    , m_tColor(ccWHITE)
{
}

// Each part pointer owns the reference that came from new, apart from the one its batch node holds
// as parent, and m_scale9Image owns a retained one. All are null in an empty sprite, which the
// macro skips.
CCScale9Sprite::~CCScale9Sprite()
{
    CC_SAFE_RELEASE(m_topLeft);
    CC_SAFE_RELEASE(m_top);
    CC_SAFE_RELEASE(m_topRight);
    CC_SAFE_RELEASE(m_left);
    CC_SAFE_RELEASE(m_centre);
    CC_SAFE_RELEASE(m_right);
    CC_SAFE_RELEASE(m_bottomLeft);
    CC_SAFE_RELEASE(m_bottom);
    CC_SAFE_RELEASE(m_bottomRight);
    CC_SAFE_RELEASE(m_scale9Image);
}

// ---- creation ------------------------------------------------------------

CCScale9Sprite* CCScale9Sprite::create()
{
    // Gives an empty sprite that draws nothing until setSpriteFrame or updateWithBatchNode
    // supplies an image.
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->init());
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithFile(file, rect, capInsets));
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithFile(file, rect));
}

// The swapped argument order is what tells insets for the whole image from a region, since both
// are a CCRect.
CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithFile(capInsets, file));
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithFile(file));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(spriteFrame, capInsets));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrame(spriteFrame));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrameName(spriteFrameName, capInsets));
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithSpriteFrameName(spriteFrameName));
}

bool CCScale9Sprite::init()
{
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

// All the init overloads end here. A null batch node is accepted and leaves an empty sprite, so
// callers that need an image must check for null themselves before the call.
bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    if (!CCNodeRGBA::init())
    {
        return false;
    }
    if (batchnode)
    {
        updateWithBatchNode(batchnode, rect, rotated, capInsets);
        // Only a sprite initialised with an image is centred on its position here; an empty one
        // keeps the anchor of the base class.
        setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    // The capacity of 9 is one slot for each part.
    CCSpriteBatchNode* batchnode = file ? CCSpriteBatchNode::create(file, 9) : nullptr;
    if (!batchnode)
    {
        // A missing or unreadable image is an error, not an empty sprite.
        CCLog("CCScale9Sprite cannot load image \"%s\"", file ? file : "(null)");
        return false;
    }
    return initWithBatchNode(batchnode, rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect)
{
    return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file)
{
    // The zero rectangle makes updateWithBatchNode take the whole texture as the region.
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets)
{
    // Checked here because the batch node is built from the frame's texture, and initWithBatchNode
    // would take a missing one for an empty sprite.
    if (!spriteFrame || !spriteFrame->getTexture())
    {
        return false;
    }
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!batchnode)
    {
        return false;
    }
    // The rotated flag must travel with the rectangle: it decides how the part rectangles are
    // mapped into the texture.
    return initWithBatchNode(batchnode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets)
{
    if (!spriteFrameName)
    {
        return false;
    }
    // The frame must already be in the shared cache; an unknown name makes the init fail and the
    // create function return null.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame)
    {
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, CCRectZero);
}

// The copy takes over the region and its rotation, but not the content size, opacity or colour: it
// starts at the region's size, opaque and white. The caller gets it autoreleased.
CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets)
{
    if (!m_scale9Image)
    {
        return nullptr;
    }
    // The batch node is this sprite's child and a node has one parent, so
    // the copy gets its own batch node on the same texture.
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(m_scale9Image->getTexture(), 9);
    if (!batchnode)
    {
        return nullptr;
    }
    CCScale9Sprite* sprite = new CCScale9Sprite();
    return finish(sprite, sprite->initWithBatchNode(batchnode, m_spriteRect, m_spriteFrameRotated, capInsets));
}

// ---- rebuild -------------------------------------------------------------

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets)
{
    if (!batchnode)
    {
        return false;
    }
    // Both are copied before the rebuild. The colour has to be a value, as getColor returns a
    // reference to the member.
    GLubyte opacity = getOpacity();
    ccColor3B color = getColor();

    // The batch node may be the current one, held only by this sprite.
    batchnode->retain();
    // This drops every child of the sprite, including any that a caller added, and not just the
    // old batch node.
    removeAllChildrenWithCleanup(true);
    CC_SAFE_RELEASE_NULL(m_centre);
    CC_SAFE_RELEASE_NULL(m_top);
    CC_SAFE_RELEASE_NULL(m_topLeft);
    CC_SAFE_RELEASE_NULL(m_topRight);
    CC_SAFE_RELEASE_NULL(m_left);
    CC_SAFE_RELEASE_NULL(m_right);
    CC_SAFE_RELEASE_NULL(m_bottomLeft);
    CC_SAFE_RELEASE_NULL(m_bottom);
    CC_SAFE_RELEASE_NULL(m_bottomRight);

    // When the same batch node comes back, as from setCapInsets, the reference already held is
    // kept. Either way the release below balances the temporary retain above.
    if (m_scale9Image != batchnode)
    {
        CC_SAFE_RELEASE(m_scale9Image);
        m_scale9Image = batchnode;
        m_scale9Image->retain();
    }
    batchnode->release();
    // Without this a reused batch node would still hold the nine old parts and draw them along
    // with the new ones.
    m_scale9Image->removeAllChildrenWithCleanup(true);

    // m_capInsets keeps what the caller asked for and is what getCapInsets returns; the thirds and
    // the clamping only affect m_capInsetsInternal.
    m_capInsets = capInsets;
    if (isZero(rect))
    {
        CCSize textureSize = m_scale9Image->getTexture()->getContentSize();
        rect = CCRect(0, 0, textureSize.width, textureSize.height);
    }
    m_spriteRect = rect;
    m_spriteFrameRotated = rotated;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;
    if (isZero(m_capInsetsInternal))
    {
        // A region of 30 x 60 gets the insets (10, 20, 10, 20), which leaves 10 and 20 for the
        // right column and bottom row.
        float w = rect.size.width;
        float h = rect.size.height;
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
    }

    // Insets reaching past the region would give negative texture
    // rectangles: each column and row is kept within what is left.
    const float w = std::max(rect.size.width, 0.0f);
    const float h = std::max(rect.size.height, 0.0f);
    // The order matters, since each middle size is limited by what the first column or row leaves.
    // For a 30 x 30 region and insets (20, 5, 20, 10), l is 20, cw is cut from 20 to 10 and r
    // becomes 0; t is 5, ch stays 10 and b is 15.
    float l = clampTo(m_capInsetsInternal.origin.x, w);
    float t = clampTo(m_capInsetsInternal.origin.y, h);
    float cw = clampTo(m_capInsetsInternal.size.width, w - l);
    float ch = clampTo(m_capInsetsInternal.size.height, h - t);
    m_capInsetsInternal = CCRect(l, t, cw, ch);
    float r = w - (l + cw);
    float b = h - (t + ch);

    // The nine rectangles are first laid out relative to the region, with y counted down from its
    // top edge, and then moved into the texture.
    CCRect centreBounds(l, t, cw, ch);
    CCRect topLeftBounds(0, 0, l, t);
    CCRect topBounds(l, 0, cw, t);
    CCRect topRightBounds(l + cw, 0, r, t);
    CCRect leftBounds(0, t, l, ch);
    CCRect rightBounds(l + cw, t, r, ch);
    CCRect bottomLeftBounds(0, t + ch, l, b);
    CCRect bottomBounds(l, t + ch, cw, b);
    CCRect bottomRightBounds(l + cw, t + ch, r, b);

    CCRect* bounds[9] = {&centreBounds,   &topBounds,      &bottomBounds,     &leftBounds,       &rightBounds,
                         &topLeftBounds,  &topRightBounds, &bottomLeftBounds, &bottomRightBounds};
    if (!rotated)
    {
        CCAffineTransform t = CCAffineTransformTranslate(CCAffineTransformMakeIdentity(), rect.origin.x,
                                                         rect.origin.y);
        for (CCRect* bound : bounds)
        {
            *bound = CCRectApplyAffineTransform(*bound, t);
        }
    }
    else
    {
        // A rotated frame lies turned by 90 degrees in the texture, so a point (x, y) of the
        // region lands at (origin x + height - y, origin y + x). With a 40 x 20 region at (100,
        // 50), a top left part of 10 x 5 gets the origin (115, 50).
        CCAffineTransform t = CCAffineTransformMakeIdentity();
        t = CCAffineTransformTranslate(t, rect.size.height + rect.origin.x, rect.origin.y);
        t = CCAffineTransformRotate(t, 1.57079633f);
        for (CCRect* bound : bounds)
        {
            // Only the origin is taken from the transformed rectangle. The size stays unturned,
            // because CCSprite swaps width and height itself when told that the rectangle is
            // rotated.
            CCRect moved = CCRectApplyAffineTransform(*bound, t);
            *bound = CCRect(moved.origin.x, moved.origin.y, bound->size.width, bound->size.height);
        }
    }

    CCTexture2D* texture = m_scale9Image->getTexture();
    auto makePart = [&](const CCRect& bound, int tag, int z) {
        // The reference from new is not released here: it passes to the member that the result is
        // assigned to, and addChild takes its own.
        CCSprite* part = new CCSprite();
        part->initWithTexture(texture, bound, rotated);
        m_scale9Image->addChild(part, z, tag);
        return part;
    };
    // The z orders put the edges over the centre and the corners over both wherever parts overlap.
    m_centre = makePart(centreBounds, kPosCentre, 0);
    m_top = makePart(topBounds, kPosTop, 1);
    m_bottom = makePart(bottomBounds, kPosBottom, 1);
    m_left = makePart(leftBounds, kPosLeft, 1);
    m_right = makePart(rightBounds, kPosRight, 1);
    m_topLeft = makePart(topLeftBounds, kPosTopLeft, 2);
    m_topRight = makePart(topRightBounds, kPosTopRight, 2);
    m_bottomLeft = makePart(bottomLeftBounds, kPosBottomLeft, 2);
    m_bottomRight = makePart(bottomRightBounds, kPosBottomRight, 2);

    // Resets the sprite to the region's size and marks the layout dirty. A caller that wants to
    // keep another size must set it again afterwards, as setCapInsets does.
    setContentSize(rect.size);
    addChild(m_scale9Image);

    if (m_spritesGenerated)
    {
        // The new parts start with default colours, so on a rebuild the saved values are pushed
        // down to them. The parts must already be in the batch node, where the setters look for
        // them.
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    return true;
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* spriteFrame)
{
    // A frame that cannot be used leaves the present image and insets untouched.
    if (!spriteFrame || !spriteFrame->getTexture())
    {
        return;
    }
    CCSpriteBatchNode* batchnode = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!batchnode)
    {
        return;
    }
    // Zero insets cut the new frame into thirds. The four single insets are cleared to match, or a
    // later change of one would bring back the others from the previous frame.
    updateWithBatchNode(batchnode, spriteFrame->getRect(), spriteFrame->isRotated(), CCRectZero);
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

// ---- insets and size -----------------------------------------------------

void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    // With no image there is nothing to cut. The value is only stored, and the next build replaces
    // it with the insets passed to it.
    if (!m_scale9Image)
    {
        m_capInsets = capInsets;
        return;
    }
    // Taken as a copy because the rebuild sets the content size back to that of the region.
    CCSize contentSize = m_obContentSize;
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void CCScale9Sprite::updateCapInset()
{
    CCRect insets;
    // Four zeros mean "no insets", so setting the last nonzero inset back to 0 returns to thirds.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0)
    {
        insets = CCRectZero;
    }
    else if (m_spriteFrameRotated)
    {
        insets = CCRect(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    else
    {
        // Turns distances from the four edges into the origin and middle size that setCapInsets
        // expects. A 40 x 30 region with left 5, top 4, right 10 and bottom 6 gives (5, 4, 25,
        // 20).
        insets = CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

void CCScale9Sprite::setInsetLeft(float value)
{
    // Each inset setter rebuilds all nine parts at once with the other three as they stand.
    // Setting only left to 10 on an unrotated 40 x 30 region gives (10, 0, 30, 30), so the other
    // borders have no thickness.
    m_insetLeft = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float value)
{
    m_insetTop = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float value)
{
    m_insetRight = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float value)
{
    m_insetBottom = value;
    updateCapInset();
}

// Layout follows the content size alone; the preferred size is just remembered for its getter, and
// a rebuild resets it to the region's size.
void CCScale9Sprite::setPreferredSize(CCSize size)
{
    setContentSize(size);
    m_preferredSize = size;
}

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    // Nothing is moved yet, so several size changes before the next visit cost a single layout.
    CCNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

// ---- layout and drawing --------------------------------------------------

void CCScale9Sprite::updatePositions()
{
    // True for an empty sprite. Visit still clears the dirty flag then, but a later build sets it
    // again through setContentSize.
    if (!(m_topLeft && m_topRight && m_bottomRight && m_bottomLeft && m_centre))
    {
        return;
    }
    CCSize size = m_obContentSize;

    // The corners' share is taken off first and the centre fills the rest. A 30 x 30 region in
    // thirds at size 100 x 50 leaves 80 x 30, so the scales are 8 and 3, the right column starts
    // at x = 90 and the top row at y = 40.
    float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    float sizableHeight = size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;

    // A centre without width or height has nothing to stretch; scaling it
    // would divide by zero and spread NaN over every position.
    float centreWidth = m_centre->getContentSize().width;
    float centreHeight = m_centre->getContentSize().height;
    float horizontalScale = centreWidth != 0 ? sizableWidth / centreWidth : 1.0f;
    float verticalScale = centreHeight != 0 ? sizableHeight / centreHeight : 1.0f;

    m_centre->setScaleX(horizontalScale);
    m_centre->setScaleY(verticalScale);

    // Equal to the sizable space, except that a centre without extent gives 0 and the outer
    // columns or rows then touch.
    float rescaledWidth = centreWidth * horizontalScale;
    float rescaledHeight = centreHeight * verticalScale;
    float leftWidth = m_bottomLeft->getContentSize().width;
    float bottomHeight = m_bottomLeft->getContentSize().height;

    CCSprite* parts[9] = {m_bottomLeft, m_bottomRight, m_topLeft, m_topRight, m_left,
                          m_right,      m_bottom,      m_top,     m_centre};
    for (CCSprite* part : parts)
    {
        // The edge parts may be null here, as the check at the top covers only the corners and the
        // centre.
        if (part)
        {
            // With the anchor at the lower left, a position is the part's lower left corner and
            // scaling extends the part right and up from there.
            part->setAnchorPoint(CCPointZero);
        }
    }

    // Node coordinates grow upwards, so the bottom row sits at 0 and the top row above the
    // stretched middle.
    m_bottomLeft->setPosition(CCPoint(0, 0));
    m_bottomRight->setPosition(CCPoint(leftWidth + rescaledWidth, 0));
    m_topLeft->setPosition(CCPoint(0, bottomHeight + rescaledHeight));
    m_topRight->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    if (m_left)
    {
        m_left->setPosition(CCPoint(0, bottomHeight));
        m_left->setScaleY(verticalScale);
    }
    if (m_right)
    {
        m_right->setPosition(CCPoint(leftWidth + rescaledWidth, bottomHeight));
        m_right->setScaleY(verticalScale);
    }
    if (m_bottom)
    {
        m_bottom->setPosition(CCPoint(leftWidth, 0));
        m_bottom->setScaleX(horizontalScale);
    }
    if (m_top)
    {
        m_top->setPosition(CCPoint(leftWidth, bottomHeight + rescaledHeight));
        m_top->setScaleX(horizontalScale);
    }
    m_centre->setPosition(CCPoint(leftWidth, bottomHeight));
}

void CCScale9Sprite::visit()
{
    // Layout has to come before the base visit, which draws the children.
    if (m_positionsAreDirty)
    {
        updatePositions();
        m_positionsAreDirty = false;
    }
    CCNodeRGBA::visit();
}

// ---- colour --------------------------------------------------------------

namespace {

// Applies a setter to the batch node's children instead of the nine members. It does nothing for
// an empty sprite, and children without colour support are skipped.
template <typename F>
void forEachPart(CCSpriteBatchNode* batchnode, F apply)
{
    if (!batchnode || !batchnode->getChildren())
    {
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(batchnode->getChildren(), child)
    {
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child);
        if (rgba)
        {
            apply(rgba);
        }
    }
}

}  // namespace

// The member is stored as well as passed on, because getOpacity reads it and a rebuild uses that
// to restore the new parts.
void CCScale9Sprite::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    CCNodeRGBA::setOpacity(opacity);
    forEachPart(m_scale9Image, [opacity](CCRGBAProtocol* part) { part->setOpacity(opacity); });
}

GLubyte CCScale9Sprite::getOpacity()
{
    return m_cOpacity;
}

// The stored copy serves getColor and the rebuild in the same way as the opacity does.
void CCScale9Sprite::setColor(const ccColor3B& color)
{
    m_tColor = color;
    CCNodeRGBA::setColor(color);
    forEachPart(m_scale9Image, [color](CCRGBAProtocol* part) { part->setColor(color); });
}

const ccColor3B& CCScale9Sprite::getColor()
{
    return m_tColor;
}

// The flag is stored even without an image, so the getter answers for an empty sprite too.
void CCScale9Sprite::setOpacityModifyRGB(bool bValue)
{
    m_bOpacityModifyRGB = bValue;
    forEachPart(m_scale9Image, [bValue](CCRGBAProtocol* part) { part->setOpacityModifyRGB(bValue); });
}

bool CCScale9Sprite::isOpacityModifyRGB()
{
    return m_bOpacityModifyRGB;
}

}  // namespace extension
}  // namespace cocos2d
