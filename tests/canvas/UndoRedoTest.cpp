// Undo and redo over the recorded history, and the plug-in host with the
// plug-ins' own events.

#include <chrono>
#include <filesystem>
#include <thread>

#include "CPaintLayer.h"
#include "CanvasOpsFixture.h"
#include "DocumentReadings.h"

using canvastest::CanvasOpsFixture;
using storetest::RawDb;
namespace fs = std::filesystem;

namespace {

class UndoRedoTest : public CanvasOpsFixture {
protected:
    // A layer's pixels near its origin, where the strokes of these tests land.
    static std::vector<unsigned char> PlaybackPixels(STVD_CONTEXT handle, int layer) {
        std::vector<unsigned char> pixels(128 * 64 * 4, 0);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(handle, layer, STV_RECT{0, 0, 128, 64}, pixels.data()));
        return pixels;
    }
};

}  // namespace

// One stroke: undo takes it back whole, the document's first two events are
// never undone, redo brings it back whole, and there is nothing more to redo.
TEST_F(UndoRedoTest, OneStrokeUndoneAndRedone) {
    Open();
    const int layer = Layer(0);
    Stroke(20, 20);
    ASSERT_GT(Painted(layer, 0, 0), 0);
    const int painted = Painted(layer, 0, 0);

    STVD_CanvasDisplayPrepare(m_handle);
    EXPECT_GT(ShownAlpha(22, 22), 0);

    EXPECT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(2, Canvas()->GetCurrentEventIndex());
    EXPECT_EQ(0, Painted(layer, 0, 0));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ(0, ShownAlpha(22, 22));
    EXPECT_EQ(-1, STVD_UndoStroke(m_handle));

    EXPECT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(painted, Painted(layer, 0, 0));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_GT(ShownAlpha(22, 22), 0);
    EXPECT_EQ(Canvas()->GetLastEventIndex(), Canvas()->GetCurrentEventIndex());
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
}

// Undo, then a new stroke: the undone stroke's rows and events are gone and
// there is nothing to redo; the strokes before and after stay.
TEST_F(UndoRedoTest, NewStrokeAfterUndoDropsTheUndoneStroke) {
    CPaintCanvas* canvas = Open();
    const int layer = Layer(0);
    Stroke(20, 20);
    Stroke(100, 100);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(0, Painted(layer, 100, 100));
    Stroke(150, 20);
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
    EXPECT_GT(Painted(layer, 0, 0), 0);
    EXPECT_GT(Painted(layer, 128, 0), 0);
    EXPECT_EQ(0, Painted(layer, 100, 100));
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE posX = 1 AND posY = 1"));
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para3 = 100"));
}

// Undo right after strokes whose rows and events may still wait for the
// writer takes back the newest one; a brush change after it is passed over.
TEST_F(UndoRedoTest, UndoSeesQueuedStrokeAndPassesOverBrushChanges) {
    CPaintCanvas* canvas = Open();
    const int layer = Layer(0);
    for (int i = 0; i < 3; ++i) Stroke(20 + 64 * i, 20);
    STVD_SetBrushParam(m_handle, m_brush, 2, 2.0f);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_GT(Painted(layer, 64, 0), 0);
    EXPECT_EQ(0, Painted(layer, 128, 0));
    EXPECT_EQ(EVENT_CLASS(BEGIN_ONE_STROKE),
              canvas->GetDatabase()->GetEventClassFromEventIndex(canvas->GetCurrentEventIndex() + 1));
}

// Reading a layer's opacity is no change: redo stays possible after it.
TEST_F(UndoRedoTest, ReadingOpacityAfterUndoKeepsRedo) {
    Open();
    Stroke(20, 20);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(255, STVD_Layer_GetAlpha(m_handle, Layer(0)));
    EXPECT_TRUE(STVD_Layer_IsVisible(m_handle, Layer(0)));
    EXPECT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_GT(Painted(Layer(0), 0, 0), 0);
}

// A layer brought back by an undo stores what is painted on it afterwards.
TEST_F(UndoRedoTest, LayerRestoredByUndoStoresLaterStrokes) {
    Open();
    const int added = STVD_Layer_Add(m_handle, 1);
    ASSERT_EQ(0, STVD_Layer_Delete(m_handle, added, false));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(added, STVD_Layer_GetActive(m_handle));
    Stroke(20, 20);
    Reopen();
    EXPECT_GT(Painted(added, 0, 0), 0);
}

