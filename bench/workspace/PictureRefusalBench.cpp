// What a refusal costs on the roads that tell the user why (the photo's
// import and a background's read), for a tiny file of another format (the
// 110-byte MNG whose header declares 8233 x 31564 pixels: arg 0) and for a
// damaged PNG of the same size declaring the same (its one data chunk of a
// few bytes: arg 1). Each is refused from its header: the target is well
// under a second and a few MB ("peakMB", the growth of the process's peak);
// a run that misses it ends with an error.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#include <algorithm>
#include <chrono>

#include "CIRender.h"
#include "PhotoImport.h"
#include "WorkspaceBenchSupport.h"

namespace {

using workspace_bench::peakResidentMiB;
using workspace_bench::resetPeakResident;

constexpr double kTargetSeconds = 1.0;
constexpr double kTargetMiB = 8.0;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray mng() {
    return fileBytes(QStringLiteral(VELMORA_SOURCE_DIR "/tests/workspace/fixtures/tiny-damaged-mng-8233x31564.png"));
}

// The same bytes under a PNG signature, the header's checksum made right:
// a sound PNG header of 8233 x 31564 whose data is one tiny chunk.
QByteArray damagedPng() {
    QByteArray bytes = mng();
    if (bytes.size() < 33) return {};
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()) + 12, 17));  // IHDR's type and data
    for (int i = 0; i < 4; ++i) bytes[29 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

// Refuses the file arg names with refuse, which answers the error it gave.
template <typename Refuse>
void refusal(benchmark::State& state, Refuse refuse) {
    workspace_bench::application();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiny.png"));
    QFile file(path);
    const QByteArray bytes = state.range(0) == 0 ? mng() : damagedPng();
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("the fixture cannot be written");
        return;
    }
    file.close();
    const int expected = state.range(0) == 0 ? kPhotoOtherFormat : kPhotoUnreadable;
    resetPeakResident();
    const double peak = peakResidentMiB();
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int error = refuse(path);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (error != expected) {
            state.SkipWithError("the file is not refused as it should be");
            return;
        }
    }
    const double grew = peakResidentMiB() - peak;
    state.counters["peakMB"] = grew;
    if (longest >= kTargetSeconds || grew >= kTargetMiB) state.SkipWithError("a refusal missed its target");
}

void BM_PhotoRefusal(benchmark::State& state) {
    refusal(state, [](const QString& path) { return loadPhoto(path).error; });
}
BENCHMARK(BM_PhotoRefusal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BackgroundRefusal(benchmark::State& state) {
    refusal(state, [](const QString& path) {
        PooledImageRead read;
        readPooledImage(path, nullptr, &read);
        return read.error;
    });
}
BENCHMARK(BM_BackgroundRefusal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
