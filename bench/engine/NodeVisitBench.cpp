// One frame of a scene of 1,000 nodes with 200 running actions: the
// scheduler tick (which steps the actions first) and the visit of the whole
// tree. The frame should allocate nothing once the scene is built:
// "news/frame" counts the C++ allocations made inside the timed frames and
// "heapGrowth/frame" the bytes by which the C heap grew (containers of the
// engine grow with realloc). Neither replaces malloc, which another bench
// of this executable counts with.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

namespace {

std::atomic<bool> g_countNews{false};
std::atomic<long> g_news{0};

} // namespace

// Weak, so a file of this executable with its own replacement wins; the
// self-check in the benchmark then reports the count as unavailable (-1).
__attribute__((weak)) void* operator new(std::size_t size)
{
    if (g_countNews.load(std::memory_order_relaxed))
    {
        g_news.fetch_add(1, std::memory_order_relaxed);
    }
    void* p = std::malloc(size ? size : 1);
    if (!p)
    {
        throw std::bad_alloc();
    }
    return p;
}

using namespace cocos2d;

namespace {

// Drifts its node back and forth: the node's transform is recomputed in
// every visit.
class DriftAction : public CCAction
{
public:
    void step(float dt) override
    {
        m_phase += dt;
        if (m_phase > 1.0f)
        {
            m_phase -= 2.0f;
        }
        const CCPoint& p = getTarget()->getPosition();
        getTarget()->setPosition(CCPoint(p.x + m_phase, p.y));
    }
    bool isDone() override { return false; }

private:
    float m_phase = 0.0f;
};

struct SceneUnderTest
{
    static constexpr int kGroups = 10;
    static constexpr int kNodes = 1000;
    static constexpr int kActions = 200;

    SceneUnderTest()
    {
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(1024, 768));
        scene = CCScene::create();
        scene->retain();

        // 10 groups of 1 + 99 nodes, z-orders on both sides of the parent.
        int made = 0;
        int actions = 0;
        for (int g = 0; g < kGroups; ++g)
        {
            CCNode* group = CCNode::create();
            group->setPosition(CCPoint(10.0f * g, 5.0f * g));
            group->setRotation(3.0f * g);
            scene->addChild(group, g % 3 - 1);
            ++made;
            for (int i = 0; i < kNodes / kGroups - 1; ++i)
            {
                CCNode* node = CCNode::create();
                node->setContentSize(CCSize(16, 16));
                node->setAnchorPoint(CCPoint(0.5f, 0.5f));
                node->setPosition(CCPoint(float(i % 10) * 20, float(i / 10) * 20));
                node->setScale(1.0f + 0.01f * i);
                group->addChild(node, i % 5 - 2);
                ++made;
                if (actions < kActions && i % 5 == 0)
                {
                    DriftAction* action = new DriftAction();
                    node->runAction(action);
                    action->release();
                    ++actions;
                }
            }
        }
        nodes = made;
        runningActions = actions;
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        CCPoolManager::sharedPoolManager()->pop();
    }

    ~SceneUnderTest()
    {
        scene->onExit();
        scene->cleanup();
        scene->release();
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }

    void frame()
    {
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        kmGLPushMatrix();
        scene->visit();
        kmGLPopMatrix();
    }

    CCScene* scene = nullptr;
    int nodes = 0;
    int runningActions = 0;
};

void BM_SceneFrame(benchmark::State& state)
{
    SceneUnderTest world;
    for (int i = 0; i < 10; ++i)
    {
        world.frame(); // steady state: first ticks start timers and sort
    }

    // Is this file's operator new the one in use?
    g_news = 0;
    g_countNews = true;
    int* probe = new int(0);
    benchmark::DoNotOptimize(probe);
    const bool counting = (g_news.load() == 1);
    g_countNews = false;
    delete probe;

    long frames = 0;
    g_news = 0;
    const size_t heapBefore = mallinfo2().uordblks;
    g_countNews = counting;
    for (auto _ : state)
    {
        world.frame();
        ++frames;
    }
    g_countNews = false;
    const size_t heapAfter = mallinfo2().uordblks;

    const double perFrame = frames ? 1.0 / double(frames) : 0.0;
    state.counters["nodes"] = world.nodes;
    state.counters["actions"] = world.runningActions;
    state.counters["news/frame"] = counting ? double(g_news.load()) * perFrame : -1.0;
    state.counters["heapGrowth/frame"] = (double(heapAfter) - double(heapBefore)) * perFrame;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
