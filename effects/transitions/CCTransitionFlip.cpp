/*
 * Turns the outgoing scene away in the first half of the duration and the incoming one into view
 * in the second. Each onEnter lets the base enter first, gets its angles from flipAngles and hands
 * them to runFlip or runZoomFlip, which start one sequence on each scene. The classes differ in
 * which orientation counts as forward, in the cameras' x angles and in whether the scenes also
 * scale. The call to finish sits at the end of the incoming scene's sequence, so that sequence
 * ends the transition.
 */
#include "transitions/CCTransitionFlip.h"

#include "actions/CCActionCamera.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

namespace {

// The counterpart of createTransition for types whose initWithDuration also takes an orientation.
// The result is autoreleased, or null when the init refuses.
template <class T>
T* createOriented(float t, CCScene* scene, tOrientation o)
{
    T* pScene = new T();
    if (pScene->initWithDuration(t, scene, o))
    {
        pScene->autorelease();
        return pScene;
    }
    pScene->release();
    return 0;
}

// Start and sweep angles (degrees about z) of the two scenes' cameras.
struct FlipAngles
{
    // Each sweep is signed and added to its start angle, so an incoming scene with 270 and 90 ends
    // at 360, facing the viewer.
    float inAngleZ, inDeltaZ, outAngleZ, outDeltaZ;
};

// The orientation that turns the incoming scene from 270 degrees forward;
// the other one turns both scenes the opposite way.
FlipAngles flipAngles(tOrientation orientation, tOrientation forward)
{
    // Forward, out turns from 0 to 90 and in from 270 to 360. Both are edge-on at the half-way
    // point, which hides the change from one to the other.
    if (orientation == forward)
    {
        return FlipAngles{270, 90, 0, 90};
    }
    // Backward, out turns from 0 to -90 and in from 90 to 0, again meeting edge-on.
    return FlipAngles{90, -90, 0, -90};
}

CCFiniteTimeAction* finishCall(CCTransitionScene* transition)
{
    return CCCallFunc::create(transition, callfunc_selector(CCTransitionScene::finish));
}

// Out turns away in the first half and hides; in waits, shows and turns in.
void runFlip(CCTransitionScene* transition, CCScene* in, CCScene* out, float d, const FlipAngles& a,
             float inAngleX, float outAngleX)
{
    in->setVisible(false);

    // With d = 1, the scene stays hidden for 0.5 seconds, then shows and turns for 0.5. The radius
    // of 1 with a change of 0 keeps the camera's distance, and the final 0 keeps its x angle
    // fixed.
    CCActionInterval* inA = CCSequence::create(
        CCDelayTime::create(d / 2), CCShow::create(),
        CCOrbitCamera::create(d / 2, 1, 0, a.inAngleZ, a.inDeltaZ, inAngleX, 0), finishCall(transition), NULL);
    // The closing delay makes this sequence as long as the incoming one, d in all.
    CCActionInterval* outA = CCSequence::create(
        CCOrbitCamera::create(d / 2, 1, 0, a.outAngleZ, a.outDeltaZ, outAngleX, 0), CCHide::create(),
        CCDelayTime::create(d / 2), NULL);

    in->runAction(inA);
    out->runAction(outA);
}

// As runFlip, while out shrinks to half size and in grows back from it.
void runZoomFlip(CCTransitionScene* transition, CCScene* in, CCScene* out, float d, const FlipAngles& a,
                 float inAngleX, float outAngleX, bool showTwice)
{
    in->setVisible(false);

    // The turn and the growth run side by side over the second half. CCShow takes no time, so the
    // scene appears as they begin.
    CCFiniteTimeAction* inSpawn = CCSpawn::create(
        CCOrbitCamera::create(d / 2, 1, 0, a.inAngleZ, a.inDeltaZ, inAngleX, 0), CCScaleTo::create(d / 2, 1),
        CCShow::create(), NULL);
    CCActionInterval* inA =
        showTwice ? CCSequence::create(CCDelayTime::create(d / 2), inSpawn, CCShow::create(), finishCall(transition),
                                       NULL)
                  : CCSequence::create(CCDelayTime::create(d / 2), inSpawn, finishCall(transition), NULL);
    // Out shrinks to 0.5 while it turns and is hidden at the half-way point, where in takes over
    // at the same scale.
    CCActionInterval* outA = CCSequence::create(
        CCSpawn::create(CCOrbitCamera::create(d / 2, 1, 0, a.outAngleZ, a.outDeltaZ, outAngleX, 0),
                        CCScaleTo::create(d / 2, 0.5f), NULL),
        CCHide::create(), CCDelayTime::create(d / 2), NULL);

    // CCScaleTo grows from whatever scale the scene has when it starts, so the half size has to be
    // set beforehand.
    in->setScale(0.5f);
    in->runAction(inA);
    out->runAction(outA);
}

} // namespace

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionFlipX>(t, s, o);
}

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationRightOver);
}

// With both x angles at 0 the cameras swing around the vertical axis.
void CCTransitionFlipX::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(this, m_pInScene, m_pOutScene, m_fDuration, flipAngles(m_eOrientation, kCCTransitionOrientationRightOver),
            0, 0);
}

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionFlipY>(t, s, o);
}

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationUpOver);
}

// An x angle of 90 for both cameras tips the swing over to the horizontal axis, and here UpOver is
// the forward orientation.
void CCTransitionFlipY::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(this, m_pInScene, m_pOutScene, m_fDuration, flipAngles(m_eOrientation, kCCTransitionOrientationUpOver),
            90, 90);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionFlipAngular>(t, s, o);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationRightOver);
}

// The opposite tilts, -45 for in and 45 for out, make the axis diagonal.
void CCTransitionFlipAngular::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(this, m_pInScene, m_pOutScene, m_fDuration, flipAngles(m_eOrientation, kCCTransitionOrientationRightOver),
            -45, 45);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionZoomFlipX>(t, s, o);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationRightOver);
}

void CCTransitionZoomFlipX::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runZoomFlip(this, m_pInScene, m_pOutScene, m_fDuration,
                flipAngles(m_eOrientation, kCCTransitionOrientationRightOver), 0, 0, false);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionZoomFlipY>(t, s, o);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationUpOver);
}

// The same x angles and forward orientation as CCTransitionFlipY, with the scaling added.
void CCTransitionZoomFlipY::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runZoomFlip(this, m_pInScene, m_pOutScene, m_fDuration, flipAngles(m_eOrientation, kCCTransitionOrientationUpOver),
                90, 90, false);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* s, tOrientation o)
{
    return createOriented<CCTransitionZoomFlipAngular>(t, s, o);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* s)
{
    return create(t, s, kCCTransitionOrientationRightOver);
}

// The tilts match CCTransitionFlipAngular; the last argument adds one more CCShow just before
// finish.
void CCTransitionZoomFlipAngular::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runZoomFlip(this, m_pInScene, m_pOutScene, m_fDuration,
                flipAngles(m_eOrientation, kCCTransitionOrientationRightOver), -45, 45, true);
}

NS_CC_END
