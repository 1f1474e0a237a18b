#pragma once
// What the workspace benchmarks share: the application their views need and
// the process's resident memory.
#include <QApplication>

#include <memory>

#include "ResidentMemory.h"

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

using bench_support::peakResidentMiB;
using bench_support::residentMiB;
using bench_support::resetPeakResident;
using bench_support::statusMiB;

}  // namespace workspace_bench
