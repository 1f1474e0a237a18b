// Sample gathering of shared matting: rays from every unknown pixel to the
// known ones, and the energies that choose the best pair of samples.

#include "SharedMatting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "ParallelFor.h"
#include "SharedMattingMath.h"

using namespace sharedmatting;

// Walks five rays, 72 degrees apart, outwards from p and keeps the first foreground and the first
// background pixel met on each, so F and B hold at most five entries apiece and may stay empty.
// The skipping relies on the distance maps filled by gathering(), which must match the current
// trimap values.
void SharedMatting::sample(const cv::Point& p, std::vector<cv::Point>& F,
                           std::vector<cv::Point>& B) const
{
    const int x = p.x;
    const int y = p.y;
    F.clear();
    B.clear();

    // Turns the rays by 0 to 14 times 8 degrees depending on position, so neighbouring pixels
    // search in different directions. For x = 4, y = 10 this is 3 * 1 + 1 = 4, and the rays leave
    // at 32, 104, 176, 248 and 320 degrees.
    const int start = 3 * (x % 3) + (y % 9);
    for (int t = 0; t < 5; ++t) {
        const float theta =
            static_cast<float>((t * 72 + start * 8) / 180.0) * 3.1415926f;
        const float sinTheta = std::sin(theta);
        const float cosTheta = std::cos(theta);
        bool foundFg = false;
        bool foundBg = false;
        for (int s = 1;;) {
            const int row = static_cast<int>(static_cast<float>(x) + 2 * s * sinTheta);
            const int col = static_cast<int>(static_cast<float>(y) + 2 * s * cosTheta);
            if (row >= m_nHeight || row < 0 || col < 0 || col >= m_nWidth)
                break;
            const int v = trimapValue(row, col);
            if (!foundFg && v == 255) {
                F.push_back(cv::Point(row, col));
                foundFg = true;
            } else if (!foundBg && v == 0) {
                B.push_back(cv::Point(row, col));
                foundBg = true;
            }
            if (foundFg && foundBg)
                break;
            // Steps whose pixels all lie nearer than the nearest pixel still
            // looked for cannot find it: the next k steps move at most
            // 2k + 1 pixels along either axis.
            int nearest = std::numeric_limits<int>::max();
            if (!foundFg)
                nearest = m_distanceToForeground[index(row, col)];
            if (!foundBg)
                nearest = std::min<int>(nearest, m_distanceToBackground[index(row, col)]);
            // With nearest = 10 the skip is (10 - 2) / 2 = 4 steps, which cover at most 9 pixels;
            // the added 1 moves to the next probe.
            s += (nearest >= 3 ? (nearest - 2) / 2 : 0) + 1;
        }
    }
}

namespace {

// Distance (pixels along the longer axis, at most 65535) of every pixel to
// the nearest pixel of the expanded trimap with the given value.
void chebyshevDistance(const std::vector<unsigned char>& values, int width, int height, int target,
                       std::vector<unsigned short>& distance)
{
    cv::Mat notTarget(height, width, CV_8U);
    for (int i = 0; i < height; ++i) {
        unsigned char* row = notTarget.ptr<unsigned char>(i);
        for (int j = 0; j < width; ++j)
            row[j] = values[static_cast<size_t>(i) * width + j] == target ? 0 : 255;
    }
    cv::Mat result;
    cv::distanceTransform(notTarget, result, cv::DIST_C, 3, CV_32F);
    distance.resize(static_cast<size_t>(width) * height);
    for (int i = 0; i < height; ++i) {
        const float* row = result.ptr<float>(i);
        // Clamp before the narrowing cast, as a larger float does not fit an unsigned short. A
        // clamped distance is shorter than the real one, so sample() skips less, never too far.
        for (int j = 0; j < width; ++j)
            distance[static_cast<size_t>(i) * width + j] =
                static_cast<unsigned short>(std::min(row[j], 65535.0f));
    }
}

} // namespace

// Cost of the straight path from the first pixel towards the second: the weighted squared colour
// differences between successive pixels, added up.
float SharedMatting::eP(int i1, int j1, int i2, int j2) const
{
    const float ci = static_cast<float>(i2 - i1);
    const float cj = static_cast<float>(j2 - j1);
    const float z = std::sqrt(ci * ci + cj * cj) + 1e-7f;
    const float ei = ci / z;
    const float ej = cj / z;
    // Scales the step so that the longer axis advances one pixel at a time. A path of (3, 4) has
    // direction (0.6, 0.8) and step 1.25, which moves 0.75 and 1 pixels.
    const float stepInc =
        std::min(1.0f / (std::fabs(ei) + 1e-10f), 1.0f / (std::fabs(ej) + 1e-10f));

    float result = 0;
    float t = 0;
    int prevI = i1;
    int prevJ = j1;
    const unsigned char* pre = pixel(i1, j1);
    while (true) {
        const int i = static_cast<int>(static_cast<float>(i1) + ei * t + 0.5f);
        const int j = static_cast<int>(static_cast<float>(j1) + ej * t + 0.5f);
        if (i >= m_nHeight || j >= m_nWidth || i < 0 || j < 0)
            break;

        float weight = 1;
        if (prevI > i && prevJ == j)
            weight = ej;
        else if (prevJ > j && prevI == i)
            weight = ei;

        const unsigned char* cur = pixel(i, j);
        int diff = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = static_cast<int>(cur[c]) - static_cast<int>(pre[c]);
            diff += d * d;
        }
        result += weight * static_cast<float>(diff);

        pre = cur;
        prevI = i;
        prevJ = j;

        if (std::fabs(ci) <= std::fabs(ei * t) || std::fabs(cj) <= std::fabs(ej * t))
            break;
        t += stepInc;
    }
    return result;
}

