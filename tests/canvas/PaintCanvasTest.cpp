// The canvas document through its function interface: opening, the layer
// list, brushes, strokes with their events and cells, refused strokes, and
// saving a copy of the document.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "CCellBufferCache.h"
#include "CPaintCanvas.h"
#include "CanvasDocFixture.h"
#include "STVD.h"
#include "STVDHandle.h"

using canvastest::CanvasDocFixture;
using canvastest::FakeLayer;
using canvastest::NotifyLog;
using canvastest::Row;
using storetest::RawDb;

namespace {

const unsigned kRed = 0x0000FF;

class PaintCanvasTest : public CanvasDocFixture<> {
protected:
    void TearDown() override {
        if (m_handle) STVD_CloseDatabase(m_handle);
        CanvasDocFixture<>::TearDown();
    }

    // A 256 x 256 document at m_path, refreshed.
    CPaintCanvas* Open() {
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), NotifyLog::Callback, 0, 0, 256, 256, 256, 256);
        EXPECT_NE(nullptr, m_handle);
        if (!m_handle) return nullptr;
        EXPECT_EQ(0, STVD_WaitRefreshed2(m_handle));
        return CanvasOf(m_handle);
    }

    void Close() {
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
    }

    CPaintLayer* PaintLayerAt(int position) {
        return dynamic_cast<CPaintLayer*>(CanvasOf(m_handle)->GetLayerAt(position));
    }

    // A short stroke of three points from (x, y).
    int Stroke(void* brush, int x, int y) {
        STVD_BeginOneStroke(m_handle);
        STVD_StrokeTo(m_handle, brush, kRed, x, y, 1.0f, 5.1f);
        STVD_StrokeTo(m_handle, brush, kRed, x + 2, y + 2, 1.0f, 0.02f);
        STVD_StrokeTo(m_handle, brush, kRed, x + 4, y + 4, 1.0f, 0.02f);
        return STVD_EndOneStroke(m_handle);
    }

    STVD_CONTEXT m_handle = nullptr;
};

}  // namespace

TEST_F(PaintCanvasTest, NewDocumentStartsWithOnePaintLayerAndReopensAsIs) {
    CPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(1, STVD_Layer_GetCount(m_handle));
    const int id = STVD_Layer_GetIDWithOrder(m_handle, 0);
    EXPECT_EQ(PAINT_LAYER, STVD_Layer_GetType(m_handle, id));
    EXPECT_EQ(id, STVD_Layer_GetActive(m_handle));
    EXPECT_EQ(1, canvas->GetCurrentStrokeID());
    EXPECT_EQ(std::vector<int>{LAYER_ADD}, EventClasses(canvas->GetDatabase()));
    EXPECT_EQ(1, NotifyLog::Get().Count(1, 0));  // the refresh the new layer started has completed
    int w = 0, h = 0;
    ASSERT_EQ(0, STVD_GetCanvasSize(m_handle, &w, &h));
    EXPECT_EQ(256, w);
    EXPECT_EQ(256, h);
    Close();

    m_handle = STVD_OpenDatabaseAndTable(m_path.c_str(), NotifyLog::Callback, 0, 0, 256, 256);
    ASSERT_NE(nullptr, m_handle);
    ASSERT_EQ(0, STVD_GetCanvasSize(m_handle, &w, &h));
    EXPECT_EQ(1024, w);
    EXPECT_EQ(1, STVD_Layer_GetCount(m_handle));
    EXPECT_EQ(id, STVD_Layer_GetIDWithOrder(m_handle, 0));
    EXPECT_EQ(std::vector<int>{LAYER_ADD}, EventClasses(CanvasOf(m_handle)->GetDatabase()));

    // A document that cannot be opened gives no handle rather than a canvas that records nothing.
    const std::string missing = velmora::test::scratchDir() + "/no/such/folder/doc.lkdb";
    EXPECT_EQ(nullptr, STVD_OpenDatabaseAndTable2(missing.c_str(), nullptr, 0, 0, 64, 64, 64, 64));
    STVD_CONTEXT unopened = STVD_CreateContext();
    EXPECT_EQ(-1, STVD_OpenDatabase(unopened, missing.c_str(), nullptr, 0, 0, 64, 64, 64, 64));
    STVD_CloseDatabase(unopened);
}

