// What a size query of a photo costs next to decoding it: the query reads
// the file's header only. And what a damaged GIF of 36 bytes whose frame
// claims 11308 x 11308 pixels (its screen 0 x 0) costs through every
// decoding entry: refused from its header, in well under a second and
// 200 MB; the counter "peakMB" is the growth of the process's peak.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FileImageUtils.h"
#include "ResidentMemory.h"
#include "platform/CCImage.h"

namespace {

const std::string kPhoto = std::string(VELMORA_SOURCE_DIR) + "/resources/files/photos/astronaut.png";

void BM_ImageSizeQuery(benchmark::State& state) {
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        if (GetImageInfo(kPhoto.c_str(), false, &width, &height, nullptr, 1) != 0) {
            state.SkipWithError("the photo cannot be read");
            return;
        }
    }
    state.counters["width"] = width;
}
BENCHMARK(BM_ImageSizeQuery)->Unit(benchmark::kMicrosecond);

void BM_ImageDecode(benchmark::State& state) {
    std::vector<unsigned char> pixels(512 * 512 * 4);
    for (auto _ : state) {
        int width = 512;
        int height = 512;
        if (GetImageInfo(kPhoto.c_str(), false, &width, &height, pixels.data(), 1) != 0) {
            state.SkipWithError("the photo cannot be read");
            return;
        }
    }
}
BENCHMARK(BM_ImageDecode)->Unit(benchmark::kMicrosecond);

void BM_RefuseGifFrameWithoutScreen(benchmark::State& state) {
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                 0xFF, 0x2C, 0, 0, 0, 0, 0x2C, 0x2C, 0x2C, 0x2C, 0, 0x02, 0x03, 0x44, 0x01, 0, 0, 0x3B};
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-frame.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    std::vector<unsigned char> pixels(16 * 16 * 4);
    // The peak an earlier benchmark left would hide this one's.
    bench_support::resetPeakResident();
    const double peak = bench_support::peakResidentMiB();
    for (auto _ : state) {
        int accepted = 0;
        cocos2d::CCImage* image = new cocos2d::CCImage();
        accepted += image->initWithImageData(const_cast<unsigned char*>(gif), sizeof gif);
        accepted += image->initWithImageFileThreadSafe(path.c_str());
        image->release();
        int width = 0, height = 0;
        accepted += GetImageInfo(path.c_str(), false, &width, &height, nullptr, 1) == 0;
        width = height = 16;
        accepted += GetImageInfo(path.c_str(), false, &width, &height, pixels.data(), 1) == 0;
        if (accepted) {
            state.SkipWithError("a decoding entry took the damaged GIF");
            break;
        }
    }
    state.counters["peakMB"] = bench_support::peakResidentMiB() - peak;
    std::remove(path.c_str());
}
BENCHMARK(BM_RefuseGifFrameWithoutScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
