// Damaged documents through the canvas's function interface: rows that
// cannot be read (damaged cells, numbers out of range, rows of no layer) are
// counted and left out, the rest opens and can be painted, undone and
// exported, and damage to the file's structure is found by its checks: the
// one a document from elsewhere is given, and the full one that runs beside
// every opened document.

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "CanvasViewFixture.h"
#include "FileStructureCheck.h"

using canvastest::CanvasViewFixture;
using canvastest::kBluePixel;
using canvastest::kRedPixel;
using storetest::RawDb;

namespace {

// Whether the full check of the open document ended within a minute.
bool FullCheckEnded(STVD_CONTEXT handle) {
    for (int waited = 0; STVD_IsCheckingDocument(handle) == 1 && waited < 60000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return STVD_IsCheckingDocument(handle) == 0;
}

}  // namespace

namespace {

struct Damage {
    const char* name;
    std::string sql;  // run on the closed document; {text} is the text layer's id
    // What cannot be read afterwards: the rows of layer 2, of the image layer, or none.
    enum Cells { kNone, kLayer2, kImageLayer } cells;
    int rows;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DocumentDamageTest : public CanvasViewFixture<256, 256>, public ::testing::WithParamInterface<Damage> {
protected:
    // Layer 1 red in the top-left, layer 2 blue further in and moved once,
    // an image layer along the bottom, and a text layer.
    void MakeDocument() {
        ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
        Fill(1, 0, 0, 128, 64, kRedPixel);
        ASSERT_EQ(2, STVD_Layer_Add(m_handle, 1));
        Fill(2, 128, 128, 64, 64, kBluePixel);
        ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, 2, 8, 0));
        std::vector<unsigned char> green = Solid(96, 32, 0x00FF00FF);
        m_image = STVD_Layer_Add_ImageData(m_handle, IMAGE_LAYER, 2, green.data(), 96, 32, 0, 192);
        ASSERT_GT(m_image, 0);
        m_text = STVD_Layer_Add2(m_handle, 3, TEXT_LAYER);
        ASSERT_GT(m_text, 0);
        ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, 1));
        Close();
        RawDb raw(m_path);
        m_layer2Cells = static_cast<int>(raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE layerID = 2"));
        m_imageCells = static_cast<int>(
            raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE layerID = " + std::to_string(m_image)));
        ASSERT_GT(m_layer2Cells, 0);
        ASSERT_GT(m_imageCells, 0);
    }

    void Corrupt(std::string sql) {
        const std::string key = "{text}";
        for (size_t at; (at = sql.find(key)) != std::string::npos;) sql.replace(at, key.size(), std::to_string(m_text));
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec(sql)) << sqlite3_errmsg(raw.Handle());
    }

    // Pixels of a layer's rectangle that hold the colour.
    int Count(int layerID, STV_RECT rect, uint32_t colour) {
        std::vector<unsigned char> rgba(static_cast<size_t>(rect.width) * rect.height * 4);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layerID, rect, rgba.data()));
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            n += velmora::test::rgba(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) == colour;
        return n;
    }

    // Layer 1's top-left cell as the canvas reads it.
    uint32_t Layer1Pixel() {
        std::vector<unsigned char> rgba(64 * 64 * 4);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, 1, STV_RECT{0, 0, 64, 64}, rgba.data()));
        return velmora::test::rgba(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    // Grey noise below the first row of cells of a side x side document,
    // imported into layer 1 the given number of times.
    void ImportNoise(int side, int imports, unsigned seed) {
        std::vector<unsigned char> noise(static_cast<size_t>(side) * (side - 64) * 4);
        for (int import = 0; import < imports; ++import) {
            for (size_t i = 0; i < noise.size(); i += 4) {
                seed = seed * 1664525u + 1013904223u;
                noise[i] = noise[i + 1] = noise[i + 2] = noise[i + 3] = static_cast<unsigned char>(seed >> 24);
            }
            ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, 1, noise.data(), side, side - 64, 0, 64));
        }
    }

    // One page of garbage over the file's page (counted from 1), as a disk
    // that lost a write would leave it; the log is folded into the file first.
    void GarbageOverPage(long long page) {
        long long pageSize = 0;
        {
            RawDb raw(m_path);
            ASSERT_EQ(SQLITE_OK, raw.Exec("PRAGMA wal_checkpoint(TRUNCATE);"));
            pageSize = raw.Int("PRAGMA page_size");
        }
        ASSERT_GT(page, 1);
        ASSERT_GT(pageSize, 0);
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * pageSize);
        std::string garbage(static_cast<size_t>(pageSize), '\0');
        for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    int m_image = -1;
    int m_text = -1;
    int m_layer2Cells = 0;
    int m_imageCells = 0;
};

}  // namespace