// An undo while the active layer's refresh thread waits on its full queue:
// the thread goes on with the cells as they were when it began, and a cell
// the undo took back must not come back from it, neither in the picture nor
// in what the layer reads.
TEST_F(UndoRedoTest, UndoDuringARefreshKeepsTheUndoneCellOut) {
    const int side = 1280;
    Open(side);
    const int layer = Layer(0);
    // 20 x 16 cells: row 15 comes after the 256 items the thread queues
    // before it waits for a drain.
    const int w = side, h = 1024;
    std::vector<unsigned char> picture(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        const size_t p = i / 4;
        picture[i] = static_cast<unsigned char>(p % w);
        picture[i + 1] = static_cast<unsigned char>(p / w);
        picture[i + 2] = 40;
        picture[i + 3] = 255;
    }
    ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, layer, picture.data(), w, h, 0, 0));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    const STV_RECT cell{0, 960, 64, 64};
    std::vector<unsigned char> imported(64 * 64 * 4), read(64 * 64 * 4);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, cell, imported.data()));
    STVD_BeginOneStroke(m_handle);
    for (int i = 0; i < 3; ++i) STVD_StrokeTo(m_handle, m_brush, 0x0000FF, 20 + 2 * i, 980 + 3 * i, 1.0f, i ? 0.02f : 5.1f);
    STVD_EndOneStroke(m_handle);
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, cell, read.data()));
    ASSERT_NE(imported, read) << "the stroke did not land";

    CPaintLayer* paint = dynamic_cast<CPaintLayer*>(Canvas()->GetLayerAt(0));
    ASSERT_NE(nullptr, paint);
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    for (int waited = 0; paint->GetQueuedCount() < 256 && waited < 20000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(paint->GetQueuedCount(), 256u) << "the refresh thread never filled its queue";
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, cell, read.data()));
    EXPECT_EQ(imported, read) << "the layer reads the undone stroke";
    // The picture shows the imported pixel under the stroke's first point.
    unsigned char shown[4] = {0, 0, 0, 0};
    STV_RECT at{20, side - 1 - 980, 1, 1};
    ASSERT_EQ(0, Canvas()->GetActiveLayerTexture()->GetPixelData(shown, &at));
    EXPECT_NEAR(imported[((63 - 20) * 64 + 20) * 4], shown[0], 2) << "the picture shows the undone stroke";
}

// A redo of a layer copy leaves the canvas replaying: the next change still
// cuts the redo tail instead of numbering its events over stored ones.
TEST_F(UndoRedoTest, ChangeAfterRedoOfCopyCutsTheTail) {
    CPaintCanvas* canvas = Open();
    Stroke(20, 20);
    ASSERT_EQ(0, STVD_Layer_Copy(m_handle, Layer(0)));
    const int copy = STVD_Layer_GetActive(m_handle);
    Stroke(100, 100);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(1, STVD_Layer_GetCount(m_handle));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_EQ(2, STVD_Layer_GetCount(m_handle));
    EXPECT_GT(Painted(copy, 0, 0), 0);
    EXPECT_EQ(0, Painted(copy, 100, 100));
    Stroke(150, 150);
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(canvas->GetLastEventIndex(), raw.Int("SELECT MAX(EventIndex) FROM EventDataInfo"));
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para3 = 100"));
}

