#include "CIRender.h"
#include "ResultFilterChain.h"

#include <benchmark/benchmark.h>

namespace {

QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    cv::Mat m(h, w, CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(256));
    m.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 255; });
    return image;
}

// The display chain: Gaussian blur 10, colour controls, vignette.
const FilterRecords kChain = {{1, 1, {10.0f}}, {4, 3, {1.2f, 0.1f, 1.1f}}, {18, 2, {1.0f, 0.8f}}};

void BM_FilterChainDisplay(benchmark::State& state) {
    const CIImageRef input = CIImageFromQImage(photo(1472, 981));
    for (auto _ : state) {
        CIImageRef out = applyFilterRecords(input, kChain);
        QImage rendered = QImageFromCIImage(*out);
        benchmark::DoNotOptimize(rendered.constBits());
    }
}
BENCHMARK(BM_FilterChainDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GaussianOnly(benchmark::State& state) {
    const CIImageRef input = CIImageFromQImage(photo(1472, 981));
    for (auto _ : state) {
        CIImageRef out = applyFilterRecords(input, {{1, 1, {10.0f}}});
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_GaussianOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
namespace {
void BM_Stage(benchmark::State& state) {
    const CIImageRef input = CIImageFromQImage(photo(1472, 981));
    const FilterRecords recs[] = {{{4, 3, {1.2f, 0.1f, 1.1f}}}, {{18, 2, {1.0f, 0.8f}}}, {}};
    for (auto _ : state) {
        if (state.range(0) == 2) { QImage q = QImageFromCIImage(*input); benchmark::DoNotOptimize(q.constBits()); continue; }
        CIImageRef out = applyFilterRecords(input, recs[state.range(0)]);
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_Stage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}
namespace {
void BM_Pair(benchmark::State& state) {
    const CIImageRef input = CIImageFromQImage(photo(1472, 981));
    const FilterRecords recs[] = {{{1, 1, {10.0f}}, {4, 3, {1.2f, 0.1f, 1.1f}}}, {{1, 1, {10.0f}}, {18, 2, {1.0f, 0.8f}}}, {{1, 1, {10.0f}}, {9, 0, {}}}};
    for (auto _ : state) {
        CIImageRef out = applyFilterRecords(input, recs[state.range(0)]);
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_Pair)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}
