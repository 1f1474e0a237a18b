/*
 * Tests a max-flow solver on small hand-made graphs and on seeded random ones. Instance holds a
 * problem as plain data: it is built into the graph under test, solved separately by a simple
 * reference method, and used to add up the cut that the graph reports. Flow and cut must agree,
 * since a maximum flow equals the capacity of a minimum cut. The remaining tests cover stopping,
 * reusing search trees, errors, reset and the block list that carries changed nodes.
 */
#include <atomic>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Graph.h"
#include "PreflowPush.h"

namespace {

typedef Graph<int, int, int> IntGraph;

// A random instance: n nodes, edges with capacities both ways, terminal
// capacities, solved independently by breadth-first augmenting paths.
struct Instance {
    // Counts the ordinary nodes, numbered 0 to n - 1. Source and sink are not among them;
    // referenceFlow() adds them as two extra nodes.
    int n = 0;
    struct Edge {
        // cap is the capacity from i to j and rev the one from j to i, in the order that
        // add_edge() takes them.
        int i, j, cap, rev;
    };
    std::vector<Edge> edges;
    std::vector<int> source, sink;

    // The seed fixes the whole instance, so a failing seed can be run again. Self-loops are
    // skipped because add_edge() refuses them, so there may be fewer edges than asked for.
    // Parallel edges can occur.
    static Instance random(unsigned seed, int n, int edgeCount)
    {
        std::mt19937 rng(seed);
        Instance inst;
        inst.n = n;
        std::uniform_int_distribution<int> node(0, n - 1), cap(0, 20), term(0, 30), coin(0, 2);
        for (int k = 0; k < edgeCount; ++k) {
            int i = node(rng), j = node(rng);
            if (i == j)
                continue;
            inst.edges.push_back({i, j, cap(rng), cap(rng)});
        }
        for (int i = 0; i < n; ++i) {
            // One node in three can get source capacity, one a sink capacity up to 30, and one a
            // weak sink capacity up to 30 / 3 = 10. No node starts with both.
            const int c = coin(rng);
            inst.source.push_back(c == 0 ? term(rng) : 0);
            inst.sink.push_back(c == 1 ? term(rng) : (c == 2 ? term(rng) / 3 : 0));
        }
        return inst;
    }

    template <typename G>
    void build(G& g) const
    {
        // Nodes come first, because add_edge() and add_tweights() refuse indexes that do not exist
        // yet.
        g.add_node(n);
        for (const Edge& e : edges)
            g.add_edge(e.i, e.j, e.cap, e.rev);
        for (int i = 0; i < n; ++i)
            g.add_tweights(i, source[i], sink[i]);
    }

    // Keeps residual capacities in a full matrix and pushes flow along a shortest path until the
    // sink cannot be reached. Slow, but simple enough to judge the real solver by.
    long long referenceFlow() const
    {
        const int s = n, t = n + 1, size = n + 2;
        std::vector<std::vector<long long>> cap(size, std::vector<long long>(size, 0));
        for (const Edge& e : edges) {
            // Adds rather than assigns, so parallel edges between the same two nodes pool their
            // capacity.
            cap[e.i][e.j] += e.cap;
            cap[e.j][e.i] += e.rev;
        }
        for (int i = 0; i < n; ++i) {
            cap[s][i] += source[i];
            cap[i][t] += sink[i];
        }
        long long flow = 0;
        for (;;) {
            std::vector<int> prev(size, -1);
            // The source is its own predecessor, which marks it as visited and keeps the search
            // from labelling it again.
            prev[s] = s;
            std::queue<int> q;
            q.push(s);
            while (!q.empty() && prev[t] < 0) {
                const int u = q.front();
                q.pop();
                for (int v = 0; v < size; ++v)
                    if (prev[v] < 0 && cap[u][v] > 0) {
                        prev[v] = u;
                        q.push(v);
                    }
            }
            // With no path left in the residual graph, the flow is at its maximum.
            if (prev[t] < 0)
                return flow;
            // Starts above any capacity that can occur here, so the first arc on the way back from
            // the sink replaces it.
            long long b = 1LL << 60;
            for (int v = t; v != s; v = prev[v])
                b = std::min(b, cap[prev[v]][v]);
            // What is taken from an arc is added to its opposite, so that a later path can send
            // the flow back.
            for (int v = t; v != s; v = prev[v]) {
                cap[prev[v]][v] -= b;
                cap[v][prev[v]] += b;
            }
            flow += b;
        }
    }