TEST_F(PaintCanvasTest, LayersAreListedByOrderValueWhateverTheRowOrder) {
    {
        CDatabase db(m_path.c_str(), 8000);
        for (const auto& row :
             {Row(1, PAINT_LAYER, 2.0, 1), Row(2, PAINT_LAYER, 0.5, 0), Row(3, PAINT_LAYER, 1.0, 0)})
            ASSERT_EQ(0, db.UpdateOrCreateLayer(&row));
    }
    Open();
    ASSERT_EQ(3, STVD_Layer_GetCount(m_handle));
    EXPECT_EQ(2, STVD_Layer_GetIDWithOrder(m_handle, 0));
    EXPECT_EQ(3, STVD_Layer_GetIDWithOrder(m_handle, 1));
    EXPECT_EQ(1, STVD_Layer_GetIDWithOrder(m_handle, 2));
    EXPECT_EQ(-1, STVD_Layer_GetIDWithOrder(m_handle, 3));
    EXPECT_EQ(2, STVD_Layer_GetOrder(m_handle, 1));
}

// Three points whose dabs stay in one cell: events 10, 5, 5, 5, 11 and one
// row for the cell, holding it as the third point left it.
TEST_F(PaintCanvasTest, StrokeRecordsItsEventsAndOneRowPerCell) {
    CPaintCanvas* canvas = Open();
    void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_NE(nullptr, brush);
    const int firstEvent = canvas->GetCurrentEventIndex() + 1;
    EXPECT_EQ(1, Stroke(brush, 20, 20));
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, STROKE_TO, STROKE_TO, STROKE_TO, END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), firstEvent));
    EXPECT_EQ(2, canvas->GetCurrentStrokeID());
    RawDb raw(m_path);
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 1"));
    const std::vector<unsigned char> row = raw.Blob(1, 0, 0);
    unsigned char* cell = PaintLayerAt(0)->GetCellBuffer(0, 0, 1);
    ASSERT_EQ(static_cast<size_t>(CELL_BYTES), row.size());
    EXPECT_EQ(std::vector<unsigned char>(cell, cell + CELL_BYTES), row);
    const unsigned char* centre = &row[(22 * 64 + 22) * 4];
    EXPECT_EQ(255, centre[0]);
    EXPECT_EQ(255, centre[3]);
    STVD_DestroyBursh(m_handle, brush);
}

TEST_F(PaintCanvasTest, StrokeOnATextLayerRecordsNothing) {
    CPaintCanvas* canvas = Open();
    void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    canvas->GetLayerAt(0)->SetActive(false);
    canvas->InsertLayer(new FakeLayer(Row(7, TEXT_LAYER, 5.0, 1), canvas->GetDatabase()));
    const int events = canvas->GetCurrentEventIndex();
    const int stroke = canvas->GetCurrentStrokeID();
    Stroke(brush, 20, 20);
    EXPECT_EQ(events, canvas->GetCurrentEventIndex());
    EXPECT_EQ(stroke, canvas->GetCurrentStrokeID());
    EXPECT_EQ(0, RawDb(m_path).Int("SELECT COUNT(*) FROM StrokesDataInfo"));
    STVD_DestroyBursh(m_handle, brush);
}

