// The layer panel and the text bar in a real window under Xvfb: a
// screenshot (kept as an artefact) checked at a few pixels, and real clicks
// through the GL view on the layer panel's add button and on an alignment
// button of the text bar.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include <string>

#include "../EditorPanelsTestSupport.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "KitImages.h"
#include "LayerPanel.h"
#include "SceneWindow.h"
#include "TextBar.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "sprite_nodes/CCSprite.h"
#include "TestArtefacts.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::SceneWindow;

namespace {

// Drives a LayerPanel and a TextBar, placed together in one scene, through a real window. Both
// controls are given recording views that the fixture owns, so the click test can follow a mouse
// click to the call or write it ends in, while the screenshot test reads single pixels. Scene
// points count up from the bottom and Qt points down from the top, so kHeight is used to flip
// between them.
const int kWidth = 1200;
const int kHeight = 600;

void save(const QImage& image, const char* name)
{
    velmora::test::saveArtefact(image, QString::fromUtf8(name));
}

QColor pixelAtGL(const QImage& shot, float x, float y)
{
    return shot.pixelColor(int(x), kHeight - 1 - int(y));
}

// Rows that show their layer's name on the row picture, as the canvas
// view's rows would.
class NamedRowsView : public velmora::test::RecordingLayerView
{
public:
    // A cell from the table's reuse queue already has its children, so they are built only when
    // the queue has none to give. The label text is written in both cases, since a reused cell
    // still carries the name of its former row.
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override
    {
        CCTableViewCell* cell = table->dequeueCell();
        if (!cell)
        {
            cell = new CITableViewCell();
            cell->autorelease();
            if (CCSprite* face = KitImages::sprite("layer_cell_normal.png"))
            {
                face->setScaleX(200 / face->getContentSize().width);
                face->setScaleY(50 / face->getContentSize().height);
                face->setPosition(CCPoint(100, 25));
                cell->addChild(face);
            }
            CCLabelTTF* label = CCLabelTTF::create("", "Arial", 13);
            label->setTag(7);
            label->setPosition(CCPoint(120, 25));
            cell->addChild(label, 1);
        }
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(cell->getChildByTag(7)))
        {
            // Names count down as the index goes up: with 4 layers, row 0 reads Layer 4 and row 3
            // reads Layer 1.
            label->setString(("Layer " + std::to_string(layers - int(idx))).c_str());
        }
        return cell;
    }
};

class EditorPanelsWindowTest : public ::testing::Test
{
protected:
    // Each control is released once the scene tree holds it, so the raw pointers kept in the
    // fixture are good only while the window lives.
    void SetUp() override
    {
        window = std::make_unique<SceneWindow>(kWidth, kHeight, [this] {
            CCScene* scene = CCScene::create();
            root = CCLayerColor::create(ccc4(30, 31, 34, 255), kWidth, kHeight);
            scene->addChild(root);

            layers = new LayerPanel(CCSize(200, 348), CCSize(200, 50), &layerView);
            layers->setParentLayer(root);
            layers->setPosition(CCPoint(980, 100));
            layers->release();
            layers->tableViewReload();
            layers->setBackgroundCell(CCString::create("background_coffee.png"));

            text = new TextBar();
            text->SetView(&textView);
            text->setContentSize(CCSize(kWidth, 50));
            text->setPosition(CCPoint(0, kHeight - 50));
            root->addChild(text, 1, 203);
            text->release();
            return scene;
        });
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(SceneWindow::waitFrames(3));
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, which would end the two views
        // before the window. Resetting the window first takes the scene down while the views its
        // controls point to still exist.
        window.reset();
        CCPoolManager::purgePoolManager();
    }

    // Aims at the node's position, so that point has to lie on the node, as it does for a button
    // anchored at its centre. A scene y of 575 becomes a window y of 25.
    void click(CCNode* node)
    {
        const CCPoint at = node->getParent()->convertToWorldSpace(node->getPosition());
        QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(at.x), kHeight - int(at.y)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(SceneWindow::waitFrames(2));
    }

    std::unique_ptr<SceneWindow> window;
    NamedRowsView layerView;
    velmora::test::RecordingTextView textView;
    CCLayerColor* root = nullptr;
    LayerPanel* layers = nullptr;
    TextBar* text = nullptr;
};

TEST_F(EditorPanelsWindowTest, ScreenshotOfTheLayerPanelAndTheTextBar)
{
    const QImage shot = window->window().grab().toImage();
    save(shot, "editor_layer_panel_text_bar.png");

    // The text bar's light strip, its white edit box and the chosen (blue)
    // left alignment button.
    const QColor strip = pixelAtGL(shot, 1150, kHeight - 25);
    EXPECT_GT(strip.lightness(), 180) << strip.name().toStdString();
    const QColor box = pixelAtGL(shot, 60 + 11 + 115, kHeight - 25);
    EXPECT_GT(box.lightness(), 230) << box.name().toStdString();
    const QColor left = pixelAtGL(shot, 60 + 366 + 8, kHeight - 25 + 1);
    // The margin of 40 tells the blue face from a grey one, where red and blue would be about
    // equal.
    EXPECT_GT(left.blue(), left.red() + 40) << left.name().toStdString();

    // The background row shows the coffee photo's thumbnail: warm colours
    // left of the label.
    const QColor thumb = pixelAtGL(shot, 980 + 60, 100 + 25 + 25);
    EXPECT_GT(thumb.red(), thumb.blue()) << thumb.name().toStdString();
}

TEST_F(EditorPanelsWindowTest, ClicksReachTheCanvasView)
{
    click(layers->getAddButton());
    EXPECT_EQ((std::vector<std::string>{"add"}), layerView.calls);
    EXPECT_EQ(4, layerView.layers);

    click(text->getChildByTag(TextBar::kAlignRightTag));
    // This one stops the test on failure, because writes[0] is read below and has to exist.
    ASSERT_EQ(1u, textView.writes.size());
    EXPECT_EQ(2, textView.format.Align);
    EXPECT_TRUE(textView.writes[0].record);
}

}  // namespace
