// The node camera: a look-at matrix rebuilt only after it moved, applied by
// its node about the anchor point.

#include <gtest/gtest.h>

#include "CCCamera.h"
#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"

using namespace cocos2d;

namespace {

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::purgePoolManager();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }

    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }

    // The model-view matrix after running f on top of the identity.
    template <typename F>
    static kmMat4 applied(F f)
    {
        kmGLPushMatrix();
        kmGLLoadIdentity();
        f();
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        kmGLPopMatrix();
        return m;
    }

    static void expectMatrix(const kmMat4& m, const float (&expected)[16])
    {
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(m.mat[i], expected[i], 1e-5f) << "element " << i;
        }
    }
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kEyeAt10[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};

TEST_F(CameraTest, LookAtIsBuiltOnlyAfterTheCameraMovedAndRestoreUndoesIt)
{
    CCCamera camera;
    EXPECT_FALSE(camera.isDirty());
    float x, y, z;
    camera.getEyeXYZ(&x, &y, &z);
    EXPECT_FLOAT_EQ(z, CCCamera::getZEye());
    // The default eye is not used until a setter marks the camera dirty.
    expectMatrix(applied([&] { camera.locate(); }), kIdentity);

    camera.setEyeXYZ(0, 0, 10);
    EXPECT_TRUE(camera.isDirty());
    expectMatrix(applied([&] { camera.locate(); }), kEyeAt10);
    EXPECT_FALSE(camera.isDirty());
    expectMatrix(applied([&] { camera.locate(); }), kEyeAt10);

    camera.restore();
    expectMatrix(applied([&] { camera.locate(); }), kIdentity);
    camera.getUpXYZ(&x, &y, &z);
    EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST_F(CameraTest, NodeAppliesItsCameraAboutTheAnchorPoint)
{
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(20, 10));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(CCPoint(10, 5));
    // Without a camera the node only places itself: origin at (0, 0).
    expectMatrix(applied([&] { node->transform(); }), kIdentity);

    node->getCamera()->setEyeXYZ(0, 0, 10);
    // Translate to the anchor (10, 5), look from z 10, translate back.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    expectMatrix(applied([&] { node->transform(); }), expected);

    // A camera that is not at the origin shows as a shift about the anchor.
    node->getCamera()->setEyeXYZ(3, 0, 10);
    node->getCamera()->setCenterXYZ(3, 0, 0);
    kmMat4 m = applied([&] { node->transform(); });
    EXPECT_NEAR(m.mat[12], -3.0f, 1e-5f);
    EXPECT_NEAR(m.mat[14], -10.0f, 1e-5f);
}

} // namespace
