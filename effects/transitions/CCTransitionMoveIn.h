#ifndef CC_TRANSITION_MOVE_IN_H
#define CC_TRANSITION_MOVE_IN_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The incoming scene moves in from the left over the outgoing one.
class CC_DLL CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionMoveInL* create(float t, CCScene* scene);

    // Where the incoming scene starts.
    virtual void initScenes(void);
    virtual CCActionInterval* action(void);
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);
    virtual void onEnter();
};

// The incoming scene moves in from the right.
class CC_DLL CCTransitionMoveInR : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInR* create(float t, CCScene* scene);
    virtual void initScenes(void);
};

// The incoming scene moves in from the top.
class CC_DLL CCTransitionMoveInT : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInT* create(float t, CCScene* scene);
    virtual void initScenes(void);
};

// The incoming scene moves in from the bottom.
class CC_DLL CCTransitionMoveInB : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInB* create(float t, CCScene* scene);
    virtual void initScenes(void);
};

NS_CC_END

#endif // CC_TRANSITION_MOVE_IN_H
