#include "CIImageMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMapAtLeast = size_t(4) << 20;

size_t mappedLength(size_t total) { return (total + 2 * kHugePage - 1) / kHugePage * kHugePage; }

class HugePageAllocator : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data0, size_t* step,
                           cv::AccessFlag, cv::UMatUsageFlags) const override {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data0 && step[i] != cv::Mat::AUTO_STEP)
                    total = step[i];
                else
                    step[i] = total;
            }
            total *= size_t(sizes[i]);
        }
        auto* u = new cv::UMatData(this);
        u->size = total;
        if (data0) {
            u->data = u->origdata = static_cast<uchar*>(data0);
            u->flags |= cv::UMatData::USER_ALLOCATED;
            return u;
        }
        if (total < kMapAtLeast) {
            u->data = u->origdata = static_cast<uchar*>(cv::fastMalloc(total));
            return u;
        }
        // Map a little more than asked so the data can start on a huge page.
        const size_t length = mappedLength(total);
        void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            delete u;
            CV_Error(cv::Error::StsNoMem, "Out of memory for an image");
        }
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
        madvise(reinterpret_cast<void*>(aligned), total, MADV_HUGEPAGE);
        u->origdata = static_cast<uchar*>(base);
        u->data = reinterpret_cast<uchar*>(aligned);
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData* u) const override {
        if (!u)
            return;
        if (!(u->flags & cv::UMatData::USER_ALLOCATED)) {
            if (u->size < kMapAtLeast)
                cv::fastFree(u->origdata);
            else
                munmap(u->origdata, mappedLength(u->size));
        }
        delete u;
    }
};

}  // namespace

cv::MatAllocator* imageAllocator() {
    static HugePageAllocator allocator;
    return &allocator;
}

cv::Mat newFloatImage(int rows, int cols) {
    cv::Mat m;
    m.allocator = imageAllocator();
    m.create(rows, cols, CV_32FC4);
    return m;
}

cv::Mat newFloatImage(cv::Size size) { return newFloatImage(size.height, size.width); }

cv::Mat copyFloatImage(const cv::Mat& src) {
    cv::Mat m;
    m.allocator = imageAllocator();
    src.copyTo(m);
    return m;
}
