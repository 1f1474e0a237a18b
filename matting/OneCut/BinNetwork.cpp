/*
 * Links pixels to their colour bins in a max-flow graph and pushes a first flow along those links.
 * build counts the pixels of each bin, adds sub-nodes for crowded ones and records the node each
 * pixel joins; addPixelArc reads that record, and sendThroughBins follows the arc indices both
 * have stored. When build runs, the graph must already hold one node per pixel followed by one per
 * bin. sendThroughBins edits residual capacities directly, so it belongs after the arcs and
 * terminal links and before the max-flow run.
 */
#include "BinNetwork.h"

#include <algorithm>
#include <climits>

namespace {

// Capacity of a tree arc: more than all the pixel arcs below it can carry.
int treeArcCapacity(int binCapacity, int pixelsBelow)
{
    // With capacity 5 and 4 pixels below, the arc gets 21, one more than they can send. The limit
    // of INT_MAX / 2 leaves room for the reverse arc, whose residual can reach twice the capacity.
    const long long needed = static_cast<long long>(binCapacity) * pixelsBelow + 1;
    return static_cast<int>(std::min<long long>(needed, INT_MAX / 2));
}

}  // namespace

void BinNetwork::build(Graph<int, int, int>* graph, const cv::Mat& binIndex, int binCount,
                       int binCapacity, int maxBinDegree, const std::vector<char>& fixed)
{
    const int rows = binIndex.rows;
    const int cols = binIndex.cols;
    const int pixelCount = rows * cols;
    m_pixelCount = pixelCount;
    m_binCount = binCount;
    m_binCapacity = binCapacity;
    m_attach.resize(static_cast<size_t>(pixelCount));
    // Pixels whose arc is never added keep -1, which sendThroughBins uses to skip them.
    m_pixelArc.assign(static_cast<size_t>(pixelCount), -1);
    m_treeArcs.clear();
    std::vector<int>& pixelBin = m_pixelBin;
    pixelBin.resize(static_cast<size_t>(pixelCount));

    std::vector<int> binSizes(static_cast<size_t>(binCount), 0);
    for (int r = 0; r < rows; ++r) {
        const float* bins = binIndex.ptr<float>(r);
        for (int c = 0; c < cols; ++c) {
            const size_t p = static_cast<size_t>(r) * cols + c;
            const int b = static_cast<int>(bins[c]);
            pixelBin[p] = b;
            // Fixed pixels get no bin arc, so they must not count towards the bin's degree.
            if (!fixed[p])
                ++binSizes[b];
        }
    }

    std::vector<int> firstLeaf(static_cast<size_t>(binCount), -1);
    const int fanIn = maxBinDegree - 1;  // one arc of every sub-node leads up
    // Below 3 the fan-in is at most 1, a level could not shrink and the loops below would not end.
    if (maxBinDegree >= 3) {
        long long extra = 0;
        for (int size : binSizes) {
            // Dry run of the tree sizes. With a limit of 4 (fan-in 3), 20 pixels need 7 leaves,
            // these need 3 parents, and 3 fit on the bin's node: 10 sub-nodes.
            for (long long level = size; level > maxBinDegree;) {
                level = (level + fanIn - 1) / fanIn;
                extra += level;
            }
        }
        // One call gives consecutive ids, which next deals out below, so both passes must round
        // alike. add_node rejects 0, hence the test.
        int next = extra > 0 ? graph->add_node(static_cast<int>(std::min<long long>(extra, INT_MAX)))
                             : 0;
        for (int b = 0; b < binCount; ++b) {
            const int size = binSizes[b];
            if (size <= maxBinDegree)
                continue;
            // Level 0 holds the leaves; each level hangs from the next.
            int levelFirst = next;
            int levelSize = (size + fanIn - 1) / fanIn;
            firstLeaf[b] = levelFirst;
            next += levelSize;
            std::vector<int> below(static_cast<size_t>(levelSize));
            for (int k = 0, remaining = size; k < levelSize; ++k) {
                // The last leaf takes what is left: 20 pixels at fan-in 3 make six groups of 3 and
                // one of 2.
                below[k] = std::min(fanIn, remaining);
                remaining -= below[k];
            }
            for (;;) {
                const bool top = levelSize <= maxBinDegree;
                const int parentSize = top ? 1 : (levelSize + fanIn - 1) / fanIn;
                const int parentFirst = top ? pixelCount + b : next;
                if (!top)
                    next += parentSize;
                std::vector<int> parentBelow(static_cast<size_t>(parentSize), 0);
                for (int k = 0; k < levelSize; ++k) {
                    const int parent = top ? 0 : k / fanIn;
                    const int cap = treeArcCapacity(binCapacity, below[k]);
                    // The index is read before add_edge, so it names the arc about to be added. An
                    // index stays valid when the arc array moves; a pointer would not.
                    m_treeArcs.push_back({graph->get_arc_num(), levelFirst + k, parentFirst + parent});
                    graph->add_edge(levelFirst + k, parentFirst + parent, cap, cap);
                    parentBelow[parent] += below[k];
                }
                if (top)
                    break;
                levelFirst = parentFirst;
                levelSize = parentSize;
                below.swap(parentBelow);
            }
        }
    }

    // The pixels of a bin fill its leaves in visiting order.
    std::vector<int> seen(static_cast<size_t>(binCount), 0);
    // Only pixels that are not fixed advance seen, matching binSizes, so the leaf number stays in
    // range: the last of 20 pixels gets 19 / 3 = 6, the seventh leaf.
    for (int p = 0; p < pixelCount; ++p) {
        const int b = pixelBin[p];
        if (fixed[p])
            m_attach[p] = -1;
        else
            m_attach[p] = firstLeaf[b] < 0 ? pixelCount + b : firstLeaf[b] + seen[b]++ / fanIn;
    }
}