// Weighs the cheapest path to a foreground sample against the cheapest to a background sample; the
// result nears 1 when foreground is easier to reach. Costs of 100 and 300 give 300 / 400 = 0.75.
// An empty list counts as 1e10, so two empty lists give 0.5.
float SharedMatting::pfP(const cv::Point& p, const std::vector<cv::Point>& F,
                         const std::vector<cv::Point>& B) const
{
    float fmin = 1e10f;
    for (const cv::Point& f : F)
        fmin = std::min(fmin, eP(p.x, p.y, f.x, f.y));
    float bmin = 1e10f;
    for (const cv::Point& b : B)
        bmin = std::min(bmin, eP(p.x, p.y, b.x, b.y));
    return bmin / (fmin + bmin + 1e-10f);
}

// Adds squared distortions over the 3 x 3 neighbourhood, cut off at the image border, so a pair
// has to explain the surroundings as well as the pixel itself.
float SharedMatting::nP(int i, int j, const cv::Scalar& F, const cv::Scalar& B) const
{
    const int r1 = std::max(0, i - 1);
    const int r2 = std::min(m_nHeight - 1, i + 1);
    const int c1 = std::max(0, j - 1);
    const int c2 = std::min(m_nWidth - 1, j + 1);
    float result = 0;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            const float m = chromaticDistortion(color(r, c), F, B);
            result += m * m;
        }
    }
    return result;
}

float SharedMatting::gP(const cv::Point& p, const cv::Point& fp, const cv::Point& bp, float dpf,
                        float pf) const
{
    const cv::Scalar F = color(fp.x, fp.y);
    const cv::Scalar B = color(bp.x, bp.y);
    const float alpha = static_cast<float>(projection(color(p.x, p.y), F, B, true));
    // 1e20 is also the starting minimum in gatherPoint(), whose strict comparison therefore never
    // picks a rejected pair.
    if (alpha < 0 || alpha > 1.1f)
        return 1e20f;

    const float np = nP(p.x, p.y, F, B);
    // Equals pf * (1 - alpha) + (1 - pf) * alpha, which is low when alpha agrees with the path
    // costs: for pf = 0.75, alpha 0.9 gives 0.30 and alpha 0.1 gives 0.70.
    const float ap = pf + (1 - 2 * pf) * alpha;
    const float dpb = spatialDistance(p.x, p.y, bp.x, bp.y);
    return ap * ap * (np * np * np) * dpf * (dpb * dpb * dpb * dpb);
}

// Mean squared colour distance between q and its 5 x 5 window; in an image corner the window
// shrinks to 9 pixels.
float SharedMatting::sigma2(const cv::Point& q) const
{
    const cv::Scalar pc = color(q.x, q.y);
    const int r1 = std::max(0, q.x - 2);
    const int r2 = std::min(m_nHeight - 1, q.x + 2);
    const int c1 = std::max(0, q.y - 2);
    const int c2 = std::min(m_nWidth - 1, q.y + 2);
    float sum = 0;
    int count = 0;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            sum += static_cast<float>(norm2Sq(pc - color(r, c)));
            ++count;
        }
    }
    return sum / (static_cast<float>(count) + 1e-10f);
}

SharedMatting::Tuple SharedMatting::gatherPoint(const cv::Point& p, std::vector<cv::Point>& F,
                                                std::vector<cv::Point>& B) const
{
    sample(p, F, B);
    const float pfp = pfP(p, F, B);

    float gmin = 1e20f;
    int bestF = -1;
    int bestB = -1;
    for (size_t fi = 0; fi < F.size() && !isStopped(); ++fi) {
        const float dpf = spatialDistance(p.x, p.y, F[fi].x, F[fi].y);
        for (size_t bi = 0; bi < B.size(); ++bi) {
            const float gp = gP(p, F[fi], B[bi], dpf, pfp);
            // Two samples of equal colour give a NaN energy, which fails this comparison, so such
            // a pair is never chosen.
            if (gp < gmin) {
                gmin = gp;
                bestF = static_cast<int>(fi);
                bestB = static_cast<int>(bi);
            }
        }
    }

    Tuple tuple{};
    tuple.found = -1;
    if (bestF >= 0) {
        tuple.fg = color(F[bestF].x, F[bestF].y);
        tuple.bg = color(B[bestB].x, B[bestB].y);
        tuple.fgSigma2 = sigma2(F[bestF]);
        tuple.bgSigma2 = sigma2(B[bestB]);
        tuple.found = 1;
    }
    return tuple;
}

// Gathers one tuple per unknown pixel. The distance maps come first because sample() reads them,
// and the trimap values must not change until the loop ends. Presetting found to -1 keeps the
// remaining entries readable when a stop ends the loop early.
void SharedMatting::gathering()
{
    std::fill(m_ppTupleIndex.begin(), m_ppTupleIndex.end(), -1);
    chebyshevDistance(m_ppTrimapValues, m_nWidth, m_nHeight, 255, m_distanceToForeground);
    chebyshevDistance(m_ppTrimapValues, m_nWidth, m_nHeight, 0, m_distanceToBackground);
    Tuple none{};
    none.found = -1;
    m_tuples.assign(m_unknownPoints.size(), none);

    for (size_t n = 0; n < m_unknownPoints.size(); ++n)
        m_ppTupleIndex[index(m_unknownPoints[n].x, m_unknownPoints[n].y)] = static_cast<int>(n);

    parallelFor(static_cast<int>(m_unknownPoints.size()), pointGrain(), [&](int begin, int end) {
        std::vector<cv::Point> F;
        std::vector<cv::Point> B;
        for (int n = begin; n < end; ++n) {
            if (isStopped())
                break;
            m_tuples[n] = gatherPoint(m_unknownPoints[n], F, B);
        }
    });
}
