// Image layers: adding one with a picture, where its picture is drawn,
// hiding and showing, reopening, and the read-back the cut-out relies on.

#include <cstring>
#include <functional>

#include "CImageLayer.h"
#include "CanvasViewFixture.h"
#include "DocumentReadings.h"
#include "DocumentLimits.h"

using canvastest::CanvasViewFixture;
using canvastest::ExportFirstTile;
using canvastest::ExportTile;
using canvastest::PlayedBackToTheEnd;
using canvastest::FakeLayer;
using canvastest::Row;

namespace {

class ImageLayerTest : public CanvasViewFixture<256, 256> {
protected:
    // A w x h picture whose pixel (x, y) of the buffer holds (x, y, 7, 255).
    static std::vector<unsigned char> Gradient(int w, int h) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = 7;
                p[3] = 255;
            }
        return pixels;
    }

    CImageLayer* ImageLayer(int id) { return dynamic_cast<CImageLayer*>(Canvas()->GetLayerFromLayerID(id)); }

    // A text layer stand-in with id 7 on top.
    void AddTextLayer() {
        Canvas()->InsertLayer(new FakeLayer(Row(7, TEXT_LAYER, 50.0, 0), Canvas()->GetDatabase()));
    }
};

}  // namespace

TEST_F(ImageLayerTest, AddedLayerHoldsThePictureAtItsPlace) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    std::vector<unsigned char> pixels = Gradient(100, 50);
    const int id = STVD_Layer_Add_ImageData(m_handle, IMAGE_LAYER, STVD_Layer_GetCount(m_handle), pixels.data(), 100,
                                            50, 30, 40);
    ASSERT_GE(id, 0);
    EXPECT_EQ(id, STVD_Layer_GetActive(m_handle));
    EXPECT_EQ(IMAGE_LAYER, STVD_Layer_GetType(m_handle, id));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0, STVD_GetBoundRect(m_handle, id, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{30, 40, 100, 50}), (std::vector<int>{x, y, w, h}));
    ASSERT_EQ(0, STVD_GetBoundRect(m_handle, -1, &x, &y, &w, &h));  // the empty paint layer adds nothing
    EXPECT_EQ((std::vector<int>{30, 40, 100, 50}), (std::vector<int>{x, y, w, h}));
    EXPECT_EQ((std::vector<int>{LAYER_ADD, LAYER_SET_OFFSET, LAYER_SET_LIMITED, BEGIN_ONE_STROKE, LAYER_IMPORT_IMAGE,
                                END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), 2));

    // The cells read back as given, rows bottom-up; a margin stays untouched.
    std::vector<unsigned char> back(102 * 50 * 4, 0xAB);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, id, STV_RECT{-1, 0, 102, 50}, back.data()));
    for (int row = 0; row < 50; ++row) {
        ASSERT_EQ(0, memcmp(&back[(row * 102 + 1) * 4], &pixels[row * 100 * 4], 100 * 4)) << row;
        ASSERT_EQ(0xAB, back[row * 102 * 4]);
    }

    // Buffer row 0 is the picture's bottom row: canvas row 40 + 49.
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    CDisplayTexture* picture = canvas->GetActiveLayerTexture();
    EXPECT_EQ(velmora::test::rgba(5, 49, 7, 255), PicturePixel(picture, 35, 40));
    EXPECT_EQ(velmora::test::rgba(99, 0, 7, 255), PicturePixel(picture, 129, 89));
    EXPECT_EQ(0u, PicturePixel(picture, 29, 40));
    EXPECT_EQ(0u, PicturePixel(picture, 35, 90));
}

TEST_F(ImageLayerTest, MovingHidingAndReopeningKeepThePicture) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    std::vector<unsigned char> pixels = Gradient(64, 32);
    const int id = STVD_Layer_Add_ImageData(m_handle, IMAGE_LAYER, 1, pixels.data(), 64, 32, 0, 0);
    ASSERT_GE(id, 0);
    const std::vector<unsigned char> shown(ImageLayer(id)->GetPicture().GetData(),
                                           ImageLayer(id)->GetPicture().GetData() + pixels.size());
    EXPECT_EQ(pixels, shown);

    // A new offset moves the picture, not the cells.
    ASSERT_EQ(0, canvas->Layer_SetOffset(id, 100, 60));
    Refresh();
    CDisplayTexture* picture = canvas->GetActiveLayerTexture();
    EXPECT_EQ(velmora::test::rgba(0, 31, 7, 255), PicturePixel(picture, 100, 60));
    EXPECT_EQ(0u, PicturePixel(picture, 10, 10));

    ImageLayer(id)->SetVisible(false);
    EXPECT_TRUE(ImageLayer(id)->GetPicture().IsEmpty());
    EXPECT_FALSE(ImageLayer(id)->bVisible());
    Refresh();
    EXPECT_EQ(0u, PicturePixel(picture, 100, 60));
    ImageLayer(id)->SetVisible(true);
    ASSERT_FALSE(ImageLayer(id)->GetPicture().IsEmpty());
    EXPECT_EQ(0, memcmp(pixels.data(), ImageLayer(id)->GetPicture().GetData(), pixels.size()));

    Close();
    canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, ImageLayer(id));
    Refresh();
    ASSERT_FALSE(ImageLayer(id)->GetPicture().IsEmpty());
    EXPECT_EQ(0, memcmp(pixels.data(), ImageLayer(id)->GetPicture().GetData(), pixels.size()));
    EXPECT_EQ(velmora::test::rgba(0, 31, 7, 255), PicturePixel(canvas->GetActiveLayerTexture(), 100, 60));
}

