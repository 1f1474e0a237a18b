/*
 * Finds the resource folder and joins checked names to it. The root is worked out afresh on each
 * call, so a changed environment takes effect at once. Names are judged as text alone, before the
 * join.
 */
#include "ResourceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace {

// A lone "/" is kept, since stripping it would leave no path.
std::string stripTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string installedRoot() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result, here or when the folder is missing, sends resourceRoot() on to the build
    // tree's folder.
    if (ec) return {};
    const auto candidate = exe.parent_path().parent_path() / "share" / "velmora";
    return std::filesystem::is_directory(candidate, ec) ? candidate.string() : std::string{};
}

}  // namespace

std::string resourceRoot() {
    if (const char* env = std::getenv("VELMORA_RESOURCES"); env && *env)
        return stripTrailingSlash(env);
    if (auto root = installedRoot(); !root.empty()) return root;
    return stripTrailingSlash(VELMORA_BUILD_RESOURCES);
}

std::string resourcePath(const std::string& relativePath) {
    // Joined under the root, a leading slash names no other folder.
    const size_t first = relativePath.find_first_not_of('/');
    if (first != std::string::npos && !staysInsideFolder(relativePath.substr(first))) return {};
    return resourceRoot() + "/" + relativePath;
}

bool staysInsideFolder(const std::string& relativePath) {
    if (!relativePath.empty() && relativePath.front() == '/') return false;
    int depth = 0;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string::npos) end = relativePath.size();
        const std::string part = relativePath.substr(start, end - start);
        if (part == "..") {
            // "a/../b" goes 1, 0, 1 and passes; "a/../../b" goes 1, 0, -1 and fails there,
            // whatever follows. Empty parts and "." leave the depth alone.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace velmora