TEST_P(DocumentDamageTest, UnreadableRowsAreCountedAndTheRestOpens) {
    const ::Damage& damage = GetParam();
    MakeDocument();
    if (!damage.sql.empty()) Corrupt(damage.sql);

    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    STVD_DAMAGE found;
    const int expectedCells = damage.cells == ::Damage::kLayer2       ? m_layer2Cells
                              : damage.cells == ::Damage::kImageLayer ? m_imageCells
                                                                      : 0;
    const int damaged = expectedCells || damage.rows ? 1 : 0;
    EXPECT_EQ(damaged, STVD_GetDamage(m_handle, &found));
    EXPECT_EQ(expectedCells, found.lostCells);
    EXPECT_EQ(damage.rows, found.lostRows);
    // The file's structure is sound: its check adds nothing.
    EXPECT_EQ(damaged, STVD_CheckDocument(m_handle, &found));
    EXPECT_EQ(0, found.fileFaults);

    // What can be read is there, and the numbers the canvas goes on from are
    // the readable ones.
    EXPECT_EQ(kRedPixel, Layer1Pixel());
    EXPECT_GT(canvas->GetCurrentStrokeID(), 0);
    EXPECT_LT(canvas->GetCurrentStrokeID(), 100);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0, STVD_GetBoundRect(m_handle, -1, &x, &y, &w, &h));
    EXPECT_GE(x, -4096);
    EXPECT_LE(x + w, 4096);
    std::vector<unsigned char> picture(512 * 512 * 4);
    w = h = 512;
    EXPECT_EQ(0, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h));

    // Undone down to the start and redone: nothing the damage left reaches
    // the canvas's arithmetic.
    int steps = 0;
    while (STVD_UndoStroke(m_handle) == 0 && ++steps < 50) {}
    while (STVD_RedoStroke(m_handle) == 0 && --steps > -50) {}
    Refresh();
    EXPECT_EQ(kRedPixel, Layer1Pixel());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocumentDamageTest,
    ::testing::Values(
        Damage{"Sound", "", Damage::kNone, 0},
        Damage{"CellCutShort", "UPDATE StrokesDataInfo SET getData = substr(getData, 1, 1000) WHERE layerID = 2",
               Damage::kLayer2, 0},
        Damage{"CellWithoutData", "UPDATE StrokesDataInfo SET getData = NULL WHERE layerID = 2", Damage::kLayer2, 0},
        Damage{"CellMovedToAMissingLayer", "UPDATE StrokesDataInfo SET layerID = 77 WHERE layerID = 2",
               Damage::kLayer2, 0},
        Damage{"LayerRowDeleted", "DELETE FROM Layer WHERE layerID = 2", Damage::kLayer2, 0},
        Damage{"StrokeAtIntMax", "UPDATE StrokesDataInfo SET StrokeID = 2147483647 WHERE layerID = 2",
               Damage::kLayer2, 0},
        Damage{"CellColumnPastTheGrid", "UPDATE StrokesDataInfo SET posX = posX + 33554431 WHERE layerID = 2",
               Damage::kLayer2, 0},
        Damage{"ImageLayerEdgeNearIntMax", "UPDATE Layer SET nLeft = 2147483600 WHERE layerType = 2",
               Damage::kImageLayer, 1},
        Damage{"LayerOffsetPastAnInt", "UPDATE Layer SET nOffsetX = 2147000000 WHERE layerID = 2", Damage::kLayer2,
               1},
        Damage{"UndoParameterPastAnInt", "UPDATE EventDataInfo SET Para4 = 3e9 WHERE EventIndex = (SELECT MAX(EventIndex) FROM "
                                         "EventDataInfo WHERE EventClass = 37)",
               Damage::kNone, 1},
        Damage{"FontSizePastAnInt",
               "INSERT INTO EventDataInfo(EventIndex, Time, EventClass, StrokeID, FileName, Para1, Para2) "
               "SELECT MAX(EventIndex) + 1, 0, 60, 1, 'Liberation Sans', {text}, 2147483647 FROM EventDataInfo",
               Damage::kNone, 1}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Garbage over the first page of the cell table, of its indexes and of the
// history: the document still opens, and the check of its structure finds
// the damage.
TEST_F(DocumentDamageTest, GarbageInsideTheFileIsFoundByTheCheck) {
    MakeDocument();
    {
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    const std::string sound = ReadFile(m_path);
    for (const char* object : {"StrokesDataInfo", "sqlite_autoindex_StrokesDataInfo_1", "StrokesDataInfoIndex4",
                               "EventDataInfo"}) {
        SCOPED_TRACE(object);
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << sound;
        long long page = 0;
        {
            RawDb raw(m_path);
            page = raw.Int(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + object + "'");
        }
        GarbageOverPage(page);
        ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
        STVD_DAMAGE found;
        EXPECT_EQ(1, STVD_CheckDocument(m_handle, &found));
        EXPECT_GT(found.fileFaults, 0);
        std::vector<unsigned char> picture(512 * 512 * 4);
        int w = 512, h = 512;
        STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h);
        Close();
    }
}

// Garbage over the last page of a cell's pixels: the cell reads back wrong
// without an error, and the check of the structure leaves the pixel pages
// alone to keep opening fast. The full check that runs after opening finds
// it, whichever function opened the document, and tells it once as news; a
// sound document reports nothing.
TEST_F(DocumentDamageTest, GarbageAmongTheCellsIsFoundAfterOpening) {
    MakeDocument();
    {
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    const std::string sound = ReadFile(m_path);
    for (bool garbage : {false, true}) {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << sound;
        if (garbage) {
            long long page = 0;
            {
                RawDb raw(m_path);
                page = raw.Int("SELECT pageno FROM dbstat WHERE name = 'StrokesDataInfo' AND pagetype = 'overflow' "
                               "ORDER BY path DESC LIMIT 1");
            }
            GarbageOverPage(page);
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
            EXPECT_EQ(0, CountFileFaults(db));
            EXPECT_GT(CountAllFileFaults(db), 0);
            sqlite3_close(db);
        }
        for (bool intoAContext : {true, false}) {
            SCOPED_TRACE(std::string(garbage ? "garbage, " : "sound, ") +
                         (intoAContext ? "STVD_OpenDatabase" : "STVD_OpenDatabaseAndTable2"));
            if (intoAContext) {
                m_handle = STVD_CreateContext();
                ASSERT_EQ(0, STVD_OpenDatabase(m_handle, m_path.c_str(), canvastest::NotifyLog::Callback, 0, 0, 256,
                                               256, 256, 256));
            } else {
                m_handle =
                    STVD_OpenDatabaseAndTable2(m_path.c_str(), canvastest::NotifyLog::Callback, 0, 0, 256, 256, 256, 256);
                ASSERT_NE(nullptr, m_handle);
            }
            ASSERT_TRUE(FullCheckEnded(m_handle));
            STVD_DAMAGE news;
            EXPECT_EQ(garbage ? 1 : 0, STVD_TakeNewDamage(m_handle, &news));
            EXPECT_EQ(0, STVD_TakeNewDamage(m_handle, &news));
            STVD_DAMAGE found;
            EXPECT_EQ(garbage ? 1 : 0, STVD_GetDamage(m_handle, &found));
            EXPECT_EQ(garbage, found.fileFaults > 0);
            EXPECT_EQ(0, found.lostCells);
            EXPECT_EQ(0, found.lostRows);
            std::vector<unsigned char> picture(512 * 512 * 4);
            int w = 512, h = 512;
            EXPECT_EQ(0, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h));
            Close();
        }
    }
}

// A document whose damage showed at opening (a cell cut short) and whose
// full check then finds garbage among other cells' pixels: the user was told
// of the damage once, and the check's faults join it without being news.
TEST_F(DocumentDamageTest, DamageShownAtOpeningIsNotToldAgainByTheCheck) {
    const int kSide = 1024;
    ASSERT_NE(nullptr, Open(kSide, STV_RECT{0, 0, kSide, kSide}));
    ASSERT_NO_FATAL_FAILURE(ImportNoise(kSide, 4, 11));
    Close();
    {
        RawDb raw(m_path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("UPDATE StrokesDataInfo SET getData = substr(getData, 1, 1000) WHERE rowid = "
                                      "(SELECT MIN(rowid) FROM StrokesDataInfo)"));
    }
    long long page = 0;
    {
        RawDb raw(m_path);
        page = raw.Int("SELECT pageno FROM dbstat WHERE name = 'StrokesDataInfo' AND pagetype = 'overflow' "
                       "ORDER BY path DESC LIMIT 1");
    }
    GarbageOverPage(page);
    int shownDuringTheCheck = 0;
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), canvastest::NotifyLog::Callback, 0, 0, kSide, kSide,
                                              kSide, kSide);
        ASSERT_NE(nullptr, m_handle);
        const bool checking = STVD_IsCheckingDocument(m_handle) == 1;
        STVD_DAMAGE shown;
        EXPECT_EQ(1, STVD_GetDamage(m_handle, &shown));
        EXPECT_EQ(1, shown.lostCells);
        shownDuringTheCheck += checking && shown.fileFaults == 0;
        ASSERT_TRUE(FullCheckEnded(m_handle));
        STVD_DAMAGE news;
        EXPECT_EQ(0, STVD_TakeNewDamage(m_handle, &news));
        STVD_DAMAGE found;
        EXPECT_EQ(1, STVD_GetDamage(m_handle, &found));
        EXPECT_GT(found.fileFaults, 0);
        EXPECT_EQ(1, found.lostCells);
        Close();
    }
    EXPECT_GT(shownDuringTheCheck, 0);
}

