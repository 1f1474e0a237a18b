// The process-wide registry of canvases and their shared GL objects. Fake
// canvases and objects: the registry never looks inside them.

#include <gtest/gtest.h>

#include <vector>

#include "CLKContextInfo.h"

namespace {

std::vector<void*> g_released;

void recordRelease(void* object)
{
    g_released.push_back(object);
}

class ContextRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { g_released.clear(); }

    void TearDown() override
    {
        for (void* canvas : {canvasA, canvasB, canvasC}) registry->FreeAll(canvas);
        g_released.clear();
    }

    void save(int id, void* object)
    {
        OBJECT_INFO_SAVE info;
        info.nID = id;
        info.pObject = object;
        info.pfnRelease = recordRelease;
        registry->Save(info);
    }

    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    int a = 0, b = 0, c = 0;
    void* canvasA = &a;
    void* canvasB = &b;
    void* canvasC = &c;
    int objects[6] = {};
};

TEST_F(ContextRegistryTest, ObjectsBelongToTheCanvasThatWasCurrent)
{
    registry->SetCurrentContext(canvasA);
    save(GLOBAL_OBJECT_OPACITY_FILTER, &objects[0]);
    registry->SetCurrentContext(canvasB);

    // B has not saved object 1 yet: A's is not handed out.
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), nullptr);
    save(GLOBAL_OBJECT_OPACITY_FILTER, &objects[1]);
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), &objects[1]);
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_TEXT_STYLE0), nullptr);

    // Re-selecting a known canvas does not register it twice.
    registry->SetCurrentContext(canvasA);
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), &objects[0]);
    EXPECT_EQ(registry->GetContexts(), (std::vector<void*>{canvasA, canvasB}));
}

TEST_F(ContextRegistryTest, FreeingOneCanvasReleasesOnlyItsObjects)
{
    registry->SetCurrentContext(canvasA);
    save(GLOBAL_OBJECT_OPACITY_FILTER, &objects[0]);
    save(GLOBAL_OBJECT_TEXT_STYLE0, &objects[1]);
    registry->SetCurrentContext(canvasB);
    save(GLOBAL_OBJECT_OPACITY_FILTER, &objects[2]);

    // A is not current; B keeps its objects and stays current.
    testing::internal::CaptureStdout();
    registry->FreeAll(canvasA);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "waring! there is other object in CLKContextInfo.\n");
    EXPECT_EQ(g_released, (std::vector<void*>{&objects[0], &objects[1]}));
    EXPECT_EQ(registry->GetCurrentContext(), canvasB);
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), &objects[2]);
    EXPECT_EQ(registry->GetContexts(), std::vector<void*>{canvasB});

    // The last canvas: nothing is left and nothing is current.
    testing::internal::CaptureStdout();
    registry->FreeAll(canvasB);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_released.size(), 3u);
    EXPECT_EQ(registry->GetCurrentContext(), nullptr);
    EXPECT_EQ(registry->GetObjectCount(), 0);
}

TEST_F(ContextRegistryTest, FreeingTheCurrentCanvasSelectsTheLastOneLeft)
{
    registry->SetCurrentContext(canvasA);
    registry->SetCurrentContext(canvasB);
    registry->SetCurrentContext(canvasC);
    save(GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE, &objects[0]);
    registry->FreeAll(canvasC);
    EXPECT_EQ(registry->GetCurrentContext(), canvasB);
    EXPECT_EQ(g_released, std::vector<void*>{&objects[0]});
}

// A release function may use the registry (a display texture asks it for
// the opacity filter while it is torn down): it sees a consistent registry.
void* g_seenDuringRelease = &g_seenDuringRelease;

void releaseAndLookUp(void*)
{
    g_seenDuringRelease = CLKContextInfo::GetCLKContextInfo()->GetObject(GLOBAL_OBJECT_OPACITY_FILTER);
}

TEST_F(ContextRegistryTest, ReleaseFunctionsMayCallBackIntoTheRegistry)
{
    registry->SetCurrentContext(canvasA);
    save(GLOBAL_OBJECT_OPACITY_FILTER, &objects[0]);
    OBJECT_INFO_SAVE info;
    info.nID = GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE;
    info.pObject = &objects[1];
    info.pfnRelease = releaseAndLookUp;
    registry->Save(info);

    registry->FreeAll(canvasA);
    EXPECT_EQ(g_seenDuringRelease, nullptr);
    EXPECT_EQ(registry->GetObjectCount(), 0);
}

}  // namespace
