#pragma once

#include <QThreadPool>

#include <opencv2/core/utility.hpp>
#include <tbb/global_control.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "AddressSpaceLimit.h"
#include "ParallelFor.h"

namespace address_cap {

// The address space capped at what is mapped now and extra bytes more, as
// `ulimit -v` caps it on a shared machine, for the object's life.
class Cap {
public:
    explicit Cap(long long extra) : m_usual(velmora::test::capAddressSpace(extra)) {}
    ~Cap() { setrlimit(RLIMIT_AS, &m_usual); }
    Cap(const Cap&) = delete;
    Cap& operator=(const Cap&) = delete;

private:
    rlimit m_usual{};
};

// Every thread pool of the process (OpenCV's TBB pool, the loops' own,
// Qt's, PoCL's before its first use) asked for count threads, so a machine
// with few cores starts as many threads as a big one would. For the rest of
// the process.
inline void raiseParallelThreads(int count) {
    setenv("POCL_MAX_PTHREAD_COUNT", std::to_string(count).c_str(), 1);
    static std::unique_ptr<tbb::global_control> control;
    control = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, count);
    cv::setNumThreads(count);
    setMattingThreads(count);
    QThreadPool::globalInstance()->setMaxThreadCount(count);
}

}  // namespace address_cap
