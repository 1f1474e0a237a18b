#include "OpenCLProbe.h"

#include <viennacl/backend/mem_handle.hpp>
#include <viennacl/ocl/backend.hpp>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<KnnSolveBackend> g_backend{KnnSolveBackend::Probe};

constexpr cl_uint kMaxPlatforms = 42;
constexpr cl_uint kMaxDevices = 8;

// The default OpenCL context takes its platform and device type only before
// its first use; the first configuration made here is the one that holds.
std::atomic<bool> g_contextConfigured{false};

void configureContext(cl_uint platformIndex, cl_device_type type)
{
    if (g_contextConfigured.exchange(true))
        return;
    viennacl::ocl::set_context_platform_index(0, platformIndex);
    viennacl::ocl::set_context_device_type(0, type);
}

} // namespace

void setKnnSolveBackend(KnnSolveBackend backend)
{
    g_backend.store(backend);
}

KnnSolveBackend knnSolveBackend()
{
    return g_backend.load();
}

bool testSupportOpenCLGPU()
{
    // A machine without any OpenCL platform (the ICD loader answers with an
    // error) simply has no GPU.
    cl_platform_id platforms[kMaxPlatforms];
    cl_uint platformCount = 0;
    if (clGetPlatformIDs(kMaxPlatforms, platforms, &platformCount) != CL_SUCCESS)
        platformCount = 0;

    for (cl_uint i = 0; i < platformCount && i < kMaxPlatforms; ++i) {
        cl_device_id devices[kMaxDevices];
        cl_uint deviceCount = 0;
        cl_int err = clGetDeviceIDs(platforms[i], CL_DEVICE_TYPE_GPU, kMaxDevices,
                                    devices, &deviceCount);
        if (err != CL_SUCCESS || deviceCount == 0)
            continue;

        printf("found GPU!\n");
        // The GPU's own platform, which need not be the first one.
        configureContext(i, CL_DEVICE_TYPE_GPU);
        viennacl::backend::default_memory_type(viennacl::OPENCL_MEMORY);
        return true;
    }

    viennacl::backend::default_memory_type(viennacl::MAIN_MEMORY);
    return false;
}

bool prepareKnnSolveBackend()
{
    switch (knnSolveBackend()) {
    case KnnSolveBackend::Probe:
        return testSupportOpenCLGPU();
    case KnnSolveBackend::Host:
        viennacl::backend::default_memory_type(viennacl::MAIN_MEMORY);
        return false;
    case KnnSolveBackend::OpenCL:
        configureContext(0, CL_DEVICE_TYPE_ALL);
        viennacl::backend::default_memory_type(viennacl::OPENCL_MEMORY);
        return true;
    }
    return false;
}

void startOpenCLDevices()
{
    cl_platform_id platforms[kMaxPlatforms];
    cl_uint platformCount = 0;
    if (clGetPlatformIDs(kMaxPlatforms, platforms, &platformCount) != CL_SUCCESS)
        return;
    for (cl_uint i = 0; i < platformCount && i < kMaxPlatforms; ++i) {
        cl_uint deviceCount = 0;
        clGetDeviceIDs(platforms[i], CL_DEVICE_TYPE_ALL, 0, nullptr, &deviceCount);
    }
}
