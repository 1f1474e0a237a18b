/*
 * Measures the colours of an 8-bit, three-channel image in two independent ways. One function
 * gives each pixel the number of its coarse colour bin and counts the bins in use; the other
 * averages the squared colour difference over pairs of nearby pixels. Results go out through the
 * reference parameters, and no state is kept between calls.
 */
#include "CutStatistics.h"

#include <vector>

void getBinPerPixel(cv::Mat& binIndex, cv::Mat& image, int levels, int& count)
{
    CV_Assert(image.type() == CV_8UC3);
    CV_Assert(levels > 0 && levels <= 256);
    binIndex.create(image.rows, image.cols, CV_32FC1);

    // Maps each possible coarse colour to its bin, -1 until first met. With 8 levels a channel
    // value of 200 falls in level 200 * 8 / 256 = 6, and the highest index is 7 + 56 + 448 = 511
    // of 512. Even 256 levels give bin numbers below 2^24, which a float holds exactly.
    std::vector<int> table(static_cast<size_t>(levels) * levels * levels, -1);
    int next = 0;
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        float* bins = binIndex.ptr<float>(y);
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int l0 = p[0] * levels / 256;
            const int l1 = p[1] * levels / 256;
            const int l2 = p[2] * levels / 256;
            int& bin = table[l0 + l1 * levels + l2 * levels * levels];
            if (bin < 0)
                bin = next++;
            bins[x] = static_cast<float>(bin);
        }
    }
    // Bins are numbered densely from 0, so the largest number plus one is
    // the number of bins in use.
    count = next;
}

void getEdgeVariance(cv::Mat& image, int radius, float& variance)
{
    CV_Assert(image.type() == CV_8UC3);
    float sum = 0.0f;
    long long pairs = 0;
    for (int i = 0; i < image.rows; ++i) {
        for (int j = 0; j < image.cols; ++j) {
            const uchar* p = image.ptr<uchar>(i) + j * 3;
            for (int k = -radius; k <= radius; ++k) {
                if (i + k < 0 || i + k >= image.rows)
                    break;
                for (int l = 0; l <= radius; ++l) {
                    if (j + l >= image.cols)
                        break;
                    if (l == 0 && (k == 0 || k == 1 || k == radius))
                        continue;
                    const uchar* q = image.ptr<uchar>(i + k) + (j + l) * 3;
                    const float d0 = static_cast<float>(p[0] - q[0]);
                    const float d1 = static_cast<float>(p[1] - q[1]);
                    const float d2 = static_cast<float>(p[2] - q[2]);
                    // Differences of 10, 0 and -5 add 125.
                    sum += d0 * d0 + d1 * d1 + d2 * d2;
                    ++pairs;
                }
            }
        }
    }
    // No neighbour pair means no measurable contrast.
    variance = pairs > 0 ? sum / static_cast<float>(pairs) : 0.0f;
}
