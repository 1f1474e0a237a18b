// The canvas view's layer, text and filter services for the editor's
// panels: their answers on an empty document, an unknown layer and a layer
// of the wrong type, and their effect on the document.

#include <QImage>

#include "CIEAGLView.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "FileManagement.h"
#include "MainView.h"
#include "STVD.h"
#include "ScratchHome.h"
#include "ShellFixture.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace cocos2d;
using cocos2d::extension::CCTableViewCell;

namespace velmora::test {
namespace {

// Drives the canvas view's layer services inside a running shell and judges them three ways: by
// the code they return, by the document read back through the STVD calls, and by the notifications
// they post. The fixture adds only the way to the current document and one sweep over the services
// that act on the active layer. The cases go from no document, through unknown ids and a wrong
// layer type, to real edits. Cases that edit or read layers state REQUIRE_CANVAS first, before
// they touch the context.
class LayerServicesTest : public ShellTest {
protected:
    // Asks the view each time instead of keeping the pointer, because a test may release the
    // document and make a new one: the result is null in between.
    STVD_CONTEXT context() { return drawView()->context(); }

    // Every service that names the active layer, with its answer.
    std::vector<std::pair<std::string, int>> answers() {
        DRAWING_TEXT_FORMAT format{};
        VARIABLE_VALUE value{};
        value.fValue = 0.5f;
        // The calls run here, in the order listed, while the list is being built. The document
        // must therefore already be in the state under test when answers() is called; the loop
        // over the result only compares numbers.
        return {
            {"setLayerText", drawView()->setLayerText(CCString::create("text"))},
            {"setLayerTextDrawingFormat", drawView()->setLayerTextDrawingFormat(&format, true)},
            {"setLayerTextShowBezier", drawView()->setLayerTextShowBezier(true)},
            {"layerChangeFilter", drawView()->layerChangeFilter("Negative")},
            {"layerSetFilterParam", drawView()->layerSetFilterParam(0, value, true)},
            {"setLayerOffset", drawView()->setLayerOffset(5, 5)},
            {"setLayerPreviewOffset", drawView()->setLayerPreviewOffset(5, 5)},
            {"LayerPos_SetAlpha", drawView()->LayerPos_SetAlpha(100, true)},
            {"LayerPos_GetAlpha", drawView()->LayerPos_GetAlpha()},
            {"importImage", drawView()->importImage("/no/such/image.png", false)},
        };
    }
};

TEST_F(LayerServicesTest, WithoutADocumentEveryServiceAnswersMinusOneAndChangesNothing) {
    // Start-up opens a document by itself. Waiting for it first means the release below has
    // something to drop.
    ASSERT_TRUE(waitFor([this] { return drawView()->isDocumentOpen(); }));
    {
        // The block ends the guard right after the release, so the services below are called
        // outside it.
        CCGLContextGuard guard(controller().glView());
        drawView()->releaseData();
    }
    ASSERT_EQ(nullptr, context());
    // Made after the release, so whatever start-up or the release posted is not counted against
    // the services.
    NotificationRecorder recorder({kNotificationTableViewAddLayer, kNotificationSetImageFilterBar,
                                   kNotificationSetTextBarEditbox, kNotificationLayerPosSetLayerAlpha});
    for (const auto& [name, result] : answers()) EXPECT_EQ(-1, result) << name;
    EXPECT_EQ(-1, drawView()->addLayer());
    EXPECT_EQ(-1, drawView()->addLayer2());
    EXPECT_EQ(-1, drawView()->deleteLayer());
    EXPECT_EQ(-1, drawView()->clearLayer());
    EXPECT_EQ(0u, drawView()->numberOfCellsInTableView(nullptr));
    EXPECT_EQ(-1, drawView()->layerIdForRow(0));
    // These calls return nothing, so the check is that they come back without a document and leave
    // the recorder's counts at 0.
    drawView()->tableCellMoved(0, 1);
    drawView()->tableCellTouched(nullptr, nullptr);
    drawView()->getAndSetTextUIInfo(0);
    drawView()->LayerPos_refreshBarInfo(0);
    // Goes through the text and transform states and ends in the draw state; entering transform
    // without a document must leave no controller shown.
    drawView()->setLumikotState(kLumikotStateText);
    drawView()->setLumikotState(kLumikotStateTransform);
    drawView()->setLumikotState(kLumikotStateDraw);
    EXPECT_FALSE(drawView()->isTransformControllerShown());
    EXPECT_EQ(0, recorder.count(kNotificationTableViewAddLayer));
    EXPECT_EQ(0, recorder.count(kNotificationLayerPosSetLayerAlpha));

    // A new document brings the services back.
    {
        CCGLContextGuard guard(controller().glView());
        mainView()->newImage();
    }
    EXPECT_NE(nullptr, context());
}

TEST_F(LayerServicesTest, UnknownLayersAndFiltersChangeNothing) {
    REQUIRE_CANVAS();
    const int active = STVD_Layer_GetActive(context());
    ASSERT_GE(active, 0);
    // Type 0 is a paint layer. The text path call below relies on it, being given an existing
    // layer of the wrong kind and not an unknown id.
    ASSERT_EQ(0, STVD_Layer_GetType(context(), active));
    NotificationRecorder recorder({kNotificationLayerPosSetLayerAlpha, kNotificationSetTextBarEditbox,
                                   kNotificationSetPointBezierPathPanel});
    drawView()->LayerPos_refreshBarInfo(424242);
    drawView()->getAndSetTextUIInfo(424242);
    drawView()->getAndSetTextBPathUI(active);  // a paint layer has no text path
    EXPECT_TRUE(recorder.entries().empty());
    EXPECT_EQ(-1, drawView()->layerChangeFilter("NoSuchFilter"));
    // Rows run from 0 to count - 1, so the count itself is the first row past the end.
    EXPECT_EQ(-1, drawView()->layerIdForRow(STVD_Layer_GetCount(context())));
    EXPECT_EQ(-1, drawView()->importImage("/no/such/image.png", false));
    EXPECT_EQ(active, STVD_Layer_GetActive(context()));
}

TEST_F(LayerServicesTest, TextServicesOnAPaintLayerAnswerWrongType) {
    REQUIRE_CANVAS();
    ASSERT_EQ(0, STVD_Layer_GetType(context(), STVD_Layer_GetActive(context())));
    DRAWING_TEXT_FORMAT format{};
    // -2 tells a layer of the wrong type from -1, the answer when there is no document.
    EXPECT_EQ(-2, drawView()->setLayerText(CCString::create("text")));
    EXPECT_EQ(-2, drawView()->setLayerTextDrawingFormat(&format, true));
    EXPECT_EQ(-2, drawView()->setLayerTextShowBezier(true));
    // A format is returned by value, so there is no error code: for layer -1 the fields checked
    // are zero.
    const DRAWING_TEXT_FORMAT none = drawView()->getLayerTextDrawingFormat(-1);
    EXPECT_EQ(0u, none.FontColor);
    EXPECT_EQ(0, none.BPx0);
}

TEST_F(LayerServicesTest, ImportPlacesTheImageCentredAboveTheActiveLayer) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData", "STVD_GetPos", "STVD_GetBoundRect");
    const std::string path = scratchDir() + "/import.png";
    QImage image(100, 50, QImage::Format_RGBA8888);
    image.fill(QColor(10, 20, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    const int layers = STVD_Layer_GetCount(context());
    NotificationRecorder recorder({kNotificationTableViewAddLayer});
    {
        CCGLContextGuard guard(controller().glView());
        EXPECT_EQ(0, drawView()->importImage(path.c_str(), false));
    }
    EXPECT_EQ(layers + 1, STVD_Layer_GetCount(context()));
    EXPECT_EQ(1, recorder.count(kNotificationTableViewAddLayer));
    // The import makes its new layer the active one, which is how the test finds it.
    const int layer = STVD_Layer_GetActive(context());
    EXPECT_EQ(2, STVD_Layer_GetType(context(), layer));
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(context(), layer, &x, &y, &w, &h);
    // The rectangle is centred on the origin: 100 wide starts at -100 / 2 = -50, and 50 high at
    // -50 / 2 = -25.
    EXPECT_EQ(-50, x);
    EXPECT_EQ(-25, y);
    EXPECT_EQ(100, w);
    EXPECT_EQ(50, h);
}

TEST_F(LayerServicesTest, TheLayerListShowsTheTopLayerFirstAndMovesAndSelectsRows) {
    REQUIRE_CANVAS("STVD_Layer_Add", "STVD_Layer_SetActive", "STVD_Layer_ChangeOrder", "STVD_Layer_Delete");
    ASSERT_EQ(0, drawView()->addLayer());
    ASSERT_EQ(0, drawView()->addLayer());
    // The document starts with one layer, so two additions make three; the row and order numbers
    // below depend on this.
    ASSERT_EQ(3, STVD_Layer_GetCount(context()));
    EXPECT_EQ(3u, drawView()->numberOfCellsInTableView(nullptr));
    // Order counts from the bottom and rows from the top, so row = count - 1 - order: with three
    // layers, order 2 is row 0 and order 0 is row 2.
    const int top = STVD_Layer_GetIDWithOrder(context(), 2);
    const int bottom = STVD_Layer_GetIDWithOrder(context(), 0);
    EXPECT_EQ(top, drawView()->layerIdForRow(0));
    EXPECT_EQ(bottom, drawView()->layerIdForRow(2));

    // Touching row 0 makes the top layer active and reloads the old row, then row 0.
    STVD_Layer_SetActive(context(), bottom);
    CCTableViewCell* cell = drawView()->tableCellAtIndex(nullptr, 0);
    ASSERT_NE(nullptr, cell);
    // The tag is 2 though the row is 0: it matches the top layer's order, not its place in the
    // list.
    EXPECT_EQ(2, cell->getTag());
    NotificationRecorder reloads({kNotificationTableViewReloadCell});
    drawView()->tableCellTouched(nullptr, cell);
    EXPECT_EQ(top, STVD_Layer_GetActive(context()));
    ASSERT_EQ(2u, reloads.entries().size());
    // The bottom layer was active, so its row, 2, is reloaded first and the touched row 0 second.
    EXPECT_EQ(2, dynamic_cast<CCInteger*>(reloads.entries()[0].object)->getValue());
    EXPECT_EQ(0, dynamic_cast<CCInteger*>(reloads.entries()[1].object)->getValue());

    // Moving row 0 to row 2 puts the top layer at the bottom.
    drawView()->tableCellMoved(0, 2);
    // Row 2 of three is order 3 - 1 - 2 = 0.
    EXPECT_EQ(0, STVD_Layer_GetOrder(context(), top));

    // Deleting down to one layer keeps the last one.
    EXPECT_EQ(0, drawView()->deleteLayer());
    EXPECT_EQ(0, drawView()->deleteLayer());
    // Three layers less two leaves one, and here -1 is a refusal with the document still open.
    EXPECT_EQ(-1, drawView()->deleteLayer());
    EXPECT_EQ(1, STVD_Layer_GetCount(context()));
}

TEST_F(LayerServicesTest, AFilterReplacesTheLastOneAndIsPublishedWithItsParameters) {
    REQUIRE_CANVAS("STVD_Layer_GetImageFiltersCount", "STVD_Layer_AddImageFilter", "STVD_Layer_RemoveImageFilter",
                   "STVD_Layer_GetFilterName", "STVD_Layer_GetFilterParam", "STVD_Layer_SetFilterParam");
    const int active = STVD_Layer_GetActive(context());
    NotificationRecorder bar({kNotificationSetImageFilterBar});
    EXPECT_EQ(0, drawView()->layerChangeFilter("Brightness"));
    EXPECT_EQ(1, STVD_Layer_GetImageFiltersCount(context(), active));
    // 0 while the layer carries its single filter; it falls to -1 once the filter is removed
    // below.
    EXPECT_EQ(0, drawView()->currentFilter());
    ASSERT_EQ(1u, bar.entries().size());
    auto* info = dynamic_cast<CCDictionary*>(bar.entries()[0].object);
    ASSERT_NE(nullptr, info);
    int index = -1;
    // The index is looked up by name, so the test holds no fixed number for the filter.
    STVD_GetAlgorithmFromName("Brightness", index);
    EXPECT_EQ(index, dynamic_cast<CCInteger*>(info->objectForKey(std::string("index")))->getValue());
    EXPECT_NE(nullptr, info->objectForKey(std::string("paramIndex0Name")));

    // Another filter takes the last one's place; the same one adds nothing.
    EXPECT_EQ(0, drawView()->layerChangeFilter("Contrast"));
    EXPECT_EQ(0, drawView()->layerChangeFilter("Contrast"));
    EXPECT_EQ(1, STVD_Layer_GetImageFiltersCount(context(), active));
    VARIABLE_VALUE value{};
    value.fValue = 1.5f;
    EXPECT_EQ(0, drawView()->layerSetFilterParam(0, value, true));
    // Reads filter 0, parameter 0 back from the document, so the value must have arrived there and
    // not just been accepted.
    EXPECT_FLOAT_EQ(1.5f, STVD_Layer_GetFilterParam(context(), active, 0, 0).fValue);
    EXPECT_EQ(-1, drawView()->layerSetFilterParam(99, value, true));

    // Drops the posts made for the filters so far, so the single entry expected below belongs to
    // the removal.
    bar.clear();
    // "Null" removes the filter and answers 0, whereas an unknown name such as "NoSuchFilter"
    // answers -1.
    EXPECT_EQ(0, drawView()->layerChangeFilter("Null"));
    EXPECT_EQ(0, STVD_Layer_GetImageFiltersCount(context(), active));
    EXPECT_EQ(-1, drawView()->currentFilter());
    ASSERT_EQ(1u, bar.entries().size());
    // Fetched again because the earlier pointer came from an entry that clear() has dropped.
    info = dynamic_cast<CCDictionary*>(bar.entries()[0].object);
    EXPECT_EQ(-1, dynamic_cast<CCInteger*>(info->objectForKey(std::string("index")))->getValue());
}

}  // namespace
}  // namespace velmora::test
