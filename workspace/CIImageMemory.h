#pragma once
#include <opencv2/core.hpp>

// Memory for the filters' float images. They are large (16 bytes a pixel)
// and short-lived; taken from the allocator page by page each time, most of
// their cost was page faults. Large images get their own mapping with
// transparent huge pages asked for, and go back to the system when freed.
cv::MatAllocator* imageAllocator();

// An uninitialised CV_32FC4 image from that allocator.
cv::Mat newFloatImage(int rows, int cols);
cv::Mat newFloatImage(cv::Size size);
// A copy of src in memory of that allocator.
cv::Mat copyFloatImage(const cv::Mat& src);
