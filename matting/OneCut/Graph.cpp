/*
 * Computes a maximum flow, and with it a minimum cut, by growing one search tree from the source
 * and one from the sink. maxflow grows active nodes until an arc joins the trees, augment pushes
 * flow along that path, and adopt_orphans finds new parents for nodes cut off by saturated links,
 * or frees them. Parent links are arcs from child to parent, each arc's sister is its reverse, and
 * tr_cap is positive for capacity from the source and negative for capacity to the sink. Nodes and
 * arcs live in arrays that move when they grow, so stored pointers must be shifted with them.
 */
#include "Graph.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const int kOrphanPoolBlock = 128;
// Larger than any real path length, so the first valid candidate always beats it.
const int kInfiniteDistance = INT_MAX;

}  // namespace

template <typename captype, typename tcaptype, typename flowtype>
Graph<captype, tcaptype, flowtype>::Graph(int nodeEstimate, int arcEstimate,
                                          void (*errorHandler)(const char*))
    : nodes(nullptr), node_end(nullptr), node_limit(nullptr),
      arcs(nullptr), arc_last(nullptr), arc_limit(nullptr),
      node_num(0), orphan_pool(nullptr), error_handler(errorHandler),
      flow_total(0), run_count(0), changed_nodes(nullptr),
      queue_head{nullptr, nullptr}, queue_last{nullptr, nullptr},
      orphan_head(nullptr), orphan_tail(nullptr), time_stamp(0)
{
    // The estimates only set starting sizes, with at least 16 of each, since both arrays can grow.
    // Arc space is doubled because an edge takes two arcs, one per direction.
    const size_t nodeCapacity = static_cast<size_t>(nodeEstimate < 16 ? 16 : nodeEstimate);
    const size_t arcCapacity = 2 * static_cast<size_t>(arcEstimate < 16 ? 16 : arcEstimate);
    nodes = static_cast<node*>(std::malloc(nodeCapacity * sizeof(node)));
    arcs = static_cast<arc*>(std::malloc(arcCapacity * sizeof(arc)));
    if (!nodes || !arcs) {
        // A constructor that throws does not get its destructor run, so whichever array was
        // obtained is freed here; free accepts null.
        std::free(nodes);
        std::free(arcs);
        graphdetail::failAllocation(error_handler);
    }
    node_end = nodes;
    node_limit = nodes + nodeCapacity;
    arc_last = arcs;
    arc_limit = arcs + arcCapacity;
}

