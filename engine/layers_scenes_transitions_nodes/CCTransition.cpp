#include "layers_scenes_transitions_nodes/CCTransition.h"

#include "CCCamera.h"
#include "CCDirector.h"
#include "effects/CCGrid.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

CCTransitionScene::CCTransitionScene()
    : m_pInScene(nullptr)
    , m_pOutScene(nullptr)
    , m_fDuration(0.0f)
    , m_bIsInSceneOnTop(true)
    , m_bIsSendCleanupToScene(false)
{
}

CCTransitionScene::~CCTransitionScene()
{
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene)
{
    CCTransitionScene* pScene = new CCTransitionScene();
    if (pScene->initWithDuration(t, scene))
    {
        pScene->autorelease();
        return pScene;
    }
    CC_SAFE_DELETE(pScene);
    return nullptr;
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    if (!scene)
    {
        CCLog("transition: no incoming scene");
        return false;
    }
    if (!CCScene::init())
    {
        return false;
    }

    CCScene* pOutScene = CCDirector::sharedDirector()->getRunningScene();
    if (scene == pOutScene)
    {
        // A scene cannot hand over to itself.
        return false;
    }

    m_fDuration = t;

    m_pInScene = scene;
    m_pInScene->retain();

    m_pOutScene = pOutScene;
    if (!m_pOutScene)
    {
        m_pOutScene = new CCScene();
        m_pOutScene->init();
    }
    else
    {
        m_pOutScene->retain();
    }

    sceneOrder();
    return true;
}

void CCTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void CCTransitionScene::draw()
{
    CCScene::draw();

    if (m_bIsInSceneOnTop)
    {
        m_pOutScene->visit();
        m_pInScene->visit();
    }
    else
    {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

namespace {

void restScene(CCScene* pScene, bool visible)
{
    pScene->setVisible(visible);
    pScene->setPosition(CCPoint(0.0f, 0.0f));
    pScene->setScale(1.0f);
    pScene->setRotation(0.0f);
    pScene->getCamera()->restore();
}

} // namespace

void CCTransitionScene::finish()
{
    // Only a running transition hands over: one the director has already
    // left must not take the scene back.
    if (!m_bRunning)
    {
        return;
    }
    restScene(m_pInScene, true);
    restScene(m_pOutScene, false);

    // The director only switches scenes between its scheduler tick and the
    // drawing, so asking now cannot pull this scene away from under the
    // action that called us; the swap lands at the next scene switch.
    setNewScene(0.0f);
}

void CCTransitionScene::setNewScene(float dt)
{
    CC_UNUSED_PARAM(dt);
    unschedule(schedule_selector(CCTransitionScene::setNewScene));
    if (!m_bRunning)
    {
        return;
    }

    CCDirector* pDirector = CCDirector::sharedDirector();
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();
    pDirector->replaceScene(m_pInScene);

    // The outgoing scene may be shown again by whoever keeps it (a pushed
    // scene stays on the stack).
    m_pOutScene->setVisible(true);
}

void CCTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();

    CCDirector* pDirector = CCDirector::sharedDirector();
    // Whether the call that started this transition replaced the outgoing
    // scene or pushed over it; a transition cut short cleans up by it.
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();

    // No touches reach either scene while they change places.
    if (pDirector->getTouchDispatcher())
    {
        pDirector->getTouchDispatcher()->setDispatchEvents(false);
    }

    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();

    CCDirector* pDirector = CCDirector::sharedDirector();
    if (pDirector->getTouchDispatcher())
    {
        pDirector->getTouchDispatcher()->setDispatchEvents(true);
    }

    m_pOutScene->onExit();
    if (pDirector->getNextScene() == m_pInScene)
    {
        m_pInScene->onEnterTransitionDidFinish();
        return;
    }

    // Cut short: the director moves to another scene. The incoming scene
    // was entered for nothing, and the animation must not run on and hand
    // it over later.
    stopAllActions();
    m_pInScene->stopAllActions();
    m_pOutScene->stopAllActions();
    for (CCScene* pScene : {m_pInScene, m_pOutScene})
    {
        restScene(pScene, true);
        if (pScene->getGrid())
        {
            pScene->getGrid()->setActive(false);
        }
    }
    m_pInScene->onExitTransitionDidStart();
    m_pInScene->onExit();
}
void CCTransitionScene::cleanup()
{
    CCScene::cleanup();

    if (m_bIsSendCleanupToScene)
    {
        m_pOutScene->cleanup();
    }
}

CCTransitionSceneOriented::CCTransitionSceneOriented()
    : m_eOrientation(kCCTransitionOrientationLeftOver)
{
}

CCTransitionSceneOriented::~CCTransitionSceneOriented()
{
}

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float t, CCScene* scene,
                                                             tOrientation orientation)
{
    CCTransitionSceneOriented* pScene = new CCTransitionSceneOriented();
    if (pScene->initWithDuration(t, scene, orientation))
    {
        pScene->autorelease();
        return pScene;
    }
    CC_SAFE_DELETE(pScene);
    return nullptr;
}

bool CCTransitionSceneOriented::initWithDuration(float t, CCScene* scene, tOrientation orientation)
{
    // A refused base leaves no scenes to draw, so the refusal is passed on.
    if (!CCTransitionScene::initWithDuration(t, scene))
    {
        return false;
    }
    m_eOrientation = orientation;
    return true;
}

NS_CC_END
