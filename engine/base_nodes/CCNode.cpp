/*
 * Maintains a tree of nodes, each with its own placement, children, actions and timers, and draws
 * it recursively. Setters only store values, mark the cached matrices dirty and request a frame;
 * the matrices are rebuilt when someone next asks for them. Adding or reordering a child likewise
 * only marks the order stale, and visit sorts before it draws. The running flag, switched by
 * onEnter and onExit, decides whether new actions and timers start paused and whether added or
 * removed children get lifecycle calls. Parents hold references to their children, while a child's
 * parent pointer is a plain one.
 */
#include "base_nodes/CCNode.h"

#include <cmath>

#include "CCCamera.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "ccMacros.h"
#include "cocoa/CCString.h"
#include "kazmath/GL/matrix.h"
#include "script_support/CCScriptSupport.h"
#include "shaders/CCGLProgram.h"
#include "support/CCFrameRequest.h"
#include "support/CCPointExtension.h"
#include "support/TransformUtils.h"
#include "touch_dispatcher/CCTouch.h"

#include "effects/CCGrid.h"

NS_CC_BEGIN

namespace {

// Hands out orders of arrival: the tie-break among siblings of equal
// z-order.
unsigned int s_globalOrderOfArrival = 1;

// May be null when no script engine is set, so each caller checks the result before using it.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

bool gridIsActive(CCGridBase* pGrid)
{
    return pGrid && pGrid->isActive();
}

} // namespace

// Both dirty flags start true, so the first request for either matrix computes it.
CCNode::CCNode(void)
    : m_fRotationX(0.0f)
    , m_fRotationY(0.0f)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_fVertexZ(0.0f)
    , m_obPosition(CCPointZero)
    , m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_obAnchorPointInPoints(CCPointZero)
    , m_obAnchorPoint(CCPointZero)
    , m_obContentSize(CCSizeZero)
    , m_sAdditionalTransform(CCAffineTransformIdentity)
    , m_sTransform(CCAffineTransformIdentity)
    , m_sInverse(CCAffineTransformIdentity)
    , m_pCamera(nullptr)
    , m_pGrid(nullptr)
    , m_nZOrder(0)
    , m_pChildren(nullptr)
    , m_pParent(nullptr)
    , m_nTag(kCCNodeTagInvalid)
    , m_pUserData(nullptr)
    , m_pUserObject(nullptr)
    , m_pShaderProgram(nullptr)
    , m_eGLServerState(ccGLServerState(0))
    , m_uOrderOfArrival(0)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_bRunning(false)
    , m_bTransformDirty(true)
    , m_bInverseDirty(true)
    , m_bAdditionalTransformDirty(false)
    , m_bVisible(true)
    , m_bIgnoreAnchorPointForPosition(false)
    , m_bReorderChildDirty(false)
    , m_nScriptHandler(0)
    , m_nUpdateScriptHandler(0)
    , m_eScriptType(kScriptTypeNone)
{
    CCDirector* director = CCDirector::sharedDirector();
    // The node takes its own references to the director's manager and scheduler, because either
    // can later be replaced through a setter and the destructor releases whatever is held then.
    m_pActionManager = director->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);

    CCScriptEngineProtocol* pEngine = scriptEngine();
    // The script type is read once, here. The lifecycle methods test this stored value, so an
    // engine installed after the node was built brings it no lifecycle events.
    m_eScriptType = pEngine != nullptr ? pEngine->getScriptType() : kScriptTypeNone;
}

CCNode::~CCNode(void)
{
    unregisterScriptHandler();
    // The update handler is separate from the node event handler released above and has to be
    // given back to the engine on its own.
    if (m_nUpdateScriptHandler)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->removeScriptHandler(m_nUpdateScriptHandler);
        }
    }

    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pCamera);
    CC_SAFE_RELEASE(m_pGrid);
    CC_SAFE_RELEASE(m_pShaderProgram);
    CC_SAFE_RELEASE(m_pUserObject);

    if (m_pChildren && m_pChildren->count() > 0)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pChild = (CCNode*)child;
            if (pChild)
            {
                // A child can outlive this node if someone else holds a reference to it. Its
                // parent pointer is not counted, so it must be cleared here or it would point to
                // freed memory.
                pChild->m_pParent = nullptr;
            }
        }
    }

    CC_SAFE_RELEASE(m_pChildren);
}

