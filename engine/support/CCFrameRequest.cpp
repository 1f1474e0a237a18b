#include "support/CCFrameRequest.h"

#include <atomic>

NS_CC_BEGIN

namespace {

// Pending from the start: the first frame always draws.
std::atomic<bool> s_bRequested(true);

} // namespace

void ccRequestFrame(void)
{
    // Setters call this on every change: the common case, a request already
    // pending, costs one load.
    if (!s_bRequested.load(std::memory_order_relaxed))
    {
        s_bRequested.store(true);
    }
}

bool ccIsFrameRequested(void)
{
    return s_bRequested.load();
}

bool ccTakeFrameRequest(void)
{
    return s_bRequested.exchange(false);
}

NS_CC_END