// A document closed after an undo reopens as it was shown: the undone step
// stays undone, redo has nothing half-done to offer, and undo steps back from
// there. The undone step is a stroke, or a transform that moved the picture.
TEST_F(UndoRedoTest, ReopenedDocumentShowsWhatWasShownAtClose) {
    for (const bool transform : {false, true}) {
        SCOPED_TRACE(transform ? "transform" : "stroke");
        m_path = storetest::NewDocPath("reopen");
        Open();
        const int layer = Layer(0);
        Stroke(20, 20);
        const int first = Painted(layer, 0, 0);
        if (transform) {
            ASSERT_EQ(0, STVD_Layer_ApplyTransform(m_handle, layer, 1, 0, 0, 1, 130, 70));
        } else {
            Stroke(150, 90);
        }
        ASSERT_GT(Painted(layer, 128, 64), 0);
        ASSERT_EQ(0, STVD_UndoStroke(m_handle));
        ASSERT_EQ(0, Painted(layer, 128, 64));

        Reopen();
        EXPECT_EQ(first, Painted(layer, 0, 0));
        EXPECT_EQ(0, Painted(layer, 128, 64));
        STVD_StartRefreshing(m_handle);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
        EXPECT_GT(ShownAlpha(22, 22), 0);
        EXPECT_EQ(0, ShownAlpha(152, 92));
        const int redo = STVD_RedoStroke(m_handle);
        EXPECT_TRUE(redo == -1 || (redo == 0 && Painted(layer, 128, 64) > 0)) << redo;
        if (redo == 0) {
            ASSERT_EQ(0, STVD_UndoStroke(m_handle));
        }

        ASSERT_EQ(0, STVD_UndoStroke(m_handle));  // the first stroke
        EXPECT_EQ(0, Painted(layer, 0, 0));
        ASSERT_EQ(0, STVD_RedoStroke(m_handle));
        EXPECT_EQ(first, Painted(layer, 0, 0));
        EXPECT_EQ(0, Painted(layer, 128, 64));
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
    }
}

// A copy saved, after half the strokes were undone, onto the document's own
// file by its name or a link to it is refused with the reason: the copy
// would take the name while the document's connection and log stay with the
// old file, whose log (past its first checkpoint) would then be written into
// the copy. The document takes more strokes and closes whole. A hard link of
// it is a name of its own, which the copy replaces.
TEST_F(UndoRedoTest, CopyOntoTheDocumentItselfIsRefusedAndAHardLinkTakesIt) {
    Open(1024);
    const int layer = Layer(0);
    // What the strokes paint on the layer: ten cells a row, fifteen rows.
    auto painted = [&] {
        std::vector<unsigned char> pixels(640 * 960 * 4, 0);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, STV_RECT{0, 0, 640, 960}, pixels.data()));
        return pixels;
    };
    auto longStroke = [&](int row) {
        STVD_BeginOneStroke(m_handle);
        for (int x = 8; x <= 632; x += 8)
            STVD_StrokeTo(m_handle, m_brush, 0x0000FF, x, 32 + 64 * (row % 15), 1.0f, 0.02f);
        STVD_EndOneStroke(m_handle);
    };
    // 40 strokes of 10 cells: more pages than the log holds until it is
    // checkpointed.
    for (int stroke = 0; stroke < 40; ++stroke) longStroke(stroke);
    for (int step = 0; step < 20; ++step) ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    const std::vector<unsigned char> shown = painted();
    const std::string away = m_path + "-names";
    fs::create_directories(away);
    fs::create_symlink(m_path, away + "/link.lkdb");
    fs::create_hard_link(m_path, away + "/hard.lkdb");
    for (const std::string& name : {m_path, away + "/link.lkdb"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(-1, STVD_SaveDocumentCopy(m_handle, name.c_str()));
        EXPECT_STREQ("it is the open document's own file", STVD_GetSaveError(m_handle));
    }
    ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, (away + "/hard.lkdb").c_str())) << STVD_GetSaveError(m_handle);
    for (int stroke = 40; stroke < 45; ++stroke) longStroke(stroke);
    const std::vector<unsigned char> last = painted();
    STVD_DestroyBursh(m_handle, m_brush);
    m_brush = nullptr;
    STVD_CloseDatabase(m_handle);
    m_handle = nullptr;

    EXPECT_FALSE(fs::exists(m_path + "-wal"));
    EXPECT_TRUE(fs::is_symlink(away + "/link.lkdb"));
    // The document holds its last strokes; the copy ends where the
    // document was shown when it was saved.
    for (const auto& [file, expected] : {std::make_pair(m_path, last), std::make_pair(away + "/hard.lkdb", shown)}) {
        SCOPED_TRACE(file);
        EXPECT_EQ((std::vector<std::string>{"ok"}), RawDb(file).Texts("PRAGMA integrity_check;"));
        m_handle = STVD_OpenDatabaseAndTable2(file.c_str(), nullptr, 0, 0, 1024, 1024, 1024, 1024);
        ASSERT_NE(nullptr, m_handle);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
        EXPECT_TRUE(expected == painted());
        EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
    }
}

