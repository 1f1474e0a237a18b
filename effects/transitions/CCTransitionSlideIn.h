#ifndef CC_TRANSITION_SLIDE_IN_H
#define CC_TRANSITION_SLIDE_IN_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The incoming scene slides in from the left, pushing the outgoing one out.
class CC_DLL CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);

    // Where the incoming scene starts.
    virtual void initScenes(void);
    // The move both scenes make; a new action on every call.
    virtual CCActionInterval* action(void);
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);
    virtual void onEnter();

protected:
    virtual void sceneOrder();
};

// Slides in from the right.
class CC_DLL CCTransitionSlideInR : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInR* create(float t, CCScene* scene);
    virtual void initScenes(void);
    virtual CCActionInterval* action(void);

protected:
    virtual void sceneOrder();
};

// Slides in from the top.
class CC_DLL CCTransitionSlideInT : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInT* create(float t, CCScene* scene);
    virtual void initScenes(void);
    virtual CCActionInterval* action(void);

protected:
    virtual void sceneOrder();
};

// Slides in from the bottom.
class CC_DLL CCTransitionSlideInB : public CCTransitionSlideInL
{
public:
    static CCTransitionSlideInB* create(float t, CCScene* scene);
    virtual void initScenes(void);
    virtual CCActionInterval* action(void);

protected:
    virtual void sceneOrder();
};

NS_CC_END

#endif // CC_TRANSITION_SLIDE_IN_H
