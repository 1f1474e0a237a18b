#ifndef CC_NODE_H
#define CC_NODE_H

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

class CCCamera;
class CCGridBase;
class CCTouch;
class CCAction;
class CCGLProgram;
class CCScheduler;
class CCActionManager;

enum
{
    kCCNodeTagInvalid = -1,
};

// Node events reported to an installed script engine.
enum
{
    kCCNodeOnEnter,
    kCCNodeOnExit,
    kCCNodeOnEnterTransitionDidFinish,
    kCCNodeOnExitTransitionDidStart,
    kCCNodeOnCleanup
};

// The element of the scene graph. A node is placed in its parent's space by
// position, anchor point, content size, scale, rotation and skew; it holds
// its children (retained) in drawing order by z-order and order of arrival;
// and it reaches the director's scheduler and action manager, whose work
// for it advances only while the node is running, i.e. part of the scene
// the director runs. Angles are in degrees, positive clockwise. Main thread
// only.
class CC_DLL CCNode : public CCObject
{
public:
    CCNode(void);
    virtual ~CCNode(void);

    virtual bool init();
    static CCNode* create(void);

    // "<CCNode | Tag = n>", autoreleased.
    const char* description(void);

    // ---- placement ------------------------------------------------------

    // Stores the z-order and asks the parent to re-sort.
    virtual void setZOrder(int zOrder);
    // Stores the z-order only.
    virtual void _setZOrder(int z);
    virtual int getZOrder();

    // The GL depth of the node; not part of the 2D transform.
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();

    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    virtual float getScale();

    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX(void);
    virtual void setPositionY(float y);
    virtual float getPositionY(void);

    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();

    // Normalised: (0, 0) bottom left, (1, 1) top right of the content.
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();

    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible();

    virtual void setRotation(float fRotation);
    virtual float getRotation();
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();

    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();

    virtual void setGLServerState(ccGLServerState glServerState);
    virtual ccGLServerState getGLServerState();

    // When set, the position places the node's origin instead of its anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // ---- children -------------------------------------------------------

    // A null child, or one that already has a parent, is refused.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);

    CCNode* getChildByTag(int tag);
    // Null before the first child.
    virtual CCArray* getChildren();
    unsigned int getChildrenCount(void) const;

    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // The child gets a fresh order of arrival and the new z-order; the
    // children are re-sorted before the next visit.
    virtual void reorderChild(CCNode* child, int zOrder);
    virtual void sortAllChildren();
    // The stable insertion sort of the children by z-order, then order of
    // arrival, that every sortAllChildren uses; no flag is read or cleared.
    void sortChildrenInDrawingOrder();

    // ---- attached objects -----------------------------------------------

    virtual CCGridBase* getGrid();
    virtual void setGrid(CCGridBase* pGrid);

    virtual int getTag() const;
    virtual void setTag(int nTag);

    virtual void* getUserData();
    virtual void setUserData(void* pUserData);

    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* pUserObject);

    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);

    // Created on the first call; owned by the node.
    virtual CCCamera* getCamera();

    virtual bool isRunning();

    // ---- script hooks ---------------------------------------------------

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler(void);
    inline int getScriptHandler() { return m_nScriptHandler; }

    // ---- lifecycle ------------------------------------------------------

    // Entering works from the leaves up, leaving from the root down.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();

    // Stops the actions and selectors of the node and its subtree.
    virtual void cleanup(void);

    // ---- drawing --------------------------------------------------------

    virtual void draw(void);
    // Push, transform, children below zero, draw, the other children, pop.
    virtual void visit(void);

    CCRect boundingBox(void);

    // ---- actions --------------------------------------------------------

    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager();

    CCAction* runAction(CCAction* action);
    void stopAllActions(void);
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions(void);

    // ---- scheduling -----------------------------------------------------

    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();

    void scheduleUpdate(void);
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int nHandler, int priority);
    void unscheduleUpdate(void);

    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors(void);

    void resumeSchedulerAndActions(void);
    void pauseSchedulerAndActions(void);

    // Calls the script update handler when one is set.
    virtual void update(float delta);

    // ---- transforms -----------------------------------------------------

    // Multiplies the node's transform (and camera) onto the current stack.
    void transform(void);
    // The ancestors' transforms, outermost first.
    void transformAncestors(void);
    virtual void updateTransform(void);

    virtual CCAffineTransform nodeToParentTransform(void);
    virtual CCAffineTransform parentToNodeTransform(void);
    virtual CCAffineTransform nodeToWorldTransform(void);
    virtual CCAffineTransform worldToNodeTransform(void);

    // Appended once, at the next recomputation of the transform.
    void setAdditionalTransform(const CCAffineTransform& additionalTransform);

    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    CCPoint convertToWindowSpace(const CCPoint& nodePoint);
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

private:
    void childrenAlloc(void);
    void insertChild(CCNode* child, int z);
    void detachChild(CCNode* child, bool doCleanup);
    void reportScriptEvent(int nAction);

    CCNode(const CCNode&);
    CCNode& operator=(const CCNode&);

protected:
    float m_fRotationX;
    float m_fRotationY;

    float m_fScaleX;
    float m_fScaleY;

    float m_fVertexZ;

    CCPoint m_obPosition;

    float m_fSkewX;
    float m_fSkewY;

    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;

    CCSize m_obContentSize;

    CCAffineTransform m_sAdditionalTransform;
    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;

    CCCamera* m_pCamera;

    CCGridBase* m_pGrid;

    int m_nZOrder;

    CCArray* m_pChildren;
    CCNode* m_pParent;

    int m_nTag;

    void* m_pUserData;
    CCObject* m_pUserObject;

    CCGLProgram* m_pShaderProgram;

    ccGLServerState m_eGLServerState;

    unsigned int m_uOrderOfArrival;

    CCScheduler* m_pScheduler;

    CCActionManager* m_pActionManager;

    bool m_bRunning;

    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bAdditionalTransformDirty;
    bool m_bVisible;

    bool m_bIgnoreAnchorPointForPosition;

    bool m_bReorderChildDirty;

    int m_nScriptHandler;
    int m_nUpdateScriptHandler;

    int m_eScriptType;
};

NS_CC_END

#endif // CC_NODE_H
