#pragma once
// A Mesa context of W x H as the screen, with the director's 2D projection
// over it (one unit per pixel, origin bottom-left), blending off and the
// canvas registry's current context set to the fixture. Tear-down frees the
// canvas's shared objects and every engine cache the draws may have filled.

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CLKContextInfo.h"
#include "GLContext.h"
#include "TextStylePrograms.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

template <int W, int H>
class CanvasGLFixture : public ::testing::Test
{
protected:
    static constexpr int kW = W;
    static constexpr int kH = H;

    void SetUp() override
    {
        using namespace cocos2d;
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CCPoolManager::purgePoolManager();
        CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(W, H);
        director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setProjection(kCCDirectorProjection2D);
        glViewport(0, 0, W, H);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        using namespace cocos2d;
        CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
        FreeExtraContexts();
        FreeTextStylePrograms();
        ccDrawFree();
        CCPoolManager::purgePoolManager();
        director->setOpenGLView(nullptr);
        director->release();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // Frees the shared objects of other registry contexts a test used.
    virtual void FreeExtraContexts() {}

    velmora::test::GLContext gl{W, H};
    cocos2d::CCDirector* director = nullptr;
};