bool CCNode::init()
{
    return true;
}

// Returns an autoreleased node: a caller that wants to keep it must retain it or add it to a
// parent.
CCNode* CCNode::create(void)
{
    CCNode* pRet = new CCNode();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

const char* CCNode::description(void)
{
    return CCString::createWithFormat("<CCNode | Tag = %d>", m_nTag)->getCString();
}

// ---- placement -----------------------------------------------------------

void CCNode::_setZOrder(int z)
{
    m_nZOrder = z;
}

void CCNode::setZOrder(int z)
{
    // The value is stored even without a parent, so a later addChild(child) can use it. With a
    // parent, reorderChild also gives the node a new order of arrival, which puts it after
    // siblings of the same z-order.
    _setZOrder(z);
    if (m_pParent)
    {
        m_pParent->reorderChild(this, z);
    }
}

int CCNode::getZOrder()
{
    return m_nZOrder;
}

void CCNode::setVertexZ(float var)
{
    // Depth is no part of the affine matrix. transform() writes it straight into the 4x4 matrix,
    // so no dirty flag is needed here.
    if (var != m_fVertexZ)
    {
        ccRequestFrame();
    }
    m_fVertexZ = var;
}

float CCNode::getVertexZ()
{
    return m_fVertexZ;
}

void CCNode::setScaleX(float newScaleX)
{
    if (m_fScaleX != newScaleX)
    {
        ccRequestFrame();
    }
    m_fScaleX = newScaleX;
    // Two flags are kept because each matrix is rebuilt on its own demand: nodeToParentTransform
    // clears the first, parentToNodeTransform the second.
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getScaleX()
{
    return m_fScaleX;
}

void CCNode::setScaleY(float newScaleY)
{
    if (m_fScaleY != newScaleY)
    {
        ccRequestFrame();
    }
    m_fScaleY = newScaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getScaleY()
{
    return m_fScaleY;
}

void CCNode::setScale(float scale)
{
    if (m_fScaleX != scale || m_fScaleY != scale)
    {
        ccRequestFrame();
    }
    m_fScaleX = m_fScaleY = scale;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getScale(void)
{
    // Reports the X scale, which stands for both axes only while they are equal.
    return m_fScaleX;
}

void CCNode::setPosition(const CCPoint& newPosition)
{
    if (newPosition.x != m_obPosition.x || newPosition.y != m_obPosition.y)
    {
        ccRequestFrame();
    }
    m_obPosition = newPosition;
    m_bTransformDirty = m_bInverseDirty = true;
}

const CCPoint& CCNode::getPosition()
{
    return m_obPosition;
}

void CCNode::setPosition(float x, float y)
{
    // The single-coordinate setters and this one all go through the CCPoint overload, so an
    // override of that one overload sees these moves too if it is virtual.
    setPosition(CCPoint(x, y));
}

void CCNode::getPosition(float* x, float* y)
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}

float CCNode::getPositionX(void)
{
    return m_obPosition.x;
}

void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}

float CCNode::getPositionY(void)
{
    return m_obPosition.y;
}

void CCNode::setSkewX(float newSkewX)
{
    if (m_fSkewX != newSkewX)
    {
        ccRequestFrame();
    }
    m_fSkewX = newSkewX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getSkewX()
{
    return m_fSkewX;
}

void CCNode::setSkewY(float newSkewY)
{
    if (m_fSkewY != newSkewY)
    {
        ccRequestFrame();
    }
    m_fSkewY = newSkewY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getSkewY()
{
    return m_fSkewY;
}

void CCNode::setAnchorPoint(const CCPoint& point)
{
    if (!point.equals(m_obAnchorPoint))
    {
        m_obAnchorPoint = point;
        ccRequestFrame();
        // The anchor is a fraction of the content size, cached here in points: a size of 100 x 50
        // with anchor (0.5, 0.5) gives (50, 25).
        m_obAnchorPointInPoints =
            CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

const CCPoint& CCNode::getAnchorPoint()
{
    return m_obAnchorPoint;
}

const CCPoint& CCNode::getAnchorPointInPoints()
{
    return m_obAnchorPointInPoints;
}

void CCNode::setContentSize(const CCSize& size)
{
    if (!size.equals(m_obContentSize))
    {
        m_obContentSize = size;
        ccRequestFrame();
        // The anchor fraction stays the same while its place in points moves with the size, so the
        // cached value has to be recomputed along with it.
        m_obAnchorPointInPoints =
            CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

const CCSize& CCNode::getContentSize() const
{
    return m_obContentSize;
}

void CCNode::setVisible(bool var)
{
    if (var != m_bVisible)
    {
        ccRequestFrame();
    }
    m_bVisible = var;
}

bool CCNode::isVisible()
{
    return m_bVisible;
}

void CCNode::setRotation(float newRotation)
{
    if (m_fRotationX != newRotation || m_fRotationY != newRotation)
    {
        ccRequestFrame();
    }
    m_fRotationX = m_fRotationY = newRotation;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getRotation()
{
    // Reports the X angle. After setRotationX or setRotationY the two angles may differ, and then
    // neither describes the whole rotation.
    return m_fRotationX;
}

void CCNode::setRotationX(float fRotationX)
{
    if (m_fRotationX != fRotationX)
    {
        ccRequestFrame();
    }
    m_fRotationX = fRotationX;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getRotationX()
{
    return m_fRotationX;
}

void CCNode::setRotationY(float fRotationY)
{
    if (m_fRotationY != fRotationY)
    {
        ccRequestFrame();
    }
    m_fRotationY = fRotationY;
    m_bTransformDirty = m_bInverseDirty = true;
}

float CCNode::getRotationY()
{
    return m_fRotationY;
}

void CCNode::setOrderOfArrival(unsigned int uOrderOfArrival)
{
    m_uOrderOfArrival = uOrderOfArrival;
}

unsigned int CCNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}

void CCNode::setGLServerState(ccGLServerState glServerState)
{
    m_eGLServerState = glServerState;
}

ccGLServerState CCNode::getGLServerState()
{
    return m_eGLServerState;
}

void CCNode::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue != m_bIgnoreAnchorPointForPosition)
    {
        m_bIgnoreAnchorPointForPosition = newValue;
        ccRequestFrame();
        m_bTransformDirty = m_bInverseDirty = true;
    }
}

bool CCNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

// ---- children ------------------------------------------------------------

CCArray* CCNode::getChildren()
{
    return m_pChildren;
}

unsigned int CCNode::getChildrenCount(void) const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

void CCNode::setParent(CCNode* var)
{
    // Stores a plain pointer without retaining it. A counted reference back to the parent would
    // form a cycle with the parent's hold on its children, and neither would ever be freed.
    m_pParent = var;
}

CCNode* CCNode::getParent()
{
    return m_pParent;
}

void CCNode::childrenAlloc(void)
{
    // Owned, never autoreleased: the children go with the node, not at the
    // frame loop's next drain of the pool (a node released before it, or
    // outside the loop, would keep them and their textures until then).
    m_pChildren = new CCArray(4);
}

// Looks at direct children only and returns the first match in the array's present order, so with
// duplicate tags the result can change after a sort. Returns null when nothing matches.
CCNode* CCNode::getChildByTag(int aTag)
{
    if (m_pChildren && m_pChildren->count() > 0)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pNode = (CCNode*)child;
            if (pNode && pNode->m_nTag == aTag)
            {
                return pNode;
            }
        }
    }
    return nullptr;
}

void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    // A node has one parent, and a node inside its own subtree would make
    // every visit recurse forever.
    if (child == nullptr || child->m_pParent != nullptr)
    {
        return;
    }
    // The walk starts at this node itself, so adding a node to itself is refused as well as adding
    // one of its ancestors.
    for (CCNode* pAncestor = this; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        if (pAncestor == child)
        {
            return;
        }
    }

    // The array is created on the first add, so a node without children has a null m_pChildren.
    // Every use of it has to allow for that.
    if (!m_pChildren)
    {
        childrenAlloc();
    }

    insertChild(child, zOrder);

    child->m_nTag = tag;

    child->setParent(this);
    // The running counter makes later additions sort after earlier ones of equal z-order.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // Parent, tag and order are already set, so the child's onEnter can rely on them. If this node
    // is not running, the child is entered later, by this node's own onEnter.
    if (m_bRunning)
    {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child)
{
    if (!child)
    {
        return;
    }
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent != nullptr)
    {
        m_pParent->removeChild(this, cleanup);
    }
}

void CCNode::removeChild(CCNode* child)
{
    removeChild(child, true);
}

// With cleanup false, the child's actions and timers stay registered. If the node was running,
// onExit has paused them, and they resume when the child next enters a running tree. With cleanup
// true they are dropped.
void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (m_pChildren == nullptr)
    {
        return;
    }

    // Ignores a node that is not a direct child, which would otherwise be made to exit and lose
    // its real parent.
    if (m_pChildren->containsObject(child))
    {
        detachChild(child, cleanup);
    }
}

void CCNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    CCNode* child = getChildByTag(tag);
    if (child)
    {
        removeChild(child, cleanup);
    }
}

void CCNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren && m_pChildren->count() > 0)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pNode = (CCNode*)child;
            if (pNode)
            {
                // The same sequence as in detachChild: exit, clean up, unparent. The array is
                // emptied only after the loop, so it does not shrink while being walked.
                if (m_bRunning)
                {
                    pNode->onExitTransitionDidStart();
                    pNode->onExit();
                }

                if (cleanup)
                {
                    pNode->cleanup();
                }
                pNode->setParent(nullptr);
            }
        }

        m_pChildren->removeAllObjects();
        ccRequestFrame();
    }
}

