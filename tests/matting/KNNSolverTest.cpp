/*
 * Tests the KNN solve stage by stage and then as a whole. The stages are trimap to constraints,
 * pixel features to neighbour lists, neighbours to a sparse Laplacian, conjugate gradient, and
 * solution to RGBA bytes; the whole runs through knnMatting, mostly by way of the solve helper.
 * Solver vectors number pixels column by column while image buffers go row by row, which matters
 * when indices are compared. The backend and the thread count are settings outside the call, so
 * guard objects reset them when a scope ends. Tests that change the environment or cap the address
 * space run in a child process.
 */
#include "ConjugateGradient.h"
#include "KNNQuery.h"
#include "KNNSolver.h"
#include "OpenCLProbe.h"
#include "SparseRows.h"
#include "ParallelFor.h"

#include "SyntheticMatte.h"

#include "ScratchHome.h"
#include "AddressSpaceLimit.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <viennacl/backend/mem_handle.hpp>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

// Owns a malloc'ed buffer record as the solver hands it out.
struct BufferDeleter
{
    // Data and record were both malloc'ed, so free is required rather than delete. The data goes
    // first because the record holds the pointer to it.
    void operator()(IMAGE_BUFFER* b) const
    {
        if (b)
            free(b->data);
        free(b);
    }
};
using BufferPtr = std::unique_ptr<IMAGE_BUFFER, BufferDeleter>;

// A packed RGBA copy that the buffer record can point at.
struct Rgba
{
    // The record below points into this vector. A copied Rgba would still point into the
    // original's bytes, so objects are used in place.
    std::vector<unsigned char> bytes;
    IMAGE_BUFFER buffer;

    explicit Rgba(const cv::Mat& image)
    {
        cv::Mat rgba;
        if (image.channels() == 1)
            cv::cvtColor(image, rgba, cv::COLOR_GRAY2BGRA);
        else
            cv::cvtColor(image, rgba, cv::COLOR_BGR2BGRA);
        // The converted image is freshly allocated and has no gaps between rows, so one range
        // covers it. The bytes are copied because rgba ends with the constructor.
        bytes.assign(rgba.data, rgba.data + rgba.total() * 4);
        buffer = IMAGE_BUFFER{rgba.cols, rgba.rows, bytes.data()};
    }
};

// Selects the backend for a scope. The destructor sets Probe rather than the earlier value, so an
// inner guard would cancel an outer one.
class BackendGuard
{
public:
    explicit BackendGuard(KnnSolveBackend backend) { setKnnSolveBackend(backend); }
    ~BackendGuard() { setKnnSolveBackend(KnnSolveBackend::Probe); }
};

// Runs knnMatting with its stdout hidden. Captures cannot nest, so a caller must not be capturing
// already. The result is null when the solve is refused or stopped, and the caller owns it
// otherwise.
BufferPtr solve(const IMAGE_BUFFER& image, const IMAGE_BUFFER& trimap,
                const std::atomic<int>* stop, KnnSolveStats* stats = nullptr)
{
    testing::internal::CaptureStdout();
    BufferPtr result(knnMatting(&image, &trimap, 100, 1, stop, stats));
    testing::internal::GetCapturedStdout();
    return result;
}

// Takes the first byte of each four-byte pixel, which is enough because the solver writes the same
// alpha into the first three.
cv::Mat alphaOf(const IMAGE_BUFFER& result)
{
    cv::Mat alpha(result.height, result.width, CV_8U);
    for (int i = 0; i < result.width * result.height; ++i)
        alpha.data[i] = result.data[i * 4];
    return alpha;
}

