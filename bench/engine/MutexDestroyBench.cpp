// Destroying a mutex no thread holds: through the program's own destroy,
// which waits for a holder (platform/linux/CCMutexDestroy.h), and through
// the C library's alone. The two should differ by one try-lock and its
// unlock, a few nanoseconds.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>

namespace {

typedef int (*MutexDestroy)(pthread_mutex_t*);

void DestroyThrough(benchmark::State& state, MutexDestroy destroy)
{
    for (auto _ : state)
    {
        pthread_mutex_t mutex;
        pthread_mutex_init(&mutex, nullptr);
        benchmark::DoNotOptimize(destroy(&mutex));
    }
}

void BM_MutexDestroyFree(benchmark::State& state)
{
    DestroyThrough(state, &pthread_mutex_destroy);
}
BENCHMARK(BM_MutexDestroyFree);

void BM_MutexDestroyFreeLibraryOnly(benchmark::State& state)
{
    const MutexDestroy library = reinterpret_cast<MutexDestroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    if (!library)
    {
        state.SkipWithError("no C library destroy to call");
        return;
    }
    DestroyThrough(state, library);
}
BENCHMARK(BM_MutexDestroyFreeLibraryOnly);

} // namespace