// A copy saved after an undo holds what was shown: neither the undone
// stroke's cells nor its events (which playback would replay) are in it,
// while the working document still redoes it.
TEST_F(UndoRedoTest, CopySavedAfterUndoLeavesTheUndoneStrokeOut) {
    Open();
    const int layer = Layer(0);
    Stroke(20, 20);
    Stroke(150, 90);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    const std::string copy = storetest::NewDocPath("copy");
    ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, copy.c_str()));
    {
        RawDb saved(copy);
        EXPECT_EQ(1, saved.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para3 = 20"));
        EXPECT_EQ(0, saved.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para3 = 150"));
        EXPECT_EQ(0, saved.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE posX = 2 AND posY = 1"));
    }
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_GT(Painted(layer, 128, 64), 0);

    m_path = copy;
    Reopen();
    EXPECT_GT(Painted(layer, 0, 0), 0);
    EXPECT_EQ(0, Painted(layer, 128, 64));
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
}

// ---- Numbers past what a float holds ----

namespace {

// An offset coordinate past 2^24, which a float rounds.
const int kFar = (1 << 24) + 1;

// A layer's offset and limit rectangle as one list.
std::vector<int> Place(STVD_CONTEXT handle, int layer) {
    int x = 0, y = 0;
    EXPECT_EQ(0, STVD_Layer_GetOffset(handle, layer, &x, &y));
    const STV_RECT limit = CanvasOf(handle)->Layer_GetLimited(layer);
    return {x, y, limit.x, limit.y, limit.width, limit.height};
}

}  // namespace

// Offsets and limit rectangles the document takes (coordinates up to 2^26)
// come back exact from undo, from redo and from playback.
TEST_F(UndoRedoTest, OffsetsAndLimitsPastAFloatComeBackExact) {
    CPaintCanvas* canvas = Open();
    const int layer = Layer(0);
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, kFar, -kFar - 2));
    ASSERT_EQ(0, canvas->Layer_SetLimited(layer, STV_RECT{-kFar, kFar + 2, 64, 32}));  // goes with the step before
    const std::vector<int> first = Place(m_handle, layer);
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, 5, 7));
    ASSERT_EQ(0, canvas->Layer_SetLimited(layer, STV_RECT{kFar + 4, 2, 3, 4}));
    const std::vector<int> second = Place(m_handle, layer);

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(first, Place(m_handle, layer)) << "undone";
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(second, Place(m_handle, layer)) << "redone";
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    Reopen();  // closing drops the undone step
    EXPECT_EQ(first, Place(m_handle, layer)) << "reopened";
    STVD_CloseDatabase(m_handle);
    m_handle = nullptr;
    m_brush = nullptr;
    for (const bool seek : {true, false}) {
        STVD_CONTEXT player = canvastest::PlayedBackToTheEnd(m_path, seek);
        ASSERT_NE(nullptr, player);
        EXPECT_EQ(first, Place(player, layer)) << (seek ? "played back, seeking" : "played back");
        STVD_PB_Close_Database(player);
    }
}

// A document written while the parameters were floats holds their rounded
// values: it opens and undoes as it did, to the value stored.
TEST_F(UndoRedoTest, NumbersStoredRoundedUndoAsTheyDid) {
    Open();
    const int layer = Layer(0);
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, kFar, 3));
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, 5, 5));
    ASSERT_EQ(0, CanvasOf(m_handle)->GetDatabase()->WaitFinfishSaving());
    {
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("UPDATE EventDataInfo SET Para2 = 16777216.0 WHERE Para2 = 16777217;"
                                      "UPDATE EventDataInfo SET Para4 = 16777216.0 WHERE Para4 = 16777217;"));
    }
    Reopen();
    STVD_DAMAGE damage;
    EXPECT_EQ(0, STVD_GetDamage(m_handle, &damage));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    int x = 0, y = 0;
    ASSERT_EQ(0, STVD_Layer_GetOffset(m_handle, layer, &x, &y));
    EXPECT_EQ((std::vector<int>{1 << 24, 3}), (std::vector<int>{x, y}));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_EQ(0, STVD_Layer_GetOffset(m_handle, layer, &x, &y));
    EXPECT_EQ((std::vector<int>{5, 5}), (std::vector<int>{x, y}));
}