TEST(KNNSolver, TrimapThresholdsSetConstraintsAndRightHandSide)
{
    // byte -> (constrained, foreground)
    const struct
    {
        // The values sit on both sides of the limits: 19 is still background and 20 unknown, 240
        // still unknown and 241 foreground.
        unsigned char byte;
        bool constrained;
        bool foreground;
    } cases[] = {{0, true, false},    {19, true, false},  {20, false, false},
                 {128, false, false}, {240, false, false}, {241, true, true},
                 {255, true, true}};
    const int n = static_cast<int>(sizeof(cases) / sizeof(cases[0]));

    // One row of pixels: pixel index k is column k.
    std::vector<unsigned char> bytes(n * 4, 255);
    for (int k = 0; k < n; ++k)
        bytes[k * 4] = cases[k].byte;
    IMAGE_BUFFER trimap{n, 1, bytes.data()};

    arma::Col<float> b;
    arma::SpMat<float> C;
    ASSERT_EQ(0, constructForeground(&trimap, b, C, 100));
    ASSERT_EQ(static_cast<arma::uword>(n), C.n_rows);
    // The constrained bytes are 0, 19, 241 and 255. Unknown pixels must store no entry at all, not
    // an explicit zero.
    EXPECT_EQ(arma::uword(4), C.n_nonzero);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(static_cast<int>(cases[k].byte));
        EXPECT_FLOAT_EQ(cases[k].constrained ? 100.0f : 0.0f, C(k, k));
        // Foreground has the weight 100 on both sides, which pulls alpha to 100 / 100 = 1.
        // Background has it in C alone, which pulls alpha to 0.
        EXPECT_FLOAT_EQ(cases[k].foreground ? 100.0f : 0.0f, b(k));
    }
}

TEST(KNNSolver, LaplacianIsSymmetricWithZeroRowSums)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(30, 20);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    Rgba image(rgb);
    const int n = 30 * 20;

    std::vector<float> features = knnFeatures(&image.buffer, 1);
    // Gives ten slots per pixel in one flat list, so neighbour j of pixel i is at i * 10 + j.
    std::vector<uint32_t> neighbours = knnQuery(features.data(), n, 10, 30, nullptr);
    std::vector<uint32_t> pairs;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 10; ++j) {
            const uint32_t m = neighbours[i * 10 + j];
            ASSERT_LT(m, static_cast<uint32_t>(n));
            // The smaller index goes first, so a pair found from both ends is written the same way
            // twice. Such repeats stay in the list and add up in the matrix.
            pairs.push_back(std::min<uint32_t>(i, m));
            pairs.push_back(std::max<uint32_t>(i, m));
        }

    arma::SpMat<float> L;
    ASSERT_EQ(0, ConvstructSparseMatrix(features.data(), n, 5, pairs.data(), pairs.size() / 2, L,
                                        nullptr));
    ASSERT_EQ(static_cast<arma::uword>(n), L.n_rows);
    EXPECT_GT(L.n_nonzero, static_cast<arma::uword>(n));
    // The difference must have no entries, so mirrored weights have to be bitwise equal; the row
    // sums below are allowed float rounding.
    EXPECT_EQ(0u, arma::SpMat<float>(L - L.t()).n_nonzero);
    const arma::Mat<float> rowSums(arma::sum(L, 1));
    EXPECT_LT(arma::abs(rowSums).max(), 1e-4f);
    // Off-diagonal weights are negative, the diagonal positive.
    EXPECT_GT(arma::Col<float>(L.diag()).min(), 0.0f);

    // Built straight from the neighbour lists, the matrix is the same.
    const SparseRows rows =
        buildKnnLaplacian(features.data(), n, 5, {NeighbourList{neighbours.data(), 10}}, nullptr, nullptr);
    ASSERT_EQ(n, rows.size);
    arma::SpMat<float> fromLists(n, n);
    // The entries of row r run from rowStart[r] up to, but not including, rowStart[r + 1].
    for (int r = 0; r < n; ++r)
        for (int k = rows.rowStart[r]; k < rows.rowStart[r + 1]; ++k)
            fromLists(r, rows.column[k]) = rows.value[k];
    // No tolerance here either: both ways of building must add up repeated pairs with the same
    // rounding.
    EXPECT_EQ(0u, arma::SpMat<float>(L - fromLists).n_nonzero);
}

