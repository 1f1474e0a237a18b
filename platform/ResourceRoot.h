#pragma once
#include <string>

namespace velmora {

// Folder that holds the application's resources (the bundle, on the
// original platform). Resolution order: VELMORA_RESOURCES, then
// <executable dir>/../share/velmora when installed, then the build tree's
// resource folder. Never ends with a slash.
std::string resourceRoot();

// resourceRoot() + "/" + relativePath.
std::string resourcePath(const std::string& relativePath);

}  // namespace velmora
