/*
 * Computes alpha by solving (L + C) x = b, where L links pixels with similar colour and position
 * and C and b hold the known trimap pixels to their side. knnMatting runs the stages in order:
 * sort the trimap, compute features, query neighbours twice, build the matrix, solve by conjugate
 * gradient on OpenCL or the host, convert to bytes. Image buffers run row by row, but features,
 * matrix and solution run column by column (k = x*H + y), so code touching both has to convert.
 * The stop flag is read between stages, and once set it turns the result into null.
 */
#include "KNNSolver.h"

#include "ConjugateGradient.h"
#include "KNNQuery.h"
#include "OpenCLProbe.h"
#include "SparseRows.h"

#include <viennacl/compressed_matrix.hpp>
#include <viennacl/linalg/cg.hpp>
#include <viennacl/linalg/jacobi_precond.hpp>
#include <viennacl/vector.hpp>

#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Has to equal KdTree::kDimension, because knnQuery steps through the feature array with that
// stride.
constexpr int kDimension = 5;
// A pixel normally finds itself among its ten, and self pairs add nothing to the Laplacian, so
// about nine real links remain.
constexpr int kNeighbours = 10;
constexpr double kTolerance = 1e-6;
constexpr unsigned kMaxIterations = 2000;

// Trimap bytes as the solve reads them.
constexpr unsigned char kBackgroundBelow = 20;
constexpr unsigned char kForegroundAbove = 240;

// A null flag means the solve cannot be stopped. Relaxed order is enough because no other data is
// handed over through the flag.
bool stopped(const std::atomic<int>* stop)
{
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

long long wallMicroseconds()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<long long>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Shrinks only the two position features, so colour weighs more in later distances. The change is
// in place and adds up: 0.5 becomes 0.005 after one call with 100 and 0.00005 after a second.
void scalePositions(std::vector<float>& features, float divisor)
{
    for (size_t p = 0; p + kDimension <= features.size(); p += kDimension) {
        features[p + 3] /= divisor;
        features[p + 4] /= divisor;
    }
}

struct MonitorData
{
    const viennacl::compressed_matrix<float>* matrix;
    const viennacl::vector<float>* rhs;
    const viennacl::vector<float>* guess;
    const std::atomic<int>* stop;
};

} // namespace

// Ends the conjugate-gradient iteration as soon as the stop flag is set.
bool my_custom_monitor(const viennacl::vector<float>&, float, void* userData)
{
    // The untyped pointer must be the MonitorData given to set_monitor; returning true ends the
    // iteration.
    const MonitorData* data = static_cast<const MonitorData*>(userData);
    return stopped(data->stop);
}

std::vector<float> knnFeatures(const IMAGE_BUFFER* image, int positionScale)
{
    const int W = image->width;
    const int H = image->height;
    // Dividing by the diagonal keeps positions comparable with colours in 0..1. In a 3 x 4 image
    // the diagonal is 5, so with scale 1 the pixel x = 2, y = 3 gets 4/5 = 0.8 and 3/5 = 0.6,
    // stored at index 2*4 + 3 = 11.
    const float diag = std::sqrt(static_cast<float>(W * W + H * H));
    std::vector<float> features(static_cast<size_t>(W) * H * kDimension);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const unsigned char* px = image->data + (static_cast<size_t>(y) * W + x) * 4;
            float* f = features.data() + (static_cast<size_t>(x) * H + y) * kDimension;
            f[0] = px[0] / 255.0f;
            f[1] = px[1] / 255.0f;
            f[2] = px[2] / 255.0f;
            f[3] = static_cast<float>((y + 1) * positionScale) / diag;
            f[4] = static_cast<float>((x + 1) * positionScale) / diag;
        }
    }
    return features;
}