TEST(KNNSolver, LaplacianEdgeWeights)
{
    // Five points; f0 and f1 differ by 0.5 in one component (w = 0.9), f0 and
    // f2 by 5.5 in total (w < 0, dropped); (3, 3) is a self pair.
    std::vector<float> f(25, 0.0f);
    // The weights fit 1 minus the summed difference divided by the 5 components: 1 - 0.5 / 5 = 0.9
    // for this point, and 1 - 5.5 / 5 = -0.1 for the next one.
    f[5] = 0.5f;
    for (int d = 0; d < 5; ++d)
        f[10 + d] = 1.1f;
    const uint32_t pairs[] = {0, 1, 0, 1, 0, 2, 3, 3};

    arma::SpMat<float> L;
    ConvstructSparseMatrix(f.data(), 5, 5, pairs, 4, L, nullptr);
    // The repeated pair adds up: W(0,1) = 1.8, so S(0,1) = S(1,0) = 1.8.
    EXPECT_NEAR(-1.8f, L(0, 1), 1e-6);
    EXPECT_NEAR(1.8f, L(0, 0), 1e-6);
    EXPECT_EQ(0.0f, L(0, 2));
    // Point 2's one edge was dropped, so its diagonal stays zero as well. A self pair likewise
    // leaves nothing behind, as the next line checks.
    EXPECT_EQ(0.0f, L(2, 2));
    EXPECT_EQ(0.0f, L(3, 3));

    // A set stop flag leaves the output alone.
    std::atomic<int> stop{1};
    // Sized 2 x 2 on purpose: a build would make it 5 x 5, so the row count shows whether it was
    // touched.
    arma::SpMat<float> untouched(2, 2);
    ConvstructSparseMatrix(f.data(), 5, 5, pairs, 4, untouched, &stop);
    EXPECT_EQ(arma::uword(2), untouched.n_rows);
}

TEST(KNNSolver, SolutionBytesAreClampedAndColumnMajor)
{
    // W = 2, H = 2: index k = x * 2 + y.
    arma::Col<float> x = {-0.5f, 0.5f, 1.5f, 1.0f};
    // The entry 0.5 has index 1, which is x 0, y 1. In the row-by-row output that is pixel 2, byte
    // 8, and 0.5 * 255 = 127.5 is cut to 127.
    BufferPtr result(ConvertToImageBuffer(x, 2, 2));
    ASSERT_TRUE(result);
    const unsigned char* d = result->data;
    EXPECT_EQ(0, d[0]);       // (x 0, y 0)
    EXPECT_EQ(127, d[8]);     // (x 0, y 1)
    EXPECT_EQ(255, d[4]);     // (x 1, y 0)
    EXPECT_EQ(255, d[12]);    // (x 1, y 1)
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(d[p * 4], d[p * 4 + 1]);
        EXPECT_EQ(d[p * 4], d[p * 4 + 2]);
        EXPECT_EQ(255, d[p * 4 + 3]);
    }

    // A solution that is not a number is a failure, not alpha 0.
    for (const float bad : {std::nanf(""), INFINITY}) {
        // One bad entry among four refuses the whole result. Infinity is refused as well, although
        // clamping could have turned it into 255.
        arma::Col<float> broken = {0.5f, bad, 0.5f, 0.5f};
        testing::internal::CaptureStderr();
        // Wrapped in BufferPtr so that a buffer returned against expectation is still freed.
        EXPECT_FALSE(BufferPtr(ConvertToImageBuffer(broken, 2, 2)));
        EXPECT_NE(std::string::npos,
                  testing::internal::GetCapturedStderr().find("not a number"));
    }
}

TEST(KNNSolver, UnfilledNeighbourSlotsAreReportedAndSkipped)
{
    // Three points cannot have ten neighbours each.
    const float points[15] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<uint32_t> indices = knnQuery(points, 3, 10, 30, nullptr);
    ASSERT_EQ(30u, indices.size());
    // Slot 9 is the last of point 0's ten. With three points in total it cannot be filled and must
    // hold the marker.
    EXPECT_EQ(kKnnNotFound, indices[9]);

    // The whole solve on such a tiny image reads only real neighbours.
    cv::Mat image(1, 3, CV_8UC3, cv::Scalar(10, 200, 30));
    // The colour is the same everywhere, so the trimap alone separates the left pixel, foreground,
    // from the right one, background.
    cv::Mat trimap = (cv::Mat_<uchar>(1, 3) << 255, 128, 0);
    Rgba img(image);
    Rgba tri(trimap);
    BufferPtr result = solve(img.buffer, tri.buffer, nullptr);
    ASSERT_TRUE(result);
    EXPECT_GT(result->data[0], 200);
    EXPECT_LT(result->data[8], 50);
}

