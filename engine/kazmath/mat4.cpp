/*
 * Builds, combines, inverts and takes apart 4 x 4 matrices stored by columns: element (r, c) is at
 * r + 4c, vertices are column vectors, and a translation sits in entries 12 to 14. The functions
 * keep no state; results go into pOut, which the caller owns. Inverse, transpose and multiply
 * finish in a local array before writing, so pOut may be one of their inputs. Inversion and the
 * perspective projection can fail, and then return null with pOut unchanged.
 */
#include "kazmath/mat4.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "kazmath/mat3.h"
#include "kazmath/plane.h"
#include "kazmath/quaternion.h"
#include "kazmath/vec3.h"

static const kmScalar kIdentity[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

kmMat4* kmMat4Fill(kmMat4* pOut, const kmScalar* pMat)
{
    // memmove rather than memcpy, because pMat may point into pOut itself.
    std::memmove(pOut->mat, pMat, sizeof(kmScalar) * 16);
    return pOut;
}

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    std::memcpy(pOut->mat, kIdentity, sizeof(kIdentity));
    return pOut;
}

// Each of the four rounds takes the largest entry left as pivot, swaps its row onto the diagonal,
// scales that row and clears the pivot's column in the other rows. The inverse grows in the same
// array, in the columns already cleared. A singular matrix gives null.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    // Gauss-Jordan elimination with full pivoting, in place on a copy.
    kmScalar a[16];
    std::memcpy(a, pM->mat, sizeof(a));
    auto at = [&a](int r, int c) -> kmScalar& { return a[r + 4 * c]; };

    // `ipiv` marks the rows and columns already used; one array serves both because each pivot is
    // moved onto the diagonal. `indxr` and `indxc` record the row swaps for the final step.
    int indxc[4], indxr[4], ipiv[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        kmScalar big = 0.0f;
        int irow = -1, icol = -1;
        for (int j = 0; j < 4; ++j) {
            if (ipiv[j] == 1) continue;
            for (int k = 0; k < 4; ++k) {
                if (ipiv[k] != 0) continue;
                // With >= rather than >, a remainder of zeros still yields a candidate, which the
                // zero pivot test below then rejects.
                if (std::fabs(at(j, k)) >= big) {
                    big = std::fabs(at(j, k));
                    irow = j;
                    icol = k;
                }
            }
        }
        // Only non-finite entries can leave no candidate.
        if (irow < 0) return nullptr;
        ++ipiv[icol];
        if (irow != icol) {
            for (int l = 0; l < 4; ++l) {
                const kmScalar t = at(irow, l);
                at(irow, l) = at(icol, l);
                at(icol, l) = t;
            }
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // Only an exact zero is refused; a nearly singular matrix passes and gives very large
        // entries.
        if (at(icol, icol) == 0.0f) return nullptr;

        const kmScalar pivinv = 1.0f / at(icol, icol);
        // Writing 1 before scaling leaves the reciprocal in the pivot's place, which is the
        // inverse's entry: a pivot of 4 becomes 1, then 0.25.
        at(icol, icol) = 1.0f;
        for (int l = 0; l < 4; ++l) at(icol, l) *= pivinv;

        for (int ll = 0; ll < 4; ++ll) {
            if (ll == icol) continue;
            const kmScalar dum = at(ll, icol);
            // Cleared first for the same reason: the subtraction then leaves -dum * pivinv here,
            // part of the inverse, instead of a plain zero.
            at(ll, icol) = 0.0f;
            for (int l = 0; l < 4; ++l) at(ll, l) -= at(icol, l) * dum;
        }
    }
    // Swapping rows of the input permutes the columns of its inverse, so the swaps are undone on
    // columns, last one first.
    for (int l = 3; l >= 0; --l) {
        if (indxr[l] == indxc[l]) continue;
        for (int k = 0; k < 4; ++k) {
            const kmScalar t = at(k, indxr[l]);
            at(k, indxr[l]) = at(k, indxc[l]);
            at(k, indxc[l]) = t;
        }
    }
    std::memcpy(pOut->mat, a, sizeof(a));
    return pOut;
}

// Compares bytes, without tolerance: a rounding error or a -0.0 makes the answer KM_FALSE.
// kmMat4AreEqual allows for small differences.
kmBool kmMat4IsIdentity(const kmMat4* pIn)
{
    return (std::memcmp(kIdentity, pIn->mat, sizeof(kIdentity)) == 0) ? KM_TRUE : KM_FALSE;
}

