// The canvas view's tool states with real mouse input on the GL view, and
// their effect on the document through the real canvas.

#include <QMessageBox>
#include <QTest>

#include "CCDirector.h"
#include "CIEAGLView.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "MainView.h"
#include "STVD.h"
#include "LaterScreen.h"
#include "ShellFixture.h"
#include "cocoa/CCString.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "platform/linux/CCGLContextGuard.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// Pairs a notification with the state the canvas view must report after it; name becomes the
// suffix of the generated test's name.
struct StateCase {
    const char* name;
    const char* notification;
    tagLumikotState state;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// The right-drag test runs once for each row, so a tool state added here is covered without
// further code.
const StateCase kStates[] = {
    {"Selection", kNotificationStateSelection, kLumikotStateSelection},
    {"LayerPosition", kNotificationStateLayerPos, kLumikotStateLayerPos},
    {"Transform", kNotificationStateTransformLayer, kLumikotStateTransform},
    {"Draw", kNotificationStateDraw, kLumikotStateDraw},
    {"Eraser", kNotificationStateEraser, kLumikotStateEraser},
    {"Text", kNotificationStateText, kLumikotStateText},
    {"CanvasZoom", kNotificationStateCanvasZoom, kLumikotStateCanvasZoom},
    {"LayerZoom", kNotificationStateLayerZoom, kLumikotStateLayerZoom},
    {"PickColor", kNotificationStatePickColor, kLumikotStatePickColor},
    {"Image", kNotificationStateImage, kLumikotStateImage},
};

class ToolTest : public ShellTest {
protected:
    STVD_CONTEXT context() { return drawView()->context(); }
    CIEAGLView* view() { return controller().glView(); }

    // Changes the tool by notification, so the canvas view's own observers do the switching and
    // the tests need no palette.
    void setState(const char* notification) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(notification);
    }

    // A drag on the GL view in Qt's coordinates (y down).
    void drag(Qt::MouseButton button, QPoint from, QPoint to) {
        // Moves in two steps, by way of the midpoint, so the view sees a drag in progress and not
        // one jump: from (300, 300) to (400, 340) it passes (350, 320). The tests expect the steps
        // to add up to the whole distance.
        QTest::mousePress(view(), button, {}, from);
        QTest::mouseMove(view(), (from + to) / 2);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), button, {}, to);
    }

    // The Qt position of the GL view over this view point (y up).
    QPoint qtPoint(float x, float y) { return QPoint(int(x), int(view()->height() - y)); }

    // A w x h image layer filled with one colour at canvas (x, y); its id.
    int addImageLayer(int x, int y, int w, int h, unsigned char r) {
        // Zeroed first, so green and blue stay 0; the loop sets the first byte to r and the
        // fourth, alpha, to 255, which makes the layer opaque.
        std::vector<unsigned char> pixels(size_t(w) * h * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 3] = 255;
        }
        CCGLContextGuard guard(view());
        // The present count is passed as the new layer's place, which puts it above the layers
        // already there. The auto-select test depends on that.
        const int count = STVD_Layer_GetCount(context());
        EXPECT_GE(STVD_Layer_Add_ImageData(context(), 2, count, pixels.data(), w, h, x, y), 0);
        // Returns the active layer's id, so it relies on a new layer becoming the active one. The
        // result of the add call is checked for failure and not used as the id.
        return STVD_Layer_GetActive(context());
    }

    void offsetOf(int id, int* x, int* y) { STVD_Layer_GetOffset(context(), id, x, y); }
};

// ---- right drag in every state, canvas drag ------------------------------------------

class RightDragTest : public ToolTest, public ::testing::WithParamInterface<StateCase> {};

// Reads the visible canvas rectangle before and after a right drag. Dragging right or down moves
// the picture with the mouse, so the rectangle's origin goes the other way.
TEST_P(RightDragTest, PansTheCanvasWhateverTheToolState) {
    REQUIRE_CANVAS("STVD_GetPos", "STVD_MoivingToPos");
    setState(GetParam().notification);
    ASSERT_EQ(GetParam().state, drawView()->getLumikotState());
    int x0 = 0, y0 = 0, w = 0, h = 0;
    drawView()->getPos(&x0, &y0, &w, &h);
    drag(Qt::RightButton, QPoint(300, 300), QPoint(400, 340));
    int x = 0, y = 0, w2 = 0, h2 = 0;
    drawView()->getPos(&x, &y, &w2, &h2);
    // w / 2048 is the number of canvas pixels to a view point: for w = 2048 the 100 points are 100
    // pixels, for w = 1024 they are 50. The multiplication comes first because this is integer
    // arithmetic.
    EXPECT_EQ(x0 - 100 * w / 2048, x);
    EXPECT_EQ(y0 - 40 * h / 2048, y);
}

