#pragma once
#include <QString>

namespace velmora {

// Folders the program writes to. Each is created on first use.
QString cachesDirectory();
QString documentsDirectory();
// An owner-only folder of this process, removed when the process ends; never
// a fixed name in the shared /tmp. The first call also removes the folders
// that processes of ours left behind when they were killed.
QString temporaryDirectory();

}  // namespace velmora
