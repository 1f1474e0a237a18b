#pragma once

// The threads the workspace's heavy work runs on, started together at
// start-up while memory is there: the pool of the parallel loops
// (ParallelFor.h, which OpenCV's loops use too), Qt's global pool, on which
// Qt converts and scales big images, and the OpenCL platform's (the KNN
// solve's). All keep their threads for the program's life, so a save, a
// cut, a matting or a filter never has to start one when memory may be
// short. (A thread Qt's pool cannot start leaves the work handed to it
// undone for ever, and the save waiting for it would never end; an OpenCL
// platform that cannot start its threads ends the program.)
//
// Safe to call again, from the main thread: it starts what is missing.
void startWorkerThreads();
