/*
 * Places text along a Bezier path by comparing two running lengths: the distance along the sampled
 * path, and the offset at which each character ends. GetPathPoints builds the samples, their arc
 * lengths and the end offsets, then lets Placer match them. Left alignment walks forward from the
 * path's start. Centre and right first search backwards for the earliest character that fits and
 * its sample, then place forward from there.
 */
#include "TextPathLayout.h"

#include <cmath>
#include <cstdio>

#include "FTFont.h"

namespace {

lkpoint Lerp(const lkpoint& a, const lkpoint& b, float t) {
    lkpoint p;
    p.x = a.x + (b.x - a.x) * t;
    p.y = a.y + (b.y - a.y) * t;
    return p;
}

// Evaluates the cubic by repeated interpolation between neighbouring control points (de
// Casteljau): four points become three, then two, then one.
lkpoint BezierAt(const lkpoint* c, float t) {
    const lkpoint a = Lerp(c[0], c[1], t);
    const lkpoint b = Lerp(c[1], c[2], t);
    const lkpoint d = Lerp(c[2], c[3], t);
    return Lerp(Lerp(a, b, t), Lerp(b, d, t), t);
}

// Running arc lengths: lengths[i] is the length from the first sample to
// sample i + 1.
std::vector<float> ArcLengths(const std::vector<lkpoint>& samples) {
    // The size is tested because size() - 1 would wrap around for an empty list. Samples (0,0),
    // (3,4), (3,10) give lengths 5 and 11, one entry fewer than there are samples.
    std::vector<float> lengths(samples.size() > 0 ? samples.size() - 1 : 0);
    // Summed in double so that rounding does not build up over about a thousand short segments.
    double sum = 0.0;
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        const double dx = static_cast<double>(samples[i + 1].x) - samples[i].x;
        const double dy = static_cast<double>(samples[i + 1].y) - samples[i].y;
        sum += std::sqrt(dx * dx + dy * dy);
        lengths[i] = static_cast<float>(sum);
    }
    return lengths;
}

// End offsets along the path of each character's ink.
std::vector<float> EndOffsets(const std::wstring& text, float spacing, FTFont* font) {
    std::vector<float> ends(text.size());
    // Without a font all offsets stay zero.
    if (text.empty() || !font) return ends;
    // If the box of "T" reaches to 20 and spacing is 1, h is 10, extra is 5 and a space takes 15.
    // For "A B" with letters reaching to 18, the ends are 23, 38 and 61.
    const float h = static_cast<float>(font->BBox(L"T", -1, FTPoint(), FTPoint()).Upper().X() / 2.0);
    const float extra = spacing * h * 0.5f;
    const float spaceWidth = h + extra;
    double end = 0.0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == L' ') {
            end += spaceWidth;
        } else {
            const wchar_t one[2] = {text[k], 0};
            end += font->BBox(one, -1, FTPoint(), FTPoint()).Upper().X() + extra;
        }
        ends[k] = static_cast<float>(end);
    }
    return ends;
}

// Smallest index j >= from with lengths[j] > limit; -1 when there is none.
int FirstBeyond(const std::vector<float>& lengths, int from, double limit) {
    // As lengths[j] belongs to sample j + 1, the index returned is also that of the last sample
    // not beyond the limit. With lengths 5, 11, 18 and limit 12 the result is 2, and sample 2 lies
    // at 11.
    for (int j = from < 0 ? 0 : from; j < static_cast<int>(lengths.size()); ++j)
        if (lengths[j] > limit) return j;
    return -1;
}

// Holds references to the caller's vectors, which must outlive it. samples has one more entry than
// lengths, and ends has one per character.
class Placer {
public:
    Placer(const std::wstring& text, const std::vector<lkpoint>& samples, const std::vector<float>& lengths,
           const std::vector<float>& ends, std::vector<CHARACTER_INFO>& out)
        : m_text(text), m_samples(samples), m_lengths(lengths), m_ends(ends), m_out(out) {}

    // Offset at which character k starts, which is where the previous one ends.
    double Start(int k) const { return k > 0 ? m_ends[k - 1] : 0.0; }

    void Place(int k, int i) {
        CHARACTER_INFO info;
        info.position = m_samples[i];
        info.angle = GetPointAngle(i, m_samples);
        info.text = m_text.substr(k, 1);
        m_out.push_back(info);
    }

    // From character first at sample q0 on, each next one where the previous
    // one's ink ends, until the path or the text ends.
    void Forwards(int first, int q0) {
        const int last = static_cast<int>(m_samples.size()) - 1;
        // The last sample has no length of its own: it ends the path.
        const int lengthIndex = q0 < static_cast<int>(m_lengths.size()) ? q0 : static_cast<int>(m_lengths.size()) - 1;
        const double base = m_lengths[lengthIndex];
        int i = q0;
        for (int k = first; k < static_cast<int>(m_text.size()); ++k) {
            Place(k, i);
            if (i >= last) return;
            // The offsets count from the start of the text, so the start of the first placed
            // character is taken off and the path length at the starting sample is added.
            i = FirstBeyond(m_lengths, i, m_ends[k] - Start(first) + base);
            if (i < 0) return;
        }
    }

