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
    void addPixelArc(Graph<int, int, int>* graph, int pixel)
    {
        m_pixelArc[pixel] = graph->get_arc_num();
        graph->add_edge(pixel, m_attach[pixel], m_binCapacity, m_binCapacity);
    }

    // Sends, before the max-flow run, what each bin can pass straight from
    // its pixels' source links to its own node's sink link (the sink links
    // of the fixed background pixels of its colour). The residual graph of
    // this flow has the same maximum flow and the same cut; on photos with
    // few colours the bins carry much of the flow, which the tree-growing
    // solver would otherwise move one unit per augmenting path. Call once
    // the terminal links are complete.
    void sendThroughBins(Graph<int, int, int>* graph) const;

private:
    struct TreeArc {
        int arc;  // index of the child -> parent arc
        int child;
        int parent;
    };

    int m_pixelCount = 0;
    int m_binCount = 0;
    int m_binCapacity = 0;
    std::vector<int> m_attach;        // per pixel; -1 for fixed pixels
    std::vector<int> m_pixelBin;      // per pixel
    std::vector<int> m_pixelArc;      // per pixel: its bin arc, or -1
    std::vector<TreeArc> m_treeArcs;  // every child's arc before its parent's
};