void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    // Exit calls go only to children of a running node, mirroring addChild, so each onEnter is
    // matched by one onExit.
    if (m_bRunning)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }

    if (doCleanup)
    {
        child->cleanup();
    }

    // This must come before removeObject, which drops the array's reference. If that was the last
    // one, the child is destroyed there and can no longer be touched.
    child->setParent(nullptr);

    m_pChildren->removeObject(child);
    ccRequestFrame();
}

void CCNode::insertChild(CCNode* child, int z)
{
    m_bReorderChildDirty = true;
    ccRequestFrame();
    // Appends at the end whatever the z-order; the dirty flag leaves the placing to the next sort.
    // The array retains the child.
    ccArrayAppendObjectWithResize(m_pChildren->data, child);
    child->_setZOrder(z);
}

void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        return;
    }
    m_bReorderChildDirty = true;
    ccRequestFrame();
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // Uses _setZOrder because setZOrder would call back into reorderChild on the parent and
    // recurse without end.
    child->_setZOrder(zOrder);
}

// Several additions and reorderings between two frames cost one sort, since they only raise the
// flag. Code that reads the children in drawing order outside visit must call this first.
void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty)
    {
        return;
    }
    sortChildrenInDrawingOrder();
    m_bReorderChildDirty = false;
}

