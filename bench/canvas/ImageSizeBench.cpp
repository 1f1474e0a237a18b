// What a size query of a photo costs next to decoding it: the query reads
// the file's header only.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FileImageUtils.h"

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

}  // namespace
