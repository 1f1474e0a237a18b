#pragma once
#include <QString>

namespace velmora {

// Folders the program writes to. Each is created on first use.
// The user's caches folder for the application; when files cannot be made
// there, or it has no room for a working document, a folder in this
// process's temporary folder instead. Chosen once a run, on first use.
QString cachesDirectory();
// What kept the user's caches folder from being chosen, naming it and giving
// the system's reason; empty when it was.
QString cachesDirectoryProblem();
// What keeps the private folder chosen in its place from taking a working
// document either (no room on its disk too), naming it and giving the
// system's reason; empty when it can, or when it was not chosen.
QString cachesFallbackProblem();
QString documentsDirectory();
// An owner-only folder of this process, removed when the process ends; never
// a fixed name in the shared /tmp. The first call also removes the folders
// that processes of ours left behind when they were killed. Empty when none
// could be made.
QString temporaryDirectory();
// Drops a TMPDIR that names no folder by an absolute path, saying so, so
// that Qt (which would put its runtime folder at the root or in the current
// folder), the engine and this program alike take /tmp. Call first in main, before any thread starts.
void dropTemporaryFolderSettingThatNamesNoFolder();
// Turns the GL driver's disk cache off when the caches folder has no room
// (the driver keeps it beside ours). Call before the first GL context.
void turnDriverCacheOffWithoutRoom();

}  // namespace velmora