TEST(KNNSolver, StopFlagGivesNoResult)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(300, 200);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    Rgba image(rgb);
    Rgba trimap(scene.trimap);

    // Set before the call: nothing is built.
    std::atomic<int> stop{1};
    // The feature vector is a temporary that lives until the call returns, so passing its data is
    // valid. With the flag set, whatever entries come back must be zero.
    std::vector<uint32_t> indices =
        knnQuery(knnFeatures(&image.buffer, 1).data(), 300 * 200, 10, 30, &stop);
    EXPECT_EQ(std::vector<uint32_t>(indices.size(), 0), indices);
    EXPECT_FALSE(solve(image.buffer, trimap.buffer, &stop));

    // Set from another thread while the solve runs.
    stop = 0;
    // The solve must last longer than this 20 ms delay, or it would finish and return a result.
    // The 60000 pixels of the scene are there to give it that much work.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = 1;
    });
    BufferPtr result = solve(image.buffer, trimap.buffer, &stop);
    // The lambda refers to stop by reference, so the thread has to end before that variable goes
    // out of scope.
    stopper.join();
    EXPECT_FALSE(result);
}

TEST(KNNSolver, RefusesBuffersOfDifferentSizes)
{
    Rgba image(cv::Mat(4, 6, CV_8UC3, cv::Scalar(1, 2, 3)));
    Rgba trimap(cv::Mat(4, 5, CV_8U, cv::Scalar(128)));
    EXPECT_FALSE(solve(image.buffer, trimap.buffer, nullptr));
}

TEST(KNNSolver, HostAndOpenCLSolutionsAgree)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(48, 32, 3, 6);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    Rgba image(rgb);
    Rgba trimap(scene.trimap);

    KnnSolveStats hostStats;
    KnnSolveStats clStats;
    BufferPtr host;
    BufferPtr cl;
    {
        BackendGuard guard(KnnSolveBackend::Host);
        host = solve(image.buffer, trimap.buffer, nullptr, &hostStats);
        // The default memory type belongs to the library and outlasts the call, so it shows which
        // domain the solve selected.
        EXPECT_EQ(viennacl::MAIN_MEMORY, viennacl::backend::default_memory_type());
    }
    {
        BackendGuard guard(KnnSolveBackend::OpenCL);
        cl = solve(image.buffer, trimap.buffer, nullptr, &clStats);
        EXPECT_EQ(viennacl::OPENCL_MEMORY, viennacl::backend::default_memory_type());
    }
    ASSERT_TRUE(host);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(hostStats.openCL);
    EXPECT_TRUE(clStats.openCL);
    // More than one iteration shows that the system was really iterated on rather than met by the
    // starting vector.
    EXPECT_GT(hostStats.iterations, 1u);

    const cv::Mat a = alphaOf(*host);
    const cv::Mat b = alphaOf(*cl);
    // The backends may add floats in a different order, so the bytes are allowed to differ by two
    // levels.
    EXPECT_LE(cv::norm(a, b, cv::NORM_INF), 2.0);
    EXPECT_LT(solvertest::unknownAlphaError(a, scene), 0.1);
}

TEST(KNNSolver, ProbeWithoutGpuFallsBackToHostMemory)
{
    // Whatever the machine offers, the probe never throws and leaves the
    // library on a memory domain that can run the solve.
    testing::internal::CaptureStdout();
    const bool gpu = testSupportOpenCLGPU();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gpu ? viennacl::OPENCL_MEMORY : viennacl::MAIN_MEMORY,
              viennacl::backend::default_memory_type());
}

