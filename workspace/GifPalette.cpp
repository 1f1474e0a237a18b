#include "GifPalette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kGifCellBits = 6;
constexpr int kGifCellShift = 8 - kGifCellBits;
constexpr int kGifCells = 1 << (3 * kGifCellBits);
constexpr int kGifRefinePasses = 5;
// Above this many pixels the nearest colour of every colour met is kept.
constexpr int64_t kGifCachedPixels = int64_t(1) << 20;

struct ColourCell {
    uint32_t count = 0;
    uint64_t r = 0, g = 0, b = 0;
};

// A histogram cell with pixels, for the cut and the passes.
struct CellPoint {
    double c[3];
    double w;
    int cell;
};

// A run of points that becomes one palette colour.
struct ColourBox {
    size_t begin, end;
    double error;  // weighted squared distance of its points from their mean
};

// The straight colour of a pixel; false for a transparent one.
inline bool straightGifColour(uint32_t p, bool premultiplied, int& r, int& g, int& b) {
    const int a = int(p >> 24);
    if (a < 128)
        return false;
    r = int((p >> 16) & 0xff);
    g = int((p >> 8) & 0xff);
    b = int(p & 0xff);
    if (premultiplied && a < 255) {
        r = std::min(255, (r * 255 + a / 2) / a);
        g = std::min(255, (g * 255 + a / 2) / a);
        b = std::min(255, (b * 255 + a / 2) / a);
    }
    return true;
}

inline const uint32_t* gifRow(const GifPixels& pixels, int y) {
    return reinterpret_cast<const uint32_t*>(pixels.data + size_t(y) * pixels.bytesPerLine);
}

// Weighted sums over points: weight, colour, squared length.
struct PointSums {
    double w = 0, s[3] = {0, 0, 0}, q = 0;

    void add(const CellPoint& p) {
        w += p.w;
        for (int k = 0; k < 3; ++k) {
            s[k] += p.w * p.c[k];
            q += p.w * p.c[k] * p.c[k];
        }
    }
    // The weighted squared distance of the points from their mean.
    double error() const { return w > 0 ? std::max(0.0, q - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / w) : 0; }
    PointSums minus(const PointSums& o) const {
        PointSums d;
        d.w = w - o.w;
        d.q = q - o.q;
        for (int k = 0; k < 3; ++k)
            d.s[k] = s[k] - o.s[k];
        return d;
    }
};

PointSums sumsOf(const std::vector<CellPoint>& points, size_t begin, size_t end) {
    PointSums sums;
    for (size_t i = begin; i < end; ++i)
        sums.add(points[i]);
    return sums;
}

// Splits a box of at least two points where the two halves' summed error is
// least, along the channel it spreads most in. Answers where the second half
// starts.
size_t splitColourBox(std::vector<CellPoint>& points, const ColourBox& box) {
    const PointSums total = sumsOf(points, box.begin, box.end);
    // Each channel's spread: the sum of w c^2 less (the sum of w c)^2 / w.
    double spread[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
        for (int k = 0; k < 3; ++k)
            spread[k] += points[i].w * points[i].c[k] * points[i].c[k];
    for (int k = 0; k < 3; ++k)
        spread[k] -= total.s[k] * total.s[k] / total.w;
    const int axis = int(std::max_element(spread, spread + 3) - spread);
    std::sort(points.begin() + box.begin, points.begin() + box.end,
              [axis](const CellPoint& a, const CellPoint& b) { return a.c[axis] < b.c[axis]; });

    PointSums left;
    double best = std::numeric_limits<double>::max();
    size_t at = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        left.add(points[i]);
        const PointSums right = total.minus(left);
        if (right.w <= 0)
            break;
        const double e = left.error() + right.error();
        if (e < best) {
            best = e;
            at = i + 1;
        }
    }
    return at;
}

