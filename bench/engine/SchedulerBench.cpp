// One scheduler tick of a running tree of 1,000 nodes: per-frame updates in
// all three priority lists, 400 timers and 200 running actions stepped by the
// action manager. The allocs_per_frame counter counts heap allocations made
// during the timed ticks; a steady-state frame should make none.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"

using namespace cocos2d;

// ---------------------------------------------------------------------------
// Allocation counting: malloc, calloc and realloc are routed through glibc's
// own entry points while counting is on. The definitions are weak so another
// benchmark file may bring its own; the self-check below then reports that
// this file's counter is not the one in use.

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
#define VELMORA_COUNT_ALLOCATIONS 1

namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<unsigned long> g_allocations{0};

inline void noteAllocation()
{
    if (g_countAllocations.load(std::memory_order_relaxed))
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);

__attribute__((weak)) void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

__attribute__((weak)) void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

__attribute__((weak)) void* realloc(void* ptr, size_t size)
{
    noteAllocation();
    return __libc_realloc(ptr, size);
}
}
#endif

namespace {

// A node with a little per-frame work and a timer callback.
class TickingNode : public CCNode
{
public:
    void update(float dt) override { m_fAge += dt; }
    void pulse(float dt) { m_fPulse += dt; }

    float m_fAge = 0;
    float m_fPulse = 0;
};

// An action that never ends: drifts its node a little every frame.
class Drift : public CCAction
{
public:
    bool isDone() override { return false; }
    void step(float dt) override
    {
        const CCPoint& p = m_pTarget->getPosition();
        m_pTarget->setPosition(CCPoint(p.x + 10.0f * dt, p.y - 5.0f * dt));
    }
};

struct Scene
{
    CCNode* root = nullptr;
    std::vector<TickingNode*> nodes;

    Scene()
    {
        root = new CCNode();
        for (int i = 0; i < 1000; ++i)
        {
            TickingNode* n = new TickingNode();
            root->addChild(n, i % 7);
            n->release();
            nodes.push_back(n);
        }
        root->onEnter();
        root->onEnterTransitionDidFinish();

        for (int i = 0; i < 1000; ++i)
        {
            TickingNode* n = nodes[i];
            n->scheduleUpdateWithPriority((i % 3) - 1);
            switch (i % 5)
            {
            case 0:
                n->schedule(schedule_selector(TickingNode::pulse)); // every frame
                break;
            case 1:
                n->schedule(schedule_selector(TickingNode::pulse), 0.5f);
                break;
            case 2:
            {
                Drift* d = new Drift();
                n->runAction(d);
                d->release();
                break;
            }
            default:
                break;
            }
        }
    }

    ~Scene()
    {
        root->onExit();
        root->cleanup();
        root->release();
    }
};

void BM_SchedulerTick1000Nodes200Actions(benchmark::State& state)
{
    Scene scene;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    const float dt = 1.0f / 60.0f;

    // Warm up: the first ticks start the timers' clocks.
    for (int i = 0; i < 3; ++i)
    {
        scheduler->update(dt);
    }

#ifdef VELMORA_COUNT_ALLOCATIONS
    g_allocations = 0;
    g_countAllocations = true;
    void* probe = malloc(16);
    benchmark::DoNotOptimize(probe);
    bool counting = (g_allocations.load() == 1);
    g_countAllocations = false;
    free(probe);
    g_allocations = 0;
#else
    bool counting = false;
#endif

    unsigned long frames = 0;
#ifdef VELMORA_COUNT_ALLOCATIONS
    g_countAllocations = counting;
#endif
    for (auto _ : state)
    {
        scheduler->update(dt);
        ++frames;
    }
#ifdef VELMORA_COUNT_ALLOCATIONS
    g_countAllocations = false;
    if (counting)
    {
        state.counters["allocs_per_frame"] = double(g_allocations.load()) / double(frames ? frames : 1);
    }
#endif
    if (!counting)
    {
        state.SetLabel("allocation counting unavailable in this build");
    }

    int running = 0;
    for (TickingNode* n : scene.nodes)
    {
        running += (int)n->numberOfRunningActions();
    }
    state.counters["actions"] = running;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SchedulerTick1000Nodes200Actions);

} // namespace
