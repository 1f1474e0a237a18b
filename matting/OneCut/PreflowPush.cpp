/*
 * Moves excess down distance labels until it drains into the sink or is cut off from it, then
 * reads the cut from the capacity that remains. The constructor flattens the graph into arrays;
 * maxflow takes an active node from the highest level, discharge pushes its excess on or raises
 * its label, and gap and globalRelabel correct labels in bulk. A node that is not cut off sits in
 * one level list, except while it is being discharged. Stranded excess stays where it is:
 * returning it to the source would not change the cut.
 */
#include "PreflowPush.h"

#include <algorithm>

namespace {

// A global relabelling pays off after about this much relabelling work
// (arcs scanned, plus a constant per relabel) per node and arc.
const long long kGlobalWorkPerNode = 6;
// With 1000 nodes and 8000 arcs, maxflow's limit is 6 * 1000 + 8000 / 2 = 10000. Relabelling a
// node with 8 arcs costs 12 + 8 = 20, so about 500 of those bring on the next global pass.
const long long kRelabelWork = 12;

}  // namespace

PreflowPush::PreflowPush(Graph<int, int, int>& graph)
    : m_n(graph.get_node_num()), m_flow(graph.get_flow()), m_work(0), m_maxActive(0),
      m_maxLabel(0)
{
    typedef Graph<int, int, int>::arc GraphArc;
    const int arcs = graph.get_arc_num();
    GraphArc* base = graph.get_first_arc();

    // Arcs grouped by tail (an arc's tail is its sister's head).
    std::vector<int> tail(static_cast<size_t>(arcs));
    // Counts are stored one place to the right so that the running sum makes them start offsets:
    // tails 0, 0, 2 on three nodes give 0, 2, 0, 1, then 0, 2, 2, 3, and node 1 gets an empty
    // range.
    m_first.assign(static_cast<size_t>(m_n) + 1, 0);
    for (int a = 0; a < arcs; ++a) {
        int i, j;
        graph.get_arc_ends(base + a, i, j);
        tail[a] = i;
        ++m_first[i + 1];
    }
    for (int v = 0; v < m_n; ++v)
        m_first[v + 1] += m_first[v];
    std::vector<int> slot(static_cast<size_t>(arcs));
    std::vector<int> fill(m_first.begin(), m_first.end() - 1);
    for (int a = 0; a < arcs; ++a)
        slot[a] = fill[tail[a]]++;
    m_arcs.resize(static_cast<size_t>(arcs));
    // Needs slot complete, since a sister may come later in the graph's order.
    for (int a = 0; a < arcs; ++a) {
        GraphArc* arc = base + a;
        Arc& out = m_arcs[slot[a]];
        out.sister = slot[arc->sister - base];
        out.head = tail[arc->sister - base];
        out.rcap = graph.get_rcap(arc);
    }

    // Every source link starts saturated: its capacity is the node's excess.
    m_excess.assign(static_cast<size_t>(m_n), 0);
    m_sinkCap.assign(static_cast<size_t>(m_n), 0);
    for (int v = 0; v < m_n; ++v) {
        // One signed number holds both terminal links, so a node starts with excess or with sink
        // capacity, never both.
        const int tr = graph.get_trcap(v);
        if (tr > 0)
            m_excess[v] = tr;
        else
            m_sinkCap[v] = -static_cast<long long>(tr);
    }
    m_label.assign(static_cast<size_t>(m_n), m_n);
    m_current.assign(static_cast<size_t>(m_n), 0);
    m_activeHead.assign(static_cast<size_t>(m_n) + 1, -1);
    m_inactiveHead.assign(static_cast<size_t>(m_n) + 1, -1);
    m_next.assign(static_cast<size_t>(m_n), -1);
    m_prev.assign(static_cast<size_t>(m_n), -1);
    m_sinkSide.assign(static_cast<size_t>(m_n), 0);
}

void PreflowPush::pushActive(int v)
{
    const int d = m_label[v];
    // m_prev is left stale: active nodes leave only from the head or with their whole list.
    m_next[v] = m_activeHead[d];
    m_activeHead[d] = v;
    m_maxActive = std::max(m_maxActive, d);
    m_maxLabel = std::max(m_maxLabel, d);
}

void PreflowPush::pushInactive(int v)
{
    const int d = m_label[v];
    const int head = m_inactiveHead[d];
    m_next[v] = head;
    m_prev[v] = -1;
    if (head >= 0)
        m_prev[head] = v;
    m_inactiveHead[d] = v;
    m_maxLabel = std::max(m_maxLabel, d);
}

// Must run before v's label or m_next changes, as both are needed to unlink it.
void PreflowPush::removeInactive(int v)
{
    if (m_prev[v] >= 0)
        m_next[m_prev[v]] = m_next[v];
    else
        m_inactiveHead[m_label[v]] = m_next[v];
    if (m_next[v] >= 0)
        m_prev[m_next[v]] = m_prev[v];
}

// Exact distances to the sink by a backward breadth-first search; nodes it
// does not reach are cut off for good.
void PreflowPush::globalRelabel()
{
    std::fill(m_label.begin(), m_label.end(), m_n);
    std::fill(m_activeHead.begin(), m_activeHead.end(), -1);
    std::fill(m_inactiveHead.begin(), m_inactiveHead.end(), -1);
    m_maxActive = 0;
    m_maxLabel = 0;
    m_queue.clear();
    for (int v = 0; v < m_n; ++v) {
        if (m_sinkCap[v] > 0) {
            m_label[v] = 1;
            m_queue.push_back(v);
        }
    }
    for (size_t q = 0; q < m_queue.size(); ++q) {
        const int v = m_queue[q];
        const int next = m_label[v] + 1;
        for (int a = m_first[v]; a < m_first[v + 1]; ++a) {
            const int w = m_arcs[a].head;
            // The search runs against the flow, so the capacity that counts is that of the sister,
            // from w to v.
            if (m_label[w] == m_n && m_arcs[m_arcs[a].sister].rcap > 0) {
                m_label[w] = next;
                m_queue.push_back(w);
            }
        }
    }
    // Unreached nodes join no list, so their excess is not discharged again.
    for (const int v : m_queue) {
        m_current[v] = m_first[v];
        if (m_excess[v] > 0)
            pushActive(v);
        else
            pushInactive(v);
    }
    m_work = 0;
}