    // Capacity of the cut that the graph's segmentation describes.
    template <typename G>
    long long cutCapacity(G& g) const
    {
        // A node on the source side is cut off from the sink and pays its sink capacity; one on
        // the sink side pays its source capacity. An edge counts just in the direction that leads
        // from source side to sink side.
        long long total = 0;
        for (int i = 0; i < n; ++i) {
            if (g.what_segment(i) == G::SOURCE)
                total += sink[i];
            else
                total += source[i];
        }
        for (const Edge& e : edges) {
            const bool iSource = g.what_segment(e.i) == G::SOURCE;
            const bool jSource = g.what_segment(e.j) == G::SOURCE;
            if (iSource && !jSource)
                total += e.cap;
            if (jSource && !iSource)
                total += e.rev;
        }
        return total;
    }
};

TEST(Graph, SmallExamples)
{
    {
        IntGraph g(3, 0);
        g.add_node(3);
        EXPECT_EQ(0, g.maxflow());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(IntGraph::SINK, g.what_segment(i, IntGraph::SINK)) << "free nodes take the default";
    }
    {
        IntGraph g(1, 0);
        g.add_node();
        // Capacities to both terminals cancel at once: min(5, 3) = 3 counts as flow, and 5 - 3 = 2
        // remains. A positive residual is source capacity, a negative one sink capacity.
        g.add_tweights(0, 5, 3);
        EXPECT_EQ(3, g.get_flow());
        EXPECT_EQ(2, g.get_trcap(0));
        g.add_tweights(0, 0, 4);  // residual source 2 cancels against the new sink 4
        // min(2, 4) = 2 more flow makes 3 + 2 = 5, and 2 - 4 = -2 is left towards the sink.
        EXPECT_EQ(5, g.get_flow());
        EXPECT_EQ(-2, g.get_trcap(0));
    }
    {
        IntGraph g(2, 1);
        g.add_node(2);
        g.add_tweights(0, 10, 0);
        g.add_tweights(1, 0, 10);
        g.add_edge(0, 1, 4, 0);
        // The edge of 4 is the bottleneck between two terminal links of 10, so it is saturated and
        // separates the two nodes.
        EXPECT_EQ(4, g.maxflow());
        EXPECT_EQ(IntGraph::SOURCE, g.what_segment(0));
        EXPECT_EQ(IntGraph::SINK, g.what_segment(1));
    }
}

TEST(Graph, MatchesAReferenceSolverOnRandomGraphs)
{
    // Small estimates make node and arc storage move several times.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Gives 5 to 34 nodes and up to three times as many edges.
        const Instance inst = Instance::random(seed, 5 + seed % 30, 3 * (5 + seed % 30));
        IntGraph g(1, 1);
        inst.build(g);
        const long long flow = g.maxflow();
        EXPECT_EQ(inst.referenceFlow(), flow) << "seed " << seed;
        // The flow value alone would not show a wrong segmentation, so the reported cut is priced
        // as well and must cost the same.
        EXPECT_EQ(flow, inst.cutCapacity(g)) << "seed " << seed;
    }
}

TEST(Graph, PreflowPushFindsTheSameFlowAndSinkSide)
{
    // The sink side is the nodes that can still reach the sink: the same for
    // every maximum flow, so both solvers must agree node for node.
    for (unsigned seed = 300; seed < 340; ++seed) {
        const Instance inst = Instance::random(seed, 5 + seed % 40, 4 * (5 + seed % 40));
        IntGraph g(1, 1);
        inst.build(g);
        // Set up and run before g.maxflow(), which uses up the residual capacities of the graph.
        PreflowPush push(g);
        const long long flow = push.maxflow(nullptr);
        EXPECT_EQ(inst.referenceFlow(), flow) << "seed " << seed;
        g.maxflow();
        for (int i = 0; i < inst.n; ++i)
            EXPECT_EQ(g.what_segment(i) == IntGraph::SINK, push.isSink(i)) << "seed " << seed << " node " << i;
    }
}

TEST(Graph, OtherNumberTypesSolveTheSameGraphs)
{
    for (unsigned seed = 100; seed < 110; ++seed) {
        const Instance inst = Instance::random(seed, 20, 60);
        Graph<double, double, double> gd(20, 60);
        inst.build(gd);
        // Edge capacities go up to 20 and fit a short, while terminal capacities and the total
        // flow are kept as int.
        Graph<short, int, int> gs(20, 60);
        inst.build(gs);
        const double expected = static_cast<double>(inst.referenceFlow());
        EXPECT_DOUBLE_EQ(expected, gd.maxflow()) << "seed " << seed;
        EXPECT_EQ(expected, gs.maxflow()) << "seed " << seed;
    }
}

