#pragma once
// The process's resident memory as /proc/self reports it, for benchmarks of
// any layer (no Qt).
#include <fstream>
#include <string>

namespace bench_support {

// A line "Key: value kB" of /proc/self/status, in MiB.
inline double statusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0.0;
}
inline double residentMiB() { return statusMiB("VmRSS"); }
// The peak since the last reset.
inline double peakResidentMiB() { return statusMiB("VmHWM"); }
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench_support
