/*
 * Improves x in place by stepping along search directions p that are kept conjugate with respect
 * to A. The first parallel pass builds the inverse diagonal, the residual r, its scaled form z and
 * the first direction; later rounds derive a step length from q = A p, update x, r and z, and bend
 * p towards the new z. Chunks write only their own rows and pass inner products on through
 * partial, which the next pass reuses, so its sum must be taken before that pass starts.
 */
#include "ConjugateGradient.h"

#include "ParallelFor.h"

#include <cmath>

namespace {

// Rows per chunk; inner products add their chunks' partial sums in order.
constexpr int kGrain = 8192;

// Rounds up so that a short last chunk still gets a slot: 8192 rows give 1, 8193 give 2.
int chunkCount(int n)
{
    return (n + kGrain - 1) / kGrain;
}

// Floating-point sums depend on their order, so adding by chunk index rather than by finishing
// time keeps the result repeatable.
double sumInOrder(const std::vector<double>& partial)
{
    double sum = 0;
    for (const double v : partial)
        sum += v;
    return sum;
}

} // namespace

ConjugateGradientResult solveConjugateGradient(const SparseRows& A, const std::vector<float>& b,
                                               std::vector<float>& x, double tolerance,
                                               unsigned maxIterations,
                                               const std::atomic<int>* stop)
{
    ConjugateGradientResult result;
    const int n = A.size;
    if (n <= 0)
        return result;

    // Rows without a usable diagonal are left unscaled.
    std::vector<float> inverseDiagonal(static_cast<size_t>(n), 1.0f);
    std::vector<float> r(static_cast<size_t>(n));
    std::vector<float> z(static_cast<size_t>(n));
    std::vector<float> p(static_cast<size_t>(n));
    std::vector<float> q(static_cast<size_t>(n));
    std::vector<double> partial(static_cast<size_t>(chunkCount(n)));

    // r = b - A x, z = M^-1 r, p = z, and (r, z).
    parallelFor(n, kGrain, [&](int begin, int end) {
        double dot = 0;
        for (int i = begin; i < end; ++i) {
            float ax = 0;
            float diagonal = 0;
            for (int k = A.rowStart[i]; k < A.rowStart[i + 1]; ++k) {
                ax += A.value[k] * x[A.column[k]];
                if (A.column[k] == i)
                    diagonal = A.value[k];
            }
            if (diagonal > 0.0f && std::isfinite(diagonal))
                inverseDiagonal[i] = 1.0f / diagonal;
            r[i] = b[i] - ax;
            z[i] = r[i] * inverseDiagonal[i];
            p[i] = z[i];
            dot += static_cast<double>(r[i]) * z[i];
        }
        partial[begin / kGrain] = dot;
    });
    double rz = sumInOrder(partial);
    const double start = rz;
    // Zero means no residual is left, and the negated test also catches NaN. x stays unchanged,
    // and the later division by start is defined.
    if (!(start > 0))
        return result;

    for (unsigned iteration = 0; iteration < maxIterations; ++iteration) {
        result.iterations = iteration + 1;

        // q = A p and (p, q).
        parallelFor(n, kGrain, [&](int begin, int end) {
            double dot = 0;
            for (int i = begin; i < end; ++i) {
                float sum = 0;
                for (int k = A.rowStart[i]; k < A.rowStart[i + 1]; ++k)
                    sum += A.value[k] * p[A.column[k]];
                q[i] = sum;
                dot += static_cast<double>(p[i]) * sum;
            }
            partial[begin / kGrain] = dot;
        });
        const double pq = sumInOrder(partial);
        // Without a positive curvature there is no usable step length; leaving here keeps x as the
        // previous round left it.
        if (!(pq > 0))
            break;
        const double alpha = rz / pq;

        // x += alpha p, r -= alpha q, z = M^-1 r, and the new (r, z).
        parallelFor(n, kGrain, [&](int begin, int end) {
            double dot = 0;
            const float a = static_cast<float>(alpha);
            for (int i = begin; i < end; ++i) {
                x[i] += a * p[i];
                r[i] -= a * q[i];
                z[i] = r[i] * inverseDiagonal[i];
                dot += static_cast<double>(r[i]) * z[i];
            }
            partial[begin / kGrain] = dot;
        });
        const double rzNew = sumInOrder(partial);

        if (stop && stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        // rz is a squared norm, hence the squared tolerance: 0.001 asks for a ratio below
        // 0.000001.
        if (std::fabs(rzNew / start) < tolerance * tolerance)
            break;

        const float beta = static_cast<float>(rzNew / rz);
        rz = rzNew;
        parallelFor(n, kGrain, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                p[i] = z[i] + beta * p[i];
        });
    }
    return result;
}