int ConvstructSparseMatrix(const float* features, int n, int dim, const uint32_t* pairs,
                           size_t count, arma::SpMat<float>& L, const std::atomic<int>* stop)
{
    const SparseRows rows = buildKnnLaplacian(features, n, dim, pairs, count, nullptr, stop);
    // An abandoned build comes back with size 0. The return value is 0 in both cases, so a caller
    // has to look at the stop flag to know whether L was filled.
    if (rows.size == 0)
        return 0;
    // L is symmetric: its compressed rows are its compressed columns.
    const arma::uvec columnStart(std::vector<arma::uword>(rows.rowStart.begin(), rows.rowStart.end()));
    const arma::uvec rowIndex(std::vector<arma::uword>(rows.column.begin(), rows.column.end()));
    const arma::Col<float> values(rows.value);
    L = arma::SpMat<float>(rowIndex, columnStart, values, n, n);
    return 0;
}

int constructForeground(const IMAGE_BUFFER* trimap, arma::Col<float>& b, arma::SpMat<float>& C,
                        int lambda)
{
    const int W = trimap->width;
    const int H = trimap->height;
    const arma::uword n = static_cast<arma::uword>(W) * H;
    b.zeros(n);

    arma::umat locations(2, n);
    arma::Col<float> values(n);
    arma::uword used = 0;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const unsigned char t = trimap->data[(static_cast<size_t>(y) * W + x) * 4];
            const arma::uword k = static_cast<arma::uword>(x) * H + y;
            // These limits have to match kForegroundAbove and kBackgroundBelow, or this system
            // would differ from the one knnMatting solves. With lambda 100, trimap values 255,
            // 128, 0 give b = 100, 0, 0 and the diagonal 100, 0, 100.
            if (t > 240)
                b(k) = static_cast<float>(lambda);
            if (t < 20 || t > 240) {
                locations(0, used) = k;
                locations(1, used) = k;
                values(used) = static_cast<float>(lambda);
                ++used;
            }
        }
    }
    // Columns past `used` were never written, so they are cut off before the matrix is made.
    C = arma::SpMat<float>(locations.head_cols(used), values.head(used), n, n, true, true);
    return 0;
}

IMAGE_BUFFER* ConvertToImageBuffer(const arma::Col<float>& x, int width, int height)
{
    // A value that is not a number means the system was not solved; turning
    // it into alpha 0 would pass a failure off as a result.
    for (const float v : x) {
        // Infinities are rejected here as well. Checking every value before the first malloc means
        // the failure path has nothing to free.
        if (!std::isfinite(v)) {
            fprintf(stderr, "knnmatting: the solve gave a value that is not a number\n");
            return nullptr;
        }
    }
    IMAGE_BUFFER* result = static_cast<IMAGE_BUFFER*>(malloc(sizeof(IMAGE_BUFFER)));
    result->width = width;
    result->height = height;
    result->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Reads column by column and writes row by row. The fraction is cut off, not rounded:
            // 0.5 gives 127.5 and is stored as 127, while -0.1 becomes 0 and 1.2 becomes 255.
            const float value = x[static_cast<arma::uword>(c) * height + r] * 255;
            int v = 0;
            if (value >= 255.0f)
                v = 255;
            else if (value > 0.0f)
                v = static_cast<int>(value);
            unsigned char* px = result->data + (static_cast<size_t>(r) * width + c) * 4;
            px[0] = px[1] = px[2] = static_cast<unsigned char>(v);
            px[3] = 255;
        }
    }
    return result;
}

