#pragma once

#include "SparseRows.h"

#include <atomic>
#include <vector>

struct ConjugateGradientResult
{
    unsigned iterations = 0;
    bool stopped = false;
};

// Solves A x = b for a symmetric positive semi-definite A by conjugate
// gradients with the Jacobi (diagonal) preconditioner, starting from x.
// Ends when the preconditioned residual norm has fallen below tolerance
// times its starting value (the measure ViennaCL's solver uses), after
// maxIterations, or at the first iteration that sees *stop set. Vectors are
// single precision, inner products double; on mattingThreads() threads with
// the same bits on any number.
ConjugateGradientResult solveConjugateGradient(const SparseRows& A, const std::vector<float>& b,
                                               std::vector<float>& x, double tolerance,
                                               unsigned maxIterations,
                                               const std::atomic<int>* stop);
