// The editor's palette, a panel and the property bars in a real window
// under Xvfb: a screenshot checked at a few pixels (kept as an artefact), a
// real click on a tool, and the transform bar's angle box typed into.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "CIColorPicker.h"
#include "CIPanel.h"
#include "EngineNotifications.h"
#include "SceneWindow.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "TransformDelegate.h"
#include "ZoomBar.h"
#include "cocoa/CCAutoreleasePool.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "support/CCNotificationCenter.h"
#include "TestArtefacts.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::SceneWindow;

namespace {

const int kWidth = 800;
const int kHeight = 600;

void save(const QImage& image, const char* name)
{
    velmora::test::saveArtefact(image, QString::fromUtf8(name));
}

// A pixel of a screenshot at a GL point (origin bottom-left).
QColor pixelAtGL(const QImage& shot, float x, float y)
{
    return shot.pixelColor(int(x), kHeight - 1 - int(y));
}

bool close(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(const QColor& c)
{
    return c.name().toStdString();
}

// Counts the palette's brush posts.
class BrushPosts : public CCObject
{
public:
    BrushPosts()
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(BrushPosts::on),
                                                                      kNotificationStateDraw, nullptr);
    }
    ~BrushPosts() override { CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kNotificationStateDraw); }
    void on(CCObject*) { ++count; }
    int count = 0;
};

// The palette at the left, a colour panel in the middle, the zoom bar
// along the top.
class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<SceneWindow>(kWidth, kHeight, [this] {
            CCScene* scene = CCScene::create();
            root = CCLayerColor::create(ccc4(30, 31, 34, 255), kWidth, kHeight);
            scene->addChild(root);

            palette = new ToolPanel();
            palette->setContentSize(CCSize(50, 500));
            palette->setTag(100);
            palette->setParentLayer(root);
            palette->setPosition(CCPoint(10, 40));
            palette->release();

            panel = new CIPanel();
            panel->setClassName("ColorPanel");
            panel->setContentSize(CCSize(250, 200));
            panel->setTitle("Colour");
            panel->setTag(101);
            panel->setParentLayer(root);
            panel->setPosition(CCPoint(300, 200));
            panel->release();
            picker = CIColorPicker::create();
            picker->setContentSize(CCSize(240, 170));
            picker->setPosition(CCPoint(5, 3));
            panel->addChild(picker, 1);
            picker->release();
            picker->setRGBColor(255, 0, 0);

            zoom = new ZoomBar();
            zoom->setContentSize(CCSize(kWidth, 50));
            zoom->setPosition(CCPoint(0, kHeight - 50));
            root->addChild(zoom, 1, 202);
            zoom->release();
            return scene;
        });
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(SceneWindow::waitFrames(3));
    }

    void TearDown() override
    {
        window.reset();
        CCPoolManager::purgePoolManager();
    }

    std::unique_ptr<SceneWindow> window;
    CCLayerColor* root = nullptr;
    ToolPanel* palette = nullptr;
    CIPanel* panel = nullptr;
    CIColorPicker* picker = nullptr;
    ZoomBar* zoom = nullptr;
};