namespace {

// The alpha straight from the trimap: known pixels their side, unknown ones
// `unknown` (negative: the trimap's own value).
IMAGE_BUFFER* trimapAlpha(const IMAGE_BUFFER* trimap, int unknown)
{
    const size_t count = static_cast<size_t>(trimap->width) * trimap->height;
    IMAGE_BUFFER* result = static_cast<IMAGE_BUFFER*>(malloc(sizeof(IMAGE_BUFFER)));
    result->width = trimap->width;
    result->height = trimap->height;
    result->data = static_cast<unsigned char*>(malloc(count * 4));
    for (size_t k = 0; k < count; ++k) {
        const unsigned char t = trimap->data[k * 4];
        // Both limits are exclusive: 20 and 240 still count as unknown, 19 and 241 are known. A
        // value of 128 stays 128 when `unknown` is -1 and becomes 255 when it is 255.
        int value = unknown < 0 ? t : unknown;
        if (t > kForegroundAbove)
            value = 255;
        else if (t < kBackgroundBelow)
            value = 0;
        unsigned char* px = result->data + k * 4;
        px[0] = px[1] = px[2] = static_cast<unsigned char>(value);
        px[3] = 255;
    }
    return result;
}

// ViennaCL's conjugate gradient on OpenCL, with its Jacobi preconditioner.
unsigned solveOnOpenCL(const SparseRows& A, const std::vector<float>& b, std::vector<float>& x,
                       const std::atomic<int>* stop)
{
    const int N = A.size;
    // Takes the memory type that prepareKnnSolveBackend set, so that call has to come before this
    // one.
    viennacl::context ctx(viennacl::backend::default_memory_type());
    viennacl::compressed_matrix<float> vclA(N, N, ctx);
    // ViennaCL's set reads unsigned int index arrays, hence the converted copies of both index
    // lists.
    const std::vector<unsigned int> rowStart(A.rowStart.begin(), A.rowStart.end());
    const std::vector<unsigned int> column(A.column.begin(), A.column.end());
    vclA.set(rowStart.data(), column.data(), A.value.data(), N, N, A.value.size());
    viennacl::vector<float> vclB(N, ctx);
    viennacl::fast_copy(b.data(), b.data() + N, vclB.begin());
    viennacl::vector<float> vclGuess(N, ctx);
    // x carries the initial guess in and the solution out, and must hold N values.
    viennacl::fast_copy(x.data(), x.data() + N, vclGuess.begin());

    // The solver keeps only a pointer to this record, so it has to live until the solve below has
    // returned.
    MonitorData monitorData{&vclA, &vclB, &vclGuess, stop};
    viennacl::linalg::jacobi_precond<viennacl::compressed_matrix<float>> precond(
        vclA, viennacl::linalg::jacobi_tag());
    viennacl::linalg::cg_solver<viennacl::vector<float>> solver(
        viennacl::linalg::cg_tag(kTolerance, kMaxIterations));
    solver.set_initial_guess(vclGuess);
    solver.set_monitor(my_custom_monitor, &monitorData);
    viennacl::vector<float> vclX = solver(vclA, vclB, precond);
    viennacl::fast_copy(vclX.begin(), vclX.end(), x.data());
    return static_cast<unsigned>(solver.tag().iters());
}

} // namespace