// Brushes made through the canvas are recorded, also when making one fails;
// a brush it did not make is not its to destroy.
TEST_F(PaintCanvasTest, BrushesMadeThroughTheCanvasAreRecorded) {
    CPaintCanvas* canvas = Open();
    CDatabase* db = canvas->GetDatabase();
    EXPECT_EQ(nullptr, STVD_CreateBrushFromPackage(m_handle, "missing.bru"));
    myeventinfo event;
    ASSERT_EQ(0, db->WaitFinfishSaving());
    ASSERT_EQ(0, db->GetMaxEventFromClass(&event, CREATE_BRUSH, -1, -1));
    EXPECT_EQ("missing.bru", event.FileName);

    void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_TRUE(canvas->HasBrush(brush));
    const float before = STVD_GetBrushParam(m_handle, brush, 2);
    ASSERT_EQ(0, STVD_SetBrushParam(m_handle, brush, 2, 3.5f));
    EXPECT_EQ(3.5f, STVD_GetBrushParam(m_handle, brush, 2));
    EXPECT_EQ(-1, STVD_SetBrushParam(m_handle, brush, 38, 1.0f));
    ASSERT_EQ(0, db->WaitFinfishSaving());
    ASSERT_EQ(0, db->GetMaxEventFromClass(&event, SET_BRUSH_PARAM, -1, -1));
    EXPECT_EQ((std::vector<double>{2.0, 3.5, before}),
              (std::vector<double>{event.Para1, event.Para2, event.Para3}));
    EXPECT_EQ("pen_1.bru", event.FileName);

    void* foreign = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    ASSERT_NE(nullptr, foreign);
    const int events = canvas->GetCurrentEventIndex();
    STVD_DestroyBursh(m_handle, foreign);
    EXPECT_EQ(events, canvas->GetCurrentEventIndex());
    EXPECT_EQ(3.5f, STV_GetBrushParam(nullptr, static_cast<Brush*>(brush), 2));
    STV_DestroyBursh(nullptr, static_cast<Brush*>(foreign));

    STVD_DestroyBursh(m_handle, brush);
    EXPECT_FALSE(canvas->HasBrush(brush));
    ASSERT_EQ(0, db->WaitFinfishSaving());
    ASSERT_EQ(0, db->GetMaxEventFromClass(&event, DESTROY_BRUSH, -1, -1));
    EXPECT_EQ("pen_1.bru", event.FileName);
    EXPECT_EQ(3.5f, event.Para3);
}

// A stroke over a cell whose stored row cannot be read is refused: nothing is
// stored over the row, no point is recorded, and the end says so. A later
// stroke elsewhere is stored as usual.
TEST_F(PaintCanvasTest, StrokeOverAnUnreadableCellIsRefused) {
    Open();
    const int layer = STVD_Layer_GetActive(m_handle);
    Close();
    {
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK,
                  raw.Exec("INSERT INTO StrokesDataInfo VALUES(1, 0, 0, " + std::to_string(layer) + ", x'0102')"));
    }
    CPaintCanvas* canvas = Open();
    void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    const int firstEvent = canvas->GetCurrentEventIndex() + 1;
    const int stroke = canvas->GetCurrentStrokeID();
    EXPECT_EQ(-1, Stroke(brush, 20, 20));
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), firstEvent));
    RawDb raw(m_path);
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = " + std::to_string(stroke)));
    EXPECT_EQ(2u, raw.Blob(1, 0, 0).size());

    EXPECT_EQ(1, Stroke(brush, 150, 150));
    EXPECT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = " + std::to_string(stroke + 1)));
    STVD_DestroyBursh(m_handle, brush);
}

