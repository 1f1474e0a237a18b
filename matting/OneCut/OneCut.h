#pragma once

#include <atomic>

#include <opencv2/core.hpp>

#include "BinNetwork.h"
#include "Graph.h"

// The graph's layout and solver. From 3 up (the cut's default): pixels
// whose definite label no cut can overturn are folded into the terminals,
// arcs without capacity are left out, a colour bin with more pixels than this
// becomes a tree of sub-nodes, the flow each bin passes straight to the sink
// is sent first (BinNetwork), and the graph's maxflow and preflow push race
// for the cut (raceMinCut). Below 3: every pixel is a node joined to its
// neighbours and to its bin's single node, solved by the graph's own maxflow.
// Both find the same minimum cut value and the same labelling.
constexpr int kMaxBinDegree = 64;

// What one cut built and found, for tests and benchmarks.
struct OneCutStats {
    long long flow = 0;  // the minimum cut's value
    int nodes = 0;
    int arcs = 0;
};

// Segments an 8-bit 3-channel image into object and background with one
// minimum cut. mask holds GrabCut labels on entry (GC_BGD, GC_FGD,
// GC_PR_BGD, GC_PR_FGD) and only GC_FGD / GC_BGD on return. binIndex is the
// colour-bin number of every pixel (32-bit float, binCount bins),
// edgeVariance the image's mean neighbour contrast, rect the target
// rectangle. A non-zero *stop ends the solve early, leaving a partial
// labelling. Bad arguments raise cv::Exception.
void oneCut(cv::InputArray image, cv::InputOutputArray mask, cv::Mat binIndex, int binCount,
            float edgeVariance, cv::Rect rect, float smoothWeight, float separationWeight,
            int radius, const std::atomic<int>* stop, int maxBinDegree = kMaxBinDegree,
            OneCutStats* stats = nullptr);

// Raises a cv::Exception unless mask is a CV_8UC1 label mask of the image's
// size with values 0 to 3.
void checkMask(const cv::Mat& image, const cv::Mat& mask);

// Colour overlap of object (labels 1, 3) and background (0, 2): the sum over
// the bins of the smaller of the two pixel counts.
int getl1penalty(cv::Mat& binIndex, cv::Mat& mask, int binCount);

// Contrast-sensitive edges between neighbouring pixels and the edges that
// tie every pixel to its colour bin's node, in the layout maxBinDegree
// chooses (see kMaxBinDegree; sub-nodes of the bin trees are added to the
// graph here; network, when given, keeps the bins' layout). -1 (nothing
// added) when the image has no contrast to scale by.
int addSmoothnessAndL1SeparationTerm(Graph<int, int, int>* graph, cv::Mat& image, cv::Mat& mask,
                                     cv::Mat& binIndex, cv::Rect rect, int binCount,
                                     float edgeVariance, float smoothWeight,
                                     float separationWeight, int radius,
                                     int maxBinDegree = kMaxBinDegree,
                                     BinNetwork* network = nullptr);

// Terminal links from the labels: definite labels are held firmly, probable
// ones lean slightly towards the object.
int addWeights(Graph<int, int, int>* graph, cv::Mat& image, cv::Mat& mask);
