/*
 * Plays the split on the transition node itself. onEnter takes one half-length effect from the
 * virtual action(), runs it forward, swaps the scenes, runs its reverse, then finishes and removes
 * the grid. The row variant overrides only action(), so it shares that sequence and its easing.
 */
#include "transitions/CCTransitionSplit.h"

#include "actions/CCActionEase.h"
#include "actions/CCActionGrid.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTiledGrid.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

CCTransitionSplitCols* CCTransitionSplitCols::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSplitCols>(t, scene);
}

void CCTransitionSplitCols::onEnter()
{
    CCTransitionScene::onEnter();
    // Keeps the incoming scene out of the picture until hideOutShowIn at the midpoint.
    m_pInScene->setVisible(false);

    CCActionInterval* split = action();
    if (!split)
    {
        runAction(CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)));
        return;
    }
    // Runs on the transition itself, so the grid captures both scenes as
    // this transition draws them: the outgoing one first, then, after the
    // swap, the incoming one as the pieces slide back.
    CCActionInterval* seq = CCSequence::create(
        split, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)), split->reverse(), NULL);

    // One ease wraps both halves. It maps half the time to half the progress, so the scene swap
    // stays at the midpoint.
    runAction(CCSequence::create(easeActionWithAction(seq),
                                 CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                 CCStopGrid::create(), NULL));
}

CCActionInterval* CCTransitionSplitCols::action()
{
    // Half the duration, since the reverse plays for the other half: a 1 s transition splits for
    // 0.5 s and closes for 0.5 s.
    return CCSplitCols::create(m_fDuration / 2.0f, 3);
}

CCActionInterval* CCTransitionSplitCols::easeActionWithAction(CCActionInterval* action)
{
    return CCEaseInOut::create(action, 3.0f);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSplitRows>(t, scene);
}

CCActionInterval* CCTransitionSplitRows::action()
{
    return CCSplitRows::create(m_fDuration / 2.0f, 3);
}

NS_CC_END
