/*
 * Runs a tiled grid effect on the outgoing scene, which is kept on top, so that the incoming scene
 * shows through where tiles disappear. Each onEnter sizes the grid from the window, builds its
 * effect and passes it through the easing hook to runTileEffect, which finishes the transition
 * when the effect ends. The fade variants inherit all of this from CCTransitionFadeTR and replace
 * only the effect made by actionWithSize.
 */
#include "transitions/CCTransitionTiles.h"

#include "CCDirector.h"
#include "actions/CCActionGrid.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTiledGrid.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

CCSize transitionTileGrid(const CCSize& winSize)
{
    // A window with no height would divide by zero; it gets a single column.
    int columns = 1;
    if (winSize.height > 0.0f)
    {
        // Twelve rows give tiles of height / 12, and this is how many of that size fit across. A
        // 480 x 320 window gives 12 * 480 / 320 = 18 columns of about 26.7 points.
        columns = static_cast<int>(12.0f * winSize.width / winSize.height);
    }
    // Truncation can reach 0 in a very narrow window: 10 x 200 gives 0.6, cut to 0 and raised to 1
    // here.
    if (columns < 1)
    {
        columns = 1;
    }
    return CCSize(static_cast<float>(columns), 12.0f);
}

namespace {

// The out scene (drawn on top) runs the effect, hands over and drops its
// grid so that it draws normally again if it is shown later.
void runTileEffect(CCTransitionScene* transition, CCScene* out, CCActionInterval* effect)
{
    if (!effect)
    {
        // No effect to wait for: hand over at the next tick.
        transition->runAction(CCCallFunc::create(transition, callfunc_selector(CCTransitionScene::finish)));
        return;
    }
    out->runAction(CCSequence::create(effect,
                                      CCCallFunc::create(transition, callfunc_selector(CCTransitionScene::finish)),
                                      CCStopGrid::create(), NULL));
}

} // namespace

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionTurnOffTiles>(t, scene);
}

void CCTransitionTurnOffTiles::sceneOrder()
{
    // The effect eats away the outgoing scene, so that scene must be drawn last; underneath, its
    // vanishing tiles would reveal nothing.
    m_bIsInSceneOnTop = false;
}

void CCTransitionTurnOffTiles::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize grid = transitionTileGrid(CCDirector::sharedDirector()->getWinSize());
    CCTurnOffTiles* toff = CCTurnOffTiles::create(m_fDuration, grid);
    runTileEffect(this, m_pOutScene, toff ? easeActionWithAction(toff) : 0);
}

CCActionInterval* CCTransitionTurnOffTiles::easeActionWithAction(CCActionInterval* action)
{
    // Returns the effect as it is, so it runs at constant speed; a subclass can override this to
    // wrap it in an ease.
    return action;
}

CCTransitionFadeTR* CCTransitionFadeTR::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionFadeTR>(t, scene);
}

void CCTransitionFadeTR::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionFadeTR::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize grid = transitionTileGrid(CCDirector::sharedDirector()->getWinSize());
    CCActionInterval* effect = actionWithSize(grid);
    // The virtual call above picks the direction of the fade. A null effect skips the easing hook
    // and reaches runTileEffect as 0, which then finishes without it.
    runTileEffect(this, m_pOutScene, effect ? easeActionWithAction(effect) : 0);
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const CCSize& size)
{
    return CCFadeOutTRTiles::create(m_fDuration, size);
}

CCActionInterval* CCTransitionFadeTR::easeActionWithAction(CCActionInterval* action)
{
    return action;
}

CCTransitionFadeBL* CCTransitionFadeBL::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionFadeBL>(t, scene);
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const CCSize& size)
{
    return CCFadeOutBLTiles::create(m_fDuration, size);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionFadeUp>(t, scene);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const CCSize& size)
{
    return CCFadeOutUpTiles::create(m_fDuration, size);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionFadeDown>(t, scene);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const CCSize& size)
{
    return CCFadeOutDownTiles::create(m_fDuration, size);
}

NS_CC_END
