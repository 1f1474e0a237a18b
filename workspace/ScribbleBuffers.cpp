#include "ScribbleBuffers.h"

#include <cstddef>

namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

template <typename Classify>
void convertRows(const unsigned char* rgba, unsigned char* out, int width, int height, bool flip,
                 const std::atomic<bool>* stop, Classify classify) {
    for (int i = 0; i < height && !stopped(stop); ++i) {
        const unsigned char* src = rgba + static_cast<size_t>(i) * width * 4;
        unsigned char* dst = out + static_cast<size_t>(flip ? height - 1 - i : i) * width;
        for (int x = 0; x < width; ++x) {
            if (stopped(stop)) return;
            dst[x] = classify(src + static_cast<size_t>(x) * 4);
        }
    }
}

}  // namespace

void convertScribbleToLabels(const unsigned char* rgba, unsigned char* labels, int width,
                             int height, const std::atomic<bool>* stop) {
    convertRows(rgba, labels, width, height, true, stop, [](const unsigned char* p) {
        return static_cast<unsigned char>(p[0] ? 0 : (p[1] ? 1 : 3));
    });
}

void convertTrimp32To8(const unsigned char* rgba, unsigned char* trimap, int width, int height,
                       bool flip, const std::atomic<bool>* stop) {
    convertRows(rgba, trimap, width, height, flip, stop, [](const unsigned char* p) {
        return static_cast<unsigned char>(p[0] ? 0 : (p[1] ? 255 : 128));
    });
}

void convertTrimp8To32(const unsigned char* trimap, unsigned char* rgba, int width, int height,
                       bool flip) {
    for (int i = 0; i < height; ++i) {
        const unsigned char* src = trimap + static_cast<size_t>(i) * width;
        unsigned char* dst = rgba + static_cast<size_t>(flip ? height - 1 - i : i) * width * 4;
        for (int x = 0; x < width; ++x) {
            unsigned char* p = dst + static_cast<size_t>(x) * 4;
            const unsigned char v = src[x];
            p[0] = v == 0 ? 255 : 0;
            p[1] = v == 255 ? 255 : 0;
            p[2] = 0;
            p[3] = (v == 0 || v == 255) ? 255 : 0;
        }
    }
}
