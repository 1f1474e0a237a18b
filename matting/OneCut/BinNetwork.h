#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "Graph.h"

// The part of the cut's graph that ties every pixel to its colour bin.
//
// A bin is one node joined to each of its pixels. A bin with more pixels than
// the degree limit becomes a tree instead: its pixels hang in groups from
// leaf sub-nodes, groups of sub-nodes from the next level, up to the bin's own
// node. The tree's arcs can carry more than all the pixel arcs below them, so
// they are never saturated and no cut passes through them: a bin's sub-nodes
// always end on one side, and the cut's value and labelling are those of the
// single bin node. But no node has more arcs than the limit to scan each
// time the max-flow run relabels it.
class BinNetwork {
public:
    // Adds the sub-nodes and tree arcs of every bin with more than
    // maxBinDegree pixels (none when maxBinDegree < 3). The bin of pixel
    // (r, c) is binIndex's value; bin b's own node is pixelCount + b. Pixels
    // marked in fixed (one flag per pixel) get no bin arc.
    void build(Graph<int, int, int>* graph, const cv::Mat& binIndex, int binCount,
               int binCapacity, int maxBinDegree, const std::vector<char>& fixed);

    // Adds pixel's bin arc (binCapacity both ways) to its leaf, or to its
    // bin's node.
    void addPixelArc(Graph<int, int, int>* graph, int pixel) const
    {
        graph->add_edge(pixel, m_attach[pixel], m_binCapacity, m_binCapacity);
    }

private:
    int m_binCapacity = 0;
    std::vector<int> m_attach;  // per pixel; -1 for fixed pixels
};
