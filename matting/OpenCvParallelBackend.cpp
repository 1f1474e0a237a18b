#include "OpenCvParallelBackend.h"

#include "ParallelFor.h"

#include <opencv2/core/parallel/parallel_backend.hpp>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

class OwnPoolBackend : public cv::parallel::ParallelForAPI {
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override
    {
        // A few chunks a thread: OpenCV often asks for one stripe a row.
        const int grain = std::max(1, tasks / (4 * mattingThreads()));
        ::parallelFor(tasks, grain, [body, data](int begin, int end) { body(begin, end, data); });
    }

    int getThreadNum() const override { return parallelThreadIndex(); }

    // OpenCV runs its loops on one thread itself when asked for 0 or 1;
    // otherwise they get what the pool has.
    int getNumThreads() const override
    {
        const int asked = m_asked.load();
        return asked == 0 || asked == 1 ? 1 : mattingThreads();
    }

    int setNumThreads(int threads) override { return m_asked.exchange(threads); }

    const char* getName() const override { return "velmora"; }

private:
    std::atomic<int> m_asked{-1};
};

}  // namespace

void runOpenCvLoopsOnOwnThreads()
{
    static const bool done = [] {
        cv::parallel::setParallelForBackend(std::make_shared<OwnPoolBackend>());
        return true;
    }();
    (void)done;
}
