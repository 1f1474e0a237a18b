#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "Block.h"

// Directed graph with two implicit terminals (source and sink) and a minimum
// cut solver: two search trees grow from the terminals until they meet, the
// path found is saturated and the trees are repaired by adopting the nodes
// cut off from them. Distances and time stamps keep the paths short.
//
// captype: arc capacity, tcaptype: terminal capacity, flowtype: flow.
// Instantiated for <int,int,int>, <short,int,int>, <float,float,float> and
// <double,double,double>.
//
// Allocation failures call the error function (when given) with
// "Not enough memory!" and throw std::bad_alloc; misuse of the solver's
// options throws std::logic_error and bad node or arc arguments
// std::out_of_range, each after reporting its message to the error function.
template <typename captype, typename tcaptype, typename flowtype>
class Graph {
public:
    enum termtype { SOURCE = 0, SINK = 1 };
    typedef int node_id;

    struct arc;

    struct node {
        arc* first_out;      // first arc leaving the node
        arc* parent;         // towards the tree's terminal; null, TERMINAL or ORPHAN
        node* active_next;   // next active node; null: not queued; itself: last
        int TS;              // time stamp at which DIST was last valid
        int DIST;            // arcs from the node to its terminal
        unsigned is_sink : 1;
        unsigned marked : 1;
        unsigned is_in_changed_list : 1;
        tcaptype tr_cap;     // > 0 from the source, < 0 towards the sink
    };

    struct arc {
        node* head;
        arc* next_out;
        arc* sister;
        captype r_cap;
    };

    struct nodeptr {
        node* ptr;
        nodeptr* next;
    };

    // Storage for max(nodeEstimate, 16) nodes and 2 x max(arcEstimate, 16)
    // arcs; both grow on demand.
    Graph(int nodeEstimate, int arcEstimate, void (*errorHandler)(const char*) = nullptr);
    ~Graph();

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Adds num nodes; returns the index of the first.
    node_id add_node(int num = 1);

    // Adds the arc i -> j with cap and its reverse j -> i with rev_cap.
    void add_edge(node_id i, node_id j, captype cap, captype rev_cap)
    {
        if (i < 0 || i >= node_num)
            fail_range("_i >= 0 && _i < node_num");
        if (j < 0 || j >= node_num)
            fail_range("_j >= 0 && _j < node_num");
        if (i == j)
            fail_range("_i != _j");
        if (!(cap >= 0))
            fail_range("cap >= 0");
        if (!(rev_cap >= 0))
            fail_range("rev_cap >= 0");

        if (arc_last == arc_limit)
            reallocate_arcs();

        arc* a = arc_last++;
        arc* a_rev = arc_last++;
        node* ni = nodes + i;
        node* nj = nodes + j;

        a->sister = a_rev;
        a_rev->sister = a;
        a->next_out = ni->first_out;
        ni->first_out = a;
        a_rev->next_out = nj->first_out;
        nj->first_out = a_rev;
        a->head = nj;
        a_rev->head = ni;
        a->r_cap = cap;
        a_rev->r_cap = rev_cap;
    }

    // Adds terminal capacities to node i; the common part of the two flows
    // straight through and is counted at once.
    void add_tweights(node_id i, tcaptype capSource, tcaptype capSink)
    {
        if (i < 0 || i >= node_num)
            fail_range("i >= 0 && i < node_num");
        const tcaptype delta = nodes[i].tr_cap;
        if (delta > 0)
            capSource += delta;
        else
            capSink -= delta;
        flow_total += (capSource < capSink) ? capSource : capSink;
        nodes[i].tr_cap = capSource - capSink;
    }

    // Computes the maximum flow and returns it. A non-zero *stop (polled
    // once per growth step) ends the run early with the flow found so far.
    // reuse_trees continues from the previous run's trees (nodes whose
    // terminal capacities changed must be marked with mark_node);
    // changed_list, only with reuse_trees, receives the nodes whose segment
    // may have changed.
    flowtype maxflow(const std::atomic<int>* stop = nullptr, bool reuse_trees = false,
                     Block<node_id>* changed_list = nullptr);

