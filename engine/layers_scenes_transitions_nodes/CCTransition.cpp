#include "layers_scenes_transitions_nodes/CCTransition.h"

#include "CCDirector.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

CCTransitionScene::CCTransitionScene()
    : m_pInScene(0)
    , m_pOutScene(0)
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
    return 0;
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    CCAssert(scene != 0, "Argument scene must be non-nil");

    if (!scene || !CCScene::init())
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

void CCTransitionScene::finish()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();
    pDirector->replaceScene(m_pInScene);
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();

    // No touches reach either scene while they change places.
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(false);

    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();

    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);

    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void CCTransitionScene::cleanup()
{
    CCScene::cleanup();

    if (m_bIsSendCleanupToScene)
    {
        m_pOutScene->cleanup();
    }
}

NS_CC_END
