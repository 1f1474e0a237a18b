/*
 * Checks the vector, matrix, quaternion and plane functions against values worked out by hand,
 * against a second way of building the same result, or against their own inverse. Matrices are
 * flat arrays of 16 floats stored column by column, so a translation sits in elements 12 to 14.
 * Functions that can refuse their input return null and must leave the output as it was, which the
 * tests show by filling it with a marker value first. Several expectations fix the exact behaviour
 * of the library, such as its rounded constants and its comparison tolerance, and would fail with
 * more precise arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kazmath/kazmath.h"

namespace {

// Taking the array by reference makes the compiler insist on exactly 16 expected values. Element i
// is column i / 4, row i % 4.
void expectMat(const kmMat4& m, const float (&want)[16], float tolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.mat[i], want[i], tolerance) << "element " << i;
}

// Gives an output matrix a known content, so that a call which should leave it alone can be
// checked.
kmMat4 filled(float value)
{
    kmMat4 m;
    for (float& v : m.mat) v = value;
    return m;
}

}  // namespace

TEST(Kazmath, ScalarConstantsArePinned)
{
    // The degree factor is rounded to 0.017453, so 180 degrees give 3.14154 and not pi to float
    // precision.
    EXPECT_FLOAT_EQ(kmDegreesToRadians(180.0f), 3.14154f);
    EXPECT_EQ(kmDegreesToRadians(180.0f), 0.017453f * 180.0f);
    EXPECT_FLOAT_EQ(kmRadiansToDegrees(1.0f), 57.29578f);
    // The tolerance lies at 1/64 = 0.015625, and a difference of exactly that much already counts
    // as unequal.
    EXPECT_TRUE(kmAlmostEqual(1.0f, 1.0f + 0.015f));
    EXPECT_FALSE(kmAlmostEqual(1.0f, 1.0f + 0.015625f));
}

TEST(Kazmath, InverseOfOrthographicProjection)
{
    kmMat4 ortho, inverse;
    kmMat4OrthographicProjection(&ortho, 0, 1600, 0, 1000, -1024, 1024);
    ASSERT_NE(kmMat4Inverse(&inverse, &ortho), nullptr);
    // The projection scales by 2/1600, 2/1000 and -2/2048, so the inverse holds 800, 500 and
    // -1024. The shift of -1 in x and y turns into 800 and 500.
    const float want[16] = {800, 0, 0, 0, 0, 500, 0, 0, 0, 0, -1024, 0, 800, 500, 0, 1};
    expectMat(inverse, want, 1e-3f);

    kmMat4 product;
    kmMat4Multiply(&product, &ortho, &inverse);
    kmMat4 identity;
    kmMat4Identity(&identity);
    EXPECT_TRUE(kmMat4AreEqual(&product, &identity));
}

TEST(Kazmath, InverseOfSmallRotationAndSingularMatrix)
{
    // A quarter turn about z scaled by 0.5: every element is below 1.
    kmMat4 rotation, scaled, scale, inverse;
    kmMat4RotationZ(&rotation, (float)M_PI / 2);
    kmMat4Scaling(&scale, 0.5f, 0.5f, 0.5f);
    kmMat4Multiply(&scaled, &scale, &rotation);
    ASSERT_NE(kmMat4Inverse(&inverse, &scaled), nullptr);

    kmMat4 back, twice;
    kmMat4RotationZ(&back, -(float)M_PI / 2);
    kmMat4Scaling(&scale, 2, 2, 2);
    // Undoing a half-size quarter turn takes a double-size turn the other way. The scale is
    // uniform, so the order of the two factors doesn't matter.
    kmMat4Multiply(&twice, &scale, &back);
    const float (&want)[16] = reinterpret_cast<const float (&)[16]>(twice.mat);
    expectMat(inverse, want, 1e-5f);

    kmMat4 zeroRow;
    kmMat4Identity(&zeroRow);
    // Clears row 1 across all four columns, which makes the determinant 0 and leaves no pivot for
    // that row.
    zeroRow.mat[1] = zeroRow.mat[5] = zeroRow.mat[9] = zeroRow.mat[13] = 0;
    kmMat4 out = filled(42);
    EXPECT_EQ(kmMat4Inverse(&out, &zeroRow), nullptr);
    for (float v : out.mat) EXPECT_EQ(v, 42);

    kmMat4 nan = filled(NAN);
    EXPECT_EQ(kmMat4Inverse(&out, &nan), nullptr);
}

TEST(Kazmath, IdentityAndMultiplyInPlace)
{
    kmMat4 m;
    kmMat4Identity(&m);
    EXPECT_TRUE(kmMat4IsIdentity(&m));
    // Negative zero equals zero as a float, so this fails only because the identity check compares
    // the stored bits.
    m.mat[12] = -0.0f;
    EXPECT_FALSE(kmMat4IsIdentity(&m));

    // b applies first: translate, then scale.
    kmMat4 scale, translate, v;
    kmMat4Scaling(&scale, 2, 2, 2);
    kmMat4Translation(&translate, 1, 0, 0);
    // The output is also the left input, so the product must not overwrite elements that it still
    // has to read.
    kmMat4Multiply(&scale, &scale, &translate);
    kmVec3 p, out;
    kmVec3Fill(&p, 1, 1, 1);
    kmVec3Transform(&out, &p, &scale);
    // (1 + 1) * 2 = 4. The other order would give 1 * 2 + 1 = 3.
    EXPECT_FLOAT_EQ(out.x, 4);
    EXPECT_FLOAT_EQ(out.y, 2);

    kmMat4Transpose(&v, &scale);
    EXPECT_EQ(v.mat[3], scale.mat[12]);
}

TEST(Kazmath, PerspectiveProjection)
{
    kmMat4 m = filled(7);
    ASSERT_NE(kmMat4PerspectiveProjection(&m, 60, 1.6f, 0.1f, 1000), nullptr);
    // Half of the 60 degree field of view, converted with the library's own rounded factor.
    // Element 5 is the cotangent of that angle, and element 0 is the same divided by the aspect
    // ratio.
    const double r = 30 * 0.017453;
    EXPECT_NEAR(m.mat[5], cos(r) / sin(r), 1e-5);
    EXPECT_NEAR(m.mat[0], cos(r) / sin(r) / 1.6, 1e-5);
    EXPECT_EQ(m.mat[11], -1);
    EXPECT_EQ(m.mat[15], 0);

    // Degenerate input: no matrix, output untouched.
    struct { float fov, aspect, zNear, zFar; } bad[] = {
        {60, 1.6f, 5, 5}, {0, 1.6f, 0.1f, 1000}, {60, 0, 0.1f, 1000}, {60, NAN, 0.1f, 1000}};
    for (const auto& b : bad) {
        kmMat4 out = filled(7);
        EXPECT_EQ(kmMat4PerspectiveProjection(&out, b.fov, b.aspect, b.zNear, b.zFar), nullptr);
        EXPECT_EQ(out.mat[0], 7);
    }
}

TEST(Kazmath, ZeroWindowGivesFiniteOrthographicProjection)
{
    kmMat4 m;
    // Width and height are both 0, which would divide by zero. The depth range is valid and must
    // still come out as -2/2048.
    kmMat4OrthographicProjection(&m, 0, 0, 0, 0, -1024, 1024);
    for (float v : m.mat) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(m.mat[10], -2.0f / 2048);

    kmMat4OrthographicProjection(&m, 0, 640, 0, 0, -1, 1);
    EXPECT_FLOAT_EQ(m.mat[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(m.mat[12], -1);
    for (float v : m.mat) EXPECT_TRUE(std::isfinite(v));
}

TEST(Kazmath, LookAt)
{
    kmVec3 eye, center, up;
    kmVec3Fill(&eye, 0, 0, 5);
    kmVec3Zero(&center);
    kmVec3Fill(&up, 0, 1, 0);
    kmMat4 m;
    kmMat4LookAt(&m, &eye, &center, &up);
    // The eye looks down the negative z axis with y up, so no rotation is needed and the view just
    // shifts the world by -5 in z.
    const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    expectMat(m, want, 1e-6f);
}

TEST(Kazmath, RotationsAgreeAcrossForms)
{
    kmVec3 axis;
    kmVec3Fill(&axis, 0, 0, 2);  // normalised by the builder
    kmMat4 a, z;
    kmMat4RotationAxisAngle(&a, &axis, 0.6f);
    kmMat4RotationZ(&z, 0.6f);
    const float (&want)[16] = reinterpret_cast<const float (&)[16]>(z.mat);
    expectMat(a, want, 1e-6f);

    kmQuaternion q;
    kmVec3Fill(&axis, 0, 0, 1);
    kmQuaternionRotationAxis(&q, &axis, 0.6f);
    kmMat4 fromQ;
    kmMat4RotationQuaternion(&fromQ, &q);
    expectMat(fromQ, want, 1e-6f);

    kmVec3 outAxis;
    kmScalar angle = 0;
    kmMat4RotationToAxisAngle(&outAxis, &angle, &z);
    EXPECT_NEAR(angle, 0.6f, 1e-4);
    EXPECT_NEAR(outAxis.z, 1, 1e-5);

    kmVec3 v, rotated, viaMatrix;
    kmVec3Fill(&v, 1, 2, 3);
    // The quaternion and the matrix describe the same turn of 0.6 about z, so both ways of
    // rotating a vector must agree.
    kmQuaternionMultiplyVec3(&rotated, &q, &v);
    kmVec3TransformNormal(&viaMatrix, &v, &z);
    EXPECT_TRUE(kmVec3AreEqual(&rotated, &viaMatrix));
}

TEST(Kazmath, QuaternionEdges)
{
    kmQuaternion q, out;
    q = {0, 0, 0, 2};
    kmQuaternionInverse(&out, &q);
    // 2 / 2 = 1; dividing by the squared length would give 0.5.
    EXPECT_FLOAT_EQ(out.w, 1.0f);  // the conjugate over the length
    // A length of 0.01 is treated as zero, so the result is 0 and not 0.01 / 0.01 = 1.
    q = {0, 0, 0, 0.01f};
    kmQuaternionInverse(&out, &q);
    EXPECT_EQ(out.w, 0);

    // Opposite vectors turn by pi about the fallback, or about an axis
    // perpendicular to the start when the fallback is zero.
    kmVec3 from, to, fallback, zero;
    kmVec3Fill(&from, 1, 0, 0);
    kmVec3Fill(&to, -1, 0, 0);
    kmVec3Fill(&fallback, 0, 0, 1);
    kmVec3Zero(&zero);
    kmQuaternionRotationBetweenVec3(&out, &from, &to, &fallback);
    // A half turn about z has z = sin(pi/2) = 1 and w = cos(pi/2) = 0.
    EXPECT_NEAR(out.z, 1, 1e-6);
    EXPECT_NEAR(out.w, 0, 1e-6);
    kmQuaternionRotationBetweenVec3(&out, &from, &to, &zero);
    EXPECT_NEAR(out.z, -1, 1e-6);

    kmVec3Fill(&to, 0, 1, 0);
    kmQuaternionRotationBetweenVec3(&out, &from, &to, &zero);
    kmVec3 turned;
    kmQuaternionMultiplyVec3(&turned, &out, &from);
    EXPECT_TRUE(kmVec3AreEqual(&turned, &to));

    kmQuaternion a, b;
    kmQuaternionIdentity(&a);
    kmVec3Fill(&fallback, 0, 1, 0);
    kmQuaternionRotationAxis(&b, &fallback, 1.0f);
    // Halfway from no rotation to 1 radian about y must equal the rotation by 0.5 radian built
    // directly.
    kmQuaternionSlerp(&out, &a, &b, 0.5f);
    kmQuaternion half;
    kmQuaternionRotationAxis(&half, &fallback, 0.5f);
    EXPECT_NEAR(out.y, half.y, 1e-5);
    EXPECT_NEAR(out.w, half.w, 1e-5);
}

TEST(Kazmath, VectorHelpers)
{
    kmVec4 out = {9, 9, 9, 9}, in = {3, 0, 4, 0};
    kmVec4Normalize(&out, &in);
    // The length of (3, 0, 4) is 5, giving 3/5 and 4/5.
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.y, 0);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    kmVec4Scale(&out, &in, 10);
    // The vector is normalised before it is scaled: 0.8 * 10 = 8, not 4 * 10 = 40.
    EXPECT_FLOAT_EQ(out.z, 8);

    kmMat4 persp;
    kmMat4PerspectiveProjection(&persp, 90, 1, 1, 100);
    kmVec3 p, ndc;
    kmVec3Fill(&p, 0, 0, -1);
    kmVec3TransformCoord(&ndc, &p, &persp);
    EXPECT_NEAR(ndc.z, -1, 1e-5);  // the near plane

    kmMat4 rt;
    kmMat4 rot;
    kmMat4RotationY(&rot, 0.3f);
    kmMat3 r3;
    kmMat4ExtractRotation(&r3, &rot);
    kmVec3 t;
    kmVec3Fill(&t, 1, 2, 3);
    kmMat4RotationTranslation(&rt, &r3, &t);
    kmVec3 moved, back;
    kmVec3Transform(&moved, &p, &rt);
    kmVec3InverseTransform(&back, &moved, &rt);
    EXPECT_TRUE(kmVec3AreEqual(&back, &p));

    kmPlane plane;
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, -1, 1, -1, 1, -1, 1);
    kmMat4ExtractPlane(&plane, &ortho, KM_PLANE_LEFT);
    // The left side of the box is x = -1, so points inside satisfy x + 1 >= 0, which gives a = 1
    // and d = 1.
    EXPECT_NEAR(plane.a, 1, 1e-6);
    EXPECT_NEAR(plane.d, 1, 1e-6);
}
