/*
 * Builds a throwaway home directory and points the process environment at it. The constructor
 * makes the tree, sets the variables and publishes the path that scratchDir() returns, which is
 * empty until then. The destructor removes the tree but leaves the variables set.
 */
#include "ScratchHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace velmora::test {
namespace {
std::string g_scratch;
}

ScratchHome::ScratchHome() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in place, so
    // pattern then holds the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create the scratch directory");
    m_path = pattern;
    namespace fs = std::filesystem;
    for (const char* sub : {"config", "cache", "data", "runtime", "Documents"})
        fs::create_directories(fs::path(m_path) / sub);
    fs::permissions(fs::path(m_path) / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", m_path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_path + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_path + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_path + "/runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (m_path + "/Documents").c_str(), 1);
    g_scratch = m_path;
}

ScratchHome::~ScratchHome() {
    if (std::getenv("VELMORA_KEEP_SCRATCH")) return;
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing from the
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

const std::string& scratchDir() { return g_scratch; }

std::string sourceResource(const std::string& relativePath) {
    return std::string(VELMORA_SOURCE_DIR) + "/resources/files/" + relativePath;
}

}  // namespace velmora::test