// A copy of the open document reopens with the same cells; a copy that
// cannot be written leaves the target as it was.
TEST_F(PaintCanvasTest, SavedCopyIsASnapshotAndAFailedSaveTouchesNothing) {
    CPaintCanvas* canvas = Open();
    void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    Stroke(brush, 20, 20);
    Stroke(brush, 100, 40);
    const std::string copy = velmora::test::scratchDir() + "/copy.lkdb";
    { std::ofstream(copy) << "an older file"; }
    ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, copy.c_str()));
    {
        RawDb original(m_path), saved(copy);
        const std::string rows = "SELECT COUNT(*) FROM StrokesDataInfo";
        EXPECT_EQ(2 + 0, saved.Int("SELECT COUNT(DISTINCT StrokeID) FROM StrokesDataInfo"));
        EXPECT_EQ(original.Int(rows), saved.Int(rows));
        EXPECT_EQ(original.Blob(2, 1, 0), saved.Blob(2, 1, 0));
        EXPECT_EQ(original.Int("SELECT COUNT(*) FROM EventDataInfo"),
                  saved.Int("SELECT COUNT(*) FROM EventDataInfo"));
    }
    STVD_CONTEXT reopened = STVD_OpenDatabaseAndTable2(copy.c_str(), nullptr, 0, 0, 256, 256, 256, 256);
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(3, CanvasOf(reopened)->GetCurrentStrokeID());
    STVD_CloseDatabase(reopened);
    CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(canvas);

    // The target is a folder, or its folder is missing: nothing is replaced or left behind.
    const std::string folder = velmora::test::scratchDir() + "/a-folder";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    { std::ofstream(folder + "/inside") << "kept"; }
    EXPECT_EQ(-1, STVD_SaveDocumentCopy(m_handle, folder.c_str()));
    EXPECT_EQ(-1, STVD_SaveDocumentCopy(m_handle, (folder + "/missing/doc.lkdb").c_str()));
    struct stat info;
    ASSERT_EQ(0, stat((folder + "/inside").c_str(), &info));
    EXPECT_EQ(1, RawDb(folder + "/../copy.lkdb").Int("SELECT COUNT(*) FROM Layer"));

    if (geteuid() != 0) {
        // A read-only folder refuses the temporary file: the old file stays as it was.
        const std::string locked = velmora::test::scratchDir() + "/locked";
        ASSERT_EQ(0, mkdir(locked.c_str(), 0700));
        { std::ofstream(locked + "/doc.lkdb") << "the user's file"; }
        ASSERT_EQ(0, chmod(locked.c_str(), 0500));
        EXPECT_EQ(-1, STVD_SaveDocumentCopy(m_handle, (locked + "/doc.lkdb").c_str()));
        chmod(locked.c_str(), 0700);
        std::string content;
        std::getline(std::ifstream(locked + "/doc.lkdb"), content);
        EXPECT_EQ("the user's file", content);
    }
    STVD_DestroyBursh(m_handle, brush);
}

namespace {

// A canvas whose history counters a test may wind back, as an undo would.
class RewindableCanvas : public CPaintCanvas {
public:
    using CPaintCanvas::CPaintCanvas;
    void Rewind(int eventIndex, int strokeID) {
        m_nCurrentEventIndex = eventIndex;
        m_nCurrentStrokeID = strokeID;
        setPaintingStatus(PAINTING_STATUS_UNDO);
    }
};

}  // namespace

