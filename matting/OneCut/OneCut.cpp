#include "OneCut.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// Terminal weight that no smoothness or separation edge can outweigh.
const int kHardWeight = 1000001;

int binOf(float value)
{
    return static_cast<int>(value);
}

// Rejects bin maps whose numbers would address nodes outside the graph.
void checkBins(const cv::Mat& image, const cv::Mat& binIndex, int binCount)
{
    if (binIndex.type() != CV_32FC1 || binIndex.size() != image.size())
        CV_Error(cv::Error::StsBadArg, "binIndex must be CV_32FC1 of the image's size");
    if (binCount < 0)
        CV_Error(cv::Error::StsBadArg, "binCount must not be negative");
    for (int y = 0; y < binIndex.rows; ++y) {
        const float* b = binIndex.ptr<float>(y);
        for (int x = 0; x < binIndex.cols; ++x) {
            if (!(b[x] >= 0.0f) || binOf(b[x]) >= binCount)
                CV_Error(cv::Error::StsBadArg, "binIndex element out of range");
        }
    }
}

}  // namespace

void checkMask(const cv::Mat& image, const cv::Mat& mask)
{
    if (mask.empty())
        CV_Error(cv::Error::StsBadArg, "mask is empty");
    if (mask.type() != CV_8UC1)
        CV_Error(cv::Error::StsBadArg, "mask must have CV_8UC1 type");
    if (mask.cols != image.cols || mask.rows != image.rows)
        CV_Error(cv::Error::StsBadArg, "mask must have as many rows and cols as img");
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* m = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (m[x] > cv::GC_PR_FGD)
                CV_Error(cv::Error::StsBadArg,
                         "mask element value must be equelGC_BGD or GC_FGD or GC_PR_BGD or GC_PR_FGD");
        }
    }
}

int getl1penalty(cv::Mat& binIndex, cv::Mat& mask, int binCount)
{
    std::vector<int> object(static_cast<size_t>(binCount > 0 ? binCount : 0), 0);
    std::vector<int> background(object.size(), 0);
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* m = mask.ptr<uchar>(y);
        const float* b = binIndex.ptr<float>(y);
        for (int x = 0; x < mask.cols; ++x) {
            const int bin = binOf(b[x]);
            if (m[x] == cv::GC_FGD || m[x] == cv::GC_PR_FGD)
                ++object[bin];
            else
                ++background[bin];
        }
    }
    int overlap = 0;
    for (size_t k = 0; k < object.size(); ++k)
        overlap += object[k] < background[k] ? object[k] : background[k];
    return overlap;
}

int addSmoothnessAndL1SeparationTerm(Graph<int, int, int>* graph, cv::Mat& image, cv::Mat& mask,
                                     cv::Mat& binIndex, cv::Rect rect, int binCount,
                                     float edgeVariance, float smoothWeight,
                                     float separationWeight, int radius)
{
    // A flat image has no contrast to scale the smoothness by (a non-finite
    // variance neither).
    if (!(edgeVariance > 0.0f) || !std::isfinite(edgeVariance))
        return -1;

    const int overlap = getl1penalty(binIndex, mask, binCount);
    int binCapacity = 0;
    if (overlap > 0)
        binCapacity = static_cast<int>(static_cast<float>(rect.width * rect.height) /
                                       static_cast<float>(overlap) * separationWeight);

    const int rows = image.rows;
    const int cols = image.cols;
    const int pixelCount = rows * cols;
    for (int r = 0; r < rows; ++r) {
        const uchar* row = image.ptr<uchar>(r);
        const float* bins = binIndex.ptr<float>(r);
        for (int c = 0; c < cols; ++c) {
            const uchar* p = row + c * 3;
            const int node = r * cols + c;
            for (int k = -radius; k <= radius; ++k) {
                for (int l = 0; l <= radius; ++l) {
                    // Each unordered pair once: only offsets above, or to
                    // the right.
                    if (k >= 0 && l == 0)
                        continue;
                    if (k * k + l * l > radius * radius)
                        continue;
                    const int qr = r + k;
                    const int qc = c + l;
                    if (qr < 0 || qr >= rows || qc < 0 || qc >= cols)
                        continue;
                    const uchar* q = image.ptr<uchar>(qr) + qc * 3;
                    const float d0 = static_cast<float>(p[0] - q[0]);
                    const float d1 = static_cast<float>(p[1] - q[1]);
                    const float d2 = static_cast<float>(p[2] - q[2]);
                    const float distance2 = d0 * d0 + d1 * d1 + d2 * d2;
                    const float weight = std::exp(-distance2 / (2.0f * edgeVariance));
                    const int capacity = static_cast<int>(
                        weight * smoothWeight / std::sqrt(static_cast<float>(l * l + k * k)));
                    graph->add_edge(node, qr * cols + qc, capacity, capacity);
                }
            }
            graph->add_edge(node, pixelCount + binOf(bins[c]), binCapacity, binCapacity);
        }
    }
    return 0;
}

int addWeights(Graph<int, int, int>* graph, cv::Mat& image, cv::Mat& mask)
{
    const int cols = image.cols;
    for (int r = 0; r < mask.rows; ++r) {
        const uchar* m = mask.ptr<uchar>(r);
        for (int c = 0; c < mask.cols; ++c) {
            const int node = r * cols + c;
            switch (m[c]) {
            case cv::GC_BGD:
                graph->add_tweights(node, 0, kHardWeight);
                break;
            case cv::GC_FGD:
                graph->add_tweights(node, kHardWeight, 0);
                break;
            default:
                graph->add_tweights(node, 1, 0);
                break;
            }
        }
    }
    return 0;
}

void oneCut(cv::InputArray imageArray, cv::InputOutputArray maskArray, cv::Mat binIndex,
            int binCount, float edgeVariance, cv::Rect rect, float smoothWeight,
            float separationWeight, int radius, const std::atomic<int>* stop)
{
    cv::Mat image = imageArray.getMat();
    if (image.empty())
        CV_Error(cv::Error::StsBadArg, "image is empty");
    if (image.type() != CV_8UC3)
        CV_Error(cv::Error::StsBadArg, "image must have CV_8UC3 type");
    cv::Mat mask = maskArray.getMat();
    checkMask(image, mask);
    checkBins(image, binIndex, binCount);
    if (radius < 0)
        CV_Error(cv::Error::StsBadArg, "radius must not be negative");

    const int pixelCount = image.rows * image.cols;
    Graph<int, int, int> graph(pixelCount + binCount, 12 * pixelCount, nullptr);
    graph.add_node(pixelCount + binCount);

    addSmoothnessAndL1SeparationTerm(&graph, image, mask, binIndex, rect, binCount, edgeVariance,
                                     smoothWeight, separationWeight, radius);
    addWeights(&graph, image, mask);
    graph.maxflow(stop, false, nullptr);

    for (int r = 0; r < mask.rows; ++r) {
        uchar* m = mask.ptr<uchar>(r);
        for (int c = 0; c < mask.cols; ++c) {
            const int node = r * image.cols + c;
            m[c] = graph.what_segment(node, Graph<int, int, int>::SOURCE) ==
                           Graph<int, int, int>::SINK
                       ? cv::GC_BGD
                       : cv::GC_FGD;
        }
    }
}