void CCNode::sortChildrenInDrawingOrder()
{
    if (!m_pChildren)
    {
        return;
    }
    // Stable insertion sort by (z-order, order of arrival): appends leave
    // the array nearly sorted.
    const int length = static_cast<int>(m_pChildren->data->num);
    CCNode** x = reinterpret_cast<CCNode**>(m_pChildren->data->arr);
    // Orders of arrival are 0 for siblings already visited, and the strict comparison leaves such
    // ties in place. If A and B stand at z 0 and A is reordered to arrival 7, B (0) is smaller
    // than A (7), so A shifts up and the result is B, A.
    for (int i = 1; i < length; i++)
    {
        CCNode* tempItem = x[i];
        int j = i - 1;
        while (j >= 0 &&
               (tempItem->m_nZOrder < x[j]->m_nZOrder ||
                (tempItem->m_nZOrder == x[j]->m_nZOrder && tempItem->m_uOrderOfArrival < x[j]->m_uOrderOfArrival)))
        {
            // Only pointers move within the array, so reference counts stay unchanged.
            x[j + 1] = x[j];
            j = j - 1;
        }
        x[j + 1] = tempItem;
    }
}

// ---- attached objects ----------------------------------------------------

CCGridBase* CCNode::getGrid()
{
    return m_pGrid;
}