TEST_F(EditorWindowTest, ScreenshotShowsThePaletteThePanelAndTheBar)
{
    palette->toolBrush();
    ASSERT_TRUE(SceneWindow::waitFrames(2));
    const QImage shot = window->window().grab().toImage();
    save(shot, "editor_palette_panel_bar.png");

    // Palette buttons 40 wide from x 15: the brush face is lit, the eraser's
    // is raised; the panel body behind them is the panel colour.
    const float brushY = 40 + 9 * 73.0f / 13 + 6.5f * 40 + 4;
    const float eraserY = 40 + 8 * 73.0f / 13 + 5.5f * 40 + 4;
    const QColor lit(0x4a, 0x86, 0xc8), raised(0x3c, 0x3f, 0x43), body(0x2b, 0x2d, 0x30);
    EXPECT_TRUE(close(lit, pixelAtGL(shot, 18, brushY))) << describe(pixelAtGL(shot, 18, brushY));
    EXPECT_TRUE(close(raised, pixelAtGL(shot, 18, eraserY))) << describe(pixelAtGL(shot, 18, eraserY));
    EXPECT_TRUE(close(body, pixelAtGL(shot, 12, brushY))) << describe(pixelAtGL(shot, 12, brushY));

    // The panel's light title bar and dark body; its wheel is red at the
    // right rim at full brightness.
    const QColor bar(0xd0, 0xd3, 0xd8);
    EXPECT_TRUE(close(bar, pixelAtGL(shot, 330, 200 + 200 - 8))) << describe(pixelAtGL(shot, 330, 392));
    EXPECT_TRUE(close(body, pixelAtGL(shot, 300 + 3, 210))) << describe(pixelAtGL(shot, 303, 210));
    // Clear of the marker, which sits on the rim.
    const QColor rim = pixelAtGL(shot, 300 + 5 + (240 - 35) / 2.0f + 60, 200 + 3 + 85);
    EXPECT_GT(rim.red(), 200) << describe(rim);
    EXPECT_LT(rim.green(), 90) << describe(rim);
    EXPECT_LT(rim.blue(), 90) << describe(rim);

    // The zoom bar's strip along the top.
    EXPECT_TRUE(close(bar, pixelAtGL(shot, 700, kHeight - 25))) << describe(pixelAtGL(shot, 700, kHeight - 25));
}

TEST_F(EditorWindowTest, AClickOnAToolGoesThroughTheGLView)
{
    BrushPosts posts;
    const CCPoint brush = palette->convertToWorldSpace(palette->getButton(ToolPanel::kToolBrush)->getPosition());
    const QPoint at(int(brush.x), kHeight - int(brush.y));
    QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, posts.count);
    EXPECT_TRUE(palette->getButton(ToolPanel::kToolBrush)->isHighlighted());

    // The panel body swallows a click; the palette is unaffected.
    QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(310, kHeight - 210));
    EXPECT_EQ(1, posts.count);
}

class Rotations : public TransformDelegate
{
public:
    void Transform_Rotate(float degrees, bool) override { angles.push_back(degrees); }
    void Transform_Apply() override {}
    void Transform_EnableShowController(bool) override {}
    std::vector<float> angles;
};

TEST(TransformBarWindow, AnAngleTypedIntoTheBoxMovesTheSliderAndShowsTheClampedValue)
{
    Rotations view;
    TransformBar* bar = nullptr;
    {
        SceneWindow window(900, kHeight, [&] {
            CCScene* scene = CCScene::create();
            bar = new TransformBar();
            bar->setContentSize(CCSize(900, 50));
            bar->setPosition(CCPoint(0, kHeight - 50));
            bar->SetView(&view);
            scene->addChild(bar, 1, 207);
            bar->release();
            return scene;
        });
        ASSERT_TRUE(window.start());
        ASSERT_TRUE(SceneWindow::waitFrames(2));
        window.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.window()));

        const QList<QLineEdit*> fields = window.view().findChildren<QLineEdit*>();
        ASSERT_EQ(1, fields.size());
        QLineEdit* field = fields.front();
        // The box's top-left corner: x 160, GL y 550 + 26 + 15.
        EXPECT_EQ(QRect(160, 9, 115, 30), field->geometry());
        EXPECT_EQ("0.0", field->text().toStdString());

        QTest::mouseClick(window.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, field->geometry().center());
        ASSERT_EQ(field, QApplication::focusWidget());
        field->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString("400");
        QApplication::sendEvent(field, &typed);

        EXPECT_FLOAT_EQ(360, bar->getSlider()->getValue());
        EXPECT_EQ("360.0", field->text().toStdString());
        EXPECT_EQ((std::vector<float>{360, 400}), view.angles);
        ASSERT_TRUE(SceneWindow::waitFrames(2));
        save(window.window().grab().toImage(), "transform_bar.png");

        // The canvas view's reset.
        view.angles.clear();
        bar->setUIValue();
        EXPECT_EQ("0.0", field->text().toStdString());
        EXPECT_EQ(std::vector<float>{0}, view.angles);

        // Hiding the bar hides the native field with it.
        bar->setVisible(false);
        EXPECT_FALSE(field->isVisible());
        bar->setVisible(true);
        EXPECT_TRUE(field->isVisible());
    }
    CCPoolManager::purgePoolManager();
}

}  // namespace
