#pragma once

#include <functional>

// The process's parallel loops: the matting solvers', the workspace's and
// OpenCV's own (see OpenCvParallelBackend.h) share one pool of threads.
//
// Work is cut into chunks of a fixed size that does not depend on the number
// of threads, and every chunk writes only its own results (or partial sums
// that the caller combines in chunk order), so a loop gives the same bits on
// any number of threads.
//
// The pool's threads are started before a loop hands them work, never while
// it runs; a thread that cannot be started (no memory for its stack) leaves
// the work to the threads there are, the caller's at least.

// Threads the loops use, the caller's included: count, or for 0 (the
// default) the cores the calling thread may run on. Process-wide.
void setMattingThreads(int count);
int mattingThreads();

// The cores the calling thread may run on now (its affinity; a process
// confined to a few of the machine's cores gets that few), at least 1.
int usableCores();

// Starts the pool's threads for mattingThreads() now, as many as can be
// started, and returns how many threads loops then run on, the caller's
// included. Called at start-up, while memory is there; a loop after a
// change of the count starts them itself.
int startMattingThreads();

// Calls body(begin, end) for the chunks [0, grain), [grain, 2 grain), ... of
// [0, count), each exactly once, spread over mattingThreads() threads; returns
// when all are done. A call made while another is running (from another
// thread, or from inside a body) runs its chunks on its own thread. The first
// exception a body throws is rethrown here once every chunk has ended.
void parallelFor(int count, int grain, const std::function<void(int begin, int end)>& body);

// 0 on the calling thread of a loop and on threads outside the pool; 1 to
// n - 1 on the pool's threads.
int parallelThreadIndex();