    void Left() {
        const int last = static_cast<int>(m_samples.size()) - 1;
        int i = 0;
        for (int k = 0; k < static_cast<int>(m_text.size()); ++k) {
            Place(k, i);
            if (i >= last) return;
            i = FirstBeyond(m_lengths, i, m_ends[k]);
            if (i < 0) return;
        }
    }

    void Centre() {
        const int count = static_cast<int>(m_text.size());
        const double halfText = static_cast<double>(m_ends[count - 1]) / 2.0;
        const double halfPath = static_cast<double>(m_lengths.back()) / 2.0;
        int c = 0;
        for (int k = 0; k < count; ++k) {
            // c is the first character that ends beyond the middle of the text; the search below
            // goes back from the one before it.
            if (m_ends[k] > halfText) {
                c = k;
                break;
            }
        }
        int q = FirstBeyond(m_lengths, 0, halfPath) - 1;
        // FirstBeyond returns -1 when no length passes the middle, as for a path of no length,
        // which would make q -2.
        if (q < -1) q = -1;  // none beyond the middle
        int s = 0;
        for (int j = c - 1; j >= 0; --j) {
            if (q <= 0) break;
            int found = -1;
            for (int i = q; i >= 1; --i) {
                // The sample must lie at least as far before the path's middle as the character
                // starts before the text's middle. With a path of 100, a text of 40 and a start at
                // 5, that is 15, so the length must be below 35.
                if (halfPath - m_lengths[i] > halfText - Start(j)) {
                    found = i;
                    break;
                }
            }
            if (found < 0) break;
            q = found;
            s = j;
        }
        Forwards(s, q > 0 ? q : 0);
    }

    void Right() {
        const int count = static_cast<int>(m_text.size());
        const double pathLength = m_lengths.back();
        int s = 0;
        int q = 0;
        int bound = static_cast<int>(m_samples.size()) - 1;
        for (int j = count - 1; j >= 0; --j) {
            int found = -1;
            for (int i = bound; i >= 1; --i) {
                // Compares the path left after sample i with the text left from character j to the
                // end. With a path of 100, a text of 60 and a start at 40, 20 must remain, so the
                // sample must lie before 80.
                if (pathLength - m_lengths[i - 1] > m_ends[count - 1] - Start(j)) {
                    found = i;
                    break;
                }
            }
            if (found < 0) break;
            q = found;
            s = j;
            // Earlier characters need more room, so the next search can start at this sample and
            // go only backwards.
            bound = found;
        }
        Forwards(s, q);
    }

private:
    const std::wstring& m_text;
    const std::vector<lkpoint>& m_samples;
    const std::vector<float>& m_lengths;
    const std::vector<float>& m_ends;
    std::vector<CHARACTER_INFO>& m_out;
};

}  // namespace

std::vector<lkpoint> SampleTextPath(const lkpoint* controlPoints) {
    std::vector<lkpoint> samples;
    samples.reserve(kTextPathSampleCount);
    float t = 0.0f;
    while (t < 1.0f) {
        samples.push_back(BezierAt(controlPoints, t));
        // Steps add up in float, so rounding decides how many fit below 1; the reserved count is a
        // capacity, not a limit.
        t = static_cast<float>(static_cast<double>(t) + 0.001);
    }
    // Added exactly, so the path ends on P3 whatever the rounding of t.
    samples.push_back(controlPoints[3]);
    return samples;
}

float GetPointAngle(int index, const std::vector<lkpoint>& points) {
    const int last = static_cast<int>(points.size()) - 1;
    if (last < 0) return 0.0f;
    // At either end the missing neighbour is replaced by the end point itself. Neighbours (0,0)
    // and (10,10) give about 0.785, pointing down to the right.
    const int p = index > 0 ? index - 1 : 0;
    const int n = index + 1 < last ? index + 1 : last;
    return static_cast<float>(std::atan2(points[n].y - points[p].y, points[n].x - points[p].x));
}

int GetPathPoints(const lkpoint* controlPoints, const std::wstring& text, std::vector<CHARACTER_INFO>& out,
                  TEXT_ALIGMENT alignment, float spacing, FTFont* font) {
    // Centre and Right read the last end offset, so an empty text must stop here. Characters are
    // appended; out is not cleared first.
    if (text.empty() || !controlPoints) return 0;
    const std::vector<lkpoint> samples = SampleTextPath(controlPoints);
    const std::vector<float> lengths = ArcLengths(samples);
    const std::vector<float> ends = EndOffsets(text, spacing, font);
    Placer placer(text, samples, lengths, ends, out);
    switch (alignment) {
        case TEXT_ALIGMENT_LEFT:
            placer.Left();
            break;
        case TEXT_ALIGMENT_CENTER:
            placer.Centre();
            break;
        case TEXT_ALIGMENT_RIGHT:
            placer.Right();
            break;
        case TEXT_ALIGMENT_NONE:
            break;
        default:
            // Formats come from documents too: a damaged one places nothing
            // rather than stopping the program.
            printf("Error: text alignment %d is unknown; nothing is placed.\n", static_cast<int>(alignment));
            break;
    }
    return 0;
}
