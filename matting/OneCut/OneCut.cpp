/*
 * Relabels a mask as object or background with one minimum cut over a graph of pixel nodes and bin
 * nodes. oneCut checks its input, creates the nodes, lets addSmoothnessAndL1SeparationTerm add the
 * neighbour and bin links and addWeights the label links, then solves and overwrites the mask.
 * Pixels are numbered row by row from 0 and bin b is node pixelCount + b, a numbering that all
 * these steps share. With maxBinDegree of 3 or more the graph is built compactly and solved by
 * raceMinCut; below that the plain graph goes to Graph::maxflow.
 */
#include "OneCut.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BinNetwork.h"
#include "MinCutRace.h"

namespace {

// Terminal weight that no smoothness or separation edge can outweigh.
const int kHardWeight = 1000001;

// Bin numbers arrive as floats and are truncated, so 3.9 means bin 3. The range check and the
// later array indexing share this conversion and must keep agreeing.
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
            // The negated comparison also rejects NaN, before it is converted. With binCount 8,
            // 7.9 passes as bin 7 and 8.0 is refused; with binCount 0 no pixel passes.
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
            // GC_PR_FGD is the largest of the four labels and uchar has no negative values, so one
            // comparison covers the whole range.
            if (m[x] > cv::GC_PR_FGD)
                CV_Error(cv::Error::StsBadArg,
                         "mask element value must be equelGC_BGD or GC_FGD or GC_PR_BGD or GC_PR_FGD");
        }
    }
}

// Counts object and background pixels per bin and sums the smaller count of each bin. Probable
// labels count with their definite ones. The bin numbers index the vectors unchecked, so they must
// already lie in 0 to binCount - 1, which oneCut ensures through checkBins.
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
    // A bin with 5 object and 3 background pixels adds 3; a bin used by one side alone adds
    // nothing.
    for (size_t k = 0; k < object.size(); ++k)
        overlap += object[k] < background[k] ? object[k] : background[k];
    return overlap;
}

namespace {

// Whether the terminal weight of a definite label outweighs everything else
// its pixel is joined to: then the pixel is on its label's side in every
// minimum cut, and its arcs can be folded into its neighbours' terminal
// links without changing any cut.
bool definiteLabelsAreFixed(int radius, float smoothWeight, int binCapacity)
{
    // The full square around the pixel, more than the disc of neighbours really linked, so the
    // bound errs on the high side. An edge carries at most smoothWeight, as its contrast factor is
    // at most 1 and its distance at least 1. Radius 2, weight 50 and bin capacity 100 give 25 * 50
    // + 100 = 1350, far below kHardWeight.
    const long long neighbours = (2LL * radius + 1) * (2LL * radius + 1);
    const double most = static_cast<double>(neighbours) * std::max(0.0f, smoothWeight) +
                        static_cast<double>(binCapacity);
    return most < static_cast<double>(kHardWeight);
}

// Terminal link of the side a fixed pixel belongs to.
void addLinkToSide(Graph<int, int, int>* graph, int node, uchar side, long long capacity)
{
    // The clamp keeps the narrowing to int in range and leaves headroom, because add_tweights adds
    // to whatever the node already holds.
    const int cap = static_cast<int>(std::min<long long>(capacity, INT_MAX / 4));
    if (side == cv::GC_FGD)
        graph->add_tweights(node, cap, 0);
    else
        graph->add_tweights(node, 0, cap);
}

}  // namespace

