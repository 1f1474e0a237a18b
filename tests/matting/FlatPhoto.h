#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace solvertest {

// Flat patches of five colours (two shared by the object in the middle and
// the ground) with noise of a few levels, RGB: few colour bins, each with
// thousands of pixels on both sides of the cut.
inline cv::Mat flatColourPhoto(cv::Size size)
{
    cv::Mat rgb(size, CV_8UC3);
    const int w = size.width;
    const int h = size.height;
    rgb.setTo(cv::Scalar(70, 110, 160));
    rgb(cv::Rect(0, 0, w / 2, h)).setTo(cv::Scalar(200, 190, 170));
    rgb(cv::Rect(0, h * 2 / 3, w, h - h * 2 / 3)).setTo(cv::Scalar(90, 80, 60));
    cv::ellipse(rgb, cv::Point(w / 2, h / 2), cv::Size(w / 5, h / 3), 0, 0, 360,
                cv::Scalar(180, 40, 40), cv::FILLED);
    cv::rectangle(rgb, cv::Rect(w / 2 - w / 12, h / 2 - h / 8, w / 6, h / 4),
                  cv::Scalar(200, 190, 170), cv::FILLED);
    cv::Mat noise(size, CV_16SC3);
    cv::RNG rng(20);
    rng.fill(noise, cv::RNG::NORMAL, 0, 3);
    cv::Mat wide;
    rgb.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(rgb, CV_8UC3);
    return rgb;
}

}  // namespace solvertest
