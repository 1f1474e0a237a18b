#include "ResourceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace {

std::string stripTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string installedRoot() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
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
    return resourceRoot() + "/" + relativePath;
}

}  // namespace velmora
