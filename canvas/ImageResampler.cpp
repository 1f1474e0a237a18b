/*
 * Scales RGBA pictures in two passes, first along rows and then along columns. makeTaps works out,
 * per axis, which source samples feed each output sample and with what weight; ResampleRGBA
 * applies the column tables to every source row, then the row tables to that float result. Working
 * on premultiplied colour keeps the hidden colour of transparent pixels from bleeding into their
 * neighbours.
 */
#include "ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Source taps of one output sample along one axis.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Box coverage when shrinking (each output sample averages the source span
// it covers), linear interpolation between sample centres when growing.
std::vector<Taps> makeTaps(int source, int target)
{
    std::vector<Taps> taps(static_cast<size_t>(target));
    // Source samples per output sample; target must be positive, as it is the divisor.
    const double scale = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i)
    {
        Taps& t = taps[static_cast<size_t>(i)];
        if (scale >= 1.0)
        {
            const double begin = i * scale;
            const double end = (i + 1) * scale;
            const int first = static_cast<int>(std::floor(begin));
            const int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
            t.first = first;
            for (int s = first; s <= last; ++s)
            {
                // Length of the overlap between source sample s and the output span. Going from 3
                // samples to 2, output 1 spans 1.5 to 3: sample 1 contributes 0.5 and sample 2
                // contributes 1, giving weights of 1/3 and 2/3.
                const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                t.weights.push_back(static_cast<float>(std::max(0.0, covered) / scale));
            }
        }
        else
        {
            double centre = (i + 0.5) * scale - 0.5;
            centre = std::max(0.0, std::min(centre, static_cast<double>(source - 1)));
            const int first = std::min(static_cast<int>(std::floor(centre)), source - 1);
            const double frac = centre - first;
            t.first = first;
            t.weights.push_back(static_cast<float>(1.0 - frac));
            // At the last source sample there is no right neighbour; the clamp above has made frac
            // 0 there, so the single weight is 1.
            if (first + 1 < source)
            {
                t.weights.push_back(static_cast<float>(frac));
            }
        }
    }
    return taps;
}

}  // namespace

void ResampleRGBA(const unsigned char* src, int sw, int sh, unsigned char* dst, int dw, int dh)
{
    // Equal sizes are copied byte for byte, which needs src and dst not to overlap.
    if (sw == dw && sh == dh)
    {
        std::memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
        return;
    }
    const std::vector<Taps> xt = makeTaps(sw, dw);
    const std::vector<Taps> yt = makeTaps(sh, dh);

    // Horizontal pass into floats, then the vertical pass.
    std::vector<float> rows(static_cast<size_t>(dw) * sh * 4);
    for (int y = 0; y < sh; ++y)
    {
        const unsigned char* in = src + static_cast<size_t>(y) * sw * 4;
        float* out = rows.data() + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw; ++x)
        {
            const Taps& t = xt[static_cast<size_t>(x)];
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k)
            {
                const unsigned char* p = in + static_cast<size_t>(t.first + static_cast<int>(k)) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = acc[c];
        }
    }
    for (int y = 0; y < dh; ++y)
    {
        const Taps& t = yt[static_cast<size_t>(y)];
        unsigned char* out = dst + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw * 4; ++x)
        {
            float acc = 0.0f;
            for (size_t k = 0; k < t.weights.size(); ++k)
            {
                acc += t.weights[k] * rows[static_cast<size_t>(t.first + static_cast<int>(k)) * dw * 4 + x];
            }
            // Rounds to the nearest integer, so 127.5 becomes 128; the clamp then keeps float
            // error from wrapping round in the byte.
            const float v = std::floor(acc + 0.5f);
            out[x] = static_cast<unsigned char>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
        }
        // Rounding may leave a colour byte above its alpha; keep it premultiplied.
        for (int x = 0; x < dw; ++x)
        {
            unsigned char* p = out + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
        }
    }
}
