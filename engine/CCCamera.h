#ifndef CC_CAMERA_H
#define CC_CAMERA_H

#include "cocoa/CCObject.h"
#include "kazmath/mat4.h"

NS_CC_BEGIN

// A node's optional camera: eye, centre and up turned into a look-at matrix
// that the node multiplies onto the model-view matrix about its anchor. The
// matrix is rebuilt only after one of the setters moved the camera.
class CC_DLL CCCamera : public CCObject
{
public:
    CCCamera(void);
    ~CCCamera(void);

    void init(void);
    // "<CCCamera | center = (x,y,z)>", autoreleased.
    const char* description(void);

    // Back to eye (0, 0, getZEye()), centre 0, up (0, 1, 0) and the
    // identity, with the dirty flag clear: until the next setter call the
    // camera multiplies the identity.
    void restore(void);
    // Rebuilds the look-at matrix when dirty, then multiplies it onto the
    // current matrix stack.
    void locate(void);

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);

    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ);
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ);
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ);

    bool isDirty(void) const { return m_bDirty; }

    // The default eye distance.
    static float getZEye(void);

protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;

    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;

    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;

    bool m_bDirty;
    kmMat4 m_lookupMatrix;

private:
    CCCamera(const CCCamera&);
    CCCamera& operator=(const CCCamera&);
};

NS_CC_END

#endif // CC_CAMERA_H
