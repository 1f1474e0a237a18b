/*
 * Converts painted RGBA pixels to one-byte maps and back, and copies RGBA rectangles into 64 x 64
 * cells. Both conversions to bytes run through convertRows, which walks and flips the rows while a
 * small classifier picks the value. Buffers are tightly packed and belong to the caller. A raised
 * stop leaves the output partly filled and nothing is returned to say so, so the caller must look
 * at its flag.
 */
#include "ScribbleBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Relaxed order is enough as the flag alone is read, and it keeps the check for each pixel cheap.
bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

template <typename Classify>
void convertRows(const unsigned char* rgba, unsigned char* out, int width, int height, bool flip,
                 const std::atomic<bool>* stop, Classify classify) {
    for (int i = 0; i < height && !stopped(stop); ++i) {
        const unsigned char* src = rgba + static_cast<size_t>(i) * width * 4;
        // Flipping sends row 0 of 3 to row 2. The cast comes first so that offsets into large
        // images are computed in size_t.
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
        // Red wins over green, and blue and alpha are ignored: (255, 255, 0) gives 0, (0, 255, 0)
        // gives 1, and an unpainted pixel gives 3.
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
            // Only 0 and 255 are painted, as opaque red and green. Other values become fully
            // transparent, so a 200 comes back from convertTrimp32To8 as 128.
            p[0] = v == 0 ? 255 : 0;
            p[1] = v == 255 ? 255 : 0;
            p[2] = 0;
            p[3] = (v == 0 || v == 255) ? 255 : 0;
        }
    }
}

void writeRectIntoCells(const unsigned char* rgba, int x, int y, int w, int h,
                        const std::function<unsigned char*(int column, int row)>& cell,
                        const std::function<void(int column, int row)>& saved) {
    constexpr int kSide = 64;
    if (!rgba || w <= 0 || h <= 0) return;
    // Rounds down for negative positions too: x = -10 lies in cell -1, where plain integer
    // division would say 0.
    auto floorDiv = [](long long a) { return static_cast<int>(std::floor(static_cast<double>(a) / kSide)); };
    auto ceilDiv = [](long long a) { return static_cast<int>(std::ceil(static_cast<double>(a) / kSide)); };
    const int rowFirst = floorDiv(y);
    // The end is exclusive, hence the - 1: y = 60 with h = 4 stays in row 0, h = 10 reaches row 1.
    // Adding in 64 bits avoids overflow.
    const int rowLast = ceilDiv(static_cast<long long>(y) + h) - 1;
    const int colFirst = floorDiv(x);
    const int colLast = ceilDiv(static_cast<long long>(x) + w) - 1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        for (int c = colFirst; c <= colLast; ++c) {
            unsigned char* memory = cell(c, r);
            // A cell without memory is skipped, and saved isn't called for it.
            if (!memory) continue;
            const long long x0 = std::max<long long>(x, static_cast<long long>(c) * kSide);
            const long long x1 = std::min<long long>(static_cast<long long>(x) + w, (static_cast<long long>(c) + 1) * kSide);
            for (int k = 0; k < kSide && x1 > x0; ++k) {
                const long long row = static_cast<long long>(r) * kSide + k;
                if (row < y || row >= static_cast<long long>(y) + h) continue;
                // For x = 60 and w = 10, cell 1 takes columns 64 to 69: from column 4 of the
                // rectangle to column 0 of the cell, 6 pixels.
                const unsigned char* src = rgba + (static_cast<size_t>(row - y) * w + static_cast<size_t>(x0 - x)) * 4;
                unsigned char* dst = memory + static_cast<size_t>(k) * kSide * 4 +
                                     static_cast<size_t>(x0 - static_cast<long long>(c) * kSide) * 4;
                std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
            }
            // Called once per cell, after its last row is copied.
            saved(c, r);
        }
    }
}