TEST(Graph, StopFlagEndsTheRunWithTheFlowSoFar)
{
    IntGraph g(3, 2);
    g.add_node(3);
    g.add_tweights(0, 7, 2);  // 2 flows through at once
    g.add_tweights(2, 0, 9);
    g.add_edge(0, 1, 5, 5);
    g.add_edge(1, 2, 5, 5);
    // Raised before the run starts, so what comes back is the flow that add_tweights() had already
    // passed: min(7, 2) = 2.
    std::atomic<int> stop(1);
    EXPECT_EQ(2, g.maxflow(&stop));
    // Nodes 0 and 2 have terminal capacity left and so belong to a tree. The opposite default is
    // passed to show that it is not used for them.
    EXPECT_EQ(IntGraph::SOURCE, g.what_segment(0, IntGraph::SINK));
    EXPECT_EQ(IntGraph::SINK, g.what_segment(2, IntGraph::SOURCE));
    EXPECT_EQ(IntGraph::SINK, g.what_segment(1, IntGraph::SINK)) << "never reached: free";

    stop = 0;
    // The second run adds what the chain lets through, min(5, 5, 5, 9) = 5, to the 2 from before.
    EXPECT_EQ(7, g.maxflow(&stop));
}

TEST(Graph, ReusedTreesGiveTheSameFlowAsAFreshSolve)
{
    for (unsigned seed = 200; seed < 215; ++seed) {
        Instance inst = Instance::random(seed, 30, 90);
        IntGraph g(30, 90);
        inst.build(g);
        g.maxflow();

        // Change some terminal capacities and solve again from the trees.
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> node(0, inst.n - 1), cap(0, 25);
        Block<int> changed(16);
        for (int k = 0; k < 5; ++k) {
            const int i = node(rng);
            const int s = cap(rng), t = cap(rng);
            // The instance is changed along with the graph, so that the reference solves the new
            // problem. Both sides add to the old capacities, which matters when the same node is
            // drawn twice.
            inst.source[i] += s;
            inst.sink[i] += t;
            g.add_tweights(i, s, t);
            // Tells the next run that this node changed. A run that reuses the trees starts from
            // marked nodes instead of building everything anew.
            g.mark_node(i);
        }
        const long long flow = g.maxflow(nullptr, true, &changed);
        EXPECT_EQ(inst.referenceFlow(), flow) << "seed " << seed;
        EXPECT_EQ(flow, inst.cutCapacity(g)) << "seed " << seed;

        std::set<int> listed;
        for (int* p = changed.ScanFirst(); p; p = changed.ScanNext()) {
            EXPECT_TRUE(listed.insert(*p).second) << "listed once";
            // Clears the node's place on the list, so that a later run can report it again.
            g.remove_from_changed_list(*p);
        }
    }
}

TEST(Graph, ReusingRunAfterAStopFinishesTheFlow)
{
    const Instance inst = Instance::random(7, 40, 160);
    IntGraph g(40, 160);
    inst.build(g);
    // The first run is told to stop at once but still counts as a run, so the second is allowed to
    // reuse its trees and must reach the full flow from them.
    std::atomic<int> stop(1);
    g.maxflow(&stop);
    EXPECT_EQ(inst.referenceFlow(), g.maxflow(nullptr, true));
}

