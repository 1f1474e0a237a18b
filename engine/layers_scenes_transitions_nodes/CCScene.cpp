/*
 * Sets up a window-sized node, with creation failing if there is no director.
 */
#include "layers_scenes_transitions_nodes/CCScene.h"

#include "CCDirector.h"

NS_CC_BEGIN

CCScene::CCScene()
{
    // Position then places the bottom left corner, while the centre anchor still serves as the
    // pivot for scaling and rotation.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene()
{
}

bool CCScene::init()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    if (!pDirector)
    {
        return false;
    }
    this->setContentSize(pDirector->getWinSize());
    return true;
}

CCScene* CCScene::create()
{
    CCScene* pRet = new CCScene();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

NS_CC_END
