// The brush bar with its real thumbnails, the favourite-brush selector and
// the colour panel in a real window under Xvfb: screenshots kept as
// artefacts, checked at a few pixels, and real clicks on the bar.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include "AddBrushPanel.h"
#include "BrushPanelsTestSupport.h"
#include "BrushesBar.h"
#include "ColorPanel.h"
#include "EngineNotifications.h"
#include "SceneWindow.h"
#include "ShowBrushView.h"
#include "cocoa/CCAutoreleasePool.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "TestArtefacts.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::SceneWindow;

namespace {

const int kWidth = 900;
const int kHeight = 620;

void save(const QImage& image, const char* name)
{
    velmora::test::saveArtefact(image, QString::fromUtf8(name));
}

// A pixel of a screenshot at a GL point (origin bottom-left).
QColor pixelAtGL(const QImage& shot, float x, float y)
{
    return shot.pixelColor(int(x), kHeight - 1 - int(y));
}

QPoint qtPoint(CCNode* node)
{
    const CCPoint p = node->getParent()->convertToWorldSpace(node->getPosition());
    return QPoint(int(p.x), kHeight - int(p.y));
}

// The dark pixels of the preview strip in a screenshot, in the strip's
// node space: how many columns hold some, the first and last of them, and
// the lowest and highest inked row.
struct Ink
{
    int columns = 0;
    int first = -1;
    int last = -1;
    int low = 1 << 20;
    int high = -1;
};

Ink inkIn(const QImage& shot, CCNode* strip)
{
    const CCPoint origin = strip->convertToWorldSpace(CCPoint(0, 0));
    const CCSize size = strip->getContentSize();
    Ink ink;
    for (int x = 0; x < int(size.width); ++x)
    {
        bool inked = false;
        for (int y = 0; y < int(size.height); ++y)
        {
            if (pixelAtGL(shot, origin.x + x, origin.y + y).lightness() < 80)
            {
                inked = true;
                ink.low = std::min(ink.low, y);
                ink.high = std::max(ink.high, y);
            }
        }
        if (inked)
        {
            ++ink.columns;
            ink.first = ink.first < 0 ? x : ink.first;
            ink.last = x;
        }
    }
    return ink;
}

class BrushWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<SceneWindow>(kWidth, kHeight, [this] {
            CCScene* scene = CCScene::create();
            CCLayerColor* root = CCLayerColor::create(ccc4(30, 31, 34, 255), kWidth, kHeight);
            scene->addChild(root);

            bar = new BrushesBar();
            bar->setContentSize(CCSize(kWidth, 50));
            bar->setPosition(CCPoint(0, kHeight - 50));
            bar->setBrushDelegate(&view);
            root->addChild(bar, 1, 201);
            bar->release();

            selector = new AddBrushPanel();
            selector->setContentSize(CCSize(300, 480));
            selector->setTitle("Favorite Brushes Selector");
            selector->setParentLayer(root);
            selector->setPosition(CCPoint(400, kHeight - 480 - 60));
            selector->release();

            colours = new ColorPanel();
            colours->setContentSize(CCSize(300, 360));
            colours->setTitle("Colour");
            colours->setParentLayer(root);
            colours->setPosition(CCPoint(40, 100));
            colours->release();
            colours->setRGBColor(229, 57, 53);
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

    velmora::test::BrushSettingsStandIn settings;
    velmora::test::RecordingBrushDelegate view;
    std::unique_ptr<SceneWindow> window;
    BrushesBar* bar = nullptr;
    AddBrushPanel* selector = nullptr;
    ColorPanel* colours = nullptr;
};

TEST_F(BrushWindowTest, ScreenshotShowsTheBrushBarWithItsThumbnailsTheSelectorAndTheColourPanel)
{
    const QImage shot = window->window().grab().toImage();
    save(shot, "brush_bar_selector_colour.png");
    save(shot.copy(0, 0, kWidth, 50), "brush_bar.png");

    // The second favourite's thumbnail: the panel colour at its rim, the
    // light stroke somewhere across it.
    const float y = kHeight - 50 + 26;
    const QColor rim = pixelAtGL(shot, 140 - 13, y);
    EXPECT_LT(std::abs(rim.red() - 0x2b) + std::abs(rim.green() - 0x2d) + std::abs(rim.blue() - 0x30), 12)
        << rim.name().toStdString();
    int brightest = 0;
    for (int x = 127; x <= 153; ++x)
    {
        for (int dy = -13; dy <= 13; ++dy)
        {
            brightest = std::max(brightest, pixelAtGL(shot, float(x), y + dy).lightness());
        }
    }
    EXPECT_GT(brightest, 180);

    // The colour panel's current colour swatch shows the colour set.
    const QColor current = pixelAtGL(shot, 40 + 150, 100 + 360 - 23 - 15);
    EXPECT_NEAR(229, current.red(), 3);
    EXPECT_NEAR(57, current.green(), 3);
}

TEST_F(BrushWindowTest, ClicksOnTheBarChooseAFavouriteAndOpenTheSelector)
{
    const std::vector<std::string> defaults = velmora::test::defaultFavourites();
    QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      qtPoint(bar->getFavouriteButtons()[3]));
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<std::string>{"brush " + defaults[3]}, view.calls);
    EXPECT_EQ(3, bar->getCurrentFavourite());

    velmora::test::NotificationLog log({kNotificationActiveAddBrushPanel});
    QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      qtPoint(bar->getReplaceButton()));
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<std::string>{kNotificationActiveAddBrushPanel}, log.posts);
    EXPECT_EQ(7, bar->getCurrentFavourite());

    // A click on the selector's catalogue chooses the brush there, and the
    // preview strip paints its sample stroke with it.
    CCControlButton* pen = selector->getCatalogueButton(1);
    ASSERT_NE(nullptr, pen);
    QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier, qtPoint(pen));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, selector->getSelectedTag());

    // The stroke takes about 1.5 s: wait for its end, then for a frame that
    // shows it.
    ShowBrushView* preview = selector->getPreview();
    ASSERT_NE(nullptr, preview);
    const CCSize strip = preview->getContentSize();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !preview->isPreviewing() && preview->getProgress() > preview->getScale() * strip.width; },
        20000));
    QImage shot;
    Ink ink;
    const bool shown = QTest::qWaitFor(
        [&] {
            shot = window->window().grab().toImage();
            ink = inkIn(shot, preview);
            return ink.columns > 0.9f * strip.width;
        },
        5000);
    save(shot, "brush_selector_chosen.png");
    save(shot.copy(400, 0, 300, kHeight), "brush_preview.png");
    ASSERT_TRUE(shown) << "columns with ink: " << ink.columns;
    // One black sine wave from the strip's left edge to its right edge, rising
    // and falling by about half the strip's height.
    EXPECT_LE(ink.first, 0.05f * strip.width);
    EXPECT_GE(ink.last, 0.95f * strip.width);
    EXPECT_GT(ink.high - ink.low, strip.height / 3);
}

}  // namespace