inline uint8_t colourByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// The distinct colours of a picture while there are no more than a limit:
// a picture that has few keeps them exactly.
class FewColours {
public:
    explicit FewColours(int limit) : m_limit(limit), m_slots(kSlots, kEmpty) {}
    bool overflowed() const { return m_overflowed; }
    const std::vector<uint32_t>& colours() const { return m_colours; }
    void add(uint32_t rgb) {
        if (m_overflowed || rgb == m_last)
            return;
        m_last = rgb;
        for (size_t i = (rgb * 2654435761u) >> (32 - kSlotBits);; i = (i + 1) & (kSlots - 1)) {
            if (m_slots[i] == rgb)
                return;
            if (m_slots[i] == kEmpty) {
                if (int(m_colours.size()) == m_limit) {
                    m_overflowed = true;
                    return;
                }
                m_slots[i] = rgb;
                m_colours.push_back(rgb);
                return;
            }
        }
    }

private:
    static constexpr int kSlotBits = 10;  // room for twice the largest palette
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    static constexpr uint32_t kEmpty = 0xffffffffu;  // no 24-bit colour
    int m_limit;
    std::vector<uint32_t> m_slots;
    std::vector<uint32_t> m_colours;
    uint32_t m_last = kEmpty;
    bool m_overflowed = false;
};

}  // namespace

GifPalette::GifPalette(const GifPixels& pixels, int maxColours, const std::atomic<bool>* stop) {
    maxColours = std::clamp(maxColours, 1, 256);
    std::vector<ColourCell> cells(kGifCells);
    FewColours few(maxColours);
    for (int y = 0; y < pixels.height; ++y) {
        // A full-size picture takes about a second to read; a Cancel must not wait for it.
        if (stop && (y & 63) == 0 && stop->load()) {
            m_stopped = true;
            return;
        }
        const uint32_t* row = gifRow(pixels, y);
        for (int x = 0; x < pixels.width; ++x) {
            int r, g, b;
            if (!straightGifColour(row[x], pixels.premultiplied, r, g, b))
                continue;
            few.add(uint32_t(r << 16 | g << 8 | b));
            ColourCell& c = cells[((r >> kGifCellShift) << (2 * kGifCellBits)) | ((g >> kGifCellShift) << kGifCellBits) |
                            (b >> kGifCellShift)];
            ++c.count;
            c.r += unsigned(r);
            c.g += unsigned(g);
            c.b += unsigned(b);
        }
    }
    const auto order = [this] {
        m_bySum.resize(m_colours.size());
        for (size_t i = 0; i < m_colours.size(); ++i)
            m_bySum[i] = int(i);
        const auto sum = [this](int i) { return m_colours[i].r + m_colours[i].g + m_colours[i].b; };
        std::sort(m_bySum.begin(), m_bySum.end(), [&](int a, int b) { return sum(a) < sum(b); });
        m_sums.resize(m_colours.size());
        for (size_t i = 0; i < m_bySum.size(); ++i)
            m_sums[i] = sum(m_bySum[i]);
    };
    if (int64_t(pixels.width) * pixels.height > kGifCachedPixels)
        m_cache.assign(size_t(1) << 24, 0);
    if (!few.overflowed()) {
        for (const uint32_t c : few.colours())
            m_colours.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        order();
        return;
    }

    std::vector<CellPoint> points;
    for (int i = 0; i < kGifCells; ++i) {
        const ColourCell& c = cells[i];
        if (c.count == 0)
            continue;
        const double n = c.count;
        points.push_back({{c.r / n, c.g / n, c.b / n}, n, i});
    }
    if (points.empty())
        return;

    // Median cut: the box with the largest error is split next.
    std::vector<ColourBox> boxes{{0, points.size(), sumsOf(points, 0, points.size()).error()}};
    while (int(boxes.size()) < maxColours) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const ColourBox& a, const ColourBox& b) { return a.error < b.error; });
        if (worst->error <= 0 || worst->end - worst->begin < 2)
            break;
        const ColourBox box = *worst;
        const size_t at = splitColourBox(points, box);
        *worst = {box.begin, at, sumsOf(points, box.begin, at).error()};
        boxes.push_back({at, box.end, sumsOf(points, at, box.end).error()});
    }
    for (const ColourBox& box : boxes) {
        const PointSums sums = sumsOf(points, box.begin, box.end);
        m_colours.push_back({colourByte(sums.s[0] / sums.w), colourByte(sums.s[1] / sums.w),
                             colourByte(sums.s[2] / sums.w)});
    }

    // K-means passes over the cells, each colour the exact mean of the pixels
    // of the cells nearest to it.
    order();
    for (int pass = 0; pass < kGifRefinePasses; ++pass) {
        std::vector<ColourCell> sums(m_colours.size());
        for (const CellPoint& p : points) {
            const ColourCell& c = cells[p.cell];
            ColourCell& to = sums[nearest(colourByte(p.c[0]), colourByte(p.c[1]), colourByte(p.c[2]))];
            to.count += c.count;
            to.r += c.r;
            to.g += c.g;
            to.b += c.b;
        }
        bool moved = false;
        for (size_t i = 0; i < m_colours.size(); ++i) {
            if (sums[i].count == 0)
                continue;
            const double n = sums[i].count;
            const GifColour c{colourByte(sums[i].r / n), colourByte(sums[i].g / n), colourByte(sums[i].b / n)};
            moved = moved || c.r != m_colours[i].r || c.g != m_colours[i].g || c.b != m_colours[i].b;
            m_colours[i] = c;
        }
        order();
        if (!moved)
            break;
    }
}