INSTANTIATE_TEST_SUITE_P(States, RightDragTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// Makes the same horizontal drag twice. In the draw state, which is the one after start-up, it
// must leave the view where it is, so x0 and y0 still serve as the start for the second drag.
TEST_F(ToolTest, ALeftDragInTheCanvasZoomStatePansAndOneInTheDrawStateDoesNot) {
    REQUIRE_CANVAS("STVD_GetPos", "STVD_MoivingToPos");
    int x0 = 0, y0 = 0, w = 0, h = 0;
    drawView()->getPos(&x0, &y0, &w, &h);
    drag(Qt::LeftButton, QPoint(300, 300), QPoint(400, 300));
    int x = 0, y = 0, w2 = 0, h2 = 0;
    drawView()->getPos(&x, &y, &w2, &h2);
    EXPECT_EQ(x0, x);

    setState(kNotificationStateCanvasZoom);
    drag(Qt::LeftButton, QPoint(300, 300), QPoint(400, 300));
    drawView()->getPos(&x, &y, &w2, &h2);
    EXPECT_EQ(x0 - 100 * w / 2048, x);
    // The drag was purely horizontal, so y must not move.
    EXPECT_EQ(y0, y);
}

// ---- layer position --------------------------------------------------------------------

TEST_F(ToolTest, TheLayerPositionToolMovesTheActiveLayerByTheDrag) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData", "STVD_GetPos", "STVD_Layer_IsVisible", "STVD_Layer_GetOffset",
                   "STVD_Layer_SetOffset", "STVD_Layer_PreviewMovingOffset");
    const int layer = addImageLayer(-50, -50, 100, 100, 200);
    int x0 = 0, y0 = 0;
    // The start is read back and not taken to be -50, so the test measures the movement alone.
    offsetOf(layer, &x0, &y0);
    setState(kNotificationStateLayerPos);
    drag(Qt::LeftButton, QPoint(300, 300), QPoint(380, 340));
    int x = 0, y = 0;
    offsetOf(layer, &x, &y);
    int vx = 0, vy = 0, w = 0, h = 0;
    drawView()->getPos(&vx, &vy, &w, &h);
    // 80 points right and 40 down on screen: the canvas's y grows down too.
    EXPECT_EQ(x0 + int(80.0f * w / 2048), x);
    // Here the sign is plus, unlike in the panning tests: the layer follows the mouse while the
    // view stays. With h = 2048 the offset grows by 40, with h = 1024 by 20.
    EXPECT_EQ(y0 + int(40.0f * h / 2048), y);
}

TEST_F(ToolTest, AHiddenLayerRefusesTheMoveWithItsMessage) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData", "STVD_Layer_SetVisible", "STVD_Layer_IsVisible",
                   "STVD_Layer_GetOffset");
    const int layer = addImageLayer(-50, -50, 100, 100, 200);
    // Hidden before the tool is chosen and the drag begins, so the refusal must come from the drag
    // itself.
    STVD_Layer_SetVisible(context(), layer, false);
    int x0 = 0, y0 = 0;
    offsetOf(layer, &x0, &y0);
    setState(kNotificationStateLayerPos);
    drag(Qt::LeftButton, QPoint(300, 300), QPoint(380, 340));
    // Looked up without waiting, as soon as the drag returns. The message therefore has to be
    // shown without an event loop of its own, which would hold up the drag until someone closed
    // it.
    QMessageBox* box = visibleMessageBox("The curent Layer is hidden");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Please set the layer visible!", box->informativeText().toStdString());
    // Closed here, because visibleMessageBox searches the top-level windows of the whole process
    // and a later test could find this one.
    box->close();
    int x = 0, y = 0;
    offsetOf(layer, &x, &y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0, y);
}

