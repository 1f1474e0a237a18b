#pragma once
// Shared set-up of the control tests: a display-less GL context, a 2D
// projection of the window so that touches map 1:1 to GL points, the Qt
// application that text labels render with, and small builders for
// textures, sprites and touches.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "WidgetFixture.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouch.h"

namespace velmora::test {

class ControlsTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 128;

    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(gl.valid());
        gl.makeCurrent();
        cocos2d::ccGLInvalidateStateCache();
        cocos2d::CCPoolManager::purgePoolManager();
        cocos2d::CCDirector::sharedDirector()->setWinSizeInPoints(cocos2d::CCSize(kWidth, kHeight));
        resetProjection();
    }

    void TearDown() override
    {
        for (cocos2d::CCTouch* t : m_touches)
        {
            t->release();
        }
        cocos2d::CCPoolManager::purgePoolManager();
        cocos2d::CCDirector::sharedDirector()->release();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        cocos2d::CCShaderCache::purgeSharedShaderCache();
        cocos2d::ccGLInvalidateStateCache();
    }

    static void resetProjection()
    {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1024, 1024);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }

    // An autoreleased texture whose pixel (x, y) (row 0 first) is colour(x, y).
    static cocos2d::CCTexture2D* texture(int w, int h, const std::function<uint32_t(int, int)>& colour)
    {
        std::vector<unsigned char> bytes(size_t(w) * h * 4);
        for (int y = 0; y < h; y++)
        {
            for (int x = 0; x < w; x++)
            {
                uint32_t c = colour(x, y);
                unsigned char* p = &bytes[(size_t(y) * w + x) * 4];
                p[0] = (unsigned char)(c >> 24);
                p[1] = (unsigned char)(c >> 16);
                p[2] = (unsigned char)(c >> 8);
                p[3] = (unsigned char)c;
            }
        }
        cocos2d::CCTexture2D* tex = new cocos2d::CCTexture2D();
        tex->initWithData(bytes.data(), cocos2d::kCCTexture2DPixelFormat_RGBA8888, w, h, cocos2d::CCSize(w, h));
        tex->autorelease();
        return tex;
    }

    static cocos2d::CCTexture2D* solid(int w, int h, uint32_t colour = rgba(255, 255, 255, 255))
    {
        return texture(w, h, [colour](int, int) { return colour; });
    }

    static cocos2d::CCSprite* sprite(int w, int h, uint32_t colour = rgba(255, 255, 255, 255))
    {
        return cocos2d::CCSprite::createWithTexture(solid(w, h, colour));
    }

    // A touch at a GL point; move() re-aims it.
    cocos2d::CCTouch* touchAt(float x, float y)
    {
        cocos2d::CCTouch* t = new cocos2d::CCTouch();
        t->setTouchInfo(1, x, kHeight - y);
        m_touches.push_back(t);
        return t;
    }

    static void move(cocos2d::CCTouch* t, float x, float y) { t->setTouchInfo(1, x, kHeight - y); }

    // Runs the running actions for dt seconds in one step.
    static void runActions(float dt)
    {
        cocos2d::CCDirector::sharedDirector()->getActionManager()->update(dt);
    }

    GLContext gl{kWidth, kHeight};

private:
    std::vector<cocos2d::CCTouch*> m_touches;
};

// Records control events as "<tag><event>" strings, into its own list or a
// shared one.
class EventLog : public cocos2d::CCObject
{
public:
    explicit EventLog(std::string tag = "", std::vector<std::string>* sink = nullptr)
        : tag(std::move(tag))
        , m_sink(sink)
    {
    }
    void on(cocos2d::CCObject*, unsigned int event) { out().push_back(tag + std::to_string(event)); }
    void onOther(cocos2d::CCObject*, unsigned int event) { out().push_back("other:" + std::to_string(event)); }
    std::vector<std::string>& out() { return m_sink ? *m_sink : events; }

    std::string tag;
    std::vector<std::string> events;

private:
    std::vector<std::string>* m_sink;
};

}  // namespace velmora::test
