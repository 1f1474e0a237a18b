/*
 * Keeps a viewpoint as eye, centre and up, and turns it into a cached look-at matrix on demand.
 * The setters only store values, mark the matrix stale and request a frame; locate() then rebuilds
 * it once, however many setters ran, and applies it on every call.
 */
#include "CCCamera.h"

#include <cfloat>

#include "cocoa/CCString.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/vec3.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

CCCamera::CCCamera(void)
{
    init();
}

CCCamera::~CCCamera(void)
{
}

void CCCamera::init(void)
{
    m_fEyeX = m_fEyeY = 0.0f;
    m_fEyeZ = getZEye();

    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;

    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;

    // Identity stands in for the look-at of these defaults, which differs only by a z shift of
    // FLT_EPSILON.
    kmMat4Identity(&m_lookupMatrix);

    m_bDirty = false;
}

const char* CCCamera::description(void)
{
    return CCString::createWithFormat("<CCCamera | center = (%.2f,%.2f,%.2f)>", m_fCenterX, m_fCenterY, m_fCenterZ)
        ->getCString();
}

void CCCamera::restore(void)
{
    init();
    ccRequestFrame();
}

void CCCamera::locate(void)
{
    if (m_bDirty)
    {
        kmVec3 eye = {m_fEyeX, m_fEyeY, m_fEyeZ};
        kmVec3 center = {m_fCenterX, m_fCenterY, m_fCenterZ};
        kmVec3 up = {m_fUpX, m_fUpY, m_fUpZ};
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    // Changes the current matrix in place without a push, so saving it is up to the caller.
    kmGLMultMatrix(&m_lookupMatrix);
}

float CCCamera::getZEye(void)
{
    // Not zero, because an eye on the centre gives no view direction.
    return FLT_EPSILON;
}

void CCCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    m_fEyeX = fEyeX;
    m_fEyeY = fEyeY;
    m_fEyeZ = fEyeZ;
    m_bDirty = true;
    ccRequestFrame();
}

void CCCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    m_fCenterX = fCenterX;
    m_fCenterY = fCenterY;
    m_fCenterZ = fCenterZ;
    m_bDirty = true;
    ccRequestFrame();
}

// Up must not be parallel to the line from eye to centre, or the look-at has no sideways axis.
void CCCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    m_fUpX = fUpX;
    m_fUpY = fUpY;
    m_fUpZ = fUpZ;
    m_bDirty = true;
    ccRequestFrame();
}

void CCCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ)
{
    *pEyeX = m_fEyeX;
    *pEyeY = m_fEyeY;
    *pEyeZ = m_fEyeZ;
}

void CCCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ)
{
    *pCenterX = m_fCenterX;
    *pCenterY = m_fCenterY;
    *pCenterZ = m_fCenterZ;
}

void CCCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ)
{
    *pUpX = m_fUpX;
    *pUpY = m_fUpY;
    *pUpZ = m_fUpZ;
}

NS_CC_END