// Stroke points and the place of an imported picture far out are kept as
// given: playing the stroke back paints where it was painted.
TEST_F(UndoRedoTest, StrokePointsAndImportPlacesPastAFloatAreKept) {
    CPaintCanvas* canvas = Open();
    const int layer = Layer(0);
    const int base = 1 << 24;
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, base, 0));  // the offset itself a float holds
    STVD_BeginOneStroke(m_handle);
    for (int i = 0; i < 4; ++i) STVD_StrokeTo(m_handle, m_brush, 0x0000FF, base + 41 + 6 * i, 20 + i, 1.0f, 0.02f);
    STVD_EndOneStroke(m_handle);
    std::vector<unsigned char> picture(4 * 4 * 4, 255);
    ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, layer, picture.data(), 4, 4, kFar, 3));
    const std::vector<unsigned char> painted = PlaybackPixels(m_handle, layer);
    ASSERT_NE(std::vector<unsigned char>(painted.size(), 0), painted);
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    {
        RawDb raw(m_path);
        EXPECT_EQ((std::vector<std::string>{std::to_string(base + 41), std::to_string(base + 47),
                                            std::to_string(base + 53), std::to_string(base + 59)}),
                  raw.Texts("SELECT CAST(Para3 AS INTEGER) FROM EventDataInfo WHERE EventClass = " +
                            std::to_string(STROKE_TO) + " ORDER BY EventIndex"));
        EXPECT_EQ(kFar, raw.Int("SELECT CAST(Para4 AS INTEGER) FROM EventDataInfo WHERE EventClass = " +
                                std::to_string(LAYER_IMPORT_IMAGE)));
    }
    STVD_DestroyBursh(m_handle, m_brush);
    m_brush = nullptr;
    STVD_CloseDatabase(m_handle);
    m_handle = nullptr;
    STVD_CONTEXT player = canvastest::PlayedBackToTheEnd(m_path, false);
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(painted == PlaybackPixels(player, layer));
    STVD_PB_Close_Database(player);
}

// Undo reports -1 when it reverts nothing visible: a brush change alone is no
// step, and neither is one left after the last stroke was undone.
TEST_F(UndoRedoTest, UndoOfNothingVisibleReportsNothing) {
    CPaintCanvas* canvas = Open();
    ASSERT_EQ(0, STVD_SetBrushParam(m_handle, m_brush, 2, 2.0f));
    const int current = canvas->GetCurrentEventIndex();
    EXPECT_EQ(-1, STVD_UndoStroke(m_handle));
    EXPECT_EQ(current, canvas->GetCurrentEventIndex());
    EXPECT_EQ(PAINTING_STATUS_PAINTING, canvas->GetPaintingStatus());
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));

    Stroke(150, 20);
    ASSERT_EQ(0, STVD_SetBrushParam(m_handle, m_brush, 2, 3.0f));
    EXPECT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(0, Painted(Layer(0), 128, 0));
    EXPECT_EQ(-1, STVD_UndoStroke(m_handle));
    EXPECT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_GT(Painted(Layer(0), 128, 0), 0);
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));  // the brush change after it is no step
}

// ---- Steps that store no cell ----

namespace {

// What follows the undo of a stroke, in a document reopened after steps that
// stored no cell (clears of an empty layer).
enum class AfterUndo { kReopen, kSaveCopy, kStrokeOnTheSameLayer, kStrokeOnAnotherLayer, kCopyOfTheLayer };

struct EmptyStepsCase {
    const char* name;
    AfterUndo after;
};

void PrintTo(const EmptyStepsCase& c, std::ostream* os) { *os << c.name; }

class EmptyStepsTest : public CanvasOpsFixture, public ::testing::WithParamInterface<EmptyStepsCase> {};

}  // namespace

