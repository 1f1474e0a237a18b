#include <gtest/gtest.h>

#include <string>

#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

namespace {

// Every test starts from fresh stacks.
class MatrixStack : public ::testing::Test
{
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

    static kmMat4 top(kmGLEnum mode)
    {
        kmMat4 m;
        for (float& v : m.mat) v = -1;
        kmGLGetMatrix(mode, &m);
        return m;
    }
};

}  // namespace

TEST_F(MatrixStack, FirstPushFindsOneIdentityOnEachStack)
{
    kmGLPushMatrix();
    EXPECT_EQ(modelview_matrix_stack.item_count, 2);
    EXPECT_EQ(projection_matrix_stack.item_count, 1);
    EXPECT_EQ(texture_matrix_stack.item_count, 1);
    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    const kmMat4 m = top(KM_GL_PROJECTION);
    EXPECT_TRUE(kmMat4IsIdentity(&m));
}

TEST_F(MatrixStack, GrowsKeepingTheMatricesBelow)
{
    kmGLLoadIdentity();
    EXPECT_EQ(modelview_matrix_stack.capacity, 30);
    for (int i = 1; i <= 29; ++i) {
        kmGLPushMatrix();
        kmGLTranslatef((float)i, 0, 0);
    }
    EXPECT_EQ(modelview_matrix_stack.item_count, 30);
    EXPECT_EQ(modelview_matrix_stack.capacity, 80);
    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(modelview_matrix_stack.stack[i].mat[12], i * (i + 1) / 2.0f) << i;
    EXPECT_EQ(modelview_matrix_stack.top, &modelview_matrix_stack.stack[29]);

    for (int i = 0; i < 29; ++i) kmGLPopMatrix();
    EXPECT_TRUE(kmMat4IsIdentity(modelview_matrix_stack.top));
}

TEST_F(MatrixStack, ModesSelectTheStack)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    EXPECT_FLOAT_EQ(top(KM_GL_PROJECTION).mat[13], 2);
    const kmMat4 mv = top(KM_GL_MODELVIEW);
    EXPECT_TRUE(kmMat4IsIdentity(&mv));
    const kmMat4 tex = top(KM_GL_TEXTURE);
    EXPECT_TRUE(kmMat4IsIdentity(&tex));

    // An unknown mode leaves the output alone.
    EXPECT_EQ(top(0x1703).mat[0], -1);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmMat4 scale;
    kmMat4Scaling(&scale, 2, 2, 2);
    kmGLLoadMatrix(&scale);
    kmGLMultMatrix(&scale);
    kmGLRotatef(90, 0, 0, 1);
    const kmMat4 m = top(KM_GL_MODELVIEW);
    EXPECT_NEAR(m.mat[0], 0, 1e-3);
    EXPECT_NEAR(m.mat[1], 4, 1e-3);
}

TEST_F(MatrixStack, FreeAllRecreatesOnNextUse)
{
    kmGLMatrixMode(KM_GL_TEXTURE);
    kmGLScalef(3, 3, 3);
    kmGLFreeAll();
    EXPECT_EQ(current_stack, nullptr);
    EXPECT_EQ(modelview_matrix_stack.stack, nullptr);

    kmGLLoadIdentity();
    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    EXPECT_EQ(texture_matrix_stack.item_count, 1);
    const kmMat4 tex = top(KM_GL_TEXTURE);
    EXPECT_TRUE(kmMat4IsIdentity(&tex));
}

TEST_F(MatrixStack, PoppingTheLastMatrixLeavesNoTop)
{
    kmGLLoadIdentity();
    kmGLTranslatef(5, 0, 0);
    kmGLPopMatrix();
    EXPECT_EQ(modelview_matrix_stack.item_count, 0);
    EXPECT_EQ(modelview_matrix_stack.top, nullptr);
    // Reads of an empty stack leave the output alone.
    EXPECT_EQ(top(KM_GL_MODELVIEW).mat[0], -1);

    // Primitive pop of an empty stack does nothing.
    km_mat4_stack_pop(&modelview_matrix_stack, nullptr);
    EXPECT_EQ(modelview_matrix_stack.item_count, 0);

    // The next push starts again from an identity.
    kmGLPushMatrix();
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
    const kmMat4 m = top(KM_GL_MODELVIEW);
    EXPECT_TRUE(kmMat4IsIdentity(&m));
}

namespace {

void* refuseAll(size_t) { return nullptr; }

TEST_F(MatrixStack, APushThatCannotGrowIsRefusedAndItsPopLeavesTheParentAlone)
{
    // Fill the model-view stack to its capacity, then take growth away.
    kmGLPushMatrix();
    kmGLTranslatef(3, 0, 0);
    while (modelview_matrix_stack.item_count < modelview_matrix_stack.capacity - 1) kmGLPushMatrix();
    km_mat4_stack_set_allocator(refuseAll);
    kmGLPushMatrix(); // takes the last slot; growing after it fails
    const int depth = modelview_matrix_stack.item_count;
    ASSERT_EQ(depth, modelview_matrix_stack.capacity);

    testing::internal::CaptureStderr();
    kmGLPushMatrix(); // no room: refused and reported
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("refused"));
    EXPECT_EQ(depth, modelview_matrix_stack.item_count);
    EXPECT_EQ(1, modelview_matrix_stack.refused_pushes);

    // The refused push's pop takes nothing off: the matrix below stays.
    kmGLPopMatrix();
    EXPECT_EQ(depth, modelview_matrix_stack.item_count);
    EXPECT_FLOAT_EQ(3, top(KM_GL_MODELVIEW).mat[12]);

    // With memory back, the stack grows on the next push.
    km_mat4_stack_set_allocator(nullptr);
    kmGLPushMatrix();
    EXPECT_EQ(depth + 1, modelview_matrix_stack.item_count);
    EXPECT_GT(modelview_matrix_stack.capacity, depth + 1);
    EXPECT_FLOAT_EQ(3, top(KM_GL_MODELVIEW).mat[12]);
}

}  // namespace