TEST_F(ToolTest, AutoSelectPicksTheTopmostLayerUnderTheTouch) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData", "STVD_Layer_SetActive", "STVD_GetBoundRect",
                   "STVD_ConvertViewToLogical", "STVD_Layer_IsVisible", "STVD_GetPos");
    const int lower = addImageLayer(-200, -200, 400, 400, 100);
    const int upper = addImageLayer(100, -100, 200, 200, 250);
    // Adding the upper layer left it active. Making the lower one active first means that the
    // click has to change the selection to pass.
    STVD_Layer_SetActive(context(), lower);
    drawView()->LayerPos_EnableAutoSlectLayer(true);
    setState(kNotificationStateLayerPos);

    // Canvas (200, 0) lies in both layers.
    lkpoint p{200, 0};
    // Converts p in place from canvas pixels to view points with y up; qtPoint then turns y over
    // for the mouse event.
    STVD_ConvertLogicalToView(context(), &p);
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(p.x, p.y));
    EXPECT_EQ(upper, STVD_Layer_GetActive(context()));

    // Canvas (-150, 0) lies in the lower one alone.
    p = lkpoint{-150, 0};
    // The upper layer starts at x = 100, so this point is well to the left of it and the selection
    // must go back to the lower layer.
    STVD_ConvertLogicalToView(context(), &p);
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(p.x, p.y));
    EXPECT_EQ(lower, STVD_Layer_GetActive(context()));
}

// ---- transform controller ----------------------------------------------------------------

TEST_F(ToolTest, TheTransformControllerPreviewsDragsAndRotationsAndAppliesOrDropsThem) {
    REQUIRE_CANVAS("STVD_GetBoundRect", "STVD_ConvertLogicalToView", "STVD_SetTransformContorllerPoints",
                   "STVD_Layer_PreviewMovingTransform", "STVD_Layer_ApplyTransform",
                   "STVD_Layer_CancelPreviewTransform", "STVD_Layer_IsVisible");
    // Transforms resample a paint layer's cells: paint a block first.
    const int layer = STVD_Layer_GetActive(context());
    // Type 0 is a paint layer. The strokes below need one, and so does the transform.
    ASSERT_EQ(0, STVD_Layer_GetType(context(), layer));
    {
        // The braces end the guard's life here, before the mouse events and frames that follow.
        CCGLContextGuard guard(view());
        STVD_BeginOneStroke(context());
        // Eleven rows, 8 pixels apart, drawn as one stroke, give a block about 200 wide and 80
        // high round the canvas origin.
        for (int y = -40; y <= 40; y += 8)
            for (int x = -100; x <= 100; x += 4)
                STVD_StrokeTo(context(), drawView()->brush(), 0x2020C0, x, y, 1.0f, 0.01f);
        STVD_EndOneStroke(context());
    }
    int bx = 0, by = 0, bw = 0, bh = 0;
    // The brush's width makes the painted area larger than the coordinates of the stroke, so the
    // bounds are measured and the controller is compared with them.
    STVD_GetBoundRect(context(), layer, &bx, &by, &bw, &bh);
    ASSERT_GT(bw, 0);
    setState(kNotificationStateTransformLayer);
    ASSERT_TRUE(drawView()->isTransformControllerShown());
    const lkpoint* points = drawView()->controllerPoints();
    // Canvas y grows down, so point 0 is the top left corner of the bounds and point 2 the bottom
    // right one.
    EXPECT_EQ(bx, points[0].x);
    EXPECT_EQ(by, points[0].y);
    EXPECT_EQ(bx + bw, points[2].x);
    EXPECT_EQ(by + bh, points[2].y);

    // Corner 2 dragged outwards by 40 points: previewed, not applied.
    lkpoint corner = points[2];
    // Works on a copy: the conversion overwrites its argument, and points refers to the canvas
    // view's own array.
    STVD_ConvertLogicalToView(context(), &corner);
    // Corner 2 is reported as 4, and -1 means that no handle was hit. A point 8 to the side
    // already misses, so the drag below has to start right on the corner.
    EXPECT_EQ(4, drawView()->WhichControlPointSelected(CCPoint(corner.x, corner.y)));
    EXPECT_EQ(-1, drawView()->WhichControlPointSelected(CCPoint(corner.x + 8, corner.y)));
    drag(Qt::LeftButton, qtPoint(corner.x, corner.y), qtPoint(corner.x + 40, corner.y));
    EXPECT_TRUE(drawView()->isTransformPending());
    // The handle has moved although the layer's pixels have not, which is what makes this a
    // preview.
    EXPECT_GT(drawView()->controllerPoints()[2].x, float(bx + bw));
    keepArtefact(screenAfterFrames(controller().glView(), 30), "shell-transform-preview");

    // A pending transform keeps the controller when the tool changes.
    setState(kNotificationStateDraw);
    EXPECT_TRUE(drawView()->isTransformControllerShown());
    setState(kNotificationStateTransformLayer);

    // Rotation, then dropping everything.
    drawView()->Transform_Rotate(30, false);
    // The angle is held beside the dragged corner, so both are pending when the next call drops
    // them.
    EXPECT_EQ(30, drawView()->pendingAngle());
    // false drops the pending changes, true further down applies them. The bounds must then equal
    // those measured before the drag.
    drawView()->applyTransform(false);
    EXPECT_FALSE(drawView()->isTransformPending());
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(context(), layer, &x, &y, &w, &h);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);

    // The right edge dragged 50 points out and applied: the layer is wider.
    points = drawView()->controllerPoints();
    // The points are fetched again, because dropping the transform put them back. Points 2 and 3
    // are the ends of the right edge, so their mean is its middle: for (100, 40) and (100, -40) it
    // is (100, 0).
    lkpoint right{(points[2].x + points[3].x) / 2, (points[2].y + points[3].y) / 2};
    STVD_ConvertLogicalToView(context(), &right);
    drag(Qt::LeftButton, qtPoint(right.x, right.y), qtPoint(right.x + 50, right.y));
    EXPECT_TRUE(drawView()->isTransformPending());
    drawView()->applyTransform(true);
    STVD_GetBoundRect(context(), layer, &x, &y, &w, &h);
    // Asks for half of the 50 points dragged, since the view's scale and the resampled edge keep
    // the new width from being an exact figure.
    EXPECT_GT(w, bw + 25);
    // Applying keeps the controller up for a further transform, with nothing pending.
    EXPECT_TRUE(drawView()->isTransformControllerShown());
    EXPECT_FALSE(drawView()->isTransformPending());
    keepArtefact(screenAfterFrames(controller().glView(), 30), "shell-transform-applied");
}

