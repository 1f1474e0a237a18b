#pragma once
#include <functional>

namespace velmora {

bool isMainThread();

// Runs fn on the main (GUI) thread. Without wait it is queued and this returns
// at once. With wait the caller blocks until fn has run; on the main thread fn
// runs at once. Never wait from a worker the main thread may be waiting on.
void runOnMainThread(std::function<void()> fn, bool wait = false);

// Runs fn on the main thread after delayMs, from the main event loop.
void runOnMainThreadAfter(int delayMs, std::function<void()> fn);

}  // namespace velmora
