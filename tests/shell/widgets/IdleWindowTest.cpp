// An idle window in the running application: once start-up has finished its
// work and nothing happens, the GL view is neither drawn nor presented while
// the frame timer goes on ticking; a canvas refresh still runs to its end
// without input, and then the view goes quiet again. Edits that reach the
// canvas from Qt's own widgets, outside the frame tick, show without input.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "CCDirector.h"
#include "CIEAGLView.h"
#include "CPaintCanvas.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "IdleProbe.h"
#include "MainView.h"
#include "MainWindow.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "ShellFixture.h"
#include "TextBar.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCString.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCFrameRequest.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

int pixelsChanged(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) changed += x.pixel(column, row) != y.pixel(column, row);
    return changed;
}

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
    const QImage blank = screen();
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
    const QImage shown = screen();
    keepArtefact(shown, "shell-refreshed-stroke");
    EXPECT_GE(pixelsChanged(shown, blank), 200);
    expectIdle("shell-idle-after-a-refresh");
}

// Text typed into the text bar's field and a font chosen in the font panel
// reach the text layer from Qt's event handling, outside the frame tick:
// without further input the canvas shows what a full redraw shows.
TEST_F(IdleWindowTest, TextTypedAndFontsChosenShowWithoutFurtherInput) {
    REQUIRE_CANVAS("STVD_CanvasDisplay2", "STVD_StartRefreshing", "STVD_LayerText_SetText", "STVD_LayerText_SetFont");
    STVD_CONTEXT context = drawView()->context();
    CPaintCanvas* canvas = CanvasOf(context);
    ASSERT_TRUE(canvas);
    // The field's caret keeps the window presenting: done is when the refresh
    // has ended and the engine has stopped drawing.
    CCDirector* director = CCDirector::sharedDirector();
    auto refreshed = [&] {
        return waitFor([&] { return canvas->GetRefreshStatus() == CANVAS_REFRESHED; }, 20000) && waitFor([&] {
                   const unsigned int drawn = director->getDrawnFrames();
                   QTest::qWait(300);
                   return drawn == director->getDrawnFrames() && !ccIsFrameRequested();
               });
    };
    {
        CCGLContextGuard guard(controller().glView());
        ASSERT_EQ(0, drawView()->addLayer2());
        ASSERT_EQ(0, drawView()->setLayerText(CCString::create("Vel")));
    }
    const int layer = STVD_Layer_GetActive(context);
    ASSERT_EQ(TEXT_LAYER, STVD_Layer_GetType(context, layer));

    // The field opens as a click on the text bar's box opens it.
    mainView()->showPropertyPanel(true);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationBarTextAppear);
    ASSERT_NE(nullptr, mainView()->textBar());
    auto* box = dynamic_cast<extension::CCEditBox*>(mainView()->textBar()->getChildByTag(TextBar::kEditBoxTag));
    ASSERT_NE(nullptr, box);
    box->sendActionsForControlEvents(extension::CCControlEventTouchUpInside);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(QStringLiteral("Vel"), field->text());

    char font[256] = {};
    int size = 0, style = 0;
    ASSERT_GE(STVD_LayerText_GetFont(context, layer, font, size, style), 0);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        // One key: a second one, while the first one's refresh runs, would
        // finish that refresh itself.
        {"typed", [&] { QTest::keyClicks(field, "M"); }},
        {"font", [&] {
             CCDictionary* change = CCDictionary::create();
             change->setObject(CCString::create(font), std::string("fontName"));
             change->setObject(CCFloat::create(float(size * 2)), std::string("fontSize"));
             CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTextFontChanged, change);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(refreshed());
        const QImage before = screen();
        c.change();
        const IdleProbe::Idling idling = m_probe->idleFor(2000);
        EXPECT_GT(idling.drawn, 0u);
        ASSERT_TRUE(refreshed());
        const QImage shown = screen();
        keepArtefact(shown, std::string("shell-text-") + c.what);
        EXPECT_GE(pixelsChanged(shown, before), 200);

        // What a full redraw under the view's lock shows.
        {
            CCGLContextGuard guard(controller().glView());
            STVD_StartRefreshing(context);
        }
        ASSERT_TRUE(refreshed());
        EXPECT_EQ(0, pixelsChanged(screen(), shown));
    }
    char text[16] = {};
    ASSERT_GT(STVD_LayerText_GetText(context, layer, text, sizeof text - 1), 0);
    EXPECT_STREQ("VelM", text);
}

}  // namespace
}  // namespace velmora::test