// ---- text -------------------------------------------------------------------------------------

TEST_F(ToolTest, AClickInTheTextStatePutsTheCaretThereAndResetsTheTextBar) {
    // The caret needs an open document but none of the canvas functions that REQUIRE_CANVAS looks
    // for, so this waits for the document alone.
    ASSERT_TRUE(waitFor([this] { return drawView()->isDocumentOpen(); }));
    setState(kNotificationStateText);
    NotificationRecorder recorder({kNotificationSetTextBarEditbox, kNotificationSetTextBarGeneralDrawingFormat});
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(300, 400));
    CCSprite* caret = mainView()->textCaret();
    ASSERT_NE(nullptr, caret);
    EXPECT_EQ(caret, mainView()->getChildByTag(MainView::kTagTextCaret));
    // The click was made through qtPoint, so the caret must stand at the same y-up point, (300,
    // 400), and not at the flipped one.
    EXPECT_FLOAT_EQ(300, caret->getPositionX());
    EXPECT_FLOAT_EQ(400, caret->getPositionY());
    // Exactly one of each: a click that reset the bar twice would fail.
    EXPECT_EQ(1, recorder.count(kNotificationSetTextBarEditbox));
    EXPECT_EQ(1, recorder.count(kNotificationSetTextBarGeneralDrawingFormat));
    keepArtefact(screenAfterFrames(controller().glView()), "shell-text-caret");

    // A second click moves the one caret.
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(500, 450));
    ASSERT_NE(nullptr, mainView()->textCaret());
    EXPECT_FLOAT_EQ(500, mainView()->textCaret()->getPositionX());
    // Losing the focus ends the entry, and the caret must go from the main view's pointer and from
    // its children alike.
    drawView()->editBoxLostFocus();
    EXPECT_EQ(nullptr, mainView()->textCaret());
    EXPECT_EQ(nullptr, mainView()->getChildByTag(MainView::kTagTextCaret));
}

