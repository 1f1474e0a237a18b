#ifndef CC_TRANSITION_SPLIT_H
#define CC_TRANSITION_SPLIT_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The picture splits into three columns that slide out vertically; they
// slide back in showing the incoming scene.
class CC_DLL CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionSplitCols* create(float t, CCScene* scene);

    // The split of one half of the transition.
    virtual CCActionInterval* action(void);
    virtual void onEnter();
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action);
};

// As CCTransitionSplitCols, with three rows sliding out sideways.
class CC_DLL CCTransitionSplitRows : public CCTransitionSplitCols
{
public:
    static CCTransitionSplitRows* create(float t, CCScene* scene);
    virtual CCActionInterval* action(void);
};

NS_CC_END

#endif // CC_TRANSITION_SPLIT_H