TEST(Graph, MisuseAndBadArgumentsThrow)
{
    // Static because the error callback is a plain function pointer: a lambda that captured a
    // local could not be converted to one. It is cleared below in case the test is repeated in one
    // process.
    static std::vector<std::string> reported;
    reported.clear();
    IntGraph g(2, 1, [](const char* message) { reported.push_back(message); });
    g.add_node(2);
    EXPECT_THROW(g.maxflow(nullptr, true), std::logic_error);
    Block<int> list(8);
    EXPECT_THROW(g.maxflow(nullptr, false, &list), std::logic_error);
    // With two nodes the valid indexes are 0 and 1, so this one trips the upper bound on the
    // second index, the message compared below.
    EXPECT_THROW(g.add_edge(0, 2, 1, 1), std::out_of_range);
    EXPECT_THROW(g.add_edge(-1, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(g.add_edge(1, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(g.add_edge(0, 1, -1, 1), std::out_of_range);
    EXPECT_THROW(g.add_tweights(5, 1, 1), std::out_of_range);
    EXPECT_THROW(g.add_node(0), std::out_of_range);
    EXPECT_THROW(g.remove_from_changed_list(0), std::out_of_range);
    // Nine refused calls, one report each: the callback is told before the exception leaves.
    ASSERT_EQ(9u, reported.size());
    EXPECT_EQ("reuse_trees cannot be used in the first call to maxflow()!", reported[0]);
    EXPECT_EQ("changed_list cannot be used without reuse_trees!", reported[1]);
    EXPECT_EQ("_j >= 0 && _j < node_num", reported[2]);
    EXPECT_EQ(0, g.get_arc_num()) << "a refused edge adds nothing";
}

TEST(Graph, AllocationFailureThrowsInsteadOfExiting)
{
    static int reports = 0;
    reports = 0;
    IntGraph g(1, 1, [](const char*) { ++reports; });
    g.add_node(1);
    // Asks for 2^31 - 1 further nodes. The graph must report this once, throw, and still hold its
    // single node.
    EXPECT_THROW(g.add_node(0x7fffffff), std::bad_alloc);
    EXPECT_EQ(1, reports);
    EXPECT_EQ(1, g.get_node_num());
}

// The first run builds fresh trees and keeps no pool. Reusing runs keep it until run 65, which
// comes after 64 finished runs and drops it; run 66 shows that it is back.
TEST(Graph, OrphanPoolIsKeptBetweenReusingRunsAndRenewedEvery64th)
{
    IntGraph g(2, 1);
    g.add_node(2);
    g.add_tweights(0, 3, 0);
    g.add_tweights(1, 0, 3);
    g.add_edge(0, 1, 2, 0);
    g.maxflow();
    EXPECT_FALSE(g.has_orphan_pool());
    for (int run = 2; run <= 66; ++run) {
        g.maxflow(nullptr, true);
        EXPECT_EQ(run != 65, g.has_orphan_pool()) << "run " << run;
    }
}

TEST(Graph, ResetAndArcAccess)
{
    IntGraph g(4, 2);
    g.add_node(3);
    // One edge is stored as two neighbouring arcs, forward and reverse. That is why the next arc
    // has its ends swapped and the arc count is 2.
    g.add_edge(0, 2, 6, 1);
    IntGraph::arc* a = g.get_first_arc();
    int i = -1, j = -1;
    g.get_arc_ends(a, i, j);
    EXPECT_EQ(0, i);
    EXPECT_EQ(2, j);
    EXPECT_EQ(6, g.get_rcap(a));
    g.get_arc_ends(g.get_next_arc(a), i, j);
    EXPECT_EQ(2, i);
    EXPECT_EQ(0, j);
    EXPECT_EQ(2, g.get_arc_num());
    // Two arcs exist, so a + 2 is one past the end and is refused instead of being read.
    EXPECT_THROW(g.get_rcap(a + 2), std::out_of_range);

    g.add_tweights(0, 4, 1);
    g.maxflow();
    g.reset();
    EXPECT_EQ(0, g.get_node_num());
    EXPECT_EQ(0, g.get_arc_num());
    EXPECT_EQ(0, g.get_flow());
    EXPECT_EQ(0, g.get_run_count());
    // add_node() returns the index of the first node it added, and numbering starts again at 0
    // after a reset.
    EXPECT_EQ(0, g.add_node(2));
    EXPECT_EQ(0, g.get_trcap(1));
}

TEST(Graph, BlockListHandsOutRunsAndScansThemInOrder)
{
    Block<int> block(4);
    // Ten single items fill two blocks of 4 and half of a third.
    for (int k = 0; k < 10; ++k)
        *block.New() = k;
    // The six items must lie next to each other, since they are written through one pointer. The
    // two places left in the current block cannot hold them.
    int* run = block.New(6);  // larger than a block
    for (int k = 0; k < 6; ++k)
        run[k] = 10 + k;
    std::vector<int> seen;
    for (int* p = block.ScanFirst(); p; p = block.ScanNext())
        seen.push_back(*p);
    // 10 + 6 = 16: places left unused at the end of a block are skipped by the scan.
    ASSERT_EQ(16u, seen.size());
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(k, seen[k]);
    // After a reset the list scans as empty and can be filled again from the start.
    block.Reset();
    EXPECT_EQ(nullptr, block.ScanFirst());
    *block.New() = 42;
    EXPECT_EQ(42, *block.ScanFirst());
}

}  // namespace