TEST_F(ToolTest, TextTypedAtTheCaretBecomesATextLayerStartingThere) {
    REQUIRE_CANVAS("STVD_Layer_Add2", "STVD_GetPos", "STVD_LayerText_SetText", "STVD_LayerText_GetText",
                   "STVD_LayerText_SetDrawingTextFormat", "STVD_LayerText_GetDrawingTextFormat");
    setState(kNotificationStateText);
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(visible.width / 2 + 100, visible.height / 2 - 60));
    ASSERT_NE(nullptr, mainView()->textCaret());
    // Copied before the text is set, because that removes the caret.
    const CCPoint caret = mainView()->textCaret()->getPosition();
    const int layers = STVD_Layer_GetCount(context());
    NotificationRecorder recorder({kNotificationSetTextBarEditbox});
    EXPECT_EQ(0, drawView()->setLayerText(CCString::create("Hello")));
    EXPECT_EQ(nullptr, mainView()->textCaret());
    EXPECT_EQ(layers + 1, STVD_Layer_GetCount(context()));
    const int layer = STVD_Layer_GetActive(context());
    // Type 1 is a text layer.
    EXPECT_EQ(1, STVD_Layer_GetType(context(), layer));
    int x = 0, y = 0, w = 0, h = 0;
    drawView()->getPos(&x, &y, &w, &h);
    const DRAWING_TEXT_FORMAT f = STVD_LayerText_GetDrawingTextFormat(context(), layer);
    // The caret's point in canvas pixels: 100 right of the centre, 60 below.
    EXPECT_EQ(int(int(x + w / 2) + (caret.x - visible.width / 2) * w / 2048), int(f.BPx0));
    // The caret's y grows up and the canvas's grows down, hence the subtraction from the height.
    // With a visible height of 768 the caret is at 324, and 768 - 324 - 384 = 60 below the centre.
    EXPECT_EQ(int(int(y + h / 2) + ((visible.height - caret.y) - visible.height / 2) * h / 2048), int(f.BPy0));
    // After start-up the view is centred on the canvas origin at one pixel to the point, so the
    // offsets from the centre come out as they are. The tolerance of 1 takes up the truncation to
    // int.
    EXPECT_NEAR(100, f.BPx0, 1);
    EXPECT_NEAR(60, f.BPy0, 1);
    ASSERT_GE(recorder.count(kNotificationSetTextBarEditbox), 1);
    // The recorder retained the object, so it can still be read here. The last entry is used
    // because more than one such notification may have come.
    auto* text = dynamic_cast<CCString*>(recorder.entries().back().object);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::string("Hello"), text->getCString());
    keepArtefact(screenAfterFrames(controller().glView()), "shell-text-layer");
}

// ---- colour picking ---------------------------------------------------------------------------

TEST_F(ToolTest, PickingAColourTakesTheScreensColourUnderTheTouch) {
    mainView()->showColorPanel(true);
    CCLayerColor* patch = CCLayerColor::create(ccc4(10, 200, 60, 255));
    ASSERT_NE(nullptr, patch);
    patch->setContentSize(CCSize(200, 200));
    // Covers x from 100 to 300 and y from 300 to 500, so the click at (200, 400) falls in its
    // middle, away from the edges.
    patch->setPosition(CCPoint(100, 300));
    mainView()->addChild(patch, 5);
    // The colour is taken from the screen, so the patch has to be drawn before the click. Image
    // rows count from the top: in a view 768 high, y = 400 is row 368.
    ASSERT_TRUE(waitFor([&] {
        const QColor c = screen().pixelColor(200, view()->height() - 400);
        return c.red() == 10 && c.green() == 200 && c.blue() == 60;
    }));

    setState(kNotificationStatePickColor);
    QTest::mouseClick(view(), Qt::LeftButton, {}, qtPoint(200, 400));
    // Red is in the lowest byte: 10, 200 and 60 are 0x0A, 0xC8 and 0x3C, which gives 0x3CC80A. The
    // shifts bind tighter than the ors.
    EXPECT_EQ(10 | 200 << 8 | 60 << 16, drawView()->currentColor());
    keepArtefact(screenAfterFrames(controller().glView()), "shell-pick-colour");
    patch->removeFromParent();
}

}  // namespace
}  // namespace velmora::test