template <typename captype, typename tcaptype, typename flowtype>
Graph<captype, tcaptype, flowtype>::~Graph()
{
    delete orphan_pool;
    std::free(nodes);
    std::free(arcs);
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::reset()
{
    // The arrays keep their size, so a graph as large as the last one is refilled without
    // reallocation. With run_count back at 0, the next maxflow call must not ask for tree reuse.
    node_end = nodes;
    arc_last = arcs;
    node_num = 0;
    delete orphan_pool;
    orphan_pool = nullptr;
    flow_total = 0;
    run_count = 0;
    queue_head[0] = queue_head[1] = nullptr;
    queue_last[0] = queue_last[1] = nullptr;
}

template <typename captype, typename tcaptype, typename flowtype>
typename Graph<captype, tcaptype, flowtype>::node_id
Graph<captype, tcaptype, flowtype>::add_node(int num)
{
    if (num <= 0)
        fail_range("num > 0");
    // Ids are ints. Written as a subtraction, the test cannot overflow itself.
    if (num > INT_MAX - node_num)
        graphdetail::failAllocation(error_handler);
    if (node_end + num > node_limit)
        reallocate_nodes(num);
    // The new ids are consecutive; BinNetwork::build relies on this to number its sub-nodes.
    const node_id first = node_num;
    // New nodes start free, unqueued and without arcs.
    std::memset(static_cast<void*>(node_end), 0, static_cast<size_t>(num) * sizeof(node));
    node_end += num;
    node_num += num;
    return first;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::reallocate_nodes(int num)
{
    const size_t capacity = static_cast<size_t>(node_limit - nodes);
    // Growing by half keeps repeated small additions cheap; a large request gets exactly what it
    // needs. From 16 nodes, adding 1 gives room for 24, adding 100 gives 116.
    size_t grown = capacity + capacity / 2;
    if (grown < static_cast<size_t>(node_num) + num)
        grown = static_cast<size_t>(node_num) + num;
    node* moved = static_cast<node*>(std::malloc(grown * sizeof(node)));
    if (!moved)
        graphdetail::failAllocation(error_handler);
    std::memcpy(static_cast<void*>(moved), nodes, static_cast<size_t>(node_num) * sizeof(node));

    // Everything that points into the node storage follows it.
    for (arc* a = arcs; a < arc_last; ++a)
        a->head = moved + (a->head - nodes);
    // Node parents point at arcs and stay as they are. The last node of a queue links to itself,
    // and shifting keeps that link intact.
    for (node* n = moved; n < moved + node_num; ++n) {
        if (n->active_next)
            n->active_next = moved + (n->active_next - nodes);
    }
    // A stopped run leaves nodes queued, and nodes may be added before the run that resumes it.
    for (int q = 0; q < 2; ++q) {
        if (queue_head[q])
            queue_head[q] = moved + (queue_head[q] - nodes);
        if (queue_last[q])
            queue_last[q] = moved + (queue_last[q] - nodes);
    }
    std::free(nodes);
    nodes = moved;
    node_end = nodes + node_num;
    node_limit = nodes + grown;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::reallocate_arcs()
{
    const size_t capacity = static_cast<size_t>(arc_limit - arcs);
    const size_t used = static_cast<size_t>(arc_last - arcs);
    size_t grown = capacity + capacity / 2;
    // Arcs come in pairs, so the capacity stays even: 162 grows to 243, then to 244.
    if (grown & 1)
        ++grown;
    if (grown < used + 2)
        grown = used + 2;
    arc* moved = static_cast<arc*>(std::malloc(grown * sizeof(arc)));
    if (!moved)
        graphdetail::failAllocation(error_handler);
    std::memcpy(static_cast<void*>(moved), arcs, used * sizeof(arc));

    // These two parent values are markers, not positions in the array; shifting them would make
    // them unrecognisable.
    const arc* terminal = terminal_mark();
    const arc* orphan = orphan_mark();
    for (node* n = nodes; n < node_end; ++n) {
        if (n->first_out)
            n->first_out = moved + (n->first_out - arcs);
        if (n->parent && n->parent != terminal && n->parent != orphan)
            n->parent = moved + (n->parent - arcs);
    }
    // head points at nodes, so only the links between arcs move.
    for (arc* a = moved; a < moved + used; ++a) {
        if (a->next_out)
            a->next_out = moved + (a->next_out - arcs);
        a->sister = moved + (a->sister - arcs);
    }
    std::free(arcs);
    arcs = moved;
    arc_last = arcs + used;
    arc_limit = arcs + grown;
}

template <typename captype, typename tcaptype, typename flowtype>
typename Graph<captype, tcaptype, flowtype>::node* Graph<captype, tcaptype, flowtype>::next_active()
{
    for (;;) {
        // The first queue is drained before the second takes its place. When both are empty,
        // nothing is left to grow and the run is complete.
        node* i = queue_head[0];
        if (!i) {
            queue_head[0] = i = queue_head[1];
            queue_last[0] = queue_last[1];
            queue_head[1] = nullptr;
            queue_last[1] = nullptr;
            if (!i)
                return nullptr;
        }
        // The last node links to itself rather than to null, so null can stand for a node that is
        // not queued.
        if (i->active_next == i)
            queue_head[0] = queue_last[0] = nullptr;
        else
            queue_head[0] = i->active_next;
        i->active_next = nullptr;
        // Nodes freed while they waited in the queue are skipped.
        if (i->parent)
            return i;
    }
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::set_orphan_front(node* n)
{
    // Marked at once, so that distance walks reaching this node see a cut path. augment moves from
    // the middle arc towards a terminal, so adding in front makes the orphans nearest the terminal
    // come out first.
    n->parent = orphan_mark();
    nodeptr* np = orphan_pool->New();
    np->ptr = n;
    np->next = orphan_head;
    orphan_head = np;
    if (!orphan_tail)
        orphan_tail = np;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::set_orphan_rear(node* n)
{
    // Rear placement lets the orphans already listed settle before the children that a freed node
    // leaves behind.
    n->parent = orphan_mark();
    nodeptr* np = orphan_pool->New();
    np->ptr = n;
    np->next = nullptr;
    if (orphan_tail)
        orphan_tail->next = np;
    else
        orphan_head = np;
    orphan_tail = np;
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::add_to_changed_list(node* n)
{
    // The flag keeps a node from being listed twice. Ids are stored instead of pointers, so the
    // list survives a move of the node array.
    if (changed_nodes && !n->is_in_changed_list) {
        node_id* slot = changed_nodes->New(1);
        *slot = static_cast<node_id>(n - nodes);
        n->is_in_changed_list = 1;
    }
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::maxflow_init()
{
    queue_head[0] = queue_last[0] = nullptr;
    queue_head[1] = queue_last[1] = nullptr;
    orphan_head = orphan_tail = nullptr;
    time_stamp = 0;

    // Old trees are dropped, but residual capacities and flow_total are not touched, so the run
    // continues from flow already sent, such as that of BinNetwork::sendThroughBins.
    for (node* i = nodes; i < node_end; ++i) {
        i->active_next = nullptr;
        i->marked = 0;
        i->is_in_changed_list = 0;
        i->TS = time_stamp;
        if (i->tr_cap > 0) {
            i->is_sink = 0;
            i->parent = terminal_mark();
            set_active(i);
            i->DIST = 1;
        } else if (i->tr_cap < 0) {
            i->is_sink = 1;
            i->parent = terminal_mark();
            set_active(i);
            i->DIST = 1;
        } else {
            // A null parent means the node is free; is_sink has no meaning until a tree takes it.
            i->parent = nullptr;
        }
    }
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::maxflow_reuse_trees_init()
{
    // Nodes still queued by a stopped run are treated as marked, so this run
    // picks up where that one ended.
    node* pending[2] = {queue_head[0], queue_head[1]};
    // All marks must be set before the main loop, which leaves a marked neighbour alone because
    // that node's own turn is still to come.
    for (int q = 0; q < 2; ++q) {
        for (node* n = pending[q]; n; n = (n->active_next == n) ? nullptr : n->active_next)
            n->marked = 1;
    }

    queue_head[0] = queue_last[0] = nullptr;
    queue_head[1] = queue_last[1] = nullptr;
    orphan_head = orphan_tail = nullptr;
    // Terminal capacities may have changed since the last run, so distances stored under the old
    // stamp must count as stale.
    ++time_stamp;

    for (int q = 0; q < 2; ++q) {
        node* i;
        while ((i = pending[q])) {
            // The successor is read first, because the node's queue link is about to be cleared
            // and reused by set_active.
            pending[q] = i->active_next;
            if (pending[q] == i)
                pending[q] = nullptr;
            i->active_next = nullptr;
            i->marked = 0;
            set_active(i);

            // Without terminal capacity the node cannot be a root. If it was in a tree, it has to
            // look for a parent again, as its old path may no longer hold.
            if (i->tr_cap == 0) {
                if (i->parent)
                    set_orphan_rear(i);
                continue;
            }

            if (i->tr_cap > 0) {
                // A node that was free or in the sink tree becomes a source root. A node already
                // in the source tree keeps its children and only gets the shorter link to the
                // terminal.
                if (!i->parent || i->is_sink) {
                    i->is_sink = 0;
                    for (arc* a = i->first_out; a; a = a->next_out) {
                        node* j = a->head;
                        if (!j->marked) {
                            // The parent of j is the arc from j back to i, so j hung from i in the
                            // tree that i is leaving.
                            if (j->parent == a->sister)
                                set_orphan_rear(j);
                            // An unsaturated arc now leads from i into the sink tree; activating j
                            // makes sure the path through it is found.
                            if (j->parent && j->is_sink && a->r_cap > 0)
                                set_active(j);
                        }
                    }
                    add_to_changed_list(i);
                }
            } else {
                if (!i->parent || !i->is_sink) {
                    i->is_sink = 1;
                    for (arc* a = i->first_out; a; a = a->next_out) {
                        node* j = a->head;
                        if (!j->marked) {
                            if (j->parent == a->sister)
                                set_orphan_rear(j);
                            // Flow would run from j in the source tree to i, so the arc from j to
                            // i, the sister, must have capacity.
                            if (j->parent && !j->is_sink && a->sister->r_cap > 0)
                                set_active(j);
                        }
                    }
                    add_to_changed_list(i);
                }
            }
            i->parent = terminal_mark();
            i->TS = time_stamp;
            i->DIST = 1;
        }
    }

    nodeptr* np;
    // Growth needs trees without orphans. Processing one may append its children, so the loop runs
    // until the list is empty.
    while ((np = orphan_head)) {
        orphan_head = np->next;
        node* i = np->ptr;
        orphan_pool->Delete(np);
        // The entry has just gone back to the pool, so a tail still pointing at it would make
        // set_orphan_rear link onto freed storage.
        if (!orphan_head)
            orphan_tail = nullptr;
        if (i->is_sink)
            process_sink_orphan(i);
        else
            process_source_orphan(i);
    }
}

// middle must lead from a source-tree node to a sink-tree node. The first pass finds the smallest
// residual on the path; the second subtracts it everywhere and makes orphans of nodes whose link
// to their parent is used up.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::augment(arc* middle)
{
    const arc* terminal = terminal_mark();
    node* i;
    arc* a;

    // Bottleneck over the whole path.
    tcaptype bottleneck = middle->r_cap;
    // On the source side flow runs from parent to child, against the parent arcs, so their sisters
    // limit it; on the sink side the parent arcs do. Residuals 4 and 7, a middle arc of 5 and a
    // sink side of 3 push 3.
    for (i = middle->sister->head;; i = a->head) {
        a = i->parent;
        if (a == terminal)
            break;
        if (bottleneck > a->sister->r_cap)
            bottleneck = a->sister->r_cap;
    }
    if (bottleneck > i->tr_cap)
        bottleneck = i->tr_cap;
    for (i = middle->head;; i = a->head) {
        a = i->parent;
        if (a == terminal)
            break;
        if (bottleneck > a->r_cap)
            bottleneck = a->r_cap;
    }
    // Sink capacity is stored as a negative number, so a tr_cap of -5 can take 5.
    if (bottleneck > -i->tr_cap)
        bottleneck = -i->tr_cap;

    // What leaves an arc is added to its sister, which lets later paths take the flow back.
    middle->sister->r_cap += bottleneck;
    middle->r_cap -= bottleneck;

    // Source tree: saturated links make orphans.
    for (i = middle->sister->head;; i = a->head) {
        // Read before set_orphan_front overwrites i->parent, so that the step to a->head still
        // follows the old tree.
        a = i->parent;
        if (a == terminal)
            break;
        a->r_cap += bottleneck;
        a->sister->r_cap -= bottleneck;
        // The bottleneck equals one of the residuals, and subtracting a value from itself gives
        // exactly 0, so the test also holds for the floating-point graphs.
        if (!a->sister->r_cap)
            set_orphan_front(i);
    }
    i->tr_cap -= bottleneck;
    if (!i->tr_cap)
        set_orphan_front(i);

    // Sink tree.
    for (i = middle->head;; i = a->head) {
        a = i->parent;
        if (a == terminal)
            break;
        a->sister->r_cap += bottleneck;
        a->r_cap -= bottleneck;
        if (!a->r_cap)
            set_orphan_front(i);
    }
    // Adding moves the negative sink capacity towards zero; at zero the root loses its terminal
    // link and becomes an orphan too.
    i->tr_cap += bottleneck;
    if (!i->tr_cap)
        set_orphan_front(i);

    flow_total += bottleneck;
}

// Looks for the neighbour in the source tree that offers the shortest valid path to the source. If
// there is none, the node becomes free and its children become orphans.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::process_source_orphan(node* i)
{
    const arc* terminal = terminal_mark();
    const arc* orphan = orphan_mark();
    arc* best = nullptr;
    int bestDistance = kInfiniteDistance;

    for (arc* a0 = i->first_out; a0; a0 = a0->next_out) {
        // A parent sends flow into i, so the arc from the neighbour to i must have capacity left.
        if (!a0->sister->r_cap)
            continue;
        node* j = a0->head;
        arc* a = j->parent;
        if (j->is_sink || !a)
            continue;
        // Distance of j's path to the source; paths into orphans are useless.
        int d = 0;
        for (;;) {
            // A current stamp means DIST was already checked in this round. Two unstamped steps
            // followed by a node at distance 3 give 5.
            if (j->TS == time_stamp) {
                d += j->DIST;
                break;
            }
            a = j->parent;
            ++d;
            if (a == terminal) {
                j->TS = time_stamp;
                j->DIST = 1;
                break;
            }
            // i itself still carries the orphan mark, so walks through its own subtree end here as
            // well and no cycle can form.
            if (a == orphan) {
                d = kInfiniteDistance;
                break;
            }
            j = a->head;
        }
        if (d < kInfiniteDistance) {
            if (d < bestDistance) {
                best = a0;
                bestDistance = d;
            }
            // Stamp the walked path so later walks stop early.
            for (j = a0->head; j->TS != time_stamp; j = j->parent->head) {
                // Distances count down along the path: for a walk of length 5 the nodes get 5 and
                // 4, then the loop stops at the one already stamped 3.
                j->TS = time_stamp;
                j->DIST = d--;
            }
        }
    }

    // Null when no candidate was found, which frees the node.
    i->parent = best;
    if (best) {
        i->TS = time_stamp;
        i->DIST = bestDistance + 1;
        return;
    }

    add_to_changed_list(i);
    for (arc* a0 = i->first_out; a0; a0 = a0->next_out) {
        node* j = a0->head;
        arc* a = j->parent;
        if (j->is_sink || !a)
            continue;
        // This neighbour could reach i again through its unsaturated arc, so it has to be scanned
        // once more.
        if (a0->sister->r_cap)
            set_active(j);
        // The markers are ruled out before a->head is read, since they are not arcs. A parent arc
        // that leads to i identifies a child of i.
        if (a != terminal && a != orphan && a->head == i)
            set_orphan_rear(j);
    }
}

// Mirror image of process_source_orphan, with the capacities read in the other direction because
// flow runs from a child to its parent in the sink tree.
template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::process_sink_orphan(node* i)
{
    const arc* terminal = terminal_mark();
    const arc* orphan = orphan_mark();
    arc* best = nullptr;
    int bestDistance = kInfiniteDistance;

    for (arc* a0 = i->first_out; a0; a0 = a0->next_out) {
        // i must be able to send to its new parent, so the arc's own residual counts here instead
        // of the sister's.
        if (!a0->r_cap)
            continue;
        node* j = a0->head;
        arc* a = j->parent;
        if (!j->is_sink || !a)
            continue;
        int d = 0;
        for (;;) {
            if (j->TS == time_stamp) {
                d += j->DIST;
                break;
            }
            a = j->parent;
            ++d;
            if (a == terminal) {
                j->TS = time_stamp;
                j->DIST = 1;
                break;
            }
            // As on the source side, this also rejects paths that lead back through i.
            if (a == orphan) {
                d = kInfiniteDistance;
                break;
            }
            j = a->head;
        }
        if (d < kInfiniteDistance) {
            if (d < bestDistance) {
                best = a0;
                bestDistance = d;
            }
            for (j = a0->head; j->TS != time_stamp; j = j->parent->head) {
                j->TS = time_stamp;
                j->DIST = d--;
            }
        }
    }

    i->parent = best;
    if (best) {
        i->TS = time_stamp;
        i->DIST = bestDistance + 1;
        return;
    }

    add_to_changed_list(i);
    for (arc* a0 = i->first_out; a0; a0 = a0->next_out) {
        node* j = a0->head;
        arc* a = j->parent;
        if (!j->is_sink || !a)
            continue;
        // The neighbour could take i back into the sink tree through this arc, so it becomes
        // active.
        if (a0->r_cap)
            set_active(j);
        if (a != terminal && a != orphan && a->head == i)
            set_orphan_rear(j);
    }
}

template <typename captype, typename tcaptype, typename flowtype>
void Graph<captype, tcaptype, flowtype>::adopt_orphans()
{
    // The first orphan is cut off and settled together with every orphan its
    // adoption creates before the next of the original ones is looked at.
    nodeptr* np;
    while ((np = orphan_head)) {
        // The remaining orphans are set aside, so children appended at the rear come before them:
        // with A and B listed and A leaving children C and D, the order is A, C, D, B.
        nodeptr* rest = np->next;
        nodeptr* restTail = rest ? orphan_tail : nullptr;
        np->next = nullptr;
        orphan_tail = np;
        while ((np = orphan_head)) {
            orphan_head = np->next;
            node* i = np->ptr;
            orphan_pool->Delete(np);
            if (!orphan_head)
                orphan_tail = nullptr;
            if (i->is_sink)
                process_sink_orphan(i);
            else
                process_source_orphan(i);
        }
        orphan_head = rest;
        orphan_tail = restTail;
    }
}

template <typename captype, typename tcaptype, typename flowtype>
flowtype Graph<captype, tcaptype, flowtype>::maxflow(const std::atomic<int>* stop, bool reuse_trees,
                                                     Block<node_id>* changed_list)
{
    // There are no trees to reuse before the first run, nor after a reset.
    if (reuse_trees && run_count == 0) {
        const char* message = "reuse_trees cannot be used in the first call to maxflow()!";
        if (error_handler)
            error_handler(message);
        throw std::logic_error(message);
    }
    // The list records changes against the previous trees, so it needs a run that starts from
    // them.
    if (changed_list && !reuse_trees) {
        const char* message = "changed_list cannot be used without reuse_trees!";
        if (error_handler)
            error_handler(message);
        throw std::logic_error(message);
    }

    // Must exist before the setup below, as reusing trees can already create orphans.
    if (!orphan_pool)
        orphan_pool = new DBlock<nodeptr>(kOrphanPoolBlock, error_handler);
    changed_nodes = changed_list;

    if (reuse_trees)
        maxflow_reuse_trees_init();
    else
        maxflow_init();

    node* current = nullptr;
    for (;;) {
        // Relaxed order is enough because no other data is read on the strength of the flag. A
        // stopped run returns the flow found so far, which may be below the maximum.
        if (stop && stop->load(std::memory_order_relaxed)) {
            // Requeue the node being worked on, so a later reusing run
            // continues from it.
            if (current) {
                current->active_next = nullptr;
                if (current->parent)
                    set_active(current);
            }
            break;
        }

        node* i = current;
        if (i) {
            // Undoes the self-link set before augment. If adoption has freed the node meanwhile,
            // the next one comes from the queue.
            i->active_next = nullptr;
            if (!i->parent)
                i = nullptr;
        }
        if (!i) {
            i = next_active();
            if (!i)
                break;
        }

        // Grow the tree of i.
        arc* a;
        // Both branches leave a null when no arc of i meets the other tree; otherwise a leads from
        // the source tree to the sink tree.
        if (!i->is_sink) {
            for (a = i->first_out; a; a = a->next_out) {
                if (!a->r_cap)
                    continue;
                node* j = a->head;
                if (!j->parent) {
                    j->is_sink = 0;
                    j->parent = a->sister;
                    j->TS = i->TS;
                    j->DIST = i->DIST + 1;
                    set_active(j);
                    add_to_changed_list(j);
                } else if (j->is_sink) {
                    break;
                } else if (j->TS <= i->TS && j->DIST > i->DIST) {
                    // j is in the same tree, but i offers a path that is no longer and has a stamp
                    // at least as recent. With j at 6 and i at 2, j moves to 3, which keeps
                    // augmenting paths short.
                    j->parent = a->sister;
                    j->TS = i->TS;
                    j->DIST = i->DIST + 1;
                }
            }
        } else {
            for (a = i->first_out; a; a = a->next_out) {
                // The sink tree grows against the flow, so the arc from j to i must have capacity.
                if (!a->sister->r_cap)
                    continue;
                node* j = a->head;
                if (!j->parent) {
                    j->is_sink = 1;
                    j->parent = a->sister;
                    j->TS = i->TS;
                    j->DIST = i->DIST + 1;
                    set_active(j);
                    add_to_changed_list(j);
                } else if (!j->is_sink) {
                    // The scan met the source tree from the sink side; the sister points the way
                    // augment expects.
                    a = a->sister;
                    break;
                } else if (j->TS <= i->TS && j->DIST > i->DIST) {
                    j->parent = a->sister;
                    j->TS = i->TS;
                    j->DIST = i->DIST + 1;
                }
            }
        }

        // A new stamp makes stored distances stale before augment cuts links, so adoption checks
        // each way to a terminal afresh.
        ++time_stamp;

        // All arcs of i were scanned without meeting the other tree, so i stays passive until it
        // is activated again.
        if (!a) {
            current = nullptr;
            continue;
        }
        // i stays active: it may reach the other tree again.
        i->active_next = i;
        current = i;
        augment(a);
        adopt_orphans();
    }

    // Reusing runs keep the pool for the next one, except when run_count is a multiple of 64,
    // which stops a peak in orphans from holding memory forever.
    if (!reuse_trees || (run_count % 64) == 0) {
        delete orphan_pool;
        orphan_pool = nullptr;
    }
    ++run_count;
    // The total includes earlier runs since the last reset.
    return flow_total;
}

// The member definitions are in this source file, so other code can link only against the
// instantiations listed here; a new combination of types needs its own line.
template class Graph<int, int, int>;
template class Graph<short, int, int>;
template class Graph<float, float, float>;
template class Graph<double, double, double>;
