#pragma once
// What the workspace benchmarks share: the application their views need and
// the process's resident memory.
#include <QApplication>

#include <fstream>
#include <memory>
#include <string>

namespace workspace_bench {

// The offscreen application, made on first use.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_workspace";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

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

}  // namespace workspace_bench
