#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECKER 1
#endif

// The leak check at exit survives a run-time loaded library's thread-local
// block that starts 16 bytes into a page (the GL driver's blocks land there
// now and then): the allocator is steered so the block lands there.
TEST(LeakChecker, ADynamicThreadLocalBlockAtAnyAddressEndsTheRunCleanly) {
#ifndef VELMORA_LEAK_CHECKER
    GTEST_SKIP() << "built without the address sanitizer";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        void* library = dlopen(VELMORA_DYNAMIC_TLS_LIBRARY, RTLD_NOW);
        if (!library) _exit(3);
        auto touch = reinterpret_cast<char* (*)()>(dlsym(library, "velmoraTouchDynamicTlsBlock"));
        if (!touch) _exit(3);
        // Chunks of one size come one after another: stop when the next
        // begins its page, 16 bytes of header before its memory.
        std::vector<void*> steering;
        steering.reserve(200000);
        steering.push_back(std::malloc(40));
        for (int i = 0; i < 100000; ++i) {
            void* chunk = std::malloc(40);
            const intptr_t step = intptr_t(chunk) - intptr_t(steering.back());
            steering.push_back(chunk);
            if (((intptr_t(chunk) + step) & 4095) == 16) break;
        }
        const char* block = touch();
        for (void* chunk : steering) std::free(chunk);
        if ((intptr_t(block) & 4095) != 16) {
            std::fprintf(stderr, "thread-local block at offset %ld of its page\n", long(intptr_t(block) & 4095));
            _exit(4);
        }
        dlclose(library);
        std::exit(0);  // the leak check runs here
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "the thread-local test library did not load";
    ASSERT_NE(WEXITSTATUS(status), 4)
        << "the steering missed: the thread-local block did not start 16 bytes into a page, so nothing was reproduced";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check at exit failed (see its output above)";
#endif
}
