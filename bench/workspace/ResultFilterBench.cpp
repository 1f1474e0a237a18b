// Result filters and export: the display chain at working size and the
// full-size save of a reduced photo with the same chain.
#include "CIFilterCatalog.h"
#include "CIRender.h"
#include "FullSizeCutOut.h"
#include "ResultExport.h"
#include "ResultFilterChain.h"
#include "WorkspaceBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>


namespace {

// A photo-like picture: the sample photo scaled up, with an elliptical cut-out.
QImage cutOutPicture(int w, int h) {
    QImage photo(QStringLiteral(VELMORA_SOURCE_DIR "/resources/files/photos/chelsea.png"));
    QImage out = photo.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot((x - cx) / (cx * 0.7), (y - cy) / (cy * 0.8));
            const int a = d < 1.0 ? 255 : (d < 1.05 ? int((1.05 - d) / 0.05 * 255) : 0);
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), a);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The chain of the display: Gaussian blur 10, colour controls, vignette.
FilterRecords displayChain(float ratio) {
    return {{1, 1, {10.0f * ratio}}, {4, 3, {1.2f, 0.05f, 1.1f}}, {18, 2, {1.0f, 0.8f}}};
}

// The display path: each stage made through the catalogue on the previous
// stage's output, then the output rendered for the screen.
void BM_ResultFilterChainDisplay(benchmark::State& state) {
    const CIImageRef input = CIImageFromQImage(cutOutPicture(1472, 981));
    const FilterRecords chain = displayChain(1.0f);
    for (auto _ : state) {
        CIImageRef current = input;
        for (const FilterRecord& stage : chain) {
            void* handle = CreateFilterForImage(current, stage.filterIndex);
            for (int j = 0; j < stage.filterParaCount; ++j)
                ModifyImageFilterParm(handle, j, stage.filterParaIndex[j]);
            current = GetOutImage(handle);
            DestroyImageFilter(handle);
        }
        const QImage shown = QImageFromCIImage(*current);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_ResultFilterChainDisplay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);

using workspace_bench::peakResidentMiB;
using workspace_bench::residentMiB;
using workspace_bench::resetPeakResident;

// A 6000 x 4000 save: the full-size cut-out made from the photo and a
// working matte, the chain replayed on it in tiles (blur radius scaled to
// full size), the composite written as PNG. Arg: background mode (1
// transparent, 3 the photo itself with the same chain on the background).
void BM_ResultFullSizeExport(benchmark::State& state) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    cutOutPicture(6000, 4000).convertToFormat(QImage::Format_RGB32).save(photo);
    // The working matte: the cut-out's ellipse at 1472 x 981.
    const QImage working = cutOutPicture(1472, 981);
    cv::Mat alpha(981, 1472, CV_8UC1), background(981, 1472, CV_8UC3, cv::Scalar(30, 60, 90));
    for (int y = 0; y < 981; ++y)
        for (int x = 0; x < 1472; ++x)
            alpha.at<uchar>(y, x) = uchar(qAlpha(working.pixel(x, y)));
    const float ratio = 4000.0f / 981.0f;
    ResultExportState s;
    s.hasForeground = true;
    s.backgroundMode = int(state.range(0));
    s.viewSize = QSizeF(800, 600);
    s.imageSize = QSizeF(1472, 981);
    s.originalCutOut = std::make_shared<FullSizeCutOut>(photo, QSize(6000, 4000), alpha, background);
    s.foregroundRecords = displayChain(ratio);
    if (s.backgroundMode == 3) {
        s.backgroundPath = photo;
        s.backgroundRecords = displayChain(6000.0f / 1472.0f);
        s.scaleBgImageRect = QRectF(0, 34, 800, 533);
        s.imageRect = s.scaleBgImageRect;
    }
    const QString out = dir.filePath(QStringLiteral("cut.png"));
    double peak = 0.0, base = 0.0;
    for (auto _ : state) {
        base = residentMiB();
        resetPeakResident();
        QString error;
        if (saveOriginalResultImage(s, out, nullptr, &error) != SaveOutcome::Written)
            state.SkipWithError(error.toUtf8().constData());
        peak = std::max(peak, peakResidentMiB());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["before_MiB"] = base;
}
BENCHMARK(BM_ResultFullSizeExport)->Arg(1)->Arg(3)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace
