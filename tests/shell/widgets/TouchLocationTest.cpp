// A left click lands in the scene under the pointer, in every strip of the
// window, although the engine's frame is taller than the view.

#include <QTest>

#include <climits>

#include "CCDirector.h"
#include "CIEAGLView.h"
#include "ShellFixture.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// Takes every touch before the root layer does and keeps where it began.
class TouchProbe : public CCObject, public CCTouchDelegate {
public:
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override {
        began = touch->getLocation();
        ++count;
        return true;
    }
    CCPoint began;
    int count = 0;
};

struct ClickCase {
    const char* name;
    double fx;  // fraction of the view's width
    double fy;  // fraction of the view's height, from the top
};

class TouchLocation : public ShellTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(TouchLocation, ClickReachesTheScenePointDrawnUnderThePointer) {
    CIEAGLView* view = controller().glView();
    ASSERT_FLOAT_EQ(1.0f, view->frameZoomFactor());
    // The fault only shows when the two heights differ; here they do.
    EXPECT_NE(float(view->height()), CCEGLView::sharedOpenGLView()->getFrameSize().height);

    TouchProbe* probe = new TouchProbe();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(probe, INT_MIN, true);
    const QPoint at(int(GetParam().fx * (view->width() - 1)), int(GetParam().fy * (view->height() - 1)));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(probe);
    ASSERT_EQ(1, probe->count);
    const CCPoint p = probe->began;
    probe->release();

    // Scene points count up from the bottom of the view.
    EXPECT_NEAR(at.x(), p.x, 0.01);
    EXPECT_NEAR(view->height() - at.y(), p.y, 0.01);

    // And a mark drawn at that scene point shows at the clicked pixel.
    CCLayerColor* mark = CCLayerColor::create(ccc4(255, 0, 255, 255), 9, 9);
    mark->setPosition(CCPoint(p.x - 4.5f, p.y - 4.5f));
    CCDirector::sharedDirector()->getRunningScene()->addChild(mark, INT_MAX);
    view->reshape();
    const QImage shot = screen();
    mark->removeFromParentAndCleanup(true);
    const QColor c = shot.pixelColor(at);
    EXPECT_TRUE(c.red() > 240 && c.green() < 15 && c.blue() > 240) << c.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Strips, TouchLocation,
                         ::testing::Values(ClickCase{"TopLeft", 0.02, 0.02}, ClickCase{"Middle", 0.5, 0.5},
                                           ClickCase{"BottomStrip", 0.7, 0.98}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::test
