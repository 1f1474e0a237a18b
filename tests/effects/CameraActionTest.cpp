// Camera actions: the orbit moves a node camera's eye over a sphere about the
// camera's centre, continuing from the current eye when asked.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "CCCamera.h"
#include "actions/CCActionCamera.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace cocos2d;

namespace {

// The default eye distance, about 1.2e-7. Dividing by it in eye() is what gives the checks their
// force: the raw values lie so close to 0 that a wrong eye would pass within the 1e-5 tolerance of
// expectEye.
const float kEps = FLT_EPSILON;

struct Eye
{
    float x, y, z;
};

class CameraActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::purgePoolManager();
        node = CCNode::create();
        node->retain();
    }

    void TearDown() override
    {
        node->release();
        CCPoolManager::purgePoolManager();
    }

    // The eye in units of the default eye distance.
    Eye eye()
    {
        Eye e;
        node->getCamera()->getEyeXYZ(&e.x, &e.y, &e.z);
        return {e.x / kEps, e.y / kEps, e.z / kEps};
    }

    void expectEye(float x, float y, float z)
    {
        const Eye e = eye();
        EXPECT_NEAR(x, e.x, 1e-5f);
        EXPECT_NEAR(y, e.y, 1e-5f);
        EXPECT_NEAR(z, e.z, 1e-5f);
    }

    CCNode* node = nullptr;
};

TEST_F(CameraActionTest, DefaultCameraIsAtRadiusOneOnTheZAxis)
{
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node);
    // Preset to a value that differs from the three expected results, so an output left unwritten
    // fails.
    float r = -1, zenith = -1, azimuth = -1;
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(1, r);
    EXPECT_FLOAT_EQ(0, zenith);
    EXPECT_FLOAT_EQ(0, azimuth);

    // No turn leaves the node looking as it did.
    orbit->update(0.5f);
    expectEye(0, 0, 1);
}

struct OrbitCase
{
    float radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX;
    float t;
    Eye expected; // in getZEye units
};

// The eye is (r sin(zenith) cos(azimuth), r sin(zenith) sin(azimuth), r cos(zenith)), where each
// quantity is its start plus t times its delta. In the fifth case r = 1 + 0.5 * 2 = 2, the zenith
// is 90 and the azimuth 45, which gives 2 * 0.7071 = 1.4142 for x and y, and 0 for z.
TEST_F(CameraActionTest, EyeFollowsTheSphericalCoordinates)
{
    const std::vector<OrbitCase> cases = {
        // Flip: edge-on from the -x side at the start, normal view at the end.
        {1, 0, 270, 90, 0, 0, 0, {-1, 0, 0}},
        {1, 0, 270, 90, 0, 0, 0.5f, {-0.70710678f, 0, 0.70710678f}},
        {1, 0, 270, 90, 0, 0, 1, {0, 0, 1}},
        // Turning about the other axis.
        {1, 0, 270, 90, 90, 0, 0, {0, -1, 0}},
        // Diagonal, with a growing radius.
        {1, 2, 90, 0, 45, 0, 0.5f, {1.41421356f, 1.41421356f, 0}},
        // The azimuth itself moving.
        {1, 0, 90, 0, 0, 180, 0.5f, {0, 1, 0}},
    };
    for (const OrbitCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "zenith " << c.angleZ << "+" << c.deltaAngleZ << " azimuth "
                                          << c.angleX << "+" << c.deltaAngleX << " t " << c.t);
        // Brings the default eye back, so a case cannot pass on the eye left by the one before.
        node->getCamera()->restore();
        CCOrbitCamera* orbit = CCOrbitCamera::create(2, c.radius, c.deltaRadius, c.angleZ, c.deltaAngleZ,
                                                     c.angleX, c.deltaAngleX);
        ASSERT_NE(nullptr, orbit);
        orbit->startWithTarget(node);
        orbit->update(c.t);
        expectEye(c.expected.x, c.expected.y, c.expected.z);
        EXPECT_TRUE(node->getCamera()->isDirty());
    }
}

