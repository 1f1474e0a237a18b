#ifndef CC_ACTION_CAMERA_H
#define CC_ACTION_CAMERA_H

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCCamera;

// Moves the eye of the target's own camera, so that the node is drawn as
// seen from another direction. Starting it captures the camera's vectors.
class CC_DLL CCActionCamera : public CCActionInterval
{
public:
    CCActionCamera()
        : m_fCenterXOrig(0)
        , m_fCenterYOrig(0)
        , m_fCenterZOrig(0)
        , m_fEyeXOrig(0)
        , m_fEyeYOrig(0)
        , m_fEyeZOrig(0)
        , m_fUpXOrig(0)
        , m_fUpYOrig(0)
        , m_fUpZOrig(0)
    {
    }
    virtual ~CCActionCamera() {}

    virtual void startWithTarget(CCNode* pTarget);
    // The same action played backwards in time.
    virtual CCActionInterval* reverse(void);

protected:
    float m_fCenterXOrig;
    float m_fCenterYOrig;
    float m_fCenterZOrig;

    float m_fEyeXOrig;
    float m_fEyeYOrig;
    float m_fEyeZOrig;

    float m_fUpXOrig;
    float m_fUpYOrig;
    float m_fUpZOrig;
};

// Moves the camera's eye over a sphere around the camera's centre. Radii are
// in units of the default eye distance (CCCamera::getZEye), angles in
// degrees: angle z is the zenith (from the z axis), angle x the azimuth (in
// the x-y plane, from the x axis). NaN for the radius, angle z or angle x
// continues from where the camera is when the action starts.
class CC_DLL CCOrbitCamera : public CCActionCamera
{
public:
    CCOrbitCamera();
    virtual ~CCOrbitCamera() {}

    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ,
                          float deltaAngleZ, float angleX, float deltaAngleX);

    // The eye's position relative to the centre in the orbit's coordinates:
    // distance in getZEye units, zenith and azimuth in radians.
    void sphericalRadius(float* r, float* zenith, float* azimuth);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);

    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX);

protected:
    float m_fRadius;
    float m_fDeltaRadius;
    float m_fAngleZ;
    float m_fDeltaAngleZ;
    float m_fAngleX;
    float m_fDeltaAngleX;

    float m_fRadZ;
    float m_fRadDeltaZ;
    float m_fRadX;
    float m_fRadDeltaX;
};

NS_CC_END

#endif // CC_ACTION_CAMERA_H