TEST_F(ImageLayerTest, ALayerWithoutLimitHasNoPictureUntilAnImport) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const int id = canvas->Layer_Add(1, IMAGE_LAYER, -1, -1, -1);
    ASSERT_GE(id, 0);
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_TRUE(ImageLayer(id)->GetPicture().IsEmpty());
    EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 0, 0));
    // A limit over no cells builds no blank picture for the import to replace.
    ASSERT_EQ(0, canvas->Layer_SetLimited(id, STV_RECT{0, 0, 8, 8}));
    EXPECT_TRUE(ImageLayer(id)->GetPicture().IsEmpty());
    std::vector<unsigned char> pixels = Solid(8, 8, canvastest::kRedPixel);
    ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, id, pixels.data(), 8, 8, 0, 0));
    EXPECT_EQ(8, ImageLayer(id)->GetPicture().GetWidth());
}

TEST_F(ImageLayerTest, ImportAndReadBackOfATextLayerAreRefused) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    AddTextLayer();
    const std::vector<int> before = EventClasses(canvas->GetDatabase());
    std::vector<unsigned char> pixels = Solid(8, 8, canvastest::kRedPixel);
    EXPECT_EQ(-2, STVD_LayerPaint_ImportImageData(m_handle, 7, pixels.data(), 8, 8, 0, 0));
    EXPECT_EQ(-1, STVD_LayerPaint_ImportImageData(m_handle, 12345, pixels.data(), 8, 8, 0, 0));
    EXPECT_EQ(before, EventClasses(canvas->GetDatabase()));

    std::vector<unsigned char> buffer(16 * 4, 0x5A);
    EXPECT_EQ(-2, canvas->PaintLayer_CopyToContinuousMemory(7, STV_RECT{0, 0, 4, 4}, buffer.data()));
    EXPECT_EQ(-2, STVD_PaintLayer_CopyToContinuousMemory(m_handle, 7, STV_RECT{0, 0, 4, 4}, buffer.data()));
    EXPECT_EQ(std::vector<unsigned char>(16 * 4, 0x5A), buffer);
}

// One set of limits when a picture is stored and when it is read: a picture
// is refused whole when it is wider or taller than a layer holds (as an image
// or a paint layer), when its layer would be placed, or its cells would lie,
// past the coordinates a document holds: nothing is added or recorded, and the
// document reopens sound. What is accepted reopens whole: the widest picture
// a layer holds, and a wider one imported into a paint layer's cells.
TEST_F(ImageLayerTest, PicturesADocumentCannotKeepAreRefusedAndTheRestReopens) {
    const int widest = doclimits::kMaxPictureSide;
    const int far = doclimits::kMaxCoordinate;
    const struct {
        bool add;  // a new layer with the picture, else an import into layer 1
        int type, w, h, x;
        bool kept;
    } cases[] = {{true, IMAGE_LAYER, 40000, 2, 0, false},   {true, PAINT_LAYER, 2, 40000, 0, false},
                 {true, IMAGE_LAYER, 64, 2, far + 1, false}, {false, PAINT_LAYER, 64, 2, far - 32, false},
                 {true, IMAGE_LAYER, widest, 2, 0, true},   {false, PAINT_LAYER, 40000, 2, -20000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.add ? "layer of " : "import of ") + std::to_string(c.w) + " x " +
                     std::to_string(c.h) + " at " + std::to_string(c.x));
        m_path = storetest::NewDocPath("picture");
        CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
        ASSERT_NE(nullptr, canvas);
        // Every column of a row tells its place: a picture cut or moved shows.
        std::vector<unsigned char> pixels(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * c.w + x) * 4];
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(x >> 8);
                p[2] = static_cast<unsigned char>(y);
                p[3] = 255;
            }
        const std::vector<int> before = EventClasses(canvas->GetDatabase());
        int id = 1;
        if (c.add)
            id = STVD_Layer_Add_ImageData(m_handle, c.type, 1, pixels.data(), c.w, c.h, c.x, 0);
        else if (STVD_LayerPaint_ImportImageData(m_handle, 1, pixels.data(), c.w, c.h, c.x, 0) != 0)
            id = -1;
        if (!c.kept) {
            EXPECT_EQ(-1, id);
            EXPECT_EQ(1, STVD_Layer_GetCount(m_handle));
            EXPECT_EQ(before, EventClasses(canvas->GetDatabase()));
        } else {
            ASSERT_GT(id, 0);
        }
        Close();

        ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
        STVD_DAMAGE damage;
        EXPECT_EQ(0, STVD_GetDamage(m_handle, &damage)) << damage.lostCells << " cells, " << damage.lostRows << " rows";
        EXPECT_EQ(c.kept && c.add ? 2 : 1, STVD_Layer_GetCount(m_handle));
        if (c.kept) {
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(0, STVD_GetBoundRect(m_handle, id, &x, &y, &w, &h));
            if (c.add) {
                EXPECT_EQ((std::vector<int>{c.x, 0, c.w, c.h}), (std::vector<int>{x, y, w, h}));
            }
            // The picture lies at the layer's origin, or where it was imported.
            const STV_RECT at{c.add ? 0 : c.x, 0, c.w, c.h};
            std::vector<unsigned char> back(pixels.size(), 0);
            ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, id, at, back.data()));
            EXPECT_TRUE(back == pixels);
        }
        Close();
    }
}