// The undone stroke stays undone (after a reopen, in a saved copy, after the
// next change), and paint made after it stays on the layer it was made on.
TEST_P(EmptyStepsTest, UndoneStrokeStaysUndoneAndNewPaintStaysOnItsLayer) {
    const AfterUndo after = GetParam().after;
    Open();
    const int bottom = Layer(0);
    const int top = STVD_Layer_Add(m_handle, 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(0, STVD_Layer_Clear(m_handle, top));
    Reopen();
    m_brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_EQ(top, STVD_Layer_GetActive(m_handle));
    Stroke(20, 20);
    const int kept = Painted(top, 0, 0);
    Stroke(150, 90);
    ASSERT_GT(Painted(top, 128, 64), 0);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));

    int mine = 0;      // what the change after the undo painted where it painted
    int other = top;   // the layer it painted on
    switch (after) {
        case AfterUndo::kReopen:
            Reopen();
            break;
        case AfterUndo::kSaveCopy: {
            const std::string copy = storetest::NewDocPath("copy");
            ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, copy.c_str()));
            m_path = copy;
            Reopen();
            break;
        }
        case AfterUndo::kStrokeOnTheSameLayer:
            Stroke(20, 150);
            mine = Painted(top, 0, 128);
            break;
        case AfterUndo::kStrokeOnAnotherLayer:
            ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, bottom));
            Stroke(150, 90);
            other = bottom;
            mine = Painted(bottom, 128, 64);
            break;
        case AfterUndo::kCopyOfTheLayer:
            ASSERT_EQ(0, STVD_Layer_Copy(m_handle, top));
            other = STVD_Layer_GetActive(m_handle);
            ASSERT_NE(top, other);
            mine = Painted(other, 0, 0);
            ASSERT_EQ(kept, mine);
            break;
    }
    for (const char* when : {"before closing", "reopened"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(kept, Painted(top, 0, 0));
        EXPECT_EQ(0, Painted(top, 128, 64));
        if (after == AfterUndo::kStrokeOnTheSameLayer) {
            EXPECT_EQ(mine, Painted(top, 0, 128));
        }
        if (after == AfterUndo::kStrokeOnAnotherLayer) {
            EXPECT_EQ(mine, Painted(bottom, 128, 64));
        }
        if (after == AfterUndo::kCopyOfTheLayer) {
            EXPECT_EQ(mine, Painted(other, 0, 0));
            EXPECT_EQ(0, Painted(other, 128, 64));
        }
        EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
        Reopen();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterUndo, EmptyStepsTest,
    ::testing::Values(EmptyStepsCase{"Reopen", AfterUndo::kReopen}, EmptyStepsCase{"SaveCopy", AfterUndo::kSaveCopy},
                      EmptyStepsCase{"StrokeOnTheSameLayer", AfterUndo::kStrokeOnTheSameLayer},
                      EmptyStepsCase{"StrokeOnAnotherLayer", AfterUndo::kStrokeOnAnotherLayer},
                      EmptyStepsCase{"CopyOfTheLayer", AfterUndo::kCopyOfTheLayer}),
    [](const ::testing::TestParamInfo<EmptyStepsCase>& info) { return std::string(info.param.name); });

// ---- Plug-ins ----

namespace {

// A plug-in whose entries count their calls per instance.
struct FakePlugin {
    static int s_created;
    static std::vector<int> s_calls;  // instance * 100 + entry
    static std::vector<myeventinfo> s_records;

    static int Number(const void* instance) { return static_cast<int>(reinterpret_cast<intptr_t>(instance)); }
    static const void* Create(const void*, const void*) { return reinterpret_cast<const void*>(intptr_t(++s_created)); }
    static int Call(const void* instance, int entry) {
        s_calls.push_back(Number(instance) * 100 + entry);
        return 0;
    }
    static int Destroy(const void* i) { return Call(i, 1); }
    static int Run(const void* i) { return Call(i, 2); }
    static int Stop(const void* i) { return Call(i, 3); }
    static int Undo(const void* i, const void* record) {
        s_records.push_back(*static_cast<const myeventinfo*>(record));
        return Call(i, 4);
    }
    static int Redo(const void* i, const void* record) {
        s_records.push_back(*static_cast<const myeventinfo*>(record));
        return Call(i, 5);
    }
    static LK_PLUGIN_ID Id(const void*) { return LK_PLUGIN_CORVANE; }

    static LK_PLUGIN_MODULE Module() {
        LK_PLUGIN_MODULE module{};
        module.create = Create;
        module.destroy = Destroy;
        module.run = Run;
        module.stop = Stop;
        module.undo = Undo;
        module.redo = Redo;
        module.getPluginID = Id;
        return module;
    }
    static void Reset() {
        s_created = 0;
        s_calls.clear();
        s_records.clear();
    }
};

int FakePlugin::s_created = 0;
std::vector<int> FakePlugin::s_calls;
std::vector<myeventinfo> FakePlugin::s_records;

}  // namespace

// The second registration under an id replaces the first, which is neither
// stopped nor destroyed; an unknown id runs nothing.
TEST_F(UndoRedoTest, PluginRegisteredTwiceKeepsTheSecond) {
    Open();
    FakePlugin::Reset();
    EXPECT_EQ(0, STVD_RegisterPlugin(m_handle, FakePlugin::Module(), nullptr));
    EXPECT_EQ(0, STVD_RegisterPlugin(m_handle, FakePlugin::Module(), nullptr));
    EXPECT_EQ(0, STVD_RunPlugin(m_handle, static_cast<LK_PLUGIN_ID>(7)));
    EXPECT_EQ(0, STVD_StopPlugin(m_handle, static_cast<LK_PLUGIN_ID>(7)));
    EXPECT_EQ(0, STVD_UnregisterPlugin(m_handle, static_cast<LK_PLUGIN_ID>(7)));
    EXPECT_TRUE(FakePlugin::s_calls.empty());
    STVD_RunPlugin(m_handle, LK_PLUGIN_CORVANE);
    STVD_StopPlugin(m_handle, LK_PLUGIN_CORVANE);
    STVD_UnregisterPlugin(m_handle, LK_PLUGIN_CORVANE);
    STVD_RunPlugin(m_handle, LK_PLUGIN_CORVANE);
    EXPECT_EQ((std::vector<int>{202, 203, 201}), FakePlugin::s_calls);
}

// A plug-in's event is the newest of the history: undo and redo route it
// back to the plug-in with the stored record, and the next event gets an
// index of its own. While recording is off nothing is recorded.
TEST_F(UndoRedoTest, PluginEventsAreUndoneRedoneAndNeverOverwritten) {
    CPaintCanvas* canvas = Open();
    FakePlugin::Reset();
    STVD_RegisterPlugin(m_handle, FakePlugin::Module(), nullptr);
    Stroke(20, 20);
    myeventinfo event;
    event.EventClass = PLUGIN_EVENT;
    event.Para2 = LK_PLUGIN_CORVANE;
    event.Para3 = 42.0f;
    event.FileName = "mine";
    EXPECT_EQ(0, STVD_RecordEvent(m_handle, &event));
    const int pluginEvent = event.EventIndex;
    EXPECT_EQ(canvas->GetLastEventIndex(), pluginEvent);

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    myeventinfo ignored;
    ignored.EventClass = PLUGIN_EVENT;
    ignored.Para2 = LK_PLUGIN_CORVANE;
    EXPECT_EQ(0, STVD_RecordEvent(m_handle, &ignored));  // recording is off
    EXPECT_EQ(0, ignored.EventIndex);
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
    ASSERT_EQ(2u, FakePlugin::s_records.size());
    EXPECT_EQ((std::vector<int>{104, 105}), FakePlugin::s_calls);
    EXPECT_EQ(pluginEvent, FakePlugin::s_records[1].EventIndex);
    EXPECT_FLOAT_EQ(42.0f, FakePlugin::s_records[1].Para3);
    EXPECT_EQ("mine", FakePlugin::s_records[1].FileName);
    EXPECT_GT(Painted(Layer(0), 0, 0), 0);  // the stroke before was not touched

    Stroke(100, 100);
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 90"));
    EXPECT_EQ(pluginEvent + 1, raw.Int("SELECT MIN(EventIndex) FROM EventDataInfo WHERE EventClass = 10 AND "
                                       "EventIndex > " + std::to_string(pluginEvent)));
    STVD_UnregisterPlugin(m_handle, LK_PLUGIN_CORVANE);
}

// The background's ratio and the selection operation go back and forth too.
TEST_F(UndoRedoTest, BackgroundRatioAndSelectionOperation) {
    CPaintCanvas* canvas = Open();
    const float ratio = STVD_GetBackgroundRatio(m_handle);
    ASSERT_EQ(0, STVD_SetBackgroundRatio(m_handle, 0.5f, true));
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    ASSERT_NE(nullptr, canvas->GetLayerFromLayerID(SELECTION_LAYER_ID));
    EXPECT_TRUE(canvas->GetLayerFromLayerID(SELECTION_LAYER_ID)->bActived());

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));  // the operation goes off
    EXPECT_FALSE(canvas->GetLayerFromLayerID(SELECTION_LAYER_ID)->bActived());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));  // the mask goes
    EXPECT_EQ(nullptr, canvas->GetLayerFromLayerID(SELECTION_LAYER_ID));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_FLOAT_EQ(ratio, STVD_GetBackgroundRatio(m_handle));

    for (int i = 0; i < 3; ++i) ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_FLOAT_EQ(0.5f, STVD_GetBackgroundRatio(m_handle));
    ASSERT_NE(nullptr, canvas->GetLayerFromLayerID(SELECTION_LAYER_ID));
    EXPECT_TRUE(canvas->GetLayerFromLayerID(SELECTION_LAYER_ID)->bActived());
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
}

