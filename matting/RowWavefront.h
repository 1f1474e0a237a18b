#pragma once

#include <atomic>
#include <functional>
#include <vector>

// Visits points in row-major order, as one pass over the list would, where
// each visit reads what earlier visits wrote within `reach` rows and columns
// of it and must not see what later visits write there.
//
// Rows run on several threads at once, each held reach + 1 columns behind the
// row above: what a row publishes as done is at most what the row above lets
// it do, so every visit sees exactly the writes of the points before it in
// the list and none of those after it. A row that must wait spins briefly,
// then sleeps until some row moves on (waking at least every 10 ms to see a
// stop).
//
// rowStart (rows + 1 entries) gives each row's range of points, column(n)
// the column of point n; stop, when it becomes non-zero, ends the run early.
void runRowWavefront(int rows, const std::vector<int>& rowStart,
                     const std::function<int(int)>& column, int reach, int threads,
                     const std::function<void(int)>& visit, const std::atomic<int>& stop);