// An added picture undone step by step until its layer goes, and redone as
// many steps, shows again: its place, its picture and what the canvas shows.
// Undoing the import alone leaves the layer without its picture.
TEST_F(ImageLayerTest, AddedPictureUndoneAndRedoneShowsAgain) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    Fill(1, 200, 200, 16, 16, canvastest::kRedPixel);  // the document's first events are never undone
    std::vector<unsigned char> pixels = Gradient(100, 50);
    const int id = STVD_Layer_Add_ImageData(m_handle, IMAGE_LAYER, 1, pixels.data(), 100, 50, 30, 40);
    ASSERT_GT(id, 0);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_NE(nullptr, ImageLayer(id));
    Refresh();
    EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 35, 40));
    int steps = 1;
    while (STVD_Layer_GetCount(m_handle) == 2) {
        ASSERT_EQ(0, STVD_UndoStroke(m_handle));
        ASSERT_LT(++steps, 10);
    }
    for (int i = 0; i < steps; ++i) ASSERT_EQ(0, STVD_RedoStroke(m_handle)) << i;
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));

    ASSERT_NE(nullptr, ImageLayer(id));
    EXPECT_EQ(id, STVD_Layer_GetActive(m_handle));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0, STVD_GetBoundRect(m_handle, id, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{30, 40, 100, 50}), (std::vector<int>{x, y, w, h}));
    ASSERT_FALSE(ImageLayer(id)->GetPicture().IsEmpty());
    EXPECT_EQ(0, memcmp(pixels.data(), ImageLayer(id)->GetPicture().GetData(), pixels.size()));
    Refresh();
    EXPECT_EQ(velmora::test::rgba(5, 49, 7, 255), PicturePixel(canvas->GetActiveLayerTexture(), 35, 40));
}

// ---- What an image layer shows is what its cells give ----

namespace {

// Pixels that differ by more than a rounding step; -1 for another size.
int Differing(const ExportTile& a, const ExportTile& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > 2) {
                ++n;
                break;
            }
    return n;
}

// What a case does to a document whose top layer, active, is a 128 x 128
// red picture with a transparent 32 x 32 hole, at (40, 30).
struct ImageLayerCase {
    const char* name;
    std::function<void(STVD_CONTEXT, int image, void* pen)> act;
    bool changes;  // whether the export changes
};

void PrintTo(const ImageLayerCase& c, std::ostream* os) { *os << c.name; }

void GreenStroke(STVD_CONTEXT handle, void* pen, int x, int y, int dx) {
    STVD_BeginOneStroke(handle);
    for (int i = 0; i < 6; ++i) STVD_StrokeTo(handle, pen, 0x00FF00, x + dx * i, y + 3 * i, 1.0f, i ? 0.02f : 5.1f);
    STVD_EndOneStroke(handle);
}

class ImageLayerShowsItsCellsTest : public ImageLayerTest, public ::testing::WithParamInterface<ImageLayerCase> {
protected:
    static std::vector<unsigned char> RedWithAHole() {
        std::vector<unsigned char> pixels = Solid(128, 128, canvastest::kRedPixel);
        for (int y = 16; y < 48; ++y) memset(&pixels[(static_cast<size_t>(y) * 128 + 16) * 4], 0, 32 * 4);
        return pixels;
    }

