#pragma once
#include <string>

namespace velmora::test {

// Points HOME and the XDG folders at a fresh owner-only directory, so a test
// run never reads or writes the user's settings, caches or documents.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The scratch folder of the running test process.
const std::string& scratchDir();

// Path of a file in the source tree's resources (photos and the like).
std::string sourceResource(const std::string& relativePath);

}  // namespace velmora::test
