#pragma once

#include <atomic>
#include <vector>

#include "Graph.h"

// Minimum cut of a built graph by two solvers at once, each on a thread of
// its own: the graph's own tree-growing maxflow, fastest on many graphs but
// hopeless where its trees keep dissolving, and preflow push (PreflowPush),
// which keeps its speed there. The first to finish ends the other; the trees
// give up after a few tens of milliseconds, so that on a busy machine they do
// not slow preflow push for long. Both find the same cut: a node is on the
// sink side exactly when it can still send flow to the sink.
// A non-zero *stop (checked every few milliseconds) ends both early, leaving
// a partial cut. With fewer than two matting threads only preflow push runs.
//
// Returns the maximum flow's value; sink receives one flag per node of the
// first `count` nodes (1: sink side).
long long raceMinCut(Graph<int, int, int>& graph, int count, const std::atomic<int>* stop,
                     std::vector<char>& sink);