    // The recorded document played back into a new one, to its end.
    ExportTile PlayedBack(bool seek) {
        STVD_CONTEXT player = PlayedBackToTheEnd(m_path, seek);
        if (!player) return ExportTile();
        ExportTile shown = ExportFirstTile(player);
        STVD_PB_Close_Database(player);
        return shown;
    }
};

}  // namespace

// The picture shows at once what the step did to the layer's cells: undone
// and redone, in a saved copy, reopened and played back (seeking or event by
// event), the document exports what it exported live.
TEST_P(ImageLayerShowsItsCellsTest, TheLiveExportIsWhatEveryOtherReadingGives) {
    ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
    std::vector<unsigned char> picture = RedWithAHole();
    const int image = STVD_Layer_Add_ImageData(m_handle, IMAGE_LAYER, 1, picture.data(), 128, 128, 40, 30);
    ASSERT_GT(image, 0);
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_NE(nullptr, pen);
    const ExportTile before = ExportFirstTile(m_handle);
    ASSERT_NO_FATAL_FAILURE(GetParam().act(m_handle, image, pen));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    const ExportTile live = ExportFirstTile(m_handle);
    if (GetParam().changes)
        EXPECT_NE(0, Differing(before, live));
    else
        EXPECT_EQ(0, Differing(before, live));

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ(0, Differing(live, ExportFirstTile(m_handle))) << "undone and redone";

    const std::string copy = storetest::NewDocPath("copy");
    ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, copy.c_str()));
    STVD_CONTEXT saved = STVD_OpenDatabaseAndTable2(copy.c_str(), nullptr, 0, 0, 256, 256, 256, 256);
    ASSERT_NE(nullptr, saved);
    ASSERT_EQ(0, STVD_WaitRefreshed2(saved));
    EXPECT_EQ(0, Differing(live, ExportFirstTile(saved))) << "saved copy";
    STVD_CloseDatabase(saved);

    STVD_DestroyBursh(m_handle, pen);
    Close();
    ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
    EXPECT_EQ(0, Differing(live, ExportFirstTile(m_handle))) << "reopened";
    Close();
    EXPECT_EQ(0, Differing(live, PlayedBack(true))) << "played back, seeking";
    EXPECT_EQ(0, Differing(live, PlayedBack(false))) << "played back event by event";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ImageLayerShowsItsCellsTest,
    ::testing::Values(
        ImageLayerCase{"StrokeOnThePicture",
                       [](STVD_CONTEXT h, int, void* pen) { GreenStroke(h, pen, 60, 60, 12); }, true},
        ImageLayerCase{"StrokeReachingPastTheLimit",
                       [](STVD_CONTEXT h, int, void* pen) { GreenStroke(h, pen, 140, 140, 9); }, true},
        ImageLayerCase{"CopyMovedWithTheOriginalHidden",
                       [](STVD_CONTEXT h, int image, void*) {
                           ASSERT_EQ(0, STVD_Layer_Copy(h, image));
                           const int copy = STVD_Layer_GetActive(h);
                           ASSERT_NE(image, copy);
                           ASSERT_EQ(0, STVD_Layer_SetVisible(h, image, false));
                           ASSERT_EQ(0, STVD_Layer_SetOffset(h, copy, 70, 50));
                       },
                       true},
        ImageLayerCase{"PictureImportedUnderThePicture",
                       [](STVD_CONTEXT h, int image, void*) {
                           std::vector<unsigned char> blue(24 * 24 * 4);
                           for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
                           ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(h, image, blue.data(), 24, 24, 28, 84));
                       },
                       true},
        ImageLayerCase{"CellWrittenDirectly",
                       [](STVD_CONTEXT h, int image, void*) {
                           STVD_LayerBeginOneStroke(h, image);
                           unsigned char* cell = STVD_Layer_GetCellBuffer(h, image, 1, 1, 0);
                           ASSERT_NE(nullptr, cell);
                           for (int p = 0; p < 64 * 32; ++p) {
                               cell[p * 4] = cell[p * 4 + 2] = 0;
                               cell[p * 4 + 1] = cell[p * 4 + 3] = 255;
                           }
                           ASSERT_EQ(0, STVD_Layer_SaveCellInfo(h, image, 1, 1));
                           ASSERT_EQ(0, STVD_Layer_UpdateCell(h, image, 1, 1, false));
                           STVD_LayerEndOneStroke(h, image);
                       },
                       true},
        ImageLayerCase{"ClearOfThePicture",
                       [](STVD_CONTEXT h, int image, void*) { ASSERT_EQ(0, STVD_Layer_Clear(h, image)); }, true}),
    [](const ::testing::TestParamInfo<ImageLayerCase>& info) { return std::string(info.param.name); });
