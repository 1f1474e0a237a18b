/*
 * Covers a change of scenes with a fade, either through a solid colour or directly from one
 * picture to the other. Both transitions do their work in onEnter: they put a tagged layer over
 * the scenes and run a sequence whose last step calls finish. The onExit methods look that layer
 * up by the same tag to take it away. The colour fade keeps the real scenes drawn beneath its
 * layer, while the cross-fade draws only snapshots of them.
 */
#include "transitions/CCTransitionFade.h"

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "transitions/CCTransitionCreate.h"

NS_CC_BEGIN

CCTransitionFade::CCTransitionFade()
{
    m_tColor.r = m_tColor.g = m_tColor.b = m_tColor.a = 0;
}

CCTransitionFade::~CCTransitionFade()
{
}

// The caller gets an autoreleased object, so it must retain the transition to keep it. When the
// init fails, release gives up the reference from new and the result is null.
CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color)
{
    CCTransitionFade* pTransition = new CCTransitionFade();
    if (pTransition->initWithDuration(duration, scene, color))
    {
        pTransition->autorelease();
        return pTransition;
    }
    pTransition->release();
    return 0;
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene)
{
    return create(duration, scene, ccBLACK);
}

bool CCTransitionFade::initWithDuration(float duration, CCScene* scene, const ccColor3B& color)
{
    // A refused base leaves no scenes to draw, so the refusal is passed on.
    if (!CCTransitionScene::initWithDuration(duration, scene))
    {
        return false;
    }
    m_tColor.r = color.r;
    m_tColor.g = color.g;
    m_tColor.b = color.b;
    // The layer starts out transparent, and CCFadeIn raises its opacity from here.
    m_tColor.a = 0;
    return true;
}

// Replaces the base's two-argument form, so that a transition initialised without a colour still
// gets one.
bool CCTransitionFade::initWithDuration(float t, CCScene* scene)
{
    return initWithDuration(t, scene, ccBLACK);
}

// With a duration of 2, the layer takes 1 second to become opaque, the scenes swap beneath it, and
// it takes another second to clear before finish runs.
void CCTransitionFade::onEnter()
{
    CCTransitionScene::onEnter();

    CCLayerColor* l = CCLayerColor::create(m_tColor);
    // Otherwise the incoming scene could be seen before the colour covers it; hideOutShowIn makes
    // it visible at the middle.
    m_pInScene->setVisible(false);

    addChild(l, 2, kCCSceneFadeTag);
    CCNode* f = getChildByTag(kCCSceneFadeTag);

    // Full cover at the middle, exactly when the scenes swap.
    CCActionInterval* a = CCSequence::create(
        CCFadeIn::create(m_fDuration / 2), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)),
        CCFadeOut::create(m_fDuration / 2), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
        NULL);
    f->runAction(a);
}

void CCTransitionFade::onExit()
{
    CCTransitionScene::onExit();
    removeChildByTag(kCCSceneFadeTag, false);
}

CCTransitionCrossFade* CCTransitionCrossFade::create(float t, CCScene* scene)
{
    return createTransition<CCTransitionCrossFade>(t, scene);
}

void CCTransitionCrossFade::draw()
{
    // Only the two pictures taken at the start are shown.
}

namespace {

// A still picture of the scene, centred in the window.
CCRenderTexture* snapshot(CCScene* scene, const CCSize& size)
{
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture)
    {
        return 0;
    }
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // Visiting draws the scene with its children, and between begin and end that drawing goes into
    // the texture instead of the window.
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

} // namespace

void CCTransitionCrossFade::onEnter()
{
    CCTransitionScene::onEnter();

    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCRenderTexture* inTexture = snapshot(m_pInScene, size);
    // The second picture is skipped if the first failed. Both are autoreleased, so a lone first
    // picture needs no release here.
    CCRenderTexture* outTexture = inTexture ? snapshot(m_pOutScene, size) : 0;
    if (!inTexture || !outTexture)
    {
        // Without the pictures there is nothing to blend: hand over at once
        // rather than leave a transition that never ends.
        CCLog("cross-fade: no render texture, switching scenes without fading");
        // Run as an action, finish is called by a later step of the action manager and not from
        // inside onEnter.
        runAction(CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)));
        return;
    }

    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 0, 0, 0));

    // The incoming picture is added to what lies behind it. The outgoing one is mixed by its
    // alpha, so at half opacity each picture gives about half of the result.
    ccBlendFunc inBlend = {GL_ONE, GL_ONE};
    ccBlendFunc outBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    inTexture->getSprite()->setBlendFunc(inBlend);
    outTexture->getSprite()->setBlendFunc(outBlend);

    // The outgoing picture is drawn over the incoming one and fades off it.
    layer->addChild(inTexture);
    layer->addChild(outTexture);

    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);

    // The swap waits for the end of the fade, and it does not show because draw is empty.
    CCAction* fade = CCSequence::create(
        CCFadeTo::create(m_fDuration, 0),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), NULL);
    outTexture->getSprite()->runAction(fade);

    // The fade was started on a sprite outside the running tree, so it stays paused until the
    // layer is added here.
    addChild(layer, 2, kCCSceneFadeTag);
}

void CCTransitionCrossFade::onExit()
{
    removeChildByTag(kCCSceneFadeTag, false);
    CCTransitionScene::onExit();
}

NS_CC_END
