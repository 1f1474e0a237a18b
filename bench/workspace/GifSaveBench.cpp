// The GIF encoding of a full-size result: a generated 12000 x 9000 picture
// (a graded, grainy photo-like cut-out with a transparent margin, 32-bit
// premultiplied as the composition makes it) reduced to its palette, mapped
// and compressed. Reports the time, the pixels a second, and the mean error
// of the decoded GIF against the picture over its opaque pixels (the target
// is about 1 %).

#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ResultImageWriter.h"

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

const QImage& picture() {
    static const QImage image = [] {
        QImage out(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        const double cx = kWidth / 2.0, cy = kHeight / 2.0, r = kHeight * 0.3;
        for (int y = 0; y < kHeight; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                if (x < 400) {
                    row[x] = 0;
                    continue;
                }
                const unsigned h = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
                const int grain = int((h >> 13) % 9) - 4;
                const double d = std::hypot(x - cx, y - cy);
                int R, G, B;
                if (d < r) {
                    R = 240 - int(90 * d / r), G = 225 - int(80 * d / r), B = 190 - int(120 * d / r);
                } else {
                    R = 40 + x * 60 / kWidth, G = 70 + y * 80 / kHeight, B = 150 + (x + y) * 50 / (kWidth + kHeight);
                }
                row[x] = qRgb(std::clamp(R + grain, 0, 255), std::clamp(G + grain, 0, 255),
                              std::clamp(B + grain, 0, 255));
            }
        }
        return out;
    }();
    return image;
}

double meanError(const QImage& source, const QByteArray& gif) {
    QImageReader::setAllocationLimit(0);  // the decoded picture is over Qt's default limit
    const QImage back = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_ARGB32);
    if (back.size() != source.size()) return -1;
    double sum = 0;
    double count = 0;
    for (int y = 0; y < source.height(); y += 7) {
        const QRgb* a = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(a[x]) < 128) continue;
            sum += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                   std::abs(qBlue(a[x]) - qBlue(b[x]));
            count += 3;
        }
    }
    return count > 0 ? sum / count / 255 : 0;
}

void BM_FullSizeGif(benchmark::State& state) {
    const QImage& image = picture();
    QByteArray gif;
    for (auto _ : state) {
        QString error;
        gif = encodeGif(image, &error);
        if (gif.isEmpty()) {
            state.SkipWithError("the GIF could not be encoded");
            return;
        }
        benchmark::DoNotOptimize(gif.data());
    }
    state.counters["MPixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["mean error"] = meanError(image, gif);
    state.counters["MiB"] = gif.size() / 1048576.0;
}
BENCHMARK(BM_FullSizeGif)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
