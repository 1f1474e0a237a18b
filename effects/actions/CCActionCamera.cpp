/*
 * Swings a node's camera round its centre over a time interval. Starting the action captures the
 * camera's vectors, replaces start values given as NaN with ones measured from the camera, and
 * converts the start angles to radians. Each update computes the eye afresh from those values and
 * the elapsed fraction, not from the previous eye, so the size of the time steps does not affect
 * the path.
 */
#include "actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "CCCamera.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"

NS_CC_BEGIN

namespace
{

const float kPi = 3.1415927f;
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;

// Rounding can push a ratio of a coordinate to a length just past 1, where
// acos and asin have no value.
float unitRatio(float ratio)
{
    return ratio > 1 ? 1 : (ratio < -1 ? -1 : ratio);
}

} // namespace

// ---------------------------------------------------------------------------
// CCActionCamera

void CCActionCamera::startWithTarget(CCNode* pTarget)
{
    // The base call sets m_pTarget, which sphericalRadius and update read, so it comes first.
    CCActionInterval::startWithTarget(pTarget);

    CCCamera* pCamera = pTarget->getCamera();
    pCamera->getCenterXYZ(&m_fCenterXOrig, &m_fCenterYOrig, &m_fCenterZOrig);
    pCamera->getEyeXYZ(&m_fEyeXOrig, &m_fEyeYOrig, &m_fEyeZOrig);
    pCamera->getUpXYZ(&m_fUpXOrig, &m_fUpYOrig, &m_fUpZOrig);
}

CCActionInterval* CCActionCamera::reverse(void)
{
    // Reversal runs this action's time backwards, so an orbit needs no counterpart with negated
    // deltas.
    return CCReverseTime::create(this);
}

// ---------------------------------------------------------------------------
// CCOrbitCamera

CCOrbitCamera::CCOrbitCamera()
    : m_fRadius(0.0f)
    , m_fDeltaRadius(0.0f)
    , m_fAngleZ(0.0f)
    , m_fDeltaAngleZ(0.0f)
    , m_fAngleX(0.0f)
    , m_fDeltaAngleX(0.0f)
    , m_fRadZ(0.0f)
    , m_fRadDeltaZ(0.0f)
    , m_fRadX(0.0f)
    , m_fRadDeltaX(0.0f)
{
}

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX)
{
    CCOrbitCamera* pRet = new CCOrbitCamera();
    if (pRet->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX))
    {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX)
{
    if (!CCActionInterval::initWithDuration(t))
    {
        return false;
    }
    // NaN is accepted for radius, angleZ and angleX and is resolved in startWithTarget. That is
    // why just the deltas are converted to radians here.
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;

    m_fRadDeltaZ = m_fDeltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = m_fDeltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* pZone)
{
    // The copy is set up from the parameters alone; it captures the camera vectors when it is
    // started itself.
    return ccCopyInto<CCOrbitCamera>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCOrbitCamera* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                                    m_fDeltaAngleX);
        });
}

void CCOrbitCamera::startWithTarget(CCNode* pTarget)
{
    // The orbit is centred on the camera's own centre, so the vectors are
    // captured as for any camera action.
    CCActionCamera::startWithTarget(pTarget);

    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(m_fRadius))
    {
        m_fRadius = r;
    }
    if (std::isnan(m_fAngleZ))
    {
        m_fAngleZ = zenith * kRadiansToDegrees;
    }
    if (std::isnan(m_fAngleX))
    {
        m_fAngleX = azimuth * kRadiansToDegrees;
    }

    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float time)
{
    // The radius is a multiple of the default eye distance: radius 1 with delta 1 gives 1.5 times
    // that distance at half time.
    const float r = (m_fRadius + m_fDeltaRadius * time) * CCCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;

    // za tilts away from the z axis and xa turns about it. With za 0 the eye is straight in front
    // of the centre at distance r; with za 90 degrees and xa 0 it is beside it, at centre x + r.
    const float i = sinf(za) * cosf(xa) * r + m_fCenterXOrig;
    const float j = sinf(za) * sinf(xa) * r + m_fCenterYOrig;
    const float k = cosf(za) * r + m_fCenterZOrig;

    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    float ex, ey, ez, cx, cy, cz;
    CCCamera* pCamera = m_pTarget->getCamera();
    pCamera->getEyeXYZ(&ex, &ey, &ez);
    pCamera->getCenterXYZ(&cx, &cy, &cz);

    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;

    float r = sqrtf(powf(x, 2) + powf(y, 2) + powf(z, 2));
    float s = sqrtf(powf(x, 2) + powf(y, 2));
    if (s == 0.0f)
    {
        // The eye is on the z axis, so y is 0 too; dividing by a tiny number instead of 0 gives
        // azimuth 0.
        s = FLT_EPSILON;
    }
    if (r == 0.0f)
    {
        // Eye and centre coincide, so z is 0 as well and the zenith comes out as acos(0), 90
        // degrees.
        r = FLT_EPSILON;
    }

    *zenith = acosf(unitRatio(z / r));
    // asin covers -90 to 90 degrees, the half where x is not negative, so the other half is
    // mirrored: x = -1, y = 1 gives 180 - 45 = 135 degrees.
    if (x < 0)
    {
        *azimuth = kPi - asinf(unitRatio(y / s));
    }
    else
    {
        *azimuth = asinf(unitRatio(y / s));
    }
    *newRadius = r / CCCamera::getZEye();
}

NS_CC_END
