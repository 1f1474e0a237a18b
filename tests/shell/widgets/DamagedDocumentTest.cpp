// A recorded document handed over to the canvas view: one with cells that
// cannot be read opens with the rest, and a message says what is left out.

#include <QMessageBox>

#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "CIEAGLView.h"
#include "DrawView.h"
#include "STVD.h"
#include "ScratchHome.h"
#include "ShellFixture.h"
#include "platform/linux/CCGLContextGuard.h"

namespace velmora::test {
namespace {

class DamagedDocumentTest : public ShellTest {};

TEST_F(DamagedDocumentTest, ADocumentHandedOverSaysWhatOfItCannotBeRead) {
    ASSERT_TRUE(waitFor([&] { return drawView()->isDocumentOpen(); }));
    {
        cocos2d::CCGLContextGuard guard(controller().glView());
        STVD_CONTEXT context = drawView()->context();
        STVD_BeginOneStroke(context);
        for (int x = -200; x <= 200; x += 4) STVD_StrokeTo(context, drawView()->brush(), 0, x, 0, 1.0f, 0.01f);
        STVD_EndOneStroke(context);
    }
    for (bool damaged : {false, true}) {
        const std::string path = scratchDir() + (damaged ? "/damaged.lkdb" : "/sound.lkdb");
        ASSERT_EQ(0, drawView()->saveDocumentCopy(path.c_str()));
        if (damaged) {
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "UPDATE StrokesDataInfo SET getData = NULL WHERE rowid IN "
                                                  "(SELECT rowid FROM StrokesDataInfo LIMIT 3)",
                                              nullptr, nullptr, nullptr));
            sqlite3_close(db);
        }
        {
            cocos2d::CCGLContextGuard guard(controller().glView());
            drawView()->openImage(path.c_str());
        }
        ASSERT_NE(nullptr, drawView()->context());
        EXPECT_EQ(damaged, waitFor([] { return visibleMessageBox("Damaged document") != nullptr; }, damaged ? 5000 : 500));
        if (!damaged) continue;
        QMessageBox* box = visibleMessageBox("Damaged document");
        EXPECT_EQ("The document is damaged. Left out because they could not be read: 3 pieces of the picture "
                  "(64 x 64 pixels). What could be read is open.",
                  box->informativeText().toStdString());
        keepArtefact(box->grab().toImage(), "damaged-document-message");
        box->accept();
    }
}

// A document handed over with one page of garbage among its cells' pixels
// opens at once: the check at opening leaves those pages alone. The full
// check that runs beside the open document finds the damage, and the user
// is told once, on the main thread, whenever it comes.
TEST_F(DamagedDocumentTest, DamageFoundAfterOpeningIsToldOnce) {
    ASSERT_TRUE(waitFor([&] { return drawView()->isDocumentOpen(); }));
    {
        cocos2d::CCGLContextGuard guard(controller().glView());
        // Grey noise over most of the canvas, so the check has pages to read.
        const int side = 1536;
        std::vector<unsigned char> noise(static_cast<size_t>(side) * side * 4);
        unsigned seed = 11;
        for (size_t i = 0; i < noise.size(); i += 4) {
            seed = seed * 1664525u + 1013904223u;
            noise[i] = noise[i + 1] = noise[i + 2] = noise[i + 3] = static_cast<unsigned char>(seed >> 24);
        }
        STVD_CONTEXT context = drawView()->context();
        ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(context, STVD_Layer_GetActive(context), noise.data(), side, side,
                                                     -side / 2, -side / 2));
    }
    const std::string path = scratchDir() + "/garbage-among-cells.lkdb";
    ASSERT_EQ(0, drawView()->saveDocumentCopy(path.c_str()));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db,
                                                "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                                "WHERE name = 'StrokesDataInfo' AND pagetype = 'overflow' "
                                                "ORDER BY path DESC LIMIT 1",
                                                -1, &stmt, nullptr));
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
        const long long page = sqlite3_column_int64(stmt, 0);
        const long long pageSize = sqlite3_column_int64(stmt, 1);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        std::string garbage(static_cast<size_t>(pageSize), '\0');
        for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * pageSize);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    {
        cocos2d::CCGLContextGuard guard(controller().glView());
        drawView()->openImage(path.c_str());
    }
    ASSERT_NE(nullptr, drawView()->context());
    // Told at opening when the check was quicker, else by the look that
    // follows it; either way, once.
    const bool atOpening = visibleMessageBox("Damaged document") != nullptr;
    RecordProperty("toldAtOpening", atOpening ? "yes" : "no");
    ASSERT_TRUE(waitFor([] { return visibleMessageBox("Damaged document") != nullptr; }, 30000));
    QMessageBox* box = visibleMessageBox("Damaged document");
    const std::string text = box->informativeText().toStdString();
    EXPECT_EQ(0u, text.find("The document is damaged. The check of the file found ")) << text;
    EXPECT_NE(std::string::npos, text.find("; parts of the document may be missing. What could be read is open."))
        << text;
    keepArtefact(box->grab().toImage(), "damage-found-after-opening");
    box->accept();
    // Three more looks tell nothing new.
    EXPECT_FALSE(waitFor([] { return visibleMessageBox("Damaged document") != nullptr; }, 1600));
}

}  // namespace
}  // namespace velmora::test