// No node is left at level: nothing above it can reach the sink any more.
void PreflowPush::gap(int level)
{
    // A residual arc descends at most one level, so a path from above would have to cross the
    // empty one: if level 3 empties, levels 4 and 5 are cut off.
    for (int d = level + 1; d <= m_maxLabel; ++d) {
        for (int v = m_activeHead[d]; v >= 0; v = m_next[v])
            m_label[v] = m_n;
        for (int v = m_inactiveHead[d]; v >= 0; v = m_next[v])
            m_label[v] = m_n;
        m_activeHead[d] = -1;
        m_inactiveHead[d] = -1;
    }
    m_maxLabel = level - 1;
    m_maxActive = std::min(m_maxActive, level - 1);
}

// Lifts v just above its lowest residual neighbour: with neighbours at 5 and 3 and no sink
// capacity, v gets 4 and resumes at the arc to 3. With no way out it gets m_n.
void PreflowPush::relabel(int v)
{
    int lowest = m_sinkCap[v] > 0 ? 0 : m_n;
    int lowestArc = m_first[v];
    for (int a = m_first[v]; a < m_first[v + 1]; ++a) {
        if (m_arcs[a].rcap > 0 && m_label[m_arcs[a].head] < lowest) {
            lowest = m_label[m_arcs[a].head];
            lowestArc = a;
        }
    }
    m_work += kRelabelWork + (m_first[v + 1] - m_first[v]);
    m_label[v] = std::min(lowest + 1, m_n);
    m_current[v] = lowestArc;
}

void PreflowPush::discharge(int v)
{
    while (m_excess[v] > 0) {
        const int d = m_label[v];
        if (d == 1 && m_sinkCap[v] > 0) {
            const long long delta = std::min(m_excess[v], m_sinkCap[v]);
            m_excess[v] -= delta;
            m_sinkCap[v] -= delta;
            m_flow += delta;
            continue;
        }
        const int end = m_first[v + 1];
        int a = m_current[v];
        for (; a < end; ++a) {
            Arc& arc = m_arcs[a];
            if (arc.rcap <= 0)
                continue;
            const int w = arc.head;
            if (m_label[w] != d - 1)
                continue;
            const long long delta = std::min<long long>(m_excess[v], arc.rcap);
            arc.rcap -= static_cast<int>(delta);
            m_arcs[arc.sister].rcap += static_cast<int>(delta);
            // Tested before the excess is added: zero means w is still in an inactive list.
            if (m_excess[w] == 0) {
                removeInactive(w);
                pushActive(w);
            }
            m_excess[w] += delta;
            m_excess[v] -= delta;
            if (m_excess[v] == 0)
                break;
        }
        // An arc that took the last excess may have capacity left, so the next discharge resumes
        // there.
        m_current[v] = a < end ? a : m_first[v];
        if (m_excess[v] == 0)
            break;
        // v is in no list here, so gap cannot reach it and its label is set by hand.
        if (m_activeHead[d] < 0 && m_inactiveHead[d] < 0) {
            // v was the last node at its level.
            m_label[v] = m_n;
            gap(d);
            return;
        }
        relabel(v);
        if (m_label[v] >= m_n)
            return;
        m_maxLabel = std::max(m_maxLabel, m_label[v]);
    }
    pushInactive(v);
}

// Searches afresh because pushes and relabels since the last global pass leave labels that are
// only lower bounds on the distance.
void PreflowPush::labelSinkSide()
{
    std::fill(m_sinkSide.begin(), m_sinkSide.end(), 0);
    m_queue.clear();
    for (int v = 0; v < m_n; ++v) {
        if (m_sinkCap[v] > 0) {
            m_sinkSide[v] = 1;
            m_queue.push_back(v);
        }
    }
    for (size_t q = 0; q < m_queue.size(); ++q) {
        const int v = m_queue[q];
        for (int a = m_first[v]; a < m_first[v + 1]; ++a) {
            const int w = m_arcs[a].head;
            if (!m_sinkSide[w] && m_arcs[m_arcs[a].sister].rcap > 0) {
                m_sinkSide[w] = 1;
                m_queue.push_back(w);
            }
        }
    }
}

long long PreflowPush::maxflow(const std::atomic<int>* stop)
{
    const long long arcs = static_cast<long long>(m_arcs.size());
    const long long globalWork = kGlobalWorkPerNode * m_n + arcs / 2;
    globalRelabel();
    int sinceStopCheck = 0;
    // Listed labels start at 1, so reaching level 0 means no active node is left.
    while (m_maxActive > 0) {
        const int v = m_activeHead[m_maxActive];
        if (v < 0) {
            --m_maxActive;
            continue;
        }
        m_activeHead[m_maxActive] = m_next[v];
        discharge(v);
        // Rebuilding the lists is done only between discharges, when no node is held outside them.
        if (m_work > globalWork)
            globalRelabel();
        if (++sinceStopCheck == 256) {
            sinceStopCheck = 0;
            if (stop && stop->load(std::memory_order_relaxed))
                break;
        }
    }
    labelSinkSide();
    return m_flow;
}
