#pragma once

#include "ImageBuffer.h"

#include <armadillo>

#include <atomic>
#include <cstdint>

// Timings of one solve, for benchmarks; any field stays 0 when its stage
// did not run.
struct KnnSolveStats
{
    double queryMs = 0;  // both neighbour queries, forest builds included
    double buildMs = 0;  // Laplacian and constraints
    double solveMs = 0;  // conjugate gradient, copies included
    unsigned iterations = 0;
    bool openCL = false;
    bool solved = false;     // the linear system was solved (some pixel unknown)
    bool notANumber = false; // the solve gave a value that is not a number
};

// Alpha of every pixel of image (RGBA) from the trimap (byte 0 of each RGBA
// pixel: > 240 foreground, < 20 background, else unknown). Returns a new
// record (malloc, data malloc) whose bytes 0..2 hold the alpha and byte 3 is
// 255, or null when stopped, when the two buffers differ in size, or when
// the solve gives a value that is not a number (reported on standard error
// and in stats). Known pixels take their trimap side. Only a trimap with
// unknown pixels and both sides known is solved: with only one side known
// its unknown pixels take that side, with neither side known the trimap's
// own values are the alpha. The solve uses the Jacobi preconditioner, and on
// the host mattingThreads() threads (the same bits on any number).
IMAGE_BUFFER* knnMatting(const IMAGE_BUFFER* image, const IMAGE_BUFFER* trimap, int lambda,
                         int positionScale, const std::atomic<int>* stop,
                         KnnSolveStats* stats = nullptr);

// The five features of every pixel in pixel-index order (k = x*H + y):
// colour / 255, then (y + 1) * scale / diag and (x + 1) * scale / diag.
std::vector<float> knnFeatures(const IMAGE_BUFFER* image, int positionScale);

// Graph Laplacian D - S, S = W + W^T, of the weighted pairs (i, j):
// w = 1 - mean |f_i - f_j|, pairs with w < 0 dropped, repeated pairs summed,
// self pairs left out (they would cancel). pairs holds 2 * count indices. A
// set stop flag leaves L unchanged.
int ConvstructSparseMatrix(const float* features, int n, int dim, const uint32_t* pairs,
                           size_t count, arma::SpMat<float>& L, const std::atomic<int>* stop);

// Constraint diagonal (lambda on known pixels) and right-hand side (lambda on
// foreground pixels), in pixel-index order.
int constructForeground(const IMAGE_BUFFER* trimap, arma::Col<float>& b, arma::SpMat<float>& C,
                        int lambda);

// Solution (pixel-index order) to an RGBA gray buffer, values clamped to
// 0..255; null (reported on standard error) when a value is not a number.
IMAGE_BUFFER* ConvertToImageBuffer(const arma::Col<float>& x, int width, int height);
