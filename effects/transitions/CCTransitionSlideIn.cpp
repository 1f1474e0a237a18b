/*
 * Pushes the outgoing scene out of the window with the incoming one, both moving by the same
 * distance at the same pace. The left variant's onEnter drives all four directions: initScenes
 * places the incoming scene beside the window, and action supplies the shared move. Because that
 * move is relative, each direction must override initScenes and action as a pair, with opposite
 * signs, so that the incoming scene ends at the origin.
 */
#include "transitions/CCTransitionSlideIn.h"

#include "CCDirector.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

// Half a point short of the window, so the two scenes overlap by a hair and
// no seam shows between them.
#define ADJUST_FACTOR 0.5f

CCTransitionSlideInL* CCTransitionSlideInL::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSlideInL>(t, scene);
}

void CCTransitionSlideInL::onEnter()
{
    CCTransitionScene::onEnter();
    initScenes();

    CCActionInterval* in = action();
    // An action keeps the state of a single target, so each scene needs its own.
    CCActionInterval* out = action();

    m_pInScene->runAction(easeActionWithAction(in));
    // Both moves last equally long, so one call to finish, on the outgoing scene's sequence,
    // serves for both.
    m_pOutScene->runAction(CCSequence::create(
        easeActionWithAction(out), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), NULL));
}

void CCTransitionSlideInL::sceneOrder()
{
    // The outgoing scene lies on top here and covers the strip where the two overlap.
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInL::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(-(s.width - ADJUST_FACTOR), 0));
}

CCActionInterval* CCTransitionSlideInL::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // In a window 480 wide, in goes from -479.5 to 0 while out goes from 0 to 479.5.
    return CCMoveBy::create(m_fDuration, CCPoint(s.width - ADJUST_FACTOR, 0));
}

CCActionInterval* CCTransitionSlideInL::easeActionWithAction(CCActionInterval* action)
{
    return CCEaseOut::create(action, 2.0f);
}

CCTransitionSlideInR* CCTransitionSlideInR::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSlideInR>(t, scene);
}

void CCTransitionSlideInR::sceneOrder()
{
    // From this side the incoming scene covers the overlap instead.
    m_bIsInSceneOnTop = true;
}

void CCTransitionSlideInR::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(s.width - ADJUST_FACTOR, 0));
}

CCActionInterval* CCTransitionSlideInR::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(-(s.width - ADJUST_FACTOR), 0));
}

CCTransitionSlideInT* CCTransitionSlideInT::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSlideInT>(t, scene);
}

void CCTransitionSlideInT::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInT::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, s.height - ADJUST_FACTOR));
}

CCActionInterval* CCTransitionSlideInT::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With a height of 320, in drops from 319.5 to 0 and out from 0 to -319.5.
    return CCMoveBy::create(m_fDuration, CCPoint(0, -(s.height - ADJUST_FACTOR)));
}

CCTransitionSlideInB* CCTransitionSlideInB::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionSlideInB>(t, scene);
}

void CCTransitionSlideInB::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void CCTransitionSlideInB::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, -(s.height - ADJUST_FACTOR)));
}

CCActionInterval* CCTransitionSlideInB::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The move is upwards, undoing the negative start set in initScenes.
    return CCMoveBy::create(m_fDuration, CCPoint(0, s.height - ADJUST_FACTOR));
}

NS_CC_END