// Adds the neighbour edges and the bin links. Pixel and bin nodes must already exist in the graph.
// Returns -1 before touching the graph when edgeVariance is unusable, otherwise 0; after -1,
// network has not been built.
int addSmoothnessAndL1SeparationTerm(Graph<int, int, int>* graph, cv::Mat& image, cv::Mat& mask,
                                     cv::Mat& binIndex, cv::Rect rect, int binCount,
                                     float edgeVariance, float smoothWeight,
                                     float separationWeight, int radius, int maxBinDegree,
                                     BinNetwork* network)
{
    // A flat image has no contrast to scale the smoothness by (a non-finite
    // variance neither).
    if (!(edgeVariance > 0.0f) || !std::isfinite(edgeVariance))
        return -1;

    const int overlap = getl1penalty(binIndex, mask, binCount);
    // Stays 0 without overlap, which also avoids the division by zero. A rect of 5000 pixels, an
    // overlap of 250 and a separationWeight of 0.5 give 5000 / 250 * 0.5 = 10.
    int binCapacity = 0;
    if (overlap > 0)
        binCapacity = static_cast<int>(static_cast<float>(rect.width * rect.height) /
                                       static_cast<float>(overlap) * separationWeight);

    const int rows = image.rows;
    const int cols = image.cols;
    const int pixelCount = rows * cols;

    // The compact layout folds the pixels whose side is fixed into the
    // terminals and leaves out arcs without capacity (they never carry flow
    // nor decide a side); bins with many pixels become trees.
    const bool compact = maxBinDegree >= 3;
    const bool fold = compact && definiteLabelsAreFixed(radius, smoothWeight, binCapacity);
    // Stays all zero unless folding is on, so the plain layout always takes the add_edge branch
    // below. Probable labels are never fixed.
    std::vector<char> fixed(static_cast<size_t>(pixelCount), 0);
    if (fold) {
        for (int r = 0; r < rows; ++r) {
            const uchar* m = mask.ptr<uchar>(r);
            for (int c = 0; c < cols; ++c)
                fixed[static_cast<size_t>(r) * cols + c] = m[c] == cv::GC_BGD || m[c] == cv::GC_FGD;
        }
    }
    // The plain layout keeps its bin arcs even at zero capacity.
    const bool binArcs = binCapacity > 0 || !compact;
    BinNetwork local;
    BinNetwork& bins = network ? *network : local;
    bins.build(graph, binIndex, binCount, binCapacity, binArcs ? maxBinDegree : 0, fixed);

    for (int r = 0; r < rows; ++r) {
        const uchar* row = image.ptr<uchar>(r);
        const uchar* labels = mask.ptr<uchar>(r);
        for (int c = 0; c < cols; ++c) {
            const uchar* p = row + c * 3;
            const int node = r * cols + c;
            // With radius 1 the offsets left are (-1, 0) and (0, 1) as row and column; the pairs
            // below and to the left are added when that neighbour is visited. The zero offset is
            // skipped too, so the distance divided by is never 0.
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
                    // Equal colours with smoothWeight 50 give 50 side by side and 50 / 1.414,
                    // truncated to 35, on a diagonal. Strong contrast truncates to 0, and the
                    // compact layout then drops the edge.
                    const int capacity = static_cast<int>(
                        weight * smoothWeight / std::sqrt(static_cast<float>(l * l + k * k)));
                    const int other = qr * cols + qc;
                    if (!fixed[node] && !fixed[other]) {
                        if (capacity > 0 || !compact)
                            graph->add_edge(node, other, capacity, capacity);
                    } else if (!fixed[other]) {
                        // Next to a fixed object pixel, an edge of 18 becomes a source link of 18
                        // on the free pixel: the same cost is paid if that pixel ends up on the
                        // sink side.
                        addLinkToSide(graph, other, labels[c], capacity);
                    } else if (!fixed[node]) {
                        addLinkToSide(graph, node, mask.ptr<uchar>(qr)[qc], capacity);
                    } else if (labels[c] != mask.ptr<uchar>(qr)[qc]) {
                        // Always cut: its flow goes straight from the
                        // object pixel to the background pixel.
                        addLinkToSide(graph, labels[c] == cv::GC_FGD ? node : other, cv::GC_BGD,
                                      capacity);
                    }
                }
            }
            if (binArcs && !fixed[node])
                bins.addPixelArc(graph, node);
        }
    }

    // A fixed pixel's bin arc becomes a terminal link of the bin's node.
    if (fold && binCapacity > 0) {
        // Summed in 64 bits, since many pixels may share a bin; addLinkToSide clamps the total.
        std::vector<long long> object(static_cast<size_t>(binCount), 0);
        std::vector<long long> background(static_cast<size_t>(binCount), 0);
        for (int r = 0; r < rows; ++r) {
            const uchar* labels = mask.ptr<uchar>(r);
            const float* b = binIndex.ptr<float>(r);
            for (int c = 0; c < cols; ++c) {
                if (labels[c] == cv::GC_FGD)
                    object[binOf(b[c])] += binCapacity;
                else if (labels[c] == cv::GC_BGD)
                    background[binOf(b[c])] += binCapacity;
            }
        }
        // With binCapacity 10, 4 object and 3 background pixels in a bin give links of 40 and 30.
        // On a node without earlier terminal capacity, add_tweights counts 30 as flow at once and
        // leaves 10 from the source.
        for (int b = 0; b < binCount; ++b) {
            if (object[b])
                addLinkToSide(graph, pixelCount + b, cv::GC_FGD, object[b]);
            if (background[b])
                addLinkToSide(graph, pixelCount + b, cv::GC_BGD, background[b]);
        }
    }
    return 0;
}