// Closing while the full check reads a document of 2400 cells, at several
// moments of it: the check is interrupted and its thread joined, its
// connection is gone before the document's own closes (which then folds the
// log into the file and removes it), and what was painted meanwhile is
// written, the writer never waiting for the check's reads.
TEST_F(DocumentDamageTest, ClosingDuringTheCheckStopsItCleanly) {
    const int kSide = 1024;
    ASSERT_NE(nullptr, Open(kSide, STV_RECT{0, 0, kSide, kSide}));
    ASSERT_NO_FATAL_FAILURE(ImportNoise(kSide, 10, 7));
    Close();
    const uint32_t kGreenPixel = 0x00FF00FF;
    int x = 0;
    const std::vector<unsigned char> green = Solid(16, 16, kGreenPixel);
    int closedDuringTheCheck = 0;
    for (int afterMs : {0, 1, 3, 10, 30, 100}) {
        SCOPED_TRACE(afterMs);
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), canvastest::NotifyLog::Callback, 0, 0, kSide, kSide,
                                              kSide, kSide);
        ASSERT_NE(nullptr, m_handle);
        ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, 1, const_cast<unsigned char*>(green.data()), 16, 16,
                                                     x, 0));
        x += 64;
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        closedDuringTheCheck += STVD_IsCheckingDocument(m_handle) == 1;
        Close();
        struct stat log;
        EXPECT_NE(0, stat((m_path + "-wal").c_str(), &log));
    }
    ASSERT_NE(nullptr, Open(kSide, STV_RECT{0, 0, kSide, kSide}));
    ASSERT_TRUE(FullCheckEnded(m_handle));
    EXPECT_GT(closedDuringTheCheck, 0);
    STVD_DAMAGE found;
    EXPECT_EQ(0, STVD_GetDamage(m_handle, &found));
    for (int at = 0; at < x; at += 64) EXPECT_EQ(16 * 16, Count(1, STV_RECT{at, 0, 16, 16}, kGreenPixel)) << at;
}