void BinNetwork::sendThroughBins(Graph<int, int, int>* graph) const
{
    if (m_binCapacity <= 0)
        return;
    typedef Graph<int, int, int>::arc Arc;

    // What each bin's node can still give to the sink, handed out to its
    // pixels with source capacity in visiting order.
    std::vector<long long> room(static_cast<size_t>(m_binCount));
    // A negative terminal capacity is what the node can still send to the sink; a positive one
    // leaves no room.
    for (int b = 0; b < m_binCount; ++b)
        room[b] = std::max(0, -graph->get_trcap(m_pixelCount + b));

    std::vector<long long> up(static_cast<size_t>(graph->get_node_num()), 0);
    Arc* arcs = graph->get_first_arc();
    for (int p = 0; p < m_pixelCount; ++p) {
        const int b = m_pixelBin[p];
        if (m_pixelArc[p] < 0 || room[b] <= 0)
            continue;
        const int tr = graph->get_trcap(p);
        if (tr <= 0)
            continue;
        // The smallest limit on the path decides: source capacity 8, arc capacity 5 and room 3
        // send 3, after which later pixels of the bin are skipped.
        const int flow = static_cast<int>(std::min<long long>(std::min(tr, m_binCapacity), room[b]));
        room[b] -= flow;
        graph->add_tweights(p, 0, flow);  // counts the path's flow once
        Arc* a = arcs + m_pixelArc[p];
        graph->set_rcap(a, a->r_cap - flow);
        graph->set_rcap(a->sister, a->sister->r_cap + flow);
        up[m_attach[p]] += flow;
    }
    // Each child's arc comes before its parent's, so up[t.child] is complete when its arc is
    // reached and one pass carries the sums to the top.
    for (const TreeArc& t : m_treeArcs) {
        const long long flow = up[t.child];
        if (!flow)
            continue;
        Arc* a = arcs + t.arc;
        graph->set_rcap(a, static_cast<int>(a->r_cap - flow));
        graph->set_rcap(a->sister, static_cast<int>(a->sister->r_cap + flow));
        up[t.parent] += flow;
    }
    // Uses set_trcap because add_tweights has already counted this flow at the pixel. The amount
    // never exceeds the bin's room: -10 with 7 sent becomes -3.
    for (int b = 0; b < m_binCount; ++b) {
        const long long sent = up[m_pixelCount + b];
        if (sent)
            graph->set_trcap(m_pixelCount + b,
                             static_cast<int>(graph->get_trcap(m_pixelCount + b) + sent));
    }
}
