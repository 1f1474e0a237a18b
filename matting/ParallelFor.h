#pragma once

#include <functional>

// Threads of the matting solvers.
//
// Work is cut into chunks of a fixed size that does not depend on the number
// of threads, and every chunk writes only its own results (or partial sums
// that the caller combines in chunk order), so a solve gives the same bits on
// any number of threads.

// Threads the solvers use, the caller's included: count, or the machine's
// cores for 0 (the default). Process-wide.
void setMattingThreads(int count);
int mattingThreads();

// Calls body(begin, end) for the chunks [0, grain), [grain, 2 grain), ... of
// [0, count), each exactly once, spread over mattingThreads() threads; returns
// when all are done. A call made while another is running (from another
// thread, or from inside a body) runs its chunks on its own thread. The first
// exception a body throws is rethrown here once every chunk has ended.
void parallelFor(int count, int grain, const std::function<void(int begin, int end)>& body);
