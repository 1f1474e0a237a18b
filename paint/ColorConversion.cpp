/*
 * Converts single colours between RGB and HSV or HSL in place: the three pointers supply the
 * source channels and then receive the result in the order of the target model's name. Inputs are
 * first brought into range, channels by clamping and hue by wrapping. Both conversions from RGB
 * share one hue formula; going back, HSV selects one of six hue sectors while HSL reads one ramp
 * at three shifted hues.
 */
#include "ColorConversion.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Hue in sixths from the channel that is the maximum.
float hueSixths(float r, float g, float b, float max, float delta) {
    // delta must not be zero. With red as the maximum the result lies in -1..1, so callers add a
    // full turn to negatives: (1, 0, 0.5) gives -0.5, which becomes 5.5 sixths.
    if (r == max) return (g - b) / delta;
    if (g == max) return 2.0f + (b - r) / delta;
    return 4.0f + (r - g) / delta;
}

// Keeps only the fraction of a turn: 1.25 becomes 0.25 and -0.25 becomes 0.75.
float wrapHue(float h) {
    h = h - std::floor(h);
    // A hue a hair below 0 wraps to exactly 1.0f, which is red again.
    if (h >= 1.0f) h = 0.0f;
    return h;
}

float hslValue(float n1, float n2, float hue) {
    // The hue arrives at most two sixths outside 0..6, so one correction is enough.
    if (hue > 6.0f) hue -= 6.0f;
    else if (hue < 0.0f) hue += 6.0f;
    if (hue < 1.0f) return n1 + (n2 - n1) * hue;
    if (hue < 3.0f) return n2;
    if (hue < 4.0f) return n1 + (n2 - n1) * (4.0f - hue);
    return n1;
}

}  // namespace

void rgb_to_hsv_float(float* r_, float* g_, float* b_) {
    const float r = clamp01(*r_), g = clamp01(*g_), b = clamp01(*b_);
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float delta = max - min;
    float h = 0.0f, s = 0.0f;
    const float v = max;
    // Near-greys keep hue 0 and saturation 0, which also keeps black away from the division by
    // max.
    if (delta > 0.0001f) {
        s = delta / max;
        h = hueSixths(r, g, b, max, delta);
        if (h < 0.0f) h += 6.0f;
        h /= 6.0f;
    }
    *r_ = h;
    *g_ = s;
    *b_ = v;
}

void hsv_to_rgb_float(float* h_, float* s_, float* v_) {
    const float h = wrapHue(*h_);
    const float s = clamp01(*s_);
    const float v = clamp01(*v_);
    float r, g, b;
    if (s == 0.0f) {
        r = g = b = v;
    } else {
        const float hue = h * 6.0f;
        int sector = static_cast<int>(hue);
        if (sector > 5) sector = 0;
        const float f = hue - static_cast<float>(sector);
        const float p = v * (1.0f - s);
        // Across a sector q falls from v to p while t rises from p to v. Hue 0.5 with s = v = 1
        // gives sector 3, f = 0, p = 0 and q = 1, so the result is (0, 1, 1).
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
        }
    }
    *h_ = r;
    *s_ = g;
    *v_ = b;
}

void rgb_to_hsl_float(float* r_, float* g_, float* b_) {
    const float r = clamp01(*r_), g = clamp01(*g_), b = clamp01(*b_);
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float l = (max + min) / 2.0f;
    float h = 0.0f, s = 0.0f;
    if (max != min) {
        const float delta = max - min;
        // Divides by the widest spread possible at this lightness: (1, 0.5, 0.5) has l = 0.75 and
        // delta 0.5, and 0.5 / (2 - 1.5) gives s = 1.
        s = (l <= 0.5f) ? delta / (max + min) : delta / (2.0f - max - min);
        h = hueSixths(r, g, b, max, delta) / 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    *r_ = h;
    *g_ = s;
    *b_ = l;
}

void hsl_to_rgb_float(float* h_, float* s_, float* l_) {
    const float h = wrapHue(*h_);
    const float s = clamp01(*s_);
    const float l = clamp01(*l_);
    float r, g, b;
    if (s == 0.0f) {
        r = g = b = l;
    } else {
        // m2 is the largest channel and m1 the smallest, with l halfway between: l = 0.75 and s =
        // 1 give 1 and 0.5.
        const float m2 = (l <= 0.5f) ? l * (1.0f + s) : l + s - l * s;
        const float m1 = 2.0f * l - m2;
        const float t = 6.0f * h;
        r = hslValue(m1, m2, t + 2.0f);
        g = hslValue(m1, m2, t);
        b = hslValue(m1, m2, t - 2.0f);
    }
    *h_ = r;
    *s_ = g;
    *l_ = b;
}