IMAGE_BUFFER* knnMatting(const IMAGE_BUFFER* image, const IMAGE_BUFFER* trimap, int lambda,
                         int positionScale, const std::atomic<int>* stop, KnnSolveStats* stats)
{
    if (!image || !trimap || !image->data || !trimap->data || image->width <= 0
        || image->height <= 0 || image->width != trimap->width
        || image->height != trimap->height)
        return nullptr;
    if (stopped(stop))
        return nullptr;

    const int W = image->width;
    const int H = image->height;
    const int N = W * H;

    // Constraints and right-hand side in pixel-index order; what the trimap
    // knows decides whether there is a system to solve at all.
    std::vector<float> constraint(static_cast<size_t>(N), 0.0f);
    std::vector<float> b(static_cast<size_t>(N), 0.0f);
    bool foreground = false;
    bool background = false;
    bool unknown = false;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const unsigned char t = trimap->data[(static_cast<size_t>(y) * W + x) * 4];
            const size_t k = static_cast<size_t>(x) * H + y;
            if (t > kForegroundAbove) {
                b[k] = static_cast<float>(lambda);
                constraint[k] = static_cast<float>(lambda);
                foreground = true;
            } else if (t < kBackgroundBelow) {
                constraint[k] = static_cast<float>(lambda);
                background = true;
            } else {
                unknown = true;
            }
        }
    }
    // Without both sides there is nothing to solve for: with no known pixel the matrix is
    // singular, and with only foreground known, alpha 1 everywhere satisfies every equation
    // exactly. A trimap of 255 and 128 therefore gives 255 throughout. When no pixel is unknown
    // the third argument has no effect.
    if (!unknown || !foreground || !background)
        return trimapAlpha(trimap, foreground ? 255 : (background ? 0 : -1));

    auto start = std::chrono::steady_clock::now();
    std::vector<float> features = knnFeatures(image, positionScale);
    const std::vector<uint32_t> neighbours = knnQuery(features.data(), N, kNeighbours, 30, stop);
    if (!stopped(stop))
        scalePositions(features, 100.0f);
    // Positions now count a hundredth as much, so this query looks for the closest colour almost
    // regardless of place. Both lists name pixels by index, so rescaling the features leaves the
    // first one valid.
    const std::vector<uint32_t> nearest = knnQuery(features.data(), N, 1, 3, stop);
    // The link weights are computed from these features, with positions now divided by 10000 in
    // all, so colour practically decides them. Two pixels 0.1 apart in each colour channel get 1 -
    // 0.3/5 = 0.94.
    if (!stopped(stop))
        scalePositions(features, 100.0f);
    if (stats)
        stats->queryMs = msSince(start);
    // After a stop the neighbour lists are meaningless and must not reach the matrix build.
    if (stopped(stop))
        return nullptr;

    // A = L + C, built in one pass from the neighbour lists (a slot no
    // neighbour filled names no point and adds nothing).
    start = std::chrono::steady_clock::now();
    const SparseRows A = buildKnnLaplacian(
        features.data(), N, kDimension,
        {NeighbourList{neighbours.data(), kNeighbours}, NeighbourList{nearest.data(), 1}},
        constraint.data(), stop);
    // Assigning an empty vector gives the memory back before the solve, which clear() would not.
    // At 600 x 600 the features alone take 360000 * 5 * 4 = 7.2 million bytes.
    features = std::vector<float>();
    constraint = std::vector<float>();
    if (stats)
        stats->buildMs = msSince(start);
    // The size test also catches a build that was abandoned and came back empty.
    if (stopped(stop) || A.size != N)
        return nullptr;

    // Done before the clock starts, so the search for a device does not count as solve time.
    const bool openCL = prepareKnnSolveBackend();
    start = std::chrono::steady_clock::now();
    const long long startMicros = wallMicroseconds();

    // Initial guess: 0.9 everywhere but the first pixel.
    std::vector<float> x(static_cast<size_t>(N), 0.9f);
    x[0] = 0.0f;
    unsigned iterations = 0;
    if (openCL)
        iterations = solveOnOpenCL(A, b, x, stop);
    else
        iterations = solveConjugateGradient(A, b, x, kTolerance, kMaxIterations, stop).iterations;

    const double seconds = static_cast<double>(wallMicroseconds() - startMicros) / 1000000;
    printf("  > Solve time: %f\n", seconds);
    // Filled in before the stop check, so an interrupted solve reports its time and iterations
    // too.
    if (stats) {
        stats->solveMs = msSince(start);
        stats->iterations = iterations;
        stats->openCL = openCL;
        stats->solved = true;
    }
    // An interrupted iteration leaves x only partly converged, so it is dropped.
    if (stopped(stop))
        return nullptr;

    IMAGE_BUFFER* result = ConvertToImageBuffer(arma::Col<float>(x), W, H);
    // Lets the caller tell this null from the one a stop gives.
    if (!result && stats)
        stats->notANumber = true;
    return result;
}
