// A frame of a canvas document in the engine's GL view under Xvfb: three
// painted layers over a background picture, the top one shown through a
// preview transform, drawn by a layer as the shell's canvas view draws it.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "SceneWindow.h"
#include "STVD.h"
#include "STVPaint.h"
#include "ScratchHome.h"
#include "TestPng.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "TestArtefacts.h"

using namespace cocos2d;

namespace {

const int kWidth = 800;
const int kHeight = 600;
const float kSide = 2048.0f;

// Draws the canvas each frame over the whole visible area.
class CanvasLayer : public CCLayer {
public:
    explicit CanvasLayer(STVD_CONTEXT canvas) : m_canvas(canvas) { autorelease(); }
    void draw() override {
        CCLayer::draw();
        const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        STVD_CanvasDisplayPrepare(m_canvas);
        const lkpoint a{(kSide - visible.width) / 2, (kSide - visible.height) / 2};
        const lkpoint b{a.x + visible.width, a.y + visible.height};
        STVD_CanvasDisplay2(m_canvas, a, b, lkpoint{0, 0}, lkpoint{visible.width, visible.height});
    }

private:
    STVD_CONTEXT m_canvas;
};

std::vector<unsigned char> Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return pixels;
}

// Builds the document: the shell's 2048 canvas with logical (0, 0) in the
// middle of the window.
STVD_CONTEXT MakeDocument() {
    const std::string dir = velmora::test::scratchDir();
    STVD_CONTEXT canvas =
        STVD_OpenDatabaseAndTable2((dir + "/window.lkdb").c_str(), nullptr, -1024, -1024, 2048, 2048, 2048, 2048);
    if (!canvas) return nullptr;
    const std::string picture = canvastest::writePng("green.png", 600, 400, Solid(600, 400, 0, 200, 0));
    STVD_SetBackground(canvas, picture.c_str(), false, false);
    struct Block {
        int x, y;
        unsigned char r, g, b;
    };
    const Block blocks[] = {{-250, -150, 255, 0, 0}, {-100, -150, 0, 0, 255}, {50, -150, 255, 255, 0}};
    for (int i = 0; i < 3; ++i) {
        std::vector<unsigned char> pixels = Solid(100, 100, blocks[i].r, blocks[i].g, blocks[i].b);
        if (i == 0)
            STVD_LayerPaint_ImportImageData(canvas, STVD_Layer_GetActive(canvas), pixels.data(), 100, 100, blocks[i].x,
                                            blocks[i].y);
        else  // a new paint layer on top holding the block
            STVD_Layer_Add_ImageData(canvas, 0, i, pixels.data(), 100, 100, blocks[i].x, blocks[i].y);
    }
    STVD_StartRefreshing(canvas);
    STVD_WaitRefreshed2(canvas);
    // The top layer is being moved down by 200.
    STVD_Layer_PreviewMovingTransform(canvas, STVD_Layer_GetActive(canvas), 1, 0, 0, 1, 0, 200);
    // The transform controller around where it goes.
    lkpoint frame[5] = {{40, 40}, {40, 160}, {160, 160}, {160, 40}, {100, 100}};
    STVD_SetTransformContorllerPoints(canvas, 1, frame, frame, -1);
    return canvas;
}

QRgb At(const QImage& shot, int logicalX, int logicalY) {
    return shot.pixel(kWidth / 2 + logicalX, kHeight / 2 + logicalY) | 0xFF000000u;
}

std::string KeepArtefact(const QImage& image, const std::string& name) {
    return velmora::test::saveArtefact(image, QString::fromStdString(name) + ".png");
}

}  // namespace

TEST(CanvasWindow, FrameShowsLayersBackgroundAndPreview) {
    STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str());
    STVD_CONTEXT canvas = nullptr;
    {
        velmora::test::SceneWindow window(kWidth, kHeight, [&canvas] {
            CCScene* scene = CCScene::create();
            canvas = MakeDocument();
            if (canvas) scene->addChild(new CanvasLayer(canvas));
            return scene;
        });
        ASSERT_TRUE(window.start());
        ASSERT_NE(nullptr, canvas);
        ASSERT_TRUE(velmora::test::SceneWindow::waitFrames(3));
        const QImage shot = window.view().grabFramebuffer();
        EXPECT_FALSE(KeepArtefact(shot, "canvas_window_frame").empty());

        EXPECT_EQ(qRgb(255, 0, 0), At(shot, -200, -100));  // bottom layer
        EXPECT_EQ(qRgb(0, 0, 255), At(shot, -50, -100));   // middle layer
        EXPECT_EQ(qRgb(255, 255, 0), At(shot, 100, 100));  // top layer, moved down by 200
        EXPECT_EQ(qRgb(0, 200, 0), At(shot, 100, -100));   // where it was: the background picture
        EXPECT_EQ(qRgb(0, 200, 0), At(shot, 0, 150));
        EXPECT_EQ(qRgb(255, 255, 255), At(shot, 350, 250));  // beyond the picture: white
        // The controller's left edge crosses logical (40, 130).
        bool edge = false;
        for (int x = 38; x <= 42; ++x) edge = edge || At(shot, x, 130) != qRgb(0, 200, 0);
        EXPECT_TRUE(edge);

        CCGLContextGuard guard(&window.view());
        STVD_CloseDatabase(canvas);
    }
    STV_Exit();
}
