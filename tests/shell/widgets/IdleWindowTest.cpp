// An idle window in the running application: once start-up has finished its
// work and nothing happens, the GL view is neither drawn nor presented while
// the frame timer goes on ticking; a canvas refresh still runs to its end
// without input, and then the view goes quiet again.

#include <QImage>

#include "CCDirector.h"
#include "CIEAGLView.h"
#include "CPaintCanvas.h"
#include "DrawView.h"
#include "IdleProbe.h"
#include "MainWindow.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "ShellFixture.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

class IdleWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_probe = std::make_unique<IdleProbe>(controller().glView());
    }
    void TearDown() override {
        m_probe.reset();
        ShellTest::TearDown();
    }

    // Two seconds without input draw and present nothing; the timer ticks on.
    void expectIdle(const std::string& artefact) {
        const IdleProbe::Idling idling = m_probe->idleFor(2000);
        EXPECT_EQ(0, idling.presents);
        EXPECT_EQ(0u, idling.drawn);
        EXPECT_GT(idling.ticks, 10u);
        keepArtefact(controller().window()->grab().toImage(), artefact);
    }

    std::unique_ptr<IdleProbe> m_probe;
};

TEST_F(IdleWindowTest, AfterStartUpNothingIsDrawn) {
    REQUIRE_CANVAS("STVD_CanvasDisplay2");
    ASSERT_TRUE(m_probe->settle());
    expectIdle("shell-idle-after-start-up");
}

TEST_F(IdleWindowTest, ACanvasRefreshRunsToItsEndWithoutInput) {
    REQUIRE_CANVAS("STVD_CanvasDisplay2", "STVD_StartRefreshing");
    ASSERT_TRUE(m_probe->settle());
    STVD_CONTEXT context = drawView()->context();
    CPaintCanvas* canvas = CanvasOf(context);
    ASSERT_TRUE(canvas);
    const QImage blank = screen().convertToFormat(QImage::Format_RGB32);
    {
        CCGLContextGuard guard(controller().glView());
        STVD_BeginOneStroke(context);
        for (int x = -300; x <= 100; x += 4) STVD_StrokeTo(context, drawView()->brush(), 0x000000, x, x / 3, 1.0f, 0.01f);
        STVD_EndOneStroke(context);
        // The layers are read back on their threads and drained into the
        // pictures a frame at a time.
        STVD_StartRefreshing(context);
    }
    EXPECT_NE(CANVAS_REFRESHED, canvas->GetRefreshStatus());

    // Nothing else happens: frames keep coming until the refresh is done.
    ASSERT_TRUE(waitFor([&] { return canvas->GetRefreshStatus() == CANVAS_REFRESHED; }, 20000));
    ASSERT_TRUE(m_probe->settle());
    const QImage shown = screen().convertToFormat(QImage::Format_RGB32);
    keepArtefact(shown, "shell-refreshed-stroke");
    int changed = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) changed += shown.pixel(x, y) != blank.pixel(x, y);
    EXPECT_GE(changed, 200);
    expectIdle("shell-idle-after-a-refresh");
}

}  // namespace
}  // namespace velmora::test
