#ifndef CC_TRANSITION_CREATE_H
#define CC_TRANSITION_CREATE_H

#include "layers_scenes_transitions_nodes/CCScene.h"

NS_CC_BEGIN

// The two-argument factory every transition shares: an autoreleased,
// initialised transition, or null when it cannot be made.
template <class T>
T* createTransition(float t, CCScene* scene)
{
    T* pScene = new T();
    if (pScene->initWithDuration(t, scene))
    {
        pScene->autorelease();
        return pScene;
    }
    pScene->release();
    return 0;
}

NS_CC_END

#endif // CC_TRANSITION_CREATE_H