void CCNode::setGrid(CCGridBase* pGrid)
{
    ccSetRetained(m_pGrid, pGrid);
    ccRequestFrame();
}

int CCNode::getTag() const
{
    return m_nTag;
}

void CCNode::setTag(int var)
{
    m_nTag = var;
}

void* CCNode::getUserData()
{
    return m_pUserData;
}

void CCNode::setUserData(void* var)
{
    // A raw pointer that the node neither retains nor frees; its owner must keep it valid. A user
    // object, by contrast, is held until it is replaced or the node dies.
    m_pUserData = var;
}

CCObject* CCNode::getUserObject()
{
    return m_pUserObject;
}

void CCNode::setUserObject(CCObject* pUserObject)
{
    ccSetRetained(m_pUserObject, pUserObject);
}

CCGLProgram* CCNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram)
{
    ccSetRetained(m_pShaderProgram, pShaderProgram);
    ccRequestFrame();
}

CCCamera* CCNode::getCamera()
{
    // Created on first use, so nodes that never ask for a camera skip the camera step in
    // transform(). The node owns it until its destructor.
    if (!m_pCamera)
    {
        m_pCamera = new CCCamera();
    }
    return m_pCamera;
}

bool CCNode::isRunning()
{
    return m_bRunning;
}

// ---- script hooks --------------------------------------------------------

void CCNode::registerScriptHandler(int nHandler)
{
    // The previous handler is returned to the engine first, as its id would be lost once
    // overwritten.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void CCNode::unregisterScriptHandler(void)
{
    if (m_nScriptHandler)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->removeScriptHandler(m_nScriptHandler);
        }
        m_nScriptHandler = 0;
    }
}

void CCNode::reportScriptEvent(int nAction)
{
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (pEngine)
    {
        pEngine->executeNodeEvent(this, nAction);
    }
}

// ---- lifecycle -----------------------------------------------------------

void CCNode::onEnter()
{
    // Children enter before their parent. The bound and the pointer are read again on each pass,
    // so a child added during the loop is still reached. As m_bRunning is still false then,
    // addChild does not enter it a second time.
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->onEnter();
    }

    resumeSchedulerAndActions();

    // Set before the script event, so that actions and timers started by its handler run at once
    // and are not added paused.
    m_bRunning = true;

    if (m_eScriptType != kScriptTypeNone)
    {
        reportScriptEvent(kCCNodeOnEnter);
    }
}

void CCNode::onEnterTransitionDidFinish()
{
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->onEnterTransitionDidFinish();
    }

    // Unlike enter and exit, the two transition events are reported to JavaScript only.
    if (m_eScriptType == kScriptTypeJavascript)
    {
        reportScriptEvent(kCCNodeOnEnterTransitionDidFinish);
    }
}

void CCNode::onExitTransitionDidStart()
{
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->onExitTransitionDidStart();
    }

    if (m_eScriptType == kScriptTypeJavascript)
    {
        reportScriptEvent(kCCNodeOnExitTransitionDidStart);
    }
}

