#pragma once
#include <opencv2/core.hpp>

#include <atomic>
#include <cstddef>

// Memory for the large images of the filters and the result export. Fresh
// memory costs a page fault per page on first touch, which for images of
// tens of megabytes took longer than the filters themselves; so large
// buffers come from a pool that keeps freed buffers for reuse (the newest,
// up to 512 MB) and gives them back to the system on trimImageMemory().

// A buffer of at least bytes; capacity receives its real size. Throws
// std::bad_alloc when memory cannot be had. Fresh memory is made present
// before it is given; once stop (when given) is set, the rest comes on
// first touch instead.
void* acquireImageBuffer(size_t bytes, size_t* capacity, const std::atomic<bool>* stop = nullptr);
// Gives a buffer from acquireImageBuffer back (to the pool, or the system).
void releaseImageBuffer(void* buffer, size_t capacity);
// Returns every pooled buffer to the system.
void trimImageMemory();
// Bytes held by the pool for reuse.
size_t pooledImageMemory();

// An allocator for cv::Mat over that pool.
cv::MatAllocator* imageAllocator();

// An uninitialised CV_32FC4 image from that allocator.
cv::Mat newFloatImage(int rows, int cols);
cv::Mat newFloatImage(cv::Size size);
// A copy of src in memory of that allocator.
cv::Mat copyFloatImage(const cv::Mat& src);
