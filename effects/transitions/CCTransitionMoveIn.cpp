/*
 * Moves the incoming scene over a resting outgoing one from one of the four window edges. The left
 * variant holds the whole flow: onEnter places the scene through initScenes, then runs the eased
 * move followed by finish. The others override only initScenes, since the move ends at the origin
 * wherever it starts.
 */
#include "transitions/CCTransitionMoveIn.h"

#include "CCDirector.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

CCTransitionMoveInL* CCTransitionMoveInL::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionMoveInL>(t, scene);
}

void CCTransitionMoveInL::onEnter()
{
    CCTransitionScene::onEnter();
    // This must come before the move runs, because CCMoveTo starts from the current position: in a
    // window 480 wide, from -480 to 0.
    initScenes();

    CCActionInterval* a = action();
    m_pInScene->runAction(CCSequence::create(
        easeActionWithAction(a), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), NULL));
}

CCActionInterval* CCTransitionMoveInL::action()
{
    return CCMoveTo::create(m_fDuration, CCPoint(0, 0));
}

CCActionInterval* CCTransitionMoveInL::easeActionWithAction(CCActionInterval* action)
{
    // A rate of 2 starts fast and slows down: a quarter of the time covers half the way.
    return CCEaseOut::create(action, 2.0f);
}

void CCTransitionMoveInL::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(-s.width, 0));
}

CCTransitionMoveInR* CCTransitionMoveInR::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionMoveInR>(t, scene);
}

void CCTransitionMoveInR::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(s.width, 0));
}

CCTransitionMoveInT* CCTransitionMoveInT::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionMoveInT>(t, scene);
}

void CCTransitionMoveInT::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The y axis points up, so a positive height starts above the window.
    m_pInScene->setPosition(CCPoint(0, s.height));
}

CCTransitionMoveInB* CCTransitionMoveInB::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionMoveInB>(t, scene);
}

void CCTransitionMoveInB::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, -s.height));
}

NS_CC_END