kmMat4* kmMat4Transpose(kmMat4* pOut, const kmMat4* pIn)
{
    kmScalar t[16];
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x) t[(z * 4) + x] = pIn->mat[(x * 4) + z];
    std::memcpy(pOut->mat, t, sizeof(t));
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const kmScalar* m1 = pM1->mat;
    const kmScalar* m2 = pM2->mat;
    kmScalar mat[16];
    // Column c of the result is pM1 applied to column c of pM2, so pM2 acts on vertices first.
    // Scaling by 2 times a translation of 10 gives mat[12] = 2 * 10 = 20; in the other order it
    // stays 10.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            mat[r + 4 * c] = m1[r] * m2[4 * c] + m1[r + 4] * m2[1 + 4 * c] +
                             m1[r + 8] * m2[2 + 4 * c] + m1[r + 12] * m2[3 + 4 * c];
        }
    }
    std::memcpy(pOut->mat, mat, sizeof(mat));
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    assert(pOut != pIn && "You have tried to self-assign!!");
    if (pOut != pIn) std::memcpy(pOut->mat, pIn->mat, sizeof(kmScalar) * 16);
    return pOut;
}

kmBool kmMat4AreEqual(const kmMat4* pMat1, const kmMat4* pMat2)
{
    assert(pMat1 != pMat2 && "You are comparing the same thing!");
    for (int i = 0; i < 16; ++i) {
        // Phrased as "not within range" so that a NaN, which fails both comparisons, counts as
        // different.
        if (!(pMat1->mat[i] + kmEpsilon > pMat2->mat[i] && pMat1->mat[i] - kmEpsilon < pMat2->mat[i]))
            return KM_FALSE;
    }
    return KM_TRUE;
}

