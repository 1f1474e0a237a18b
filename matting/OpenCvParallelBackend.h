#pragma once

// OpenCV's parallel loops, cv::parallel_for_ and those inside its own
// functions (resize, cvtColor, the blurs), run on the pool of ParallelFor.h
// instead of OpenCV's TBB pool. That pool starts its threads from inside a
// running loop, where a thread that cannot be started ends the program;
// ours starts them before a loop and does without those it cannot start.
// A loop's stripes are OpenCV's own, so its results do not change.
//
// Done once when the program loads (ParallelFor.cpp), before any loop runs;
// later calls do nothing.
void runOpenCvLoopsOnOwnThreads();
