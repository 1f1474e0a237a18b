#pragma once
#include <functional>

namespace velmora {

// Ends the program as the user would on SIGTERM and SIGINT: the first of
// them runs quit on the main thread, from the event loop; from then on both
// have their default effect again, so a second one ends the process at once.
// Call on the main thread, once a QCoreApplication exists.
void quitOnTerminationSignals(std::function<void()> quit);

}  // namespace velmora
