#pragma once
#include <string>

namespace velmora {

// Folder that holds the application's resources (the bundle, on the
// original platform). Resolution order: VELMORA_RESOURCES, then
// <executable dir>/../share/velmora when installed, then the build tree's
// resource folder. Never ends with a slash.
std::string resourceRoot();

// resourceRoot() + "/" + relativePath; empty when the path would leave
// the root (names come from data files too).
std::string resourcePath(const std::string& relativePath);

// Whether a relative path stays below the folder it is taken from: its
// ".." components never climb above where it starts. False for absolute
// paths.
bool staysInsideFolder(const std::string& relativePath);

}  // namespace velmora
