#include "CIPhotoEffects.h"

namespace cikernels {
namespace {

// M = diag(gain) * S(s), where S(s) = (1 - s) [Y709; Y709; Y709] + s I keeps
// the luma and scales the chroma by s.
ColorMatrixCurve look(float saturation, const float (&gain)[3], const float (&offset)[3],
                      std::initializer_list<std::pair<float, float>> curve) {
    static constexpr float Y[3] = {0.2125f, 0.7154f, 0.0721f};
    ColorMatrixCurve l{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            l.m[r * 3 + c] = gain[r] * ((1.0f - saturation) * Y[c] + (r == c ? saturation : 0.0f));
        l.offset[r] = offset[r];
    }
    for (const auto& [x, y] : curve) {
        l.curveX[l.pointCount] = x;
        l.curveY[l.pointCount] = y;
        ++l.pointCount;
    }
    return l;
}

}  // namespace

// The looks:
//   Chrome   rich colour, more contrast: s 1.25, S-curve.
//   Fade     washed out: s 0.7, lifted blacks and dimmed whites.
//   Instant  warm and a little faded: s 0.9, red up, blue down.
//   Mono     grey by Y709 with a gentle S-curve and lifted black.
//   Process  cool, green-blue cast: s 0.9, blue up, contrast.
//   Transfer warm vintage: s 1.1, red up, blue down, soft ends.
const ColorMatrixCurve& photoEffectLook(PhotoEffect effect) {
    static const ColorMatrixCurve looks[] = {
        look(1.25f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
             {{0.0f, 0.0f}, {0.25f, 0.2f}, {0.5f, 0.5f}, {0.75f, 0.8f}, {1.0f, 1.0f}}),
        look(0.7f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
             {{0.0f, 0.12f}, {0.5f, 0.52f}, {1.0f, 0.92f}}),
        look(0.9f, {1.06f, 1.0f, 0.88f}, {0.02f, 0.01f, 0.0f},
             {{0.0f, 0.05f}, {0.5f, 0.52f}, {1.0f, 0.96f}}),
        look(0.0f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
             {{0.0f, 0.02f}, {0.25f, 0.22f}, {0.5f, 0.5f}, {0.75f, 0.78f}, {1.0f, 0.98f}}),
        look(0.9f, {0.92f, 1.02f, 1.08f}, {0.0f, 0.01f, 0.04f},
             {{0.0f, 0.0f}, {0.25f, 0.2f}, {0.75f, 0.82f}, {1.0f, 1.0f}}),
        look(1.1f, {1.05f, 1.0f, 0.92f}, {0.03f, 0.02f, 0.0f},
             {{0.0f, 0.03f}, {0.5f, 0.5f}, {1.0f, 0.97f}}),
    };
    return looks[int(effect)];
}

cv::Mat photoEffect(const cv::Mat& src, PhotoEffect effect, const std::atomic<bool>* stop, bool inPlace) {
    return colorMatrixCurve(src, photoEffectLook(effect), stop, inPlace);
}

}  // namespace cikernels