// What undo and redo would do is told without doing it: the next step of
// any kind, and the nearest one that paints on a given layer past the
// steps of other layers and those that only change how a layer shows. Each
// answer matches what the undo or redo then does.
TEST_F(UndoRedoTest, TheNextStepsAreToldAsUndoAndRedoTakeThem) {
    Open();
    const int bottom = Layer(0);
    Stroke(20, 20);                                     // on the bottom layer
    const int top = STVD_Layer_Add(m_handle, 1);        // active from here on
    Stroke(100, 20);                                    // on the top layer
    ASSERT_EQ(0, STVD_Layer_SetVisible(m_handle, bottom, false));
    ASSERT_EQ(0, STVD_Layer_Clear(m_handle, top));

    STVD_HISTORY_STEP next, painting;
    ASSERT_EQ(0, STVD_GetUndoStep(m_handle, &next));
    EXPECT_EQ(next.eventClass, BEGIN_ONE_STROKE);  // the clear is a stroke of the top layer
    EXPECT_EQ(next.layerID, top);
    EXPECT_TRUE(next.paints);
    ASSERT_EQ(0, STVD_FindUndoStepPainting(m_handle, bottom, &painting));
    EXPECT_EQ(painting.layerID, bottom);
    EXPECT_LT(painting.eventIndex, next.eventIndex);
    EXPECT_EQ(-1, STVD_FindRedoStepPainting(m_handle, top, &painting));
    EXPECT_EQ(-1, STVD_GetRedoStep(m_handle, &next));

    // Undo up to the bottom layer's stroke: the clear, the top stroke, the
    // visibility and the top layer's add are passed on the way.
    ASSERT_EQ(0, STVD_FindUndoStepPainting(m_handle, bottom, &painting));
    std::vector<int> classes;
    while (STVD_GetUndoStep(m_handle, &next) == 0 && next.eventIndex >= painting.eventIndex) {
        classes.push_back(next.eventClass);
        ASSERT_NE(-1, STVD_UndoStroke(m_handle));
    }
    EXPECT_EQ(classes, (std::vector<int>{BEGIN_ONE_STROKE, LAYER_SET_VISIBLE, BEGIN_ONE_STROKE, LAYER_ADD,
                                         BEGIN_ONE_STROKE}));
    EXPECT_EQ(0, Painted(bottom, 0, 0));
    EXPECT_EQ(-1, STVD_GetUndoStep(m_handle, &next));
    EXPECT_EQ(-1, STVD_FindUndoStepPainting(m_handle, bottom, &painting));

    // Redo: the top layer's first painting step is its stroke, after the
    // bottom stroke and the add; the visibility change is no painting.
    ASSERT_EQ(0, STVD_GetRedoStep(m_handle, &next));
    EXPECT_EQ(next.eventClass, END_ONE_STROKE);
    EXPECT_EQ(next.layerID, bottom);
    ASSERT_EQ(0, STVD_FindRedoStepPainting(m_handle, top, &painting));
    int redone = 0;
    while (STVD_GetRedoStep(m_handle, &next) == 0 && next.eventIndex <= painting.eventIndex) {
        ASSERT_NE(-1, STVD_RedoStroke(m_handle));
        ++redone;
    }
    EXPECT_EQ(redone, 3);
    EXPECT_GT(Painted(bottom, 0, 0), 0);
    EXPECT_GT(Painted(top, 64, 0), 0);
    EXPECT_TRUE(STVD_Layer_IsVisible(m_handle, bottom));
    ASSERT_EQ(0, STVD_GetRedoStep(m_handle, &next));
    EXPECT_EQ(next.eventClass, LAYER_SET_VISIBLE);
    EXPECT_FALSE(next.paints);
    EXPECT_EQ(-1, STVD_FindRedoStepPainting(m_handle, bottom, &painting));

    // A new change drops the rest: nothing is told for redo any more.
    Stroke(20, 100);
    EXPECT_EQ(-1, STVD_GetRedoStep(m_handle, &next));
    EXPECT_EQ(-1, STVD_FindRedoStepPainting(m_handle, top, &painting));
}