TEST_F(CameraActionTest, NaNContinuesFromTheCurrentEye)
{
    struct Case
    {
        Eye start; // in getZEye units
        float radius, zenith, azimuth;
    };
    const std::vector<Case> cases = {
        {{0, 2, 0}, 2, 90, 90},
        {{-3, 0, 0}, 3, 90, 180},
        {{1, 0, 1}, 1.41421356f, 45, 0},
    };
    for (const Case& c : cases)
    {
        node->getCamera()->setEyeXYZ(c.start.x * kEps, c.start.y * kEps, c.start.z * kEps);
        // NAN as a start value means that it is taken from the camera; the deltas stay plain 0.
        // The eye (1, 0, 1) gives radius sqrt(2), zenith 45 and azimuth 0.
        CCOrbitCamera* orbit = CCOrbitCamera::create(1, NAN, 0, NAN, 0, NAN, 0);
        orbit->startWithTarget(node);

        float r, zenith, azimuth;
        orbit->sphericalRadius(&r, &zenith, &azimuth);
        EXPECT_NEAR(c.radius, r, 1e-5f);
        // sphericalRadius answers in radians, while create takes degrees.
        EXPECT_NEAR(c.zenith, zenith * 57.29578f, 1e-3f);
        EXPECT_NEAR(c.azimuth, azimuth * 57.29578f, 1e-3f);

        // Without deltas the eye stays where it was.
        orbit->update(0.7f);
        expectEye(c.start.x, c.start.y, c.start.z);
    }
}

TEST_F(CameraActionTest, OrbitIsCentredOnTheCameraCentre)
{
    CCCamera* camera = node->getCamera();
    camera->setCenterXYZ(5 * kEps, 0, 0);
    camera->setEyeXYZ(5 * kEps, 0, kEps);

    // Measured from the centre the eye is (0, 0, 1): radius 1, zenith 0. Turning the zenith by 90
    // moves it to (1, 0, 0), which with the centre at x 5 is (6, 0, 0).
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, NAN, 0, NAN, 90, NAN, 0);
    orbit->startWithTarget(node);
    orbit->update(0);
    expectEye(5, 0, 1);
    orbit->update(1);
    expectEye(6, 0, 0);

    float cx, cy, cz;
    camera->getCenterXYZ(&cx, &cy, &cz);
    EXPECT_FLOAT_EQ(5 * kEps, cx);
}

TEST_F(CameraActionTest, ReversePlaysTheOrbitBackwards)
{
    CCOrbitCamera* orbit = CCOrbitCamera::create(2, 1, 0, 0, 90, 0, 0);
    CCActionInterval* back = orbit->reverse();
    ASSERT_NE(nullptr, back);
    EXPECT_FLOAT_EQ(2, back->getDuration());

    back->startWithTarget(node);
    // Progress 0 of the reverse is progress 1 of the orbit, where the zenith is 90.
    back->update(0);
    expectEye(1, 0, 0);
    back->update(1);
    expectEye(0, 0, 1);
}

TEST_F(CameraActionTest, CopyRunsTheSameOrbit)
{
    CCOrbitCamera* orbit = CCOrbitCamera::create(3, 2, -1, 30, 60, 10, 20);
    CCOrbitCamera* copy = static_cast<CCOrbitCamera*>(orbit->copy());
    EXPECT_FLOAT_EQ(3, copy->getDuration());

    orbit->startWithTarget(node);
    orbit->update(0.4f);
    const Eye fromOriginal = eye();

    // At 0.4 the radius is 2 - 0.4 = 1.6, the zenith 54 and the azimuth 18, so a start value or
    // delta lost in copying would show. Restoring the camera makes the copy reach that eye by
    // itself.
    node->getCamera()->restore();
    copy->startWithTarget(node);
    copy->update(0.4f);
    expectEye(fromOriginal.x, fromOriginal.y, fromOriginal.z);
    // copy() returns a reference that the caller owns, outside the pool.
    copy->release();
}

} // namespace
