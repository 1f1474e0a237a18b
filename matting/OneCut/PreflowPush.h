#pragma once

#include <atomic>
#include <vector>

#include "Graph.h"

// Minimum cut of a built Graph<int,int,int> by preflow push (highest level
// first, with global relabelling and the gap rule).
//
// The graph's own maxflow repairs its two search trees after every
// augmentation. On the cut's graphs, where tens of thousands of pixels each
// hold one unit of source capacity and drain through long paths, those trees
// dissolve and regrow all the time, and the run takes up to seconds. Preflow
// push moves every node's excess downhill by exact distance labels instead,
// in about the same time on every photo.
//
// The cut is the one the graph's maxflow reports: a node is on the sink side
// exactly when it can still send flow to the sink in the residual graph.
class PreflowPush {
public:
    // Copies the graph's residual capacities; the graph is left unchanged.
    explicit PreflowPush(Graph<int, int, int>& graph);

    // Computes a maximum preflow and returns the maximum flow's value (with
    // the flow the graph already carried). A non-zero *stop, polled every
    // few hundred nodes, ends the run early; the cut is then partial.
    long long maxflow(const std::atomic<int>* stop);

    // After maxflow: whether node ends on the sink side.
    bool isSink(int node) const { return m_sinkSide[node] != 0; }

private:
    void globalRelabel();
    void discharge(int v);
    void relabel(int v);
    void gap(int level);
    void labelSinkSide();
    void pushActive(int v);
    void pushInactive(int v);
    void removeInactive(int v);

    int m_n;
    long long m_flow;
    long long m_work;
    struct Arc {
        int head;
        int sister;  // the reverse arc
        int rcap;    // residual capacity
    };

    std::vector<int> m_first;       // per node, then one past the last arc
    std::vector<Arc> m_arcs;        // grouped by tail
    std::vector<long long> m_excess;
    std::vector<long long> m_sinkCap;  // residual capacity to the sink
    std::vector<int> m_label;       // distance to the sink; m_n: cut off
    std::vector<int> m_current;     // arc to try next
    // Nodes by label: active ones (with excess) in singly linked lists,
    // inactive ones in doubly linked lists for the gap rule.
    std::vector<int> m_activeHead;
    std::vector<int> m_inactiveHead;
    std::vector<int> m_next;
    std::vector<int> m_prev;
    int m_maxActive;
    int m_maxLabel;
    std::vector<int> m_queue;
    std::vector<char> m_sinkSide;
};
