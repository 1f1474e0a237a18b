#pragma once
// The process's address space capped, as `ulimit -v` caps it on a shared
// machine: for tests of work that runs short of memory. Plain POSIX.

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace velmora {
namespace test {

// The address space the process has mapped, in bytes (0 when unknown).
inline long long mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Caps the address space at what is mapped now and extra bytes more; the
// limit it replaced.
inline rlimit capAddressSpace(long long extra) {
    rlimit usual{};
    getrlimit(RLIMIT_AS, &usual);
    rlimit cap = usual;
    cap.rlim_cur = rlim_t(mappedBytes() + extra);
    setrlimit(RLIMIT_AS, &cap);
    return usual;
}

}  // namespace test
}  // namespace velmora