// The first change after an undo cuts the redo tail: the undone strokes'
// rows and events go, brush events stay, and the new stroke's events follow
// the highest index left. Back at the end of the history nothing is cut, and
// the stroke id still moves on.
TEST_F(PaintCanvasTest, FirstChangeAfterAnUndoCutsTheRedoTail) {
    STV_RECT view{0, 0, 256, 256};
    RewindableCanvas canvas(m_path.c_str(), view, nullptr, 256, 256);
    ASSERT_TRUE(canvas.IsOpen());
    m_handle = MakeHandle(&canvas);
    EXPECT_EQ(0, canvas.WaitRefreshedOnly());
    void* brush = canvas.CreateBrushFromPackage("pen_1.bru");
    Stroke(brush, 20, 20);
    const int afterFirst = canvas.GetCurrentEventIndex();
    const int secondStroke = canvas.GetCurrentStrokeID();
    Stroke(brush, 100, 100);
    canvas.SetBrushParam(brush, 2, 2.0f);  // a brush event in the tail
    Stroke(brush, 150, 20);
    const int last = canvas.GetLastEventIndex();

    canvas.Rewind(last, canvas.GetCurrentStrokeID());  // undone and redone: back at the end
    const int stroke = canvas.GetCurrentStrokeID();
    STVD_BeginOneStroke(m_handle);
    STVD_EndOneStroke(m_handle);
    EXPECT_EQ(last + 2, canvas.GetLastEventIndex());
    EXPECT_EQ(stroke + 2, canvas.GetCurrentStrokeID());  // one id skipped, one used

    canvas.Rewind(afterFirst, secondStroke - 1);  // two strokes undone
    EXPECT_FALSE(canvas.GetRecord());
    STVD_BeginOneStroke(m_handle);
    STVD_EndOneStroke(m_handle);
    CDatabase* db = canvas.GetDatabase();
    ASSERT_EQ(0, db->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID >= " + std::to_string(secondStroke)));
    const std::vector<int> tail = EventClasses(db, afterFirst + 1);
    EXPECT_EQ((std::vector<int>{SET_BRUSH_PARAM, BEGIN_ONE_STROKE, END_ONE_STROKE}), tail);
    const long long brushEvent = raw.Int("SELECT EventIndex FROM EventDataInfo WHERE EventClass = 8");
    EXPECT_EQ(brushEvent + 1, raw.Int("SELECT MIN(EventIndex) FROM EventDataInfo WHERE EventIndex > " +
                                      std::to_string(afterFirst) + " AND EventClass = 10"));
    EXPECT_EQ(brushEvent + 2, canvas.GetLastEventIndex());
    canvas.DestroyBursh(brush);
    delete static_cast<STVD_HANDLE_CELL*>(m_handle);
    m_handle = nullptr;
}

// A layer table without a usable active row (none active; the active row's
// deleted flag unreadable or set) opens with exactly one active layer, whose
// refresh ends, and strokes land on it.
TEST_F(PaintCanvasTest, DocumentWithoutAUsableActiveLayerGetsOne) {
    struct Damage {
        const char* name;
        const char* sql;  // %d: the active layer's id
        int layersLeft;
    };
    const Damage damages[] = {{"NoneActive", "UPDATE Layer SET bActive = 0", 2},
                              {"UnreadableDeleteFlag", "UPDATE Layer SET bDelete = '12abc' WHERE layerID = %d", 1},
                              {"ActiveRowDeleted", "UPDATE Layer SET bDelete = 1 WHERE layerID = %d", 1}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        m_path = storetest::NewDocPath("damaged");
        ASSERT_NE(nullptr, Open());
        void* brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
        const int bottom = STVD_Layer_GetIDWithOrder(m_handle, 0);
        Stroke(brush, 20, 20);
        const int top = STVD_Layer_Add(m_handle, 1);
        Stroke(brush, 150, 90);
        STVD_DestroyBursh(m_handle, brush);
        Close();
        {
            RawDb raw(m_path);
            char sql[128];
            snprintf(sql, sizeof(sql), damage.sql, top);
            ASSERT_EQ(SQLITE_OK, raw.Exec(sql));
        }

        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), nullptr, 0, 0, 256, 256, 256, 256);
        ASSERT_NE(nullptr, m_handle);
        CPaintCanvas* canvas = CanvasOf(m_handle);
        ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
        // Bounded, so that a refresh that never ends fails here.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (canvas->GetRefreshStatus() != CANVAS_REFRESHED && std::chrono::steady_clock::now() < deadline) {
            STVD_CanvasDisplayPrepare(m_handle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(CANVAS_REFRESHED, canvas->GetRefreshStatus());
        ASSERT_EQ(damage.layersLeft, STVD_Layer_GetCount(m_handle));
        std::vector<int> active;
        for (int i = 0; i < canvas->GetLayerCount(); ++i)
            if (canvas->GetLayerAt(i)->bActived()) active.push_back(canvas->GetLayerAt(i)->GetLayerID());
        ASSERT_EQ(1u, active.size());
        EXPECT_EQ(active[0], STVD_Layer_GetActive(m_handle));
        EXPECT_EQ(0, STVD_StartRefreshingActiveLayer(m_handle));
        EXPECT_EQ(0, STVD_WaitRefreshed2(m_handle));

        brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
        Stroke(brush, 20, 150);
        STVD_DestroyBursh(m_handle, brush);
        for (const int layer : {bottom, top}) {
            if (!canvas->GetLayerFromLayerID(layer)) continue;
            std::vector<unsigned char> pixels(64 * 64 * 4, 0);
            ASSERT_EQ(0, canvas->PaintLayer_CopyToContinuousMemory(layer, STV_RECT{0, 128, 64, 64}, pixels.data()));
            int painted = 0;
            for (size_t i = 3; i < pixels.size(); i += 4) painted += pixels[i] != 0;
            EXPECT_EQ(layer == active[0], painted > 0) << layer;
        }
        Close();
    }
}
