#pragma once

// Where the KNN conjugate-gradient solve runs.
enum class KnnSolveBackend
{
    Probe,  // an OpenCL GPU when one is present, else host memory
    Host,   // always host memory
    OpenCL, // always OpenCL, on any device type (the CPU device too)
};

// Process-wide; Probe unless changed. Tests and benchmarks use it to run
// both paths on a machine without a GPU.
void setKnnSolveBackend(KnnSolveBackend backend);
KnnSolveBackend knnSolveBackend();

// Chooses the GPU when an OpenCL platform offers one, else switches the
// linear-algebra library to host memory. Returns true for a GPU.
bool testSupportOpenCLGPU();

// Applies the chosen backend before a solve; returns true when the solve
// will run through OpenCL.
bool prepareKnnSolveBackend();

// Lists the devices of every OpenCL platform, which makes a platform that
// runs threads of its own for them (PoCL starts one a core) start them now.
// Called at start-up, while memory is there: such a platform ends the
// program when it cannot start them at a later solve's probe.
void startOpenCLDevices();