void CCNode::onExit()
{
    // The reverse of onEnter: the node pauses and clears its running flag before its children
    // exit. Anything the exit handler starts is therefore added paused.
    pauseSchedulerAndActions();

    m_bRunning = false;

    if (m_eScriptType != kScriptTypeNone)
    {
        reportScriptEvent(kCCNodeOnExit);
    }

    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->onExit();
    }
}

void CCNode::cleanup()
{
    // Unlike onExit, which only pauses, this removes actions and timers for good, here and down
    // the whole subtree.
    stopAllActions();
    unscheduleAllSelectors();

    if (m_eScriptType != kScriptTypeNone)
    {
        reportScriptEvent(kCCNodeOnCleanup);
    }

    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->cleanup();
    }
}

// ---- drawing -------------------------------------------------------------

void CCNode::draw()
{
}

void CCNode::visit()
{
    // A hidden node skips its entire subtree, which is then neither transformed, sorted nor drawn.
    if (!m_bVisible)
    {
        return;
    }
    // A node whose draw or child removes it from its parent lives until
    // its visit is over.
    retain();
    kmGLPushMatrix();

    // Read once, so that beforeDraw and afterDraw stay paired even if the grid's active state
    // changes while the children draw.
    const bool gridActive = gridIsActive(m_pGrid);
    if (gridActive)
    {
        m_pGrid->beforeDraw();
    }

    this->transform();

    unsigned int i = 0;

    if (m_pChildren && m_pChildren->count() > 0)
    {
        // The loops below depend on the sort: the first stops at the first child whose z-order is
        // not negative. With z-orders -2, -1, 0 and 3, the first two children are drawn behind
        // this node and the others over it.
        sortAllChildren();
        ccArray* arrayData = m_pChildren->data;
        for (; i < arrayData->num; i++)
        {
            CCNode* pNode = (CCNode*)arrayData->arr[i];
            if (pNode && pNode->m_nZOrder < 0)
            {
                pNode->visit();
            }
            else
            {
                break;
            }
        }
        this->draw();

        // Continues from the index where the first loop stopped, so a child is not visited by both
        // loops.
        for (; i < arrayData->num; i++)
        {
            CCNode* pNode = (CCNode*)arrayData->arr[i];
            if (pNode)
            {
                pNode->visit();
            }
        }
    }
    else
    {
        this->draw();
    }

    // Siblings added or reordered after this visit follow this node.
    m_uOrderOfArrival = 0;

    if (gridActive)
    {
        m_pGrid->afterDraw(this);
    }

    // Undoes the push made above, so that the next sibling starts from the parent's matrix again.
    kmGLPopMatrix();
    release();
}

CCRect CCNode::boundingBox()
{
    CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    // The result is in the parent's coordinates and is the upright box around the transformed
    // content: a 100 x 50 node turned by 90 degrees yields a box 50 wide and 100 high.
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- actions -------------------------------------------------------------

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager != m_pActionManager)
    {
        // Stops the actions while the old manager is still the current one; after the swap, this
        // node could no longer reach them there.
        this->stopAllActions();
        ccSetRetained(m_pActionManager, actionManager);
    }
}

CCActionManager* CCNode::getActionManager()
{
    return m_pActionManager;
}

CCAction* CCNode::runAction(CCAction* action)
{
    if (!action)
    {
        return nullptr;
    }
    // The last argument adds the action paused when the node is not running. It then waits for
    // onEnter to resume the target, so actions may be set up before the node is on stage.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action)
{
    m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag)
{
    m_pActionManager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager->getActionByTag(tag, this);
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager->numberOfRunningActionsInTarget(this);
}

// ---- scheduling ----------------------------------------------------------

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler != m_pScheduler)
    {
        // As with the action manager, the timers must be taken off the old scheduler before it is
        // replaced.
        this->unscheduleAllSelectors();
        ccSetRetained(m_pScheduler, scheduler);
    }
}

