/*
 * Moves, scales and rotates whole scenes with ordinary interval actions, without a grid. Each
 * onEnter first calls the base class, then puts both scenes in their starting pose, and then gives
 * each scene its own action. The finish callback is the last step of one of the two sequences, so
 * it comes once the full duration has been played.
 */
#include "transitions/CCTransitionZoom.h"

#include "CCDirector.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionRotoZoom>(t, scene);
}

void CCTransitionRotoZoom::onEnter()
{
    CCTransitionScene::onEnter();

    // Tiny rather than zero, because the reversed scale multiplies: 0.001 * 1000 brings the scene
    // back to 1, whereas 0 would stay 0.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // Spin away for the first half, then wait. The reverse waits first and then spins back, so the
    // two scenes take turns: in a 2 s transition the outgoing one moves from 0 to 1 s and the
    // incoming one from 1 to 2 s.
    CCActionInterval* rotozoom = CCSequence::create(
        CCSpawn::create(CCScaleBy::create(m_fDuration / 2, 0.001f), CCRotateBy::create(m_fDuration / 2, 360 * 2), nullptr),
        CCDelayTime::create(m_fDuration / 2), nullptr);

    m_pOutScene->runAction(rotozoom);
    m_pInScene->runAction(CCSequence::create(
        rotozoom->reverse(), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
}

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionJumpZoom>(t, scene);
}

void CCTransitionJumpZoom::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();

    m_pInScene->setScale(0.5f);
    // Starts one window width to the right, so that the jump by -s.width ends at x = 0: in a 480
    // point window it goes from 480 to 0.
    m_pInScene->setPosition(CCPoint(s.width, 0));
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // Each scene jumps with its own action: the out scene's last step and
    // the in scene's first fall into the same frame, and a shared action
    // would be rebound to the in scene before the out scene's jump ends.
    CCActionInterval* jumpOut = CCJumpBy::create(m_fDuration / 4, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* jumpIn = CCJumpBy::create(m_fDuration / 4, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* scaleIn = CCScaleTo::create(m_fDuration / 4, 1.0f);
    CCActionInterval* scaleOut = CCScaleTo::create(m_fDuration / 4, 0.5f);

    // Four steps of a quarter each. For 2 s: shrink until 0.5, jump out until 1, jump in until
    // 1.5, grow until 2. The delay of half the duration lines the second pair up behind the first.
    CCActionInterval* jumpZoomOut = CCSequence::create(scaleOut, jumpOut, nullptr);
    CCActionInterval* jumpZoomIn = CCSequence::create(jumpIn, scaleIn, nullptr);
    CCActionInterval* delay = CCDelayTime::create(m_fDuration / 2);

    m_pOutScene->runAction(jumpZoomOut);
    m_pInScene->runAction(CCSequence::create(
        delay, jumpZoomIn, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
}

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionShrinkGrow>(t, scene);
}

void CCTransitionShrinkGrow::onEnter()
{
    CCTransitionScene::onEnter();

    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // Scaling leaves the anchor in place, so these are the points the scenes grow from and shrink
    // to.
    m_pInScene->setAnchorPoint(CCPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(1 / 3.0f, 0.5f));

    CCActionInterval* scaleOut = CCScaleTo::create(m_fDuration, 0.01f);
    CCActionInterval* scaleIn = CCScaleTo::create(m_fDuration, 1.0f);

    m_pInScene->runAction(easeActionWithAction(scaleIn));
    // Both scales last the whole duration, so a finish callback on one of them is enough.
    m_pOutScene->runAction(CCSequence::create(
        easeActionWithAction(scaleOut), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easeActionWithAction(CCActionInterval* action)
{
    // Fast at first, slow at the end: with rate 2, a quarter of the time already covers half of
    // the change.
    return CCEaseOut::create(action, 2.0f);
}

NS_CC_END