TEST(KNNSolverDeathTest, MachineWithoutOpenCLPlatformSolvesOnTheHost)
{
    // A fresh process whose OpenCL loader finds no platform at all.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The OpenCL loader looks for platforms in the directory named by OCL_ICD_VENDORS. The
    // variable has to be set before the first OpenCL call, and the child process keeps it away
    // from other tests.
    const std::string empty = velmora::test::scratchDir() + "/no-opencl-vendors";
    EXPECT_EXIT(
        {
            mkdir(empty.c_str(), 0700);
            setenv("OCL_ICD_VENDORS", empty.c_str(), 1);
            const bool gpu = testSupportOpenCLGPU();
            cv::Mat image(2, 3, CV_8UC3, cv::Scalar(10, 200, 30));
            cv::Mat trimap = (cv::Mat_<uchar>(2, 3) << 255, 128, 0, 255, 128, 0);
            Rgba img(image);
            Rgba tri(trimap);
            BufferPtr result(knnMatting(&img.buffer, &tri.buffer, 100, 1, nullptr));
            exit(!gpu && result ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// PoCL, the OpenCL platform of machines without a GPU, starts a thread a
// core (here 32) when its devices are first listed, and ends the program
// when one cannot be started. With its devices listed first, the probe of
// a solve under an address-space cap (what is mapped and 400 MB more) is
// answered. Run in a child: 0 when it is.
int probeUnderACap()
{
    setenv("POCL_MAX_PTHREAD_COUNT", "32", 1);
    startOpenCLDevices();
    velmora::test::capAddressSpace(400LL << 20);
    // The answer is ignored, because what counts is that the call returns at all and the line
    // after it is reached.
    testSupportOpenCLGPU();
    std::fprintf(stderr, "probed\n");
    return 0;
}

TEST(KNNSolverDeathTest, DevicesListedAtStartUpKeepTheProbeUnderACap)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(std::exit(probeUnderACap()), ::testing::ExitedWithCode(0), "probed");
}

// The tridiagonal system of a chain: 3 on the diagonal, -1 beside it.
SparseRows chainMatrix(int n)
{
    SparseRows A;
    A.size = n;
    // The leading zero gives n + 1 entries, so the last row needs no special case. The first rows
    // hold 2 and 3 entries, giving 0, 2, 5.
    A.rowStart.push_back(0);
    for (int i = 0; i < n; ++i) {
        for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j) {
            A.column.push_back(j);
            // The diagonal cycles through 3, 4, 5, 6 and 7, while the neighbours in a row add up
            // to at most 2 in size. The matrix is therefore positive definite, as conjugate
            // gradient requires, and the uneven diagonal gives the Jacobi preconditioner something
            // to scale.
            A.value.push_back(i == j ? 3.0f + i % 5 : -1.0f);
        }
        A.rowStart.push_back(static_cast<int>(A.column.size()));
    }
    return A;
}

TEST(KNNSolver, ConjugateGradientSolvesToTheToleranceOrStops)
{
    const int n = 3000;
    const SparseRows A = chainMatrix(n);
    // b = A * ones, so the solution is all ones.
    std::vector<float> b(n);
    // Multiplying by ones just sums a row: row 0 gives 3 - 1 = 2, row 1 gives 4 - 2 = 2, row 2
    // gives 5 - 2 = 3.
    for (int i = 0; i < n; ++i) {
        float sum = 0;
        for (int k = A.rowStart[i]; k < A.rowStart[i + 1]; ++k)
            sum += A.value[k];
        b[i] = sum;
    }
    std::vector<float> x(n, 0.0f);
    const ConjugateGradientResult result = solveConjugateGradient(A, b, x, 1e-6, 2000, nullptr);
    EXPECT_FALSE(result.stopped);
    EXPECT_GT(result.iterations, 1u);
    EXPECT_LT(result.iterations, 60u) << "the Jacobi preconditioner keeps this system easy";
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(1.0f, x[i], 1e-4f) << i;

    std::atomic<int> stop{1};
    std::vector<float> y(n, 0.0f);
    const ConjugateGradientResult stopped = solveConjugateGradient(A, b, y, 1e-6, 2000, &stop);
    EXPECT_TRUE(stopped.stopped);
    // A flag set beforehand still counts one iteration, not zero.
    EXPECT_EQ(1u, stopped.iterations);
}

// Sets the thread count for a scope. The destructor sets 0 rather than the earlier value, so these
// guards must not be nested.
class ThreadsGuard
{
public:
    explicit ThreadsGuard(int threads) { setMattingThreads(threads); }
    ~ThreadsGuard() { setMattingThreads(0); }
};

TEST(KNNSolver, SameAlphaOnOneAndOnManyThreads)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(160, 120, 10, 8);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    Rgba image(rgb);
    Rgba trimap(scene.trimap);
    // Fixes the backend for both runs, so the thread count is the one thing that differs between
    // them.
    BackendGuard backend(KnnSolveBackend::Host);

    BufferPtr one;
    BufferPtr many;
    {
        ThreadsGuard threads(1);
        one = solve(image.buffer, trimap.buffer, nullptr);
    }
    {
        ThreadsGuard threads(4);
        many = solve(image.buffer, trimap.buffer, nullptr);
    }
    ASSERT_TRUE(one);
    ASSERT_TRUE(many);
    // Byte equality means the result must not depend on how the work is divided, sums of floats
    // included.
    EXPECT_EQ(0, std::memcmp(one->data, many->data, 160 * 120 * 4));
    EXPECT_LT(solvertest::unknownAlphaError(alphaOf(*one), scene), 0.1);
}

// Trimaps that leave nothing to solve: the alpha follows from the trimap.
struct TrimapOnlyCase
{
    const char* name;
    std::vector<unsigned char> trimap;  // one row
    std::vector<unsigned char> alpha;
};

class KNNTrimapOnly : public testing::TestWithParam<TrimapOnlyCase>
{
};

TEST_P(KNNTrimapOnly, AlphaFollowsFromTheTrimapWithoutASolve)
{
    const TrimapOnlyCase& c = GetParam();
    const int n = static_cast<int>(c.trimap.size());
    cv::Mat image(1, n, CV_8UC3);
    // With five pixels at most, 20 * k stays at or below 80, so neither channel leaves the byte
    // range.
    for (int k = 0; k < n; ++k)
        image.at<cv::Vec3b>(0, k) = cv::Vec3b(20 * k, 255 - 20 * k, 90);
    Rgba img(image);
    // The Mat first wraps the case's own bytes, and the cast is there because its constructor
    // takes a non-const pointer. The clone keeps the shared parameter out of reach.
    Rgba tri(cv::Mat(1, n, CV_8U, const_cast<unsigned char*>(c.trimap.data())).clone());
    KnnSolveStats stats;
    BufferPtr result = solve(img.buffer, tri.buffer, nullptr, &stats);
    ASSERT_TRUE(result);
    // The alpha values alone could also come from a solve; this flag shows that none was run.
    EXPECT_FALSE(stats.solved);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(c.alpha[k], result->data[k * 4]) << "pixel " << k;
}

// With nothing unknown, the thresholds decide: 19 gives 0 and 241 gives 255. With one kind of
// known pixel, the unknown ones take its alpha, so 128 becomes 255 beside foreground and 0 beside
// background. With nothing known, the trimap's bytes pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Trimaps, KNNTrimapOnly,
    testing::Values(
        TrimapOnlyCase{"NothingUnknown", {0, 19, 241, 255, 0}, {0, 0, 255, 255, 0}},
        TrimapOnlyCase{"OnlyForegroundKnown", {255, 128, 20, 240, 250}, {255, 255, 255, 255, 255}},
        TrimapOnlyCase{"OnlyBackgroundKnown", {0, 128, 20, 240, 5}, {0, 0, 0, 0, 0}},
        TrimapOnlyCase{"NothingKnownGivesTheTrimapsValues", {128, 20, 240, 77}, {128, 20, 240, 77}}),
    [](const testing::TestParamInfo<TrimapOnlyCase>& info) { return std::string(info.param.name); });

} // namespace
