#include "CIImageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t kPooledAtLeast = size_t(4) << 20;   // smaller buffers use malloc
constexpr size_t kPoolCap = size_t(512) << 20;       // kept for reuse at most
constexpr size_t kGranule = size_t(2) << 20;
constexpr size_t kPresentPiece = size_t(8) << 20;  // made present between looks at the stop flag

struct Pool {
    std::mutex mutex;
    std::vector<std::pair<void*, size_t>> free;  // buffer, capacity
    size_t held = 0;
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: buffers may be released at exit
    return *p;
}

class PooledAllocator : public cv::MatAllocator {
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
        if (data0) {
            u->data = u->origdata = static_cast<uchar*>(data0);
            u->size = total;
            u->flags |= cv::UMatData::USER_ALLOCATED;
            return u;
        }
        size_t capacity = 0;
        try {
            u->data = u->origdata = static_cast<uchar*>(acquireImageBuffer(total, &capacity));
        } catch (const std::bad_alloc&) {
            delete u;
            CV_Error(cv::Error::StsNoMem, "Out of memory for an image");
        }
        u->size = capacity;
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData* u) const override {
        if (!u)
            return;
        if (!(u->flags & cv::UMatData::USER_ALLOCATED))
            releaseImageBuffer(u->origdata, u->size);
        delete u;
    }
};

// Makes the pages of a fresh buffer present by writing to each (fresh
// memory reads as zero, and zero is written). MADV_POPULATE_WRITE holds the
// process's address-space lock while it works: over a 400 MB buffer on a
// virtual machine a second and more, during which every other thread's
// mmap or munmap (the window's too: a new thread's stack, a large malloc or
// free) waited; in pieces of 2 to 32 MiB a waiting mmap still lost the lock
// to the next piece for 30 to 500 ms. A page fault locks the buffer's own
// mapping only (before Linux 6.4, the address space for one page).
void makePresent(char* buffer, size_t bytes, const std::atomic<bool>* stop) {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    volatile char* const pages = buffer;
    for (size_t piece = 0; piece < bytes; piece += kPresentPiece) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;  // the caller no longer wants it: the rest comes on first touch
        const size_t end = std::min(bytes, piece + kPresentPiece);
        for (size_t at = piece; at < end; at += page)
            pages[at] = 0;
    }
}

}  // namespace

void* acquireImageBuffer(size_t bytes, size_t* capacity, const std::atomic<bool>* stop) {
    if (bytes < kPooledAtLeast) {
        void* p = cv::fastMalloc(std::max<size_t>(bytes, 1));
        *capacity = bytes;
        return p;
    }
    const size_t wanted = (bytes + kGranule - 1) / kGranule * kGranule;
    {
        // The smallest pooled buffer that fits without wasting over a quarter.
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        auto best = p.free.end();
        for (auto it = p.free.begin(); it != p.free.end(); ++it)
            if (it->second >= wanted && it->second <= wanted + wanted / 4 &&
                (best == p.free.end() || it->second < best->second))
                best = it;
        if (best != p.free.end()) {
            void* buffer = best->first;
            *capacity = best->second;
            p.held -= best->second;
            p.free.erase(best);
            return buffer;
        }
    }
    void* buffer = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED) {
        trimImageMemory();  // the pool may hold what is missing
        buffer = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer == MAP_FAILED)
            throw std::bad_alloc();
    }
    // Every byte of an image is written: large pages cost a fraction of a
    // fault per small page (on a virtual machine the faults of a 400 MB
    // image took seconds). A hint: without it the pages come small.
    madvise(buffer, wanted, MADV_HUGEPAGE);
    makePresent(static_cast<char*>(buffer), wanted, stop);
    *capacity = wanted;
    return buffer;
}

void releaseImageBuffer(void* buffer, size_t capacity) {
    if (!buffer)
        return;
    if (capacity < kPooledAtLeast) {
        cv::fastFree(buffer);
        return;
    }
    if (capacity > kPoolCap) {
        munmap(buffer, capacity);
        return;
    }
    // The newest buffer stays; the oldest make room for it.
    std::vector<std::pair<void*, size_t>> evicted;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        while (p.held + capacity > kPoolCap && !p.free.empty()) {
            evicted.push_back(p.free.front());
            p.held -= p.free.front().second;
            p.free.erase(p.free.begin());
        }
        p.free.emplace_back(buffer, capacity);
        p.held += capacity;
    }
    for (const auto& [old, size] : evicted)
        munmap(old, size);
}

void trimImageMemory() {
    std::vector<std::pair<void*, size_t>> freed;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        freed.swap(p.free);
        p.held = 0;
    }
    for (const auto& [buffer, capacity] : freed)
        munmap(buffer, capacity);
}

size_t pooledImageMemory() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.held;
}

cv::MatAllocator* imageAllocator() {
    static PooledAllocator* allocator = new PooledAllocator;  // outlives every Mat
    return allocator;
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
