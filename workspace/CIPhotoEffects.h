#pragma once
#include "CIColorKernels.h"

// The six photo-effect looks of the filter catalogue. Each is our own colour
// matrix and tone curve (colorMatrixCurve); the tables are in the source.
namespace cikernels {

enum class PhotoEffect { Chrome, Fade, Instant, Mono, Process, Transfer };

const ColorMatrixCurve& photoEffectLook(PhotoEffect effect);
cv::Mat photoEffect(const cv::Mat& src, PhotoEffect effect, const std::atomic<bool>* stop = nullptr,
                    bool inPlace = false);

}  // namespace cikernels