// The check's cost does not follow the pixels: on a document of 600 cells
// (nearly all of its pages are their pixels) it reads the cell table's own
// pages and leaves the pixels to the reads that use them, which tell a
// damaged cell from an empty one.
TEST(FileStructureCheck, ReadsTheCellTableNotItsPixels) {
    const std::string path = storetest::NewDocPath("check");
    {
        CDatabase db(path.c_str(), 2000);
        lk_layer_info layer;
        layer.layerID = 1;
        layer.dOrder = 1;
        ASSERT_EQ(0, db.UpdateOrCreateLayer(&layer));
        for (int i = 0; i < 600; ++i)
            db.SaveCellInfo(storetest::Cell(i + 1, i % 30, i / 30).data(), i % 30, i / 30, i + 1, 1);
        ASSERT_EQ(0, db.WaitFinfishSaving());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    EXPECT_EQ(0, CountFileFaults(db));
    int read = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr);
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
    const int pages = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_GT(pages, 600 * 4);
    EXPECT_LT(read, pages / 8);
}

// Cells and events hidden because their layer id is out of range still hold
// their keys. What is painted after opening takes numbers beyond them: it is
// stored on its own layer, reopens whole, and the hidden rows stay as they were.
TEST_F(DocumentDamageTest, PaintAfterOpeningADamagedDocumentIsKept) {
    ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
    Fill(1, 128, 128, 64, 64, kRedPixel);
    ASSERT_EQ(2, STVD_Layer_Add(m_handle, 1));
    Fill(2, 0, 0, 128, 64, kBluePixel);
    Close();
    Corrupt("UPDATE StrokesDataInfo SET layerID = 100000 WHERE layerID = 2;"
            "UPDATE EventDataInfo SET Para1 = 1e9 WHERE Para1 = 2;");

    ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
    STVD_DAMAGE hidden;
    ASSERT_EQ(1, STVD_GetDamage(m_handle, &hidden));
    ASSERT_EQ(2, hidden.lostCells);
    ASSERT_GT(hidden.lostRows, 0);
    const uint32_t kGreenPixel = 0x00FF00FF;
    Fill(1, 0, 0, 128, 64, kGreenPixel);
    ASSERT_EQ(128 * 64, Count(1, STV_RECT{0, 0, 128, 64}, kGreenPixel));
    Close();

    ASSERT_NE(nullptr, Open(256, STV_RECT{0, 0, 256, 256}));
    EXPECT_EQ(128 * 64, Count(1, STV_RECT{0, 0, 128, 64}, kGreenPixel));
    EXPECT_EQ(64 * 64, Count(1, STV_RECT{128, 128, 64, 64}, kRedPixel));
    STVD_DAMAGE after;
    EXPECT_EQ(1, STVD_GetDamage(m_handle, &after));
    EXPECT_EQ(hidden.lostCells, after.lostCells);
    EXPECT_EQ(hidden.lostRows, after.lostRows);
}
