#include "KNNSolver.h"

#include "KNNQuery.h"
#include "OpenCLProbe.h"

#include <viennacl/compressed_matrix.hpp>
#include <viennacl/linalg/cg.hpp>
#include <viennacl/vector.hpp>

#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDimension = 5;
constexpr int kNeighbours = 10;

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

void scalePositions(std::vector<float>& features, float divisor)
{
    for (size_t p = 0; p + kDimension <= features.size(); p += kDimension) {
        features[p + 3] /= divisor;
        features[p + 4] /= divisor;
    }
}

// The forest may leave a slot unfilled: such a neighbour becomes the point
// itself, a self pair that adds nothing to the Laplacian.
void storePairs(const std::vector<uint32_t>& indices, int n, int k, uint32_t* pairs)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < k; ++j) {
            uint32_t m = indices[static_cast<size_t>(i) * k + j];
            if (m == kKnnNotFound || m >= static_cast<uint32_t>(n))
                m = static_cast<uint32_t>(i);
            const uint32_t a = std::min<uint32_t>(i, m);
            const uint32_t b = std::max<uint32_t>(i, m);
            pairs[2 * (static_cast<size_t>(i) * k + j)] = a;
            pairs[2 * (static_cast<size_t>(i) * k + j) + 1] = b;
        }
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
    const MonitorData* data = static_cast<const MonitorData*>(userData);
    return stopped(data->stop);
}

std::vector<float> knnFeatures(const IMAGE_BUFFER* image, int positionScale)
{
    const int W = image->width;
    const int H = image->height;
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
    arma::umat locations(2, count);
    arma::Col<float> values(count);
    size_t used = 0;
    for (size_t p = 0; p < count; ++p) {
        if (stopped(stop))
            return 0;
        const uint32_t i = pairs[2 * p];
        const uint32_t j = pairs[2 * p + 1];
        if (i >= static_cast<uint32_t>(n) || j >= static_cast<uint32_t>(n))
            continue;
        const float* fi = features + static_cast<size_t>(i) * dim;
        const float* fj = features + static_cast<size_t>(j) * dim;
        float distance = 0;
        for (int d = 0; d < dim; ++d)
            distance += std::fabs(fi[d] - fj[d]);
        const float w = 1.0f - distance / dim;
        if (!(w >= 0.0f))
            continue;
        locations(0, used) = i;
        locations(1, used) = j;
        values(used) = w;
        ++used;
    }
    if (stopped(stop))
        return 0;

    // Repeated pairs add up; zeros are dropped.
    arma::SpMat<float> W(true, locations.head_cols(used), values.head(used), n, n, true, true);
    if (stopped(stop))
        return 0;

    arma::SpMat<float> S = W + W.t();

    // S is symmetric, so its column sums are its row sums.
    arma::umat diagLocations(2, n);
    arma::Col<float> degrees(n, arma::fill::zeros);
    for (arma::uword col = 0; col < S.n_cols; ++col) {
        for (arma::uword e = S.col_ptrs[col]; e < S.col_ptrs[col + 1]; ++e)
            degrees(col) += S.values[e];
        diagLocations(0, col) = col;
        diagLocations(1, col) = col;
    }
    arma::SpMat<float> D(diagLocations, degrees, n, n, true, true);

    L = D - S;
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
    C = arma::SpMat<float>(locations.head_cols(used), values.head(used), n, n, true, true);
    return 0;
}

IMAGE_BUFFER* ConvertToImageBuffer(const arma::Col<float>& x, int width, int height)
{
    IMAGE_BUFFER* result = static_cast<IMAGE_BUFFER*>(malloc(sizeof(IMAGE_BUFFER)));
    result->width = width;
    result->height = height;
    result->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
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

IMAGE_BUFFER* knnMatting(const IMAGE_BUFFER* image, const IMAGE_BUFFER* trimap, int lambda,
                         int positionScale, const std::atomic<int>* stop, KnnSolveStats* stats)
{
    if (!image || !trimap || !image->data || !trimap->data || image->width <= 0
        || image->height <= 0 || image->width != trimap->width
        || image->height != trimap->height)
        return nullptr;

    const int W = image->width;
    const int H = image->height;
    const int N = W * H;

    auto start = std::chrono::steady_clock::now();
    std::vector<float> features = knnFeatures(image, positionScale);
    std::vector<uint32_t> pairs(static_cast<size_t>(N) * (kNeighbours + 1) * 2);

    std::vector<uint32_t> indices = knnQuery(features.data(), N, kNeighbours, 30, stop);
    storePairs(indices, N, kNeighbours, pairs.data());
    if (!stopped(stop))
        scalePositions(features, 100.0f);

    indices = knnQuery(features.data(), N, 1, 3, stop);
    storePairs(indices, N, 1, pairs.data() + static_cast<size_t>(N) * kNeighbours * 2);
    indices = std::vector<uint32_t>();
    if (!stopped(stop))
        scalePositions(features, 100.0f);
    if (stats)
        stats->queryMs = msSince(start);

    start = std::chrono::steady_clock::now();
    arma::SpMat<float> L;
    if (!stopped(stop))
        ConvstructSparseMatrix(features.data(), N, kDimension, pairs.data(),
                               static_cast<size_t>(N) * (kNeighbours + 1), L, stop);
    if (stopped(stop))
        return nullptr;
    features = std::vector<float>();
    pairs = std::vector<uint32_t>();

    arma::Col<float> b;
    arma::SpMat<float> C;
    constructForeground(trimap, b, C, lambda);
    arma::SpMat<float> A = L + C;
    L.reset();
    C.reset();
    if (stats)
        stats->buildMs = msSince(start);
    if (stopped(stop))
        return nullptr;

    const bool openCL = prepareKnnSolveBackend();
    start = std::chrono::steady_clock::now();
    const long long startMicros = wallMicroseconds();

    arma::Col<float> x(N);
    unsigned iterations = 0;
    {
        viennacl::context ctx(viennacl::backend::default_memory_type());
        viennacl::compressed_matrix<float> vclA(N, N, ctx);
        viennacl::vector<float> vclB(N, ctx);
        viennacl::copy(A, vclA);
        A.reset();
        viennacl::fast_copy(b.memptr(), b.memptr() + N, vclB.begin());

        std::vector<float> guess(N, 0.9f);
        guess[0] = 0.0f;
        viennacl::vector<float> vclGuess(N, ctx);
        viennacl::fast_copy(guess.data(), guess.data() + N, vclGuess.begin());

        MonitorData monitorData{&vclA, &vclB, &vclGuess, stop};
        viennacl::linalg::cg_solver<viennacl::vector<float>> solver(
            viennacl::linalg::cg_tag(1e-6, 2000));
        solver.set_initial_guess(vclGuess);
        solver.set_monitor(my_custom_monitor, &monitorData);
        viennacl::vector<float> vclX = solver(vclA, vclB);
        iterations = static_cast<unsigned>(solver.tag().iters());

        viennacl::fast_copy(vclX.begin(), vclX.end(), x.memptr());
    }

    const double seconds = static_cast<double>(wallMicroseconds() - startMicros) / 1000000;
    printf("  > Solve time: %f\n", seconds);
    if (stats) {
        stats->solveMs = msSince(start);
        stats->iterations = iterations;
        stats->openCL = openCL;
    }

    if (stopped(stop))
        return nullptr;
    return ConvertToImageBuffer(x, W, H);
}