    // 1 (SINK) for a node in the sink tree, 0 (SOURCE) in the source tree,
    // defaultSegment for a free node.
    termtype what_segment(node_id i, termtype defaultSegment = SOURCE) const
    {
        const node& n = nodes[i];
        if (n.parent)
            return n.is_sink ? SINK : SOURCE;
        return defaultSegment;
    }

    // Removes every node and arc (storage kept) and zeroes the flow.
    void reset();

    void mark_node(node_id i)
    {
        node* n = nodes + i;
        if (!n->active_next)
            queue_append(1, n);
        n->marked = 1;
    }

    void remove_from_changed_list(node_id i)
    {
        if (i < 0 || i >= node_num || !nodes[i].is_in_changed_list)
            fail_range("i>=0 && i<node_num && nodes[i].is_in_changed_list");
        nodes[i].is_in_changed_list = 0;
    }

    arc* get_first_arc() { return arcs; }
    arc* get_next_arc(arc* a) { return a + 1; }
    int get_node_num() const { return node_num; }
    int get_arc_num() const { return static_cast<int>(arc_last - arcs); }

    void get_arc_ends(arc* a, node_id& i, node_id& j)
    {
        check_arc(a);
        i = static_cast<node_id>(a->sister->head - nodes);
        j = static_cast<node_id>(a->head - nodes);
    }

    tcaptype get_trcap(node_id i)
    {
        check_node(i);
        return nodes[i].tr_cap;
    }
    void set_trcap(node_id i, tcaptype trcap)
    {
        check_node(i);
        nodes[i].tr_cap = trcap;
    }
    captype get_rcap(arc* a)
    {
        check_arc(a);
        return a->r_cap;
    }
    void set_rcap(arc* a, captype rcap)
    {
        check_arc(a);
        a->r_cap = rcap;
    }

    flowtype get_flow() const { return flow_total; }
    int get_run_count() const { return run_count; }
    bool has_orphan_pool() const { return orphan_pool != nullptr; }

private:
    static arc* terminal_mark() { return reinterpret_cast<arc*>(static_cast<uintptr_t>(1)); }
    static arc* orphan_mark() { return reinterpret_cast<arc*>(static_cast<uintptr_t>(2)); }

    void fail_range(const char* message) const
    {
        if (error_handler)
            error_handler(message);
        throw std::out_of_range(message);
    }
    void check_node(node_id i) const
    {
        if (i < 0 || i >= node_num)
            fail_range("i>=0 && i<node_num");
    }
    void check_arc(const arc* a) const
    {
        if (!(a >= arcs && a < arc_last))
            fail_range("a >= arcs && a < arc_last");
    }

    void queue_append(int q, node* n)
    {
        if (queue_last[q])
            queue_last[q]->active_next = n;
        else
            queue_head[q] = n;
        queue_last[q] = n;
        n->active_next = n;
    }
    void set_active(node* n)
    {
        if (!n->active_next)
            queue_append(1, n);
    }
    node* next_active();

    void set_orphan_front(node* n);
    void set_orphan_rear(node* n);
    void add_to_changed_list(node* n);

    void reallocate_nodes(int num);
    void reallocate_arcs();

    void maxflow_init();
    void maxflow_reuse_trees_init();
    void augment(arc* middle);
    void process_source_orphan(node* i);
    void process_sink_orphan(node* i);
    void adopt_orphans();

    node* nodes;
    node* node_end;
    node* node_limit;
    arc* arcs;
    arc* arc_last;
    arc* arc_limit;
    int node_num;
    DBlock<nodeptr>* orphan_pool;
    void (*error_handler)(const char*);
    flowtype flow_total;
    int run_count;
    Block<node_id>* changed_nodes;
    node* queue_head[2];
    node* queue_last[2];
    nodeptr* orphan_head;
    nodeptr* orphan_tail;
    int time_stamp;
};
