#pragma once

#include <opencv2/core.hpp>

// Colour statistics of a working image that the graph cut needs.

// Quantises every pixel of an 8-bit 3-channel image into `levels` steps per
// channel and numbers the distinct colour cells in visiting order (row by
// row). binIndex receives each pixel's bin number as a 32-bit float (it is
// (re)allocated to the image size); count is the number of bins used.
void getBinPerPixel(cv::Mat& binIndex, cv::Mat& image, int levels, int& count);

// Mean squared colour difference of neighbouring pixels of an 8-bit 3-channel
// image, over the neighbour offsets the cut's smoothness term uses. An image
// without any neighbour pair (fewer than radius + 1 rows, or empty) gives 0.
void getEdgeVariance(cv::Mat& image, int radius, float& variance);