// Adds the label links on top of any terminal capacity folded in earlier, so it must not run twice
// on one graph.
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
            // Both probable labels get the same unit pull towards the object; the mask's guess
            // between them matters only through the overlap count in getl1penalty.
            default:
                graph->add_tweights(node, 1, 0);
                break;
            }
        }
    }
    return 0;
}

// Throws through CV_Error on bad input, before the mask is changed. On return the mask holds only
// GC_BGD and GC_FGD. A non-zero *stop does not throw: the partial cut is still written to the
// mask. stats may be null.
void oneCut(cv::InputArray imageArray, cv::InputOutputArray maskArray, cv::Mat binIndex,
            int binCount, float edgeVariance, cv::Rect rect, float smoothWeight,
            float separationWeight, int radius, const std::atomic<int>* stop, int maxBinDegree,
            OneCutStats* stats)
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
    // Room for the bins' sub-nodes (about one per maxBinDegree - 1 pixels)
    // and the arcs (at most one per neighbour offset and one to the bin per
    // pixel, one per sub-node), so that the build never moves the storage.
    const long long offsets = (radius + 1LL) * (2LL * radius + 1);
    // The test for 3 also keeps the divisor at 1 or more.
    const int subNodeEstimate = maxBinDegree >= 3 ? pixelCount / (maxBinDegree - 2) + binCount : 0;
    const long long arcEstimate = pixelCount * (offsets + 1) + subNodeEstimate;
    // Graph takes an int and stores two arcs per edge, hence the limit of INT_MAX / 2.
    Graph<int, int, int> graph(pixelCount + binCount + subNodeEstimate,
                               static_cast<int>(std::min<long long>(arcEstimate, INT_MAX / 2)),
                               nullptr);
    graph.add_node(pixelCount + binCount);

    BinNetwork bins;
    const bool binsBuilt =
        addSmoothnessAndL1SeparationTerm(&graph, image, mask, binIndex, rect, binCount, edgeVariance,
                                         smoothWeight, separationWeight, radius, maxBinDegree,
                                         &bins) == 0;
    // Runs even when the smoothness term was refused. The labels then decide alone, and a
    // completed cut turns each probable pixel into object.
    addWeights(&graph, image, mask);

    long long flow = 0;
    std::vector<char> sink;
    if (maxBinDegree >= 3) {
        // Must come before raceMinCut, which copies the graph for preflow push on entry. Skipped
        // when the bins were never built.
        if (binsBuilt)
            bins.sendThroughBins(&graph);
        flow = raceMinCut(graph, pixelCount, stop, sink);
    } else {
        flow = graph.maxflow(stop, false, nullptr);
        sink.resize(static_cast<size_t>(pixelCount));
        // A pixel in neither tree defaults to SOURCE and so becomes object.
        for (int p = 0; p < pixelCount; ++p)
            sink[p] = graph.what_segment(p, Graph<int, int, int>::SOURCE) == Graph<int, int, int>::SINK;
    }
    for (int r = 0; r < mask.rows; ++r) {
        uchar* m = mask.ptr<uchar>(r);
        for (int c = 0; c < mask.cols; ++c)
            m[c] = sink[static_cast<size_t>(r) * image.cols + c] ? cv::GC_BGD : cv::GC_FGD;
    }

    if (stats) {
        stats->flow = flow;
        stats->nodes = graph.get_node_num();
        // Counts both directions, so each add_edge contributes two.
        stats->arcs = graph.get_arc_num();
    }
}
