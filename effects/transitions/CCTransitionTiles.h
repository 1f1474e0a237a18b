#ifndef CC_TRANSITION_TILES_H
#define CC_TRANSITION_TILES_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The outgoing scene breaks into tiles that vanish one by one in random
// order, revealing the incoming scene beneath.
class CC_DLL CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionTurnOffTiles* create(float t, CCScene* scene);

    virtual void onEnter();
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);

protected:
    virtual void sceneOrder();
};

// The outgoing scene's tiles shrink away from the bottom-left corner
// towards the top-right, revealing the incoming scene beneath.
class CC_DLL CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionFadeTR* create(float t, CCScene* scene);

    // The tile effect for a grid of the given size.
    virtual CCActionInterval* actionWithSize(const CCSize& size);
    virtual void onEnter();
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);

protected:
    virtual void sceneOrder();
};

// As CCTransitionFadeTR, from the top-right corner towards the bottom-left.
class CC_DLL CCTransitionFadeBL : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeBL* create(float t, CCScene* scene);
    virtual CCActionInterval* actionWithSize(const CCSize& size);
};

// As CCTransitionFadeTR, row by row from the bottom up.
class CC_DLL CCTransitionFadeUp : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeUp* create(float t, CCScene* scene);
    virtual CCActionInterval* actionWithSize(const CCSize& size);
};

// As CCTransitionFadeTR, row by row from the top down.
class CC_DLL CCTransitionFadeDown : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeDown* create(float t, CCScene* scene);
    virtual CCActionInterval* actionWithSize(const CCSize& size);
};

// The grid of the tile transitions: twelve rows, and as many columns as
// keep the tiles about square in a window of the given size.
CCSize CC_DLL transitionTileGrid(const CCSize& winSize);

NS_CC_END

#endif // CC_TRANSITION_TILES_H
