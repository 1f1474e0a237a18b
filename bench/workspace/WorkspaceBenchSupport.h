#pragma once
// What the workspace benchmarks share: the application their views need, a
// generated photo and the process's resident memory.
#include <QApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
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

// A phone-like photo of width x height: a warm disc on a graded, grainy
// ground, written to path as JPEG; answers path.
inline QString generatedPhoto(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    const double cx = width / 2.0, cy = height / 2.0, r = height * 0.3;
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned h = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
            const int grain = int((h >> 13) % 17) - 8;
            const double d = std::hypot(x - cx, y - cy);
            int R, G, B;
            if (d < r) {
                R = 225 - int(40 * d / r), G = 180 - int(30 * d / r), B = 40;
            } else {
                R = 40 + x * 60 / width, G = 70 + y * 80 / height, B = 150 + (x + y) * 50 / (width + height);
            }
            row[x] = qRgb(std::clamp(R + grain, 0, 255), std::clamp(G + grain, 0, 255), std::clamp(B + grain, 0, 255));
        }
    }
    image.save(path, "jpg", 90);
    return path;
}

using bench_support::peakResidentMiB;
using bench_support::residentMiB;
using bench_support::resetPeakResident;
using bench_support::statusMiB;

}  // namespace workspace_bench
