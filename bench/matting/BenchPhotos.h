#pragma once

// Photos the matting benchmarks work on: the sample photos scaled to the
// largest working size, and a flat-colour photo (few colours plus noise, the
// worst case for the colour-bin term of the cut).

#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "../../tests/matting/FlatPhoto.h"

namespace benchphotos {

// The sample photos' names; "flat" is the generated one.
inline const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = {"astronaut", "chelsea", "coffee", "flat"};
    return list;
}

// A photo as RGB at the given size, or empty when the file is missing.
inline cv::Mat photoRgb(const std::string& name, cv::Size size)
{
    if (name == "flat")
        return solvertest::flatColourPhoto(size);
    const std::string path =
        std::string(VELMORA_SOURCE_DIR) + "/resources/files/photos/" + name + ".png";
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    if (bgr.empty())
        return cv::Mat();
    cv::Mat resized;
    cv::resize(bgr, resized, size, 0, 0, cv::INTER_AREA);
    cv::Mat rgb;
    cv::cvtColor(resized, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

// The caller's buffer for a photo whose stored rows should be the photo's
// rows: loaders flip buffers, so the buffer is the photo upside down.
inline cv::Mat callerRgba(const cv::Mat& rgb)
{
    cv::Mat rgba;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    cv::Mat flipped;
    cv::flip(rgba, flipped, 0);
    return flipped;
}

// What a user draws on every photo: a rectangle round the middle, a
// background stroke above the subject and a foreground stroke across it.
struct UserMarks {
    cv::Rect rect;
    cv::Mat scribbles;  // scribble labels, stored row order
};

inline UserMarks userMarks(cv::Size size)
{
    UserMarks marks;
    const int w = size.width;
    const int h = size.height;
    marks.rect = cv::Rect(w * 3 / 20, h / 10, w * 14 / 20, h * 8 / 10);
    marks.scribbles = cv::Mat(size, CV_8UC1, cv::Scalar(3));
    const int thick = std::max(2, h / 80);
    cv::line(marks.scribbles, cv::Point(w / 8, h / 20), cv::Point(w * 7 / 8, h / 20),
             cv::Scalar(0), thick);
    cv::line(marks.scribbles, cv::Point(w * 2 / 5, h / 2), cv::Point(w * 3 / 5, h / 2 + h / 40),
             cv::Scalar(1), thick);
    return marks;
}

}  // namespace benchphotos