// Sums cos * identity, sin * the cross-product matrix of the axis, and (1 - cos) * the axis times
// its transpose. The axis need not have unit length: (0, 0, 5) with a quarter turn gives m[0] = 0
// and m[1] = 1, so +x turns to +y.
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, kmScalar radians)
{
    const kmScalar rcos = cosf(radians);
    const kmScalar rsin = sinf(radians);
    const kmScalar t = 1.0f - rcos;
    kmVec3 n;
    kmVec3Normalize(&n, axis);
    kmScalar* m = pOut->mat;

    m[0] = rcos + n.x * n.x * t;
    m[1] = n.z * rsin + n.y * n.x * t;
    m[2] = -n.y * rsin + n.z * n.x * t;
    m[3] = 0.0f;

    m[4] = -n.z * rsin + n.x * n.y * t;
    m[5] = rcos + n.y * n.y * t;
    m[6] = n.x * rsin + n.z * n.y * t;
    m[7] = 0.0f;

    m[8] = n.y * rsin + n.x * n.z * t;
    m[9] = -n.x * rsin + n.y * n.z * t;
    m[10] = rcos + n.z * n.z * t;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationX(kmMat4* pOut, kmScalar radians)
{
    const kmScalar c = cosf(radians), s = sinf(radians);
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = 1.0f;
    pOut->mat[5] = c;
    pOut->mat[6] = s;
    pOut->mat[9] = -s;
    pOut->mat[10] = c;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationY(kmMat4* pOut, kmScalar radians)
{
    const kmScalar c = cosf(radians), s = sinf(radians);
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = c;
    // The minus sign is on the other side than in the X and Z versions because a positive turn
    // about y takes +z towards +x.
    pOut->mat[2] = -s;
    pOut->mat[5] = 1.0f;
    pOut->mat[8] = s;
    pOut->mat[10] = c;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationZ(kmMat4* pOut, kmScalar radians)
{
    const kmScalar c = cosf(radians), s = sinf(radians);
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = c;
    pOut->mat[1] = s;
    pOut->mat[4] = -s;
    pOut->mat[5] = c;
    pOut->mat[10] = 1.0f;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationPitchYawRoll(kmMat4* pOut, kmScalar pitch, kmScalar yaw, kmScalar roll)
{
    // The letters do not follow the parameters: cr and sr come from pitch, cp and sp from yaw, cy
    // and sy from roll.
    const double cr = cos(pitch), sr = sin(pitch);
    const double cp = cos(yaw), sp = sin(yaw);
    const double cy = cos(roll), sy = sin(roll);
    const double srsp = sr * sp;
    const double crsp = cr * sp;
    kmScalar* m = pOut->mat;

    m[0] = (kmScalar)(cp * cy);
    m[4] = (kmScalar)(cp * sy);
    m[8] = (kmScalar)(-sp);

    m[1] = (kmScalar)(srsp * cy - cr * sy);
    m[5] = (kmScalar)(srsp * sy + cr * cy);
    m[9] = (kmScalar)(sr * cp);

    m[2] = (kmScalar)(crsp * cy + sr * sy);
    m[6] = (kmScalar)(crsp * sy - sr * cy);
    m[10] = (kmScalar)(cr * cp);

    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

// Expects a unit quaternion, as nothing is normalised here; another length distorts the result.
// With z = w = 0.7071, m[0] = 1 - 2 * 0.5 = 0 and m[1] = 2 * 0.5 = 1, a quarter turn about z.
kmMat4* kmMat4RotationQuaternion(kmMat4* pOut, const kmQuaternion* pQ)
{
    const kmScalar x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
    kmScalar* m = pOut->mat;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[3] = 0.0f;

    m[4] = 2.0f * (x * y - z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (z * y + x * w);
    m[7] = 0.0f;

    m[8] = 2.0f * (x * z + y * w);
    m[9] = 2.0f * (y * z - x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;

    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationTranslation(kmMat4* pOut, const kmMat3* rotation, const kmVec3* translation)
{
    // Columns are 3 entries apart in the source and 4 in the target, so r[3] goes to m[4] and r[6]
    // to m[8].
    const kmScalar* r = rotation->mat;
    kmScalar* m = pOut->mat;
    m[0] = r[0]; m[1] = r[1]; m[2] = r[2]; m[3] = 0.0f;
    m[4] = r[3]; m[5] = r[4]; m[6] = r[5]; m[7] = 0.0f;
    m[8] = r[6]; m[9] = r[7]; m[10] = r[8]; m[11] = 0.0f;
    m[12] = translation->x;
    m[13] = translation->y;
    m[14] = translation->z;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmVec3* kmMat4GetUpVec3(kmVec3* pOut, const kmMat4* pIn)
{
    // Column 1 is where the matrix sends the +y direction. Normalising removes scale: (0, 2, 0)
    // becomes (0, 1, 0).
    kmVec3Fill(pOut, pIn->mat[4], pIn->mat[5], pIn->mat[6]);
    return kmVec3Normalize(pOut, pOut);
}

kmVec3* kmMat4GetRightVec3(kmVec3* pOut, const kmMat4* pIn)
{
    kmVec3Fill(pOut, pIn->mat[0], pIn->mat[1], pIn->mat[2]);
    return kmVec3Normalize(pOut, pOut);
}

kmVec3* kmMat4GetForwardVec3(kmVec3* pOut, const kmMat4* pIn)
{
    // This is the image of +z, whereas kmMat4LookAt turns the viewing direction to -z.
    kmVec3Fill(pOut, pIn->mat[8], pIn->mat[9], pIn->mat[10]);
    return kmVec3Normalize(pOut, pOut);
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect,
                                    kmScalar zNear, kmScalar zFar)
{
    // Half the angle, since the view opens equally above and below the axis. A fovY of 90 with
    // aspect 2 gives cotangent 1, so mat[5] = 1 and mat[0] = 0.5.
    const kmScalar r = kmDegreesToRadians(fovY / 2.0f);
    const kmScalar deltaZ = zFar - zNear;
    const kmScalar s = (kmScalar)sin(r);

    // A zero-sized window gives a 0/0 aspect: refuse it like a zero one.
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f || !std::isfinite(aspect))
        return nullptr;

    const kmScalar cotangent = (kmScalar)(cos(r) / s);
    kmMat4Identity(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // Puts -z, the distance in front of the eye, into w for the perspective divide. With near 1
    // and far 3, mat[10] = -2 and mat[14] = -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 =
    // 1.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    pOut->mat[15] = 0.0f;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right,
                                     kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    kmMat4Identity(pOut);
    // An empty range (a zero window size) would divide by zero and poison
    // every vertex with NaN; such an axis stays as in the identity.
    if (right != left) {
        // Maps left to -1 and right to 1: for 0 to 480, x = 240 gives 240 * 2 / 480 - 1 = 0.
        pOut->mat[0] = 2.0f / (right - left);
        pOut->mat[12] = -((right + left) / (right - left));
    }
    if (top != bottom) {
        pOut->mat[5] = 2.0f / (top - bottom);
        pOut->mat[13] = -((top + bottom) / (top - bottom));
    }
    if (farVal != nearVal) {
        // Negative because the view looks along -z: z = -nearVal maps to -1 and z = -farVal to 1.
        pOut->mat[10] = -2.0f / (farVal - nearVal);
        pOut->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    }
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp)
{
    kmVec3 f, up, s, u;
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3Assign(&up, pUp);
    kmVec3Normalize(&up, &up);

    // pUp must not be parallel to the viewing direction, or this product is zero and there is no
    // sideways axis. It is shorter than 1 when the two are not perpendicular, hence the
    // normalising; `u` needs none, as `s` and `f` are perpendicular unit vectors.
    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    kmVec3Cross(&u, &s, &f);

    kmMat4 rot;
    kmMat4Identity(&rot);
    // The axes go in as rows, which makes this the inverse of the camera's own rotation.
    rot.mat[0] = s.x;
    rot.mat[4] = s.y;
    rot.mat[8] = s.z;

    rot.mat[1] = u.x;
    rot.mat[5] = u.y;
    rot.mat[9] = u.z;

    rot.mat[2] = -f.x;
    rot.mat[6] = -f.y;
    rot.mat[10] = -f.z;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // The translation acts first and brings the eye to the origin. With the eye at (0, 0, 5)
    // looking at the origin and +y up, `rot` is the identity and the origin lands at z = -5.
    return kmMat4Multiply(pOut, &rot, &translate);
}

kmMat3* kmMat4ExtractRotation(kmMat3* pOut, const kmMat4* pIn)
{
    const kmScalar* m = pIn->mat;
    kmScalar* r = pOut->mat;
    // Copies the upper-left 3 x 3 as it is, so any scale in the matrix comes along.
    r[0] = m[0]; r[1] = m[1]; r[2] = m[2];
    r[3] = m[4]; r[4] = m[5]; r[5] = m[6];
    r[6] = m[8]; r[7] = m[9]; r[8] = m[10];
    return pOut;
}

kmPlane* kmMat4ExtractPlane(kmPlane* pOut, const kmMat4* pIn, const kmEnum plane)
{
    const kmScalar* m = pIn->mat;
    int row;
    kmScalar sign;
    switch (plane) {
    case KM_PLANE_LEFT: row = 0; sign = 1.0f; break;
    case KM_PLANE_RIGHT: row = 0; sign = -1.0f; break;
    case KM_PLANE_BOTTOM: row = 1; sign = 1.0f; break;
    case KM_PLANE_TOP: row = 1; sign = -1.0f; break;
    case KM_PLANE_NEAR: row = 2; sign = 1.0f; break;
    case KM_PLANE_FAR: row = 2; sign = -1.0f; break;
    default:
        assert(0 && "Invalid plane index");
        return pOut;
    }
    // A point is inside the left plane when x + w >= 0 in clip space and inside the right when w -
    // x >= 0, so each plane is the bottom row plus or minus another row, positive inside. An
    // orthographic 0 to 480 gives a = -1/240, d = 2 for the right plane, which normalises to 480 -
    // x.
    pOut->a = m[3] + sign * m[row];
    pOut->b = m[7] + sign * m[row + 4];
    pOut->c = m[11] + sign * m[row + 8];
    pOut->d = m[15] + sign * m[row + 12];

    // Dividing d as well keeps the plane in place and makes a*x + b*y + c*z + d a true distance.
    const kmScalar t = sqrtf(pOut->a * pOut->a + pOut->b * pOut->b + pOut->c * pOut->c);
    pOut->a /= t;
    pOut->b /= t;
    pOut->c /= t;
    pOut->d /= t;
    return pOut;
}

kmVec3* kmMat4RotationToAxisAngle(kmVec3* pAxis, kmScalar* radians, const kmMat4* pIn)
{
    kmQuaternion q;
    kmMat3 rotation;
    // Only the upper-left 3 x 3 is used, so a translation does not affect the result.
    kmMat4ExtractRotation(&rotation, pIn);
    kmQuaternionRotationMatrix(&q, &rotation);
    kmQuaternionToAxisAngle(&q, pAxis, radians);
    return pAxis;
}
