/*
 * Checks the document store on real files: cells of 64 x 64 RGBA pixels kept per stroke and layer,
 * layer rows, and numbered events. Cell rows form a history, and what a layer shows at a position
 * is, for each cell, its newest row at or before that stroke. Cell saves are queued, so tests wait
 * for the writer or close the store before they look at the file through RawDb, a second
 * connection that also plants damaged rows and builds files of older layouts. GetCellInfo answers
 * -1 where there is no content and -2 where content cannot be read, and many tests rest on that
 * difference.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "CDatabase.h"
#include "DocumentLimits.h"
#include "StoreTestSupport.h"

using storetest::Cell;
using storetest::NewDocPath;
using storetest::RawDb;

namespace {

// The pixels are built from the same stroke, place and layer the row is stored under, so a row
// read from the wrong place does not match. A failed ASSERT here leaves the helper, not the
// calling test.
void Save(CDatabase& db, int stroke, int x, int y, int layer = 1) {
    ASSERT_EQ(0, db.SaveCellInfo(Cell(stroke, x, y, layer).data(), x, y, stroke, layer));
}

// Each entry reads {{x, y}, stroke}, in cell indexes, not pixels. If a cell is listed twice, the
// later entry wins.
CELL_STROKE_MAP MapOf(std::initializer_list<std::pair<std::pair<int, int>, int>> cells) {
    CELL_STROKE_MAP map;
    for (const auto& c : cells) {
        STROKE_POSXY pos;
        pos.posX = c.first.first;
        pos.posY = c.first.second;
        map[pos] = c.second;
    }
    return map;
}

bool SameMap(const CELL_STROKE_MAP& a, const CELL_STROKE_MAP& b) {
    // With equal sizes and unique keys, finding each cell of a in b is enough; b cannot hold an
    // extra one.
    if (a.size() != b.size()) return false;
    for (const auto& cell : a) {
        auto it = b.find(cell.first);
        if (it == b.end() || it->second != cell.second) return false;
    }
    return true;
}

std::string SchemaOf(const std::string& path) {
    RawDb raw(path);
    std::string all;
    // SQLite stores NULL as the sql of the indexes it makes itself, and joining NULL would blank
    // the whole line, hence ifnull. Sorting by name makes the text independent of the order of
    // creation.
    for (const std::string& s : raw.Texts("SELECT type || ' ' || name || ' ' || ifnull(sql,'') FROM sqlite_master "
                                          "ORDER BY name"))
        all += s + "\n";
    return all;
}

}  // namespace

TEST(CDatabaseTest, NewFileGetsTheSchemaAndReopeningChangesNothing) {
    std::string path = NewDocPath("schema");
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen()) << db.GetOpenError();
        // The opened version tells what the file was before opening: 0 for a new file, 1 for one
        // without layers, 2 for one that has them.
        EXPECT_EQ(0, db.GetOpenedVersion());
        EXPECT_STREQ(path.c_str(), db.GetFileName());
    }
    std::string schema = SchemaOf(path);
    for (const char* name : {"table Layer", "table StrokesDataInfo", "table EventDataInfo",
                             "index StrokesDataInfoIndex1", "index StrokesDataInfoIndex2",
                             "index StrokesDataInfoIndex3"})
        EXPECT_NE(std::string::npos, schema.find(name)) << name;
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        EXPECT_EQ(2, db.GetOpenedVersion());
    }
    // Comparing the whole schema text catches an upgrade step that runs again on a file that is
    // already current.
    EXPECT_EQ(schema, SchemaOf(path));
}

// Rows (3, cell 2,2), (5, cell 2,2), (9, cell 4,1) on layer 1, and a row of
// another layer at the same place that must never leak in.
class CellHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = NewDocPath("history");
        m_db.reset(new CDatabase(m_path.c_str(), 8000));
        ASSERT_TRUE(m_db->IsOpen());
        Save(*m_db, 3, 2, 2);
        Save(*m_db, 5, 2, 2);
        Save(*m_db, 9, 4, 1);
        // Stroke 4 lies between strokes 3 and 5 of the same cell, so a query that forgot the layer
        // would pick it at position 4.
        Save(*m_db, 4, 2, 2, 2);
        // Without the wait, a second connection opened by a test might not find the queued rows
        // yet.
        ASSERT_EQ(0, m_db->WaitFinfishSaving());
    }
    std::string m_path;
    std::unique_ptr<CDatabase> m_db;
};

TEST_F(CellHistoryTest, CellMapsAtPositions) {
    const struct {
        int position;
        CELL_STROKE_MAP expected;
    } cases[] = {
        {2, MapOf({})},
        {4, MapOf({{{2, 2}, 3}})},
        {5, MapOf({{{2, 2}, 5}})},
        {9, MapOf({{{2, 2}, 5}, {{4, 1}, 9}})},
    };
    // At position 4, cell (2, 2) still shows stroke 3, because stroke 4 belongs to layer 2; at 9
    // it shows 5 and cell (4, 1) has joined.
    for (const auto& c : cases) {
        CELL_STROKE_MAP map;
        ASSERT_EQ(0, m_db->GetMaxStrokesInfo(c.position, map, 1));
        EXPECT_TRUE(SameMap(c.expected, map)) << "position " << c.position;
    }
    // Derived maps agree with the maps read whole, in both directions.
    CELL_STROKE_MAP at9, at4, derived, forward;
    ASSERT_EQ(0, m_db->GetMaxStrokesInfo(9, at9, 1));
    ASSERT_EQ(0, m_db->GetMaxStrokesInfo(4, at4, 1));
    // Going back from 9 to 4, cell (2, 2) must fall from stroke 5 to 3, and cell (4, 1) must
    // vanish because it has no older row.
    ASSERT_EQ(0, m_db->GetStrokesInfoFrom(9, &at9, 4, &derived, 1));
    EXPECT_TRUE(SameMap(MapOf({{{2, 2}, 3}}), derived));
    ASSERT_EQ(0, m_db->GetStrokesInfoFrom(4, &at4, 9, &forward, 1));
    EXPECT_TRUE(SameMap(at9, forward));
}

TEST_F(CellHistoryTest, CellContentAtPositions) {
    std::vector<unsigned char> dst(CELL_BYTES);
    int found = -1;
    // The oldest row of this cell on layer 1 is stroke 3, so at position 2 there is nothing: -1,
    // not an error.
    EXPECT_EQ(-1, m_db->GetCellInfo(dst.data(), 2, 2, 2, 1, &found));
    ASSERT_EQ(0, m_db->GetCellInfo(dst.data(), 2, 2, 4, 1, &found));
    EXPECT_EQ(3, found);
    EXPECT_EQ(Cell(3, 2, 2), dst);
    // A null destination asks just which stroke the cell shows: 5 is the newest at or before 100.
    ASSERT_EQ(0, m_db->GetCellInfo(nullptr, 2, 2, 100, 1, &found));
    EXPECT_EQ(5, found);
    // The direct read takes the row of exactly this stroke and is given no layer, so it returns
    // layer 2's pixels. Stroke 6 below has no row, and the read does not fall back to 5.
    ASSERT_EQ(0, m_db->GetCellInfoDirect(dst.data(), 2, 2, 4));
    EXPECT_EQ(Cell(4, 2, 2, 2), dst);
    EXPECT_EQ(-1, m_db->GetCellInfoDirect(nullptr, 2, 2, 6));

    int minX, minY, maxX, maxY;
    // The bounds are inclusive cell indexes, and position -1 sets no limit: cells (2, 2) and (4,
    // 1) give 2 .. 4 by 1 .. 2. At position 5 cell (4, 1) is not there yet.
    ASSERT_EQ(0, m_db->GetBoundRect(minX, minY, maxX, maxY, 1, -1));
    EXPECT_EQ((std::vector<int>{2, 1, 4, 2}), (std::vector<int>{minX, minY, maxX, maxY}));
    ASSERT_EQ(0, m_db->GetBoundRect(minX, minY, maxX, maxY, 1, 5));
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), (std::vector<int>{minX, minY, maxX, maxY}));
}

// A damaged row is content that cannot be read, never an empty cell.
TEST_F(CellHistoryTest, DamagedRowsAreReadErrors) {
    RawDb raw(m_path);
    // Five bytes are far short of a cell. The row lies above the intact stroke 5 of the same cell,
    // which must not be shown in its place.
    ASSERT_EQ(SQLITE_OK, raw.Exec("INSERT INTO StrokesDataInfo VALUES(7, 2, 2, 1, x'0102030405')"));
    ASSERT_EQ(SQLITE_OK, raw.Exec("INSERT INTO StrokesDataInfo VALUES(8, 6, 6, 1, NULL)"));
    // The 0xAB pattern shows at the end that no failed read wrote into the caller's buffer.
    std::vector<unsigned char> dst(CELL_BYTES, 0xAB);
    EXPECT_EQ(-1, m_db->GetCellInfoDirect(dst.data(), 2, 2, 7));
    EXPECT_EQ(-1, m_db->GetCellInfoDirect(nullptr, 2, 2, 7));
    EXPECT_EQ(-1, m_db->GetCellInfoDirect(dst.data(), 6, 6, 8));
    EXPECT_EQ(-2, m_db->GetCellInfo(dst.data(), 6, 6, 8, 1, nullptr));
    EXPECT_EQ(-2, m_db->GetCellInfo(dst.data(), 2, 2, 7, 1, nullptr));
    // The length of the row is checked even when no pixels are asked for.
    EXPECT_EQ(-2, m_db->GetCellInfo(nullptr, 2, 2, 7, 1, nullptr));
    EXPECT_EQ(std::vector<unsigned char>(CELL_BYTES, 0xAB), dst);
}

TEST(CDatabaseTest, StrokeAndLayerNumbers) {
    std::string path = NewDocPath("numbers");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    // With no rows yet, the highest stroke of the whole document (-1) is 0, while that of a single
    // layer is -1.
    EXPECT_EQ(0, db.GetMaxStroke(-1));
    EXPECT_EQ(-1, db.GetMaxStroke(7));
    EXPECT_EQ(0, db.GetMaxLayerID());

    lk_layer_info layer;
    for (int id : {1, 4, SELECTION_LAYER_ID}) {
        layer.layerID = id;
        ASSERT_EQ(0, db.UpdateOrCreateLayer(&layer));
    }
    // The row stays in the table marked as deleted, so id 4 cannot be given to a new layer.
    ASSERT_EQ(0, db.UpdateDeleteLayer(1, 4));
    // Deleted rows keep their id taken; the selection mask is not counted.
    EXPECT_EQ(4, db.GetMaxLayerID());
    std::vector<lk_layer_info> live;
    ASSERT_EQ(0, db.GetLayerInfo(-1, live));
    // Layers 1 and the selection mask are left; asking for the deleted layer by id fails like
    // asking for an unknown one.
    EXPECT_EQ(2u, live.size());
    EXPECT_EQ(-1, db.GetLayerInfo(4, live));

    layer.layerID = 2;
    layer.layerType = 2;
    layer.dOrder = 1.25;
    layer.nOffsetX = -3;
    layer.nWidth = 640;
    // Id 2 has no row yet, so the same call that updates a layer creates it here.
    ASSERT_EQ(0, db.UpdateOrCreateLayer(&layer));
    ASSERT_EQ(0, db.GetLayerInfo(2, live));
    // The vector held two layers earlier; a size of one shows that old entries do not linger.
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(2, live[0].layerType);
    EXPECT_DOUBLE_EQ(1.25, live[0].dOrder);
    EXPECT_EQ(-3, live[0].nOffsetX);
    EXPECT_EQ(640, live[0].nWidth);
}

TEST(CDatabaseTest, SecondSaveOfACellInOneStrokeReplacesTheFirst) {
    std::string path = NewDocPath("twice");
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        // Both saves go to stroke 5, cell (3, 4). The numbers given to Cell merely make two
        // different pictures, so the file tells which save won.
        ASSERT_EQ(0, db.SaveCellInfo(Cell(1, 0, 0).data(), 3, 4, 5, 1));
        ASSERT_EQ(0, db.SaveCellInfo(Cell(2, 0, 0).data(), 3, 4, 5, 1));
    }
    RawDb raw(path);
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo"));
    EXPECT_EQ(1, raw.Int("SELECT layerID FROM StrokesDataInfo"));
    EXPECT_EQ(Cell(2, 0, 0), raw.Blob(5, 3, 4));
}

TEST(CDatabaseTest, ClosingRightAfterQueueingWritesEveryCell) {
    std::string path = NewDocPath("close");
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        // i = 0 .. 999 gives strokes 1 .. 25 with columns 0 .. 39 each, so no two saves share a
        // row and the count must be exactly 1000. The last one is stroke 25, column 39.
        for (int i = 0; i < 1000; ++i) Save(db, 1 + i / 40, i % 40, 0);
    }
    // There was no wait before the scope ended, so the destructor itself has to write out whatever
    // was still queued.
    RawDb raw(path);
    EXPECT_EQ(1000, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo"));
    EXPECT_EQ(Cell(25, 39, 0), raw.Blob(25, 39, 0));
    EXPECT_EQ(Cell(1, 0, 0), raw.Blob(1, 0, 0));
}

TEST(CDatabaseTest, PasteWritesTheCellsTheImageCovers) {
    std::string path = NewDocPath("paste");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    // Image pixel (r, c) holds (r, c, 7, 255), so its landing place shows.
    auto image = [](int w, int h) {
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                unsigned char* p = &rgba[(static_cast<size_t>(r) * w + c) * 4];
                p[0] = static_cast<unsigned char>(r);
                p[1] = static_cast<unsigned char>(c);
                p[2] = 7;
                p[3] = 255;
            }
        return rgba;
    };
    std::vector<unsigned char> aligned = image(64, 64);
    // Pixel (64, 128) is the corner of cell (1, 2), and a 64 x 64 image fills exactly that one
    // cell.
    ASSERT_EQ(0, db.PasteImageDataToLayer(64, 128, 1, aligned.data(), 64, 64, 1));
    std::vector<unsigned char> offset = image(64, 64);
    // From (10, 10) the image reaches pixel 73 both ways, so it touches cells 0 and 1 on each
    // axis: four cells.
    ASSERT_EQ(0, db.PasteImageDataToLayer(10, 10, 2, offset.data(), 64, 64, 1));
    ASSERT_EQ(0, db.WaitFinfishSaving());

    CELL_STROKE_MAP map;
    ASSERT_EQ(0, db.GetMaxStrokesInfo(1, map, 1));
    EXPECT_TRUE(SameMap(MapOf({{{1, 2}, 1}}), map));
    std::vector<unsigned char> cell(CELL_BYTES);
    ASSERT_EQ(0, db.GetCellInfo(cell.data(), 1, 2, 1, 1, nullptr));
    EXPECT_EQ(aligned, cell);  // image rows are cell rows from the top

    map.clear();
    ASSERT_EQ(0, db.GetMaxStrokesInfo(1, map, 2));
    EXPECT_TRUE(SameMap(MapOf({{{0, 0}, 1}, {{1, 0}, 1}, {{0, 1}, 1}, {{1, 1}, 1}}), map));
    // Splits a layer pixel into its cell and the place inside it: x = 73 is column 9 of cell 1.
    // Good for non-negative coordinates, since division rounds towards zero.
    auto pixel = [&](int x, int y) {
        std::vector<unsigned char> c(CELL_BYTES);
        EXPECT_EQ(0, db.GetCellInfo(c.data(), x / 64, y / 64, 1, 2, nullptr));
        const unsigned char* p = &c[((y % 64) * 64 + x % 64) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(9, 9));
    EXPECT_EQ((std::vector<int>{0, 0, 7, 255}), pixel(10, 10));
    // The last image pixel (63, 63) lands on 10 + 63 = 73 both ways; column 74 is one past it and
    // stays empty.
    EXPECT_EQ((std::vector<int>{63, 63, 7, 255}), pixel(73, 73));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(74, 73));
    // x = 15 and y = 70 are image column 5 and row 60, so the check also notices rows and columns
    // swapped across a cell border.
    EXPECT_EQ((std::vector<int>{60, 5, 7, 255}), pixel(15, 70));

    // Pasting over content composites the image over what is there.
    std::vector<unsigned char> half(64 * 64 * 4);
    // Half-transparent red with premultiplied colour: (128, 0, 0, 128).
    for (size_t i = 0; i < half.size(); i += 4) {
        half[i] = 128;
        half[i + 3] = 128;
    }
    ASSERT_EQ(0, db.PasteImageDataToLayer(64, 128, 1, half.data(), 64, 64, 2));
    ASSERT_EQ(0, db.GetCellInfo(cell.data(), 1, 2, 2, 1, nullptr));
    // Pixel (r 0, c 10) was (0, 10, 7, 255): 128 + v * 127 / 255.
    const unsigned char* p = &cell[10 * 4];
    // Green is 10 * 127 / 255 = 4.98, rounded to 5; blue is 7 * 127 / 255 = 3.49, rounded to 3;
    // alpha is 128 + 127 = 255.
    EXPECT_EQ((std::vector<int>{128, 5, 3, 255}), (std::vector<int>{p[0], p[1], p[2], p[3]}));

    EXPECT_EQ(-1, db.PasteImageDataToLayer(0, 0, 1, nullptr, 64, 64, 3));
    EXPECT_EQ(-1, db.PasteImageDataToLayer(0, 0, 1, half.data(), 0, 64, 3));
}

// A damaged cell under the image is not pasted over as if it were empty, and
// an image reaching the end of the int range lands in the right cells.
TEST(CDatabaseTest, PasteRefusesUnreadableCellsAndReachesTheEdges) {
    std::string path = NewDocPath("paste-edges");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    {
        RawDb raw(path);
        // Two bytes in place of the pixels of cell (1, 0) on layer 1, written before the paste
        // that reaches it.
        ASSERT_EQ(SQLITE_OK, raw.Exec("INSERT INTO StrokesDataInfo VALUES(1, 1, 0, 1, x'0102')"));
    }
    std::vector<unsigned char> red(100 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    // The 100 columns cover cell 0, which is empty, and 36 columns of the damaged cell 1, so the
    // paste has to fail.
    EXPECT_EQ(-1, db.PasteImageDataToLayer(0, 0, 1, red.data(), 100, 1, 2));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    RawDb raw(path);
    // Not even the readable cell 0 was written: a refused paste leaves no part of its stroke
    // behind.
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 2"));

    // At the int's edge the paste computes without overflow; its cells lie
    // past the canvas's cell grid, so a read leaves them out.
    const int x = INT_MAX - 9;  // columns INT_MAX - 9 .. INT_MAX + 90: 10, 64 and 26 of them in three cells
    ASSERT_EQ(0, db.PasteImageDataToLayer(x, 0, 2, red.data(), 100, 1, 3));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    // INT_MAX is column 63 of its cell, so the image starts at column 54 there and the three cells
    // hold 10, 64 and 26 pixels. The rows are stored although reads skip them.
    EXPECT_EQ(3, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 3"));
    CELL_STROKE_MAP map;
    ASSERT_EQ(0, db.GetMaxStrokesInfo(3, map, 2));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(-1, db.GetCellInfo(nullptr, x / 64 + 2, 0, 3, 2, nullptr));

    // At the grid's edge the cells inside are read, those past it are not.
    const int edge = doclimits::kMaxCoordinate - 10;  // 10 pixels in the last column, then 64 and 26 past it
    // Ten pixels fit before the limit; the other 90 fall into two cells past the grid.
    ASSERT_EQ(0, db.PasteImageDataToLayer(edge, 0, 2, red.data(), 100, 1, 4));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    ASSERT_EQ(0, db.GetMaxStrokesInfo(4, map, 2));
    // Cell indexes stop below kMaxCellIndex, so the last cell that can be read is kMaxCellIndex -
    // 1.
    EXPECT_TRUE(SameMap(MapOf({{{doclimits::kMaxCellIndex - 1, 0}, 4}}), map));
    std::vector<unsigned char> cell(CELL_BYTES);
    ASSERT_EQ(0, db.GetCellInfo(cell.data(), doclimits::kMaxCellIndex - 1, 0, 4, 2, nullptr));
    int painted = 0;
    // Counts the opaque pixels of the cell's top row, the one row the image has.
    for (int j = 0; j < 64; ++j) painted += cell[j * 4 + 3] == 255;
    EXPECT_EQ(10, painted);
    // The last column is red, so the ten pixels sit at the right end of the cell.
    EXPECT_EQ(255, cell[63 * 4]);
}

TEST(CDatabaseTest, CopyLayerCopiesTheCurrentPictureAsTheGivenStroke) {
    std::string path = NewDocPath("copy");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    lk_layer_info layer;
    for (int id : {1, 2, 3}) {
        layer.layerID = id;
        ASSERT_EQ(0, db.UpdateOrCreateLayer(&layer));
    }
    // Layer 1 shows stroke 2 at (0, 0), over stroke 1, and stroke 3 at (5, 5). The row on layer 2
    // must not be copied along.
    Save(db, 1, 0, 0);
    Save(db, 2, 0, 0);
    Save(db, 3, 5, 5);
    Save(db, 4, 9, 9, 2);

    // Copying a layer onto itself succeeds and does nothing: the highest stroke stays 4 and does
    // not become 7.
    EXPECT_EQ(0, db.CopyLayer(1, 1, 7));
    EXPECT_EQ(4, db.GetMaxStroke(-1));
    ASSERT_EQ(0, db.CopyLayer(1, 5, 7));
    ASSERT_EQ(0, db.CopyLayer(3, 6, 7));  // a layer without cells copies to nothing
    ASSERT_EQ(0, db.WaitFinfishSaving());

    CELL_STROKE_MAP map;
    ASSERT_EQ(0, db.GetMaxStrokesInfo(100, map, 5));
    // Both cells carry stroke 7, whatever strokes they came from, so undoing that one stroke can
    // take back the whole copy.
    EXPECT_TRUE(SameMap(MapOf({{{0, 0}, 7}, {{5, 5}, 7}}), map));
    std::vector<unsigned char> cell(CELL_BYTES);
    ASSERT_EQ(0, db.GetCellInfo(cell.data(), 0, 0, 7, 5, nullptr));
    // The copy holds the pixels of stroke 2, the picture on show, not those of stroke 1 beneath
    // it.
    EXPECT_EQ(Cell(2, 0, 0), cell);
    EXPECT_EQ(-1, db.GetMaxStroke(6));
    EXPECT_EQ(-1, db.CopyLayer(42, 7, 7));  // no such layer
}

TEST(CDatabaseTest, UpgradesAFileWithoutLayers) {
    std::string path = NewDocPath("v1");
    {
        RawDb raw(path);
        // The first layout has no Layer table and no layerID column. Cells (0, 0) and (0, 1) have
        // two rows each, cell (1, 0) has one, and each blob is a full cell of 64 * 64 * 4 = 16384
        // bytes.
        ASSERT_EQ(SQLITE_OK, raw.Exec(
            "CREATE TABLE StrokesDataInfo(StrokeID INTEGER,posX INTEGER,posY INTEGER,getData BLOB,"
            "PRIMARY KEY(StrokeID,posX,posY));"
            "CREATE TABLE EventDataInfo(EventIndex INTEGER,Time Double,EventClass INTEGER,StrokeID INTEGER,"
            "FileName VARCHAR, Para1 Double, Para2 Double, Para3 Double,Para4 Double,Para5 Double,Para6 Double,"
            "PRIMARY KEY(EventIndex));"
            "INSERT INTO StrokesDataInfo VALUES(1,0,0,zeroblob(16384)),(2,0,0,zeroblob(16384)),"
            "(3,1,0,zeroblob(16384)),(3,0,1,zeroblob(16384)),(1,0,1,zeroblob(16384));"
            "INSERT INTO EventDataInfo(EventIndex,EventClass,StrokeID) VALUES"
            "(1,3,0),(2,10,1),(3,5,1),(4,11,1),(5,8,2),(6,7,2),(7,6,2),(8,10,3),(9,11,3);"));
    }
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen()) << db.GetOpenError();
        EXPECT_EQ(1, db.GetOpenedVersion());
        std::vector<lk_layer_info> layers;
        // The upgrade creates layer 1 to own the cells that had no layer.
        ASSERT_EQ(0, db.GetLayerInfo(1, layers));
        EXPECT_EQ(1, layers[0].layerType);
        EXPECT_DOUBLE_EQ(1.0, layers[0].dOrder);
    }
    RawDb raw(path);
    // Only the row that shows each cell at the end is left, on layer 1.
    EXPECT_EQ((std::vector<std::string>{"2:0:0:1", "3:0:1:1", "3:1:0:1"}),
              raw.Texts("SELECT StrokeID||':'||posX||':'||posY||':'||layerID FROM StrokesDataInfo ORDER BY 1"));
    // Brush creation and destruction and the old background events survive.
    EXPECT_EQ((std::vector<std::string>{"1", "6", "7"}),
              raw.Texts("SELECT EventIndex FROM EventDataInfo ORDER BY EventIndex"));
    // Para9 and FileNameFrom are not in the old event table; the upgrade adds them to it.
    EXPECT_EQ(0, raw.Int("SELECT Para9 FROM EventDataInfo LIMIT 1"));
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM pragma_table_info('EventDataInfo') WHERE name='FileNameFrom'"));
}

TEST(CDatabaseTest, AFailedUpgradeLeavesTheFileAsItWas) {
    std::string path = NewDocPath("v1fail");
    {
        RawDb raw(path);
        // Stroke 1 is covered by stroke 2 in the same cell, so the upgrade tries to delete it, and
        // the trigger aborts that delete partway through.
        ASSERT_EQ(SQLITE_OK, raw.Exec(
            "CREATE TABLE StrokesDataInfo(StrokeID INTEGER,posX INTEGER,posY INTEGER,getData BLOB,"
            "PRIMARY KEY(StrokeID,posX,posY));"
            "INSERT INTO StrokesDataInfo VALUES(1,0,0,zeroblob(16384)),(2,0,0,zeroblob(16384));"
            "CREATE TRIGGER keep BEFORE DELETE ON StrokesDataInfo BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
    }
    {
        CDatabase db(path.c_str(), 8000);
        // A store that failed to open can still be called: it gives its error text, and reads and
        // saves answer -1.
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(db.GetOpenError().empty());
        EXPECT_EQ(-1, db.GetMaxStroke(-1));
        EXPECT_EQ(-1, db.SaveCellInfo(Cell(1, 0, 0).data(), 0, 0, 1, 1));
    }
    RawDb raw(path);
    // No new column, no new table and both rows still there: the steps done before the abort were
    // rolled back with it.
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM pragma_table_info('StrokesDataInfo') WHERE name='layerID'"));
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM sqlite_master WHERE name='Layer'"));
    EXPECT_EQ(2, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo"));
}

TEST(CDatabaseTest, UpgradesLayerColumnsOfAVersion2File) {
    std::string path = NewDocPath("v2");
    {
        RawDb raw(path);
        // This file knows layers, but its Layer table lacks the type and size columns, and it has
        // no event table at all.
        ASSERT_EQ(SQLITE_OK, raw.Exec(
            "CREATE TABLE Layer(layerID INTEGER, dOrder Double,bVisible INTEGER,nOffsetX INTEGER,"
            "nOffsetY INTEGER,nAlpha INTEGER,nMethod INTEGER,bActive INTEGER,bDelete INTEGER, "
            "PRIMARY KEY(layerID));"
            "CREATE TABLE StrokesDataInfo(StrokeID INTEGER,posX INTEGER,posY INTEGER,layerID INTEGER,"
            "getData BLOB,PRIMARY KEY(StrokeID,posX,posY));"
            "INSERT INTO Layer VALUES(3, 2.0, 1, 5, 6, 200, 0, 1, 0);"));
    }
    {
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen()) << db.GetOpenError();
        EXPECT_EQ(2, db.GetOpenedVersion());
        std::vector<lk_layer_info> layers;
        ASSERT_EQ(0, db.GetLayerInfo(3, layers));
        // The added columns read as 0 for the existing layer, while its old values, such as offset
        // 5 and alpha 200, stay.
        EXPECT_EQ(0, layers[0].layerType);
        EXPECT_EQ(5, layers[0].nOffsetX);
        EXPECT_EQ(200, layers[0].nAlpha);
        EXPECT_EQ(0, layers[0].nWidth);
    }
    RawDb raw(path);
    // cid counts from 0, so the nine old columns are 0 .. 8 and the added ones follow from 9 in
    // this order.
    EXPECT_EQ((std::vector<std::string>{"layerType", "nWidth", "nHeight", "nLeft", "nTop"}),
              raw.Texts("SELECT name FROM pragma_table_info('Layer') WHERE cid >= 9 ORDER BY cid"));
}

TEST(CDatabaseTest, FilesThatCannotBeOpenedGiveAnError) {
    std::string dir = velmora::test::scratchDir() + "/a-directory.lkdb";
    // A directory under a document's name. The result is not checked, since the directory may be
    // left from an earlier run.
    mkdir(dir.c_str(), 0700);
    std::string garbage = NewDocPath("garbage");
    {
        std::ofstream out(garbage, std::ios::binary);
        // The fixed seed writes the same 8192 bytes on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
    }
    for (const std::string& path :
         {velmora::test::scratchDir() + "/missing/folder/doc.lkdb", dir, garbage, std::string()}) {
        CDatabase db(path.c_str(), 8000);
        EXPECT_FALSE(db.IsOpen()) << path;
        EXPECT_FALSE(db.GetOpenError().empty()) << path;
        CELL_STROKE_MAP map;
        EXPECT_EQ(-1, db.GetMaxStrokesInfo(1, map, 1));
        // -2 rather than -1: a store that is not open must not pass for one whose cell is empty.
        EXPECT_EQ(-2, db.GetCellInfo(nullptr, 0, 0, 1, 1, nullptr));
        // Nothing could be queued, so the wait reports success and must not hang.
        EXPECT_EQ(0, db.WaitFinfishSaving());
    }
}

// However a file is cut short, opening and reading it never crashes and never
// returns a cell that differs from what was written.
TEST(CDatabaseTest, TruncatedFilesFailCleanly) {
    std::string source = NewDocPath("whole");
    {
        CDatabase db(source.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        lk_layer_info layer;
        layer.layerID = 1;
        db.UpdateOrCreateLayer(&layer);
        // Sixty strokes at 16384 bytes each make close to a megabyte, so the cuts below fall in
        // different parts of the file.
        for (int s = 1; s <= 60; ++s) Save(db, s, s % 8, s % 5);
        myeventinfo e;
        e.EventIndex = 1;
        e.EventClass = TEXT_SET_TEXT;
        e.Para1 = 1;
        e.FileName = "text";
        db.SaveEventInfo(&e);
    }
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100000u);
    // 50 bytes end inside SQLite's 100-byte header, the middle sizes lose much of the content, and
    // the last cut takes just the final 5000 bytes.
    for (size_t size : {size_t(50), size_t(4096), size_t(20000), bytes.size() / 2, bytes.size() - 5000}) {
        std::string path = NewDocPath("truncated");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        CDatabase db(path.c_str(), 8000);
        // Either outcome is allowed: refusing the file with an error text, or opening it and
        // passing the reads below.
        if (!db.IsOpen()) {
            EXPECT_FALSE(db.GetOpenError().empty());
            continue;
        }
        std::vector<lk_layer_info> layers;
        // The results of these reads are not checked, since they depend on where the cut fell;
        // they just must not crash.
        db.GetLayerInfo(-1, layers);
        CELL_STROKE_MAP map;
        db.GetMaxStrokesInfo(1000, map, -1);
        std::string text;
        db.TEXT_GetText(text, 1, -1);
        std::vector<unsigned char> cell(CELL_BYTES);
        for (int s = 1; s <= 60; ++s) {
            // A read may fail, but one that reports success must return the pixels exactly as
            // written.
            if (db.GetCellInfoDirect(cell.data(), s % 8, s % 5, s) == 0) {
                EXPECT_EQ(Cell(s, s % 8, s % 5), cell);
            }
        }
        // Writing into a damaged file is refused and reported, not crashed on.
        db.SaveCellInfo(cell.data(), 0, 0, 99, 1);
        db.WaitFinfishSaving();
    }
}

TEST(CDatabaseTest, EventsKeepTheirTextsAndFields) {
    std::string path = NewDocPath("events");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    myeventinfo probe;
    probe.EventIndex = 77;
    // The return value is the index left in the record, here still the 77 set above.
    EXPECT_EQ(77, db.GetLastEventInfo(&probe, 10, true));  // empty table: the caller's record stays

    // Indexes 1 .. 6: the layer is added in stroke 0, then stroke 1 begins at 2, has points at 3
    // and 4 and ends at 5, and the text event follows at 6.
    const int classes[] = {LAYER_ADD, BEGIN_ONE_STROKE, STROKE_TO, STROKE_TO, END_ONE_STROKE, TEXT_SET_TEXT};
    for (int i = 0; i < 6; ++i) {
        myeventinfo e;
        e.EventIndex = i + 1;
        e.EventClass = classes[i];
        e.StrokeID = i < 1 ? 0 : 1;
        e.Para1 = 1;
        e.Para9 = 0.25f * i;
        // Quotes, an SQL statement and a two-byte UTF-8 letter must come back byte for byte, which
        // they would not if the text were pasted into the SQL.
        e.FileName = i == 5 ? "it's \"quoted\"'); DROP TABLE Layer; -- \xC3\xA9" : "";
        e.FileNameFrom = i == 5 ? "before" : "";
        ASSERT_EQ(0, db.SaveEventInfo(&e));
    }
    ASSERT_EQ(0, db.WaitFinfishSaving());
    EXPECT_EQ(6, db.GetMaxEventIndex());
    EXPECT_EQ(6, db.GetMaxEventIndexStroke(1));
    EXPECT_EQ(END_ONE_STROKE, db.GetEventClassFromEventIndex(5));
    // At index 6 stroke 1 has already ended, at event 5; at index 4 it has merely begun, and the
    // answer is 0.
    EXPECT_EQ(1, db.GetMaxStrokeClassFromEventIndex(6));
    EXPECT_EQ(0, db.GetMaxStrokeClassFromEventIndex(4));

    myeventinfo e;
    EXPECT_EQ(6, db.GetNextEventInfo(&e, 5, false));
    EXPECT_EQ("it's \"quoted\"'); DROP TABLE Layer; -- \xC3\xA9", e.FileName);
    EXPECT_EQ("before", e.FileNameFrom);
    EXPECT_FLOAT_EQ(1.25f, e.Para9);
    // Skipping points: from the end of the stroke back to its begin.
    EXPECT_EQ(2, db.GetLastEventInfo(&e, 5, true));
    EXPECT_EQ(4, db.GetLastEventInfo(&e, 5, false));
    // Forwards the same holds: from 2, past the points at 3 and 4, to the end at 5.
    EXPECT_EQ(5, db.GetNextEventInfo(&e, 2, true));
}

TEST(CDatabaseTest, LatestEventOfALayerMatchesItsIdOnly) {
    std::string path = NewDocPath("classes");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    const struct {
        int cls;
        float layer;
        const char* text;
        float p2;
    } rows[] = {
        {TEXT_SET_TEXT, 13.0f, "thirteen", 0},
        {TEXT_SET_TEXT, 2.0f, "two", 0},
        {TEXT_SET_TEXT, 3.9999998f, "four", 0},
        {TEXT_SET_FONT, 4.0f, "Sans.ttf", 11.9999995f},
    };
    // Layer ids are stored as floats in Para1. 13 and 3.9999998 are there to catch a match on the
    // digit 3 and a match by cutting off the fraction.
    int index = 1;
    for (const auto& r : rows) {
        myeventinfo e;
        e.EventIndex = index++;
        e.EventClass = r.cls;
        e.Para1 = r.layer;
        e.Para2 = r.p2;
        e.FileName = r.text;
        ASSERT_EQ(0, db.SaveEventInfo(&e));
    }
    ASSERT_EQ(0, db.WaitFinfishSaving());
    myeventinfo e;
    // No row is for layer 3: 3.9999998 has to round to 4, as the next lines confirm, and 13 is
    // another layer.
    EXPECT_EQ(-1, db.GetMaxEventFromClass(&e, TEXT_SET_TEXT, 3, -1));
    ASSERT_EQ(0, db.GetMaxEventFromClass(&e, TEXT_SET_TEXT, 4, -1));
    EXPECT_EQ("four", e.FileName);
    std::string text;
    ASSERT_EQ(0, db.TEXT_GetText(text, 13, -1));
    EXPECT_EQ("thirteen", text);
    // A layer without a text event is no error: the call succeeds and clears the text left from
    // layer 13.
    ASSERT_EQ(0, db.TEXT_GetText(text, 3, -1));
    EXPECT_EQ("", text);

    // Starting values that are wrong on purpose, so outputs the call leaves untouched are noticed.
    std::string font = "x";
    int size = 0, style = 9;
    ASSERT_EQ(0, db.TEXT_GetFontInfo(font, size, style, 4, -1));
    EXPECT_EQ("Sans.ttf", font);
    // The size was stored just below 12 and has to be rounded; cutting off the fraction would give
    // 11.
    EXPECT_EQ(12, size);
    // Layer 5 has no font event, so the defaults are given: no font name, size 72, style 0.
    ASSERT_EQ(0, db.TEXT_GetFontInfo(font, size, style, 5, -1));
    EXPECT_EQ("", font);
    EXPECT_EQ(72, size);
    EXPECT_EQ(0, style);
}

// Undo two strokes, then paint: the undone strokes' rows and events go, their
// brush events stay.
TEST(CDatabaseTest, RedoTailDeletionKeepsBrushEvents) {
    std::string path = NewDocPath("tail");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    // Pairs of class and stroke, numbered from 1: stroke 1 ends at event 5, stroke 2 is 6 .. 8
    // with a brush event at 7, and stroke 3 is 9 and 10.
    const int events[][2] = {{LAYER_ADD, 0},   {CREATE_BRUSH, 0},    {BEGIN_ONE_STROKE, 1}, {STROKE_TO, 1},
                             {END_ONE_STROKE, 1}, {BEGIN_ONE_STROKE, 2}, {SET_BRUSH_PARAM, 2}, {END_ONE_STROKE, 2},
                             {BEGIN_ONE_STROKE, 3}, {END_ONE_STROKE, 3}};
    for (int i = 0; i < 10; ++i) {
        myeventinfo e;
        e.EventIndex = i + 1;
        e.EventClass = events[i][0];
        e.StrokeID = events[i][1];
        ASSERT_EQ(0, db.SaveEventInfo(&e));
    }
    for (int s = 1; s <= 3; ++s) Save(db, s, 0, 0);
    int stroke = -1;
    // Cuts after event 5. Events 6, 8, 9 and 10 go and the brush event 7 stays, so 7 is the
    // highest index left and is returned.
    EXPECT_EQ(7, db.DeleteRedoTail(5, stroke));
    EXPECT_EQ(2, stroke);  // the brush event kept still holds stroke 2: the next goes beyond it
    // The cell rows of strokes 2 and 3 are gone, so by its rows the document ends at stroke 1
    // although an event still names stroke 2.
    EXPECT_EQ(1, db.GetMaxStroke(-1));
    RawDb raw(path);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "7"}),
              raw.Texts("SELECT EventIndex FROM EventDataInfo ORDER BY EventIndex"));
    // Nothing to cut at the end of the history.
    EXPECT_EQ(7, db.DeleteRedoTail(7, stroke));
}

// The batch read hands over the layer's cells of a rectangle until the
// consumer lets go of the stop mutex.
TEST(CDatabaseTest, BatchCellReadStopsWhenTheConsumerAsks) {
    std::string path = NewDocPath("batch");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    for (int x = 0; x < 4; ++x) {
        Save(db, 1, x, 0);
        // Stroke 2 covers stroke 1 in each cell, so a read at position 2 must hand over one item
        // per cell, tagged 2.
        Save(db, 2, x, 0);
    }
    Save(db, 3, 1, 1, 2);  // another layer, inside the rectangle
    STV_RECT rect;
    rect.width = 3;
    rect.height = 1;

    std::mutex vectorMutex, stopMutex;
    std::vector<CELL_ITEM> items;
    sqlite3_stmt* stmt = db.BeginGetCellsInfo(2, rect, 1);
    ASSERT_NE(nullptr, stmt);
    // Holding the stop mutex means the consumer still wants cells. The reads run on another thread
    // because a std::mutex must not be tried again by the thread that owns it.
    std::unique_lock<std::mutex> wanting(stopMutex);
    int first = -2, second = -2, third = -2;
    std::thread([&] {
        // Asking for 0 cells returns 0 and leaves the statement usable: the next call still
        // delivers its 3.
        first = db.GetNextCellsInfo(stmt, items, 0, &vectorMutex, &stopMutex);
        // The thread is joined at once, so the results can be compared without further locking.
        second = db.GetNextCellsInfo(stmt, items, 3, &vectorMutex, &stopMutex);
    }).join();
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, second);
    ASSERT_EQ(3u, items.size());
    for (const CELL_ITEM& item : items) {
        EXPECT_EQ(2, item.nTag);
        EXPECT_EQ(0, item.nPosY);
        EXPECT_EQ(0, memcmp(item.Data, Cell(2, item.nPosX, 0).data(), CELL_BYTES));
    }
    db.EndGetCellsInfo(stmt);

    // A new statement starts from the first cell again, so there is content to deliver and the
    // released mutex must be what stops it.
    stmt = db.BeginGetCellsInfo(2, rect, 1);
    wanting.unlock();
    std::thread([&] { third = db.GetNextCellsInfo(stmt, items, 3, &vectorMutex, &stopMutex); }).join();
    EXPECT_EQ(-1, third);
    // The stopped read added nothing; the three items are those of the earlier call. The statement
    // still has to be ended.
    EXPECT_EQ(3u, items.size());
    db.EndGetCellsInfo(stmt);
}
