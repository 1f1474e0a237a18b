// A recorded document handed over to the canvas view: one with cells that
// cannot be read opens with the rest, and a message says what is left out.

#include <QMessageBox>

#include <sqlite3.h>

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

}  // namespace
}  // namespace velmora::test
