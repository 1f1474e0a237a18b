#pragma once

#include <atomic>
#include <functional>
#include <vector>

// Visits points in row-major order, as one pass over the list would, where
// each visit reads what earlier visits wrote within `reach` rows and columns
// of it and must not see what later visits write there.
//
// Rows run on several threads at once. A point waits until each of the
// reach rows above has visited every point up to reach columns to its right:
// then it sees exactly the writes of the points before it in the list and
// none of those after it. Every row publishes its progress on cache lines of
// its own; a row that must wait spins while the row it waits for moves, and
// sleeps once that row stands still, until it gets far enough (waking at
// least every 10 ms to see a stop). The rows never outnumber the cores the
// process may use, and a visit that throws ends the run as a stop does, the
// error reaching the caller.
//
// rowStart (rows + 1 entries) gives each row's range of points, column(n)
// the column of point n; stop, when it becomes non-zero, ends the run early.
void runRowWavefront(int rows, const std::vector<int>& rowStart,
                     const std::function<int(int)>& column, int reach, int threads,
                     const std::function<void(int)>& visit, const std::atomic<int>& stop);