int GifPalette::nearest(int r, int g, int b) const {
    // Outwards from the colours of the same brightness sum: a colour whose
    // sum differs by d is at least d / sqrt(3) away.
    const int sum = r + g + b;
    const int n = int(m_bySum.size());
    int hi = int(std::lower_bound(m_sums.begin(), m_sums.end(), sum) - m_sums.begin());
    int lo = hi - 1;
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    const auto consider = [&](int i) {
        const GifColour& c = m_colours[m_bySum[i]];
        const int dr = r - c.r, dg = g - c.g, db = b - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = m_bySum[i];
        }
    };
    while (lo >= 0 || hi < n) {
        bool any = false;
        if (hi < n) {
            const int d = m_sums[hi] - sum;
            if (int64_t(d) * d < 3 * int64_t(bestDistance)) {
                consider(hi++);
                any = true;
            } else {
                hi = n;
            }
        }
        if (lo >= 0) {
            const int d = sum - m_sums[lo];
            if (int64_t(d) * d < 3 * int64_t(bestDistance)) {
                consider(lo--);
                any = true;
            } else {
                lo = -1;
            }
        }
        if (!any)
            break;
    }
    return best;
}

void GifPalette::mapRow(const GifPixels& pixels, int y, uint8_t transparentIndex, uint8_t* indices) {
    const uint32_t* row = gifRow(pixels, y);
    uint32_t previous = 0;
    uint8_t previousIndex = transparentIndex;
    for (int x = 0; x < pixels.width; ++x) {
        const uint32_t p = row[x];
        if (x > 0 && p == previous) {
            indices[x] = previousIndex;
            continue;
        }
        int r, g, b;
        uint8_t index = transparentIndex;
        if (straightGifColour(p, pixels.premultiplied, r, g, b) && !m_colours.empty()) {
            if (m_cache.empty()) {
                index = uint8_t(nearest(r, g, b));
            } else {
                uint16_t& known = m_cache[(size_t(r) << 16) | (size_t(g) << 8) | size_t(b)];
                if (known == 0)
                    known = uint16_t(nearest(r, g, b) + 1);
                index = uint8_t(known - 1);
            }
        }
        indices[x] = index;
        previous = p;
        previousIndex = index;
    }
}
