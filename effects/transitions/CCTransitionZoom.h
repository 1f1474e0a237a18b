#ifndef CC_TRANSITION_ZOOM_H
#define CC_TRANSITION_ZOOM_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The outgoing scene spins away into the distance; the incoming one spins
// back in from it.
class CC_DLL CCTransitionRotoZoom : public CCTransitionScene
{
public:
    static CCTransitionRotoZoom* create(float t, CCScene* scene);
    virtual void onEnter();
};

// The outgoing scene shrinks and jumps out to the left; the incoming one
// jumps in from the right and grows.
class CC_DLL CCTransitionJumpZoom : public CCTransitionScene
{
public:
    static CCTransitionJumpZoom* create(float t, CCScene* scene);
    virtual void onEnter();
};

// The outgoing scene shrinks towards its left third while the incoming one
// grows from its right third.
class CC_DLL CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionShrinkGrow* create(float t, CCScene* scene);
    virtual void onEnter();
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);
};

NS_CC_END

#endif // CC_TRANSITION_ZOOM_H