CCScheduler* CCNode::getScheduler()
{
    return m_pScheduler;
}

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority)
{
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::scheduleUpdateWithPriorityLua(int nHandler, int priority)
{
    // Releases a handler set earlier, so the node holds one update handler at a time. update()
    // passes each tick on to it.
    unscheduleUpdate();
    m_nUpdateScriptHandler = nHandler;
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
    if (m_nUpdateScriptHandler)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->removeScriptHandler(m_nUpdateScriptHandler);
        }
        // Zeroed so that neither a second call nor the destructor removes the same handler again.
        m_nUpdateScriptHandler = 0;
    }
}

void CCNode::schedule(SEL_SCHEDULE selector)
{
    // Interval 0 means a call on each frame.
    this->schedule(selector, 0.0f, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval)
{
    this->schedule(selector, interval, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector)
    {
        return;
    }
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // The repeat count covers calls after the first, so 0 yields a single call once the delay has
    // passed.
    this->schedule(selector, 0.0f, 0, delay);
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector == nullptr)
    {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors()
{
    m_pScheduler->unscheduleAllForTarget(this);
}

void CCNode::resumeSchedulerAndActions()
{
    // Timers and actions live in two separate registries, so both have to be switched together to
    // keep the node's state consistent.
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions()
{
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

void CCNode::update(float fDelta)
{
    if (m_nUpdateScriptHandler)
    {
        CCScriptEngineProtocol* pEngine = scriptEngine();
        if (pEngine)
        {
            pEngine->executeSchedule(m_nUpdateScriptHandler, fDelta, this);
        }
    }
}

// ---- transforms ----------------------------------------------------------

void CCNode::transformAncestors()
{
    // Recursion goes up first and multiplies on the way back, so the root's matrix is applied
    // before those nearer this node. This node's own transform is not included.
    if (m_pParent != nullptr)
    {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

// Multiplies onto the current matrix without saving it. A caller that needs the former matrix back
// has to push it first, as visit does.
void CCNode::transform()
{
    kmMat4 transfrom4x4;

    CCAffineTransform tmpAffine = this->nodeToParentTransform();
    CGAffineToGL(&tmpAffine, transfrom4x4.mat);

    // The node's depth goes into the z translation.
    transfrom4x4.mat[14] = m_fVertexZ;

    kmGLMultMatrix(&transfrom4x4);

    // An active grid applies the camera itself when it draws.
    if (m_pCamera != nullptr && !gridIsActive(m_pGrid))
    {
        // The camera is applied around the anchor point: move there, let the camera act, move
        // back. With the anchor at the origin both moves would do nothing and are skipped.
        bool translate = (m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f);

        if (translate)
        {
            kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
        }

        m_pCamera->locate();

        if (translate)
        {
            kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
        }
    }
}

void CCNode::updateTransform()
{
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
    {
        ((CCNode*)m_pChildren->objectAtIndex(i))->updateTransform();
    }
}

CCAffineTransform CCNode::nodeToParentTransform(void)
{
    if (m_bTransformDirty)
    {
        float x = m_obPosition.x;
        float y = m_obPosition.y;

        // Adding the anchor here cancels its subtraction below for an unscaled, unrotated node:
        // position 200 and anchor 50 give 250 - 50 = 200, so the position then names the node's
        // corner and not its anchor.
        if (m_bIgnoreAnchorPointForPosition)
        {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }

        // Trigonometry only when rotated (a NaN angle counts as rotated).
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX || m_fRotationY)
        {
            // Negated because positive node angles turn clockwise, while the matrix functions turn
            // counterclockwise with y pointing up. At 90 degrees the node's x axis (1, 0) maps to
            // (0, -1).
            float radiansX = -CC_DEGREES_TO_RADIANS(m_fRotationX);
            float radiansY = -CC_DEGREES_TO_RADIANS(m_fRotationY);
            cx = cosf(radiansX);
            sx = sinf(radiansX);
            cy = cosf(radiansY);
            sy = sinf(radiansY);
        }

        bool needsSkewMatrix = (m_fSkewX || m_fSkewY);

        // Without skew the anchor offset folds into the translation.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(CCPointZero))
        {
            // Shifts the origin so that the anchor lands on the position. With position (200,
            // 100), anchor (50, 25), scale 2 and no rotation, x = 200 - 100 = 100 and y = 100 - 50
            // = 50; the anchor then maps to 100 + 2 * 50 = 200 and 50 + 2 * 25 = 100.
            x += cy * -m_obAnchorPointInPoints.x * m_fScaleX + -sx * -m_obAnchorPointInPoints.y * m_fScaleY;
            y += sy * -m_obAnchorPointInPoints.x * m_fScaleX + cx * -m_obAnchorPointInPoints.y * m_fScaleY;
        }

        m_sTransform = CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

        if (needsSkewMatrix)
        {
            CCAffineTransform skewMatrix = CCAffineTransformMake(1.0f, tanf(CC_DEGREES_TO_RADIANS(m_fSkewY)),
                                                                 tanf(CC_DEGREES_TO_RADIANS(m_fSkewX)), 1.0f, 0.0f,
                                                                 0.0f);
            // Concat applies its first argument first, so content is skewed before it is scaled
            // and rotated. The anchor translation is put in front of both, which is why it could
            // not be folded into x and y earlier.
            m_sTransform = CCAffineTransformConcat(skewMatrix, m_sTransform);

            if (!m_obAnchorPointInPoints.equals(CCPointZero))
            {
                m_sTransform =
                    CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
            }
        }

        if (m_bAdditionalTransformDirty)
        {
            // Applied after the node's own placement, and so in the parent's coordinates.
            m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
            m_bAdditionalTransformDirty = false;
        }

        m_bTransformDirty = false;
    }

    return m_sTransform;
}

void CCNode::setAdditionalTransform(const CCAffineTransform& additionalTransform)
{
    m_sAdditionalTransform = additionalTransform;
    m_bTransformDirty = true;
    ccRequestFrame();
    m_bAdditionalTransformDirty = true;
}

CCAffineTransform CCNode::parentToNodeTransform(void)
{
    if (m_bInverseDirty)
    {
        // Goes through nodeToParentTransform rather than the cached member, so a stale forward
        // matrix is rebuilt before it is inverted.
        m_sInverse = CCAffineTransformInvert(this->nodeToParentTransform());
        m_bInverseDirty = false;
    }

    return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = this->nodeToParentTransform();

    for (CCNode* p = m_pParent; p != nullptr; p = p->getParent())
    {
        // Each step appends the next ancestor's matrix, carrying points from node to parent, then
        // grandparent, up to the root. The root's own transform is included.
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }

    return t;
}

CCAffineTransform CCNode::worldToNodeTransform(void)
{
    // Computed afresh on each call: a moved ancestor marks only its own matrices dirty, so a
    // cached result here would go stale unnoticed.
    return CCAffineTransformInvert(this->nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return __CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return __CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    CCPoint nodePoint = convertToNodeSpace(worldPoint);
    // Results are relative to the anchor point: with the anchor at (50, 25), the node point (60,
    // 25) becomes (10, 0).
    return ccpSub(nodePoint, m_obAnchorPointInPoints);
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    // The anchor is added before converting, since the offset is in node units and must be scaled
    // and rotated with the rest.
    CCPoint pt = ccpAdd(nodePoint, m_obAnchorPointInPoints);
    return convertToWorldSpace(pt);
}

CCPoint CCNode::convertToWindowSpace(const CCPoint& nodePoint)
{
    CCPoint worldPoint = this->convertToWorldSpace(nodePoint);
    return CCDirector::sharedDirector()->convertToUI(worldPoint);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    CCPoint point = touch->getLocation();
    return this->convertToNodeSpace(point);
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    CCPoint point = touch->getLocation();
    return this->convertToNodeSpaceAR(point);
}

NS_CC_END
