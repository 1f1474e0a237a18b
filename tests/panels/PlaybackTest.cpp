// History playback: the private folder of the copies, a recorded document
// that cannot be copied (nothing plays, nothing is left behind), the timer
// and its speed, and, on a real recorded document, playing to the end,
// playing again and handing over to editing.

#include "EditorPanelsTestSupport.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "BrushNameList.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "EngineNotifications.h"
#include "PlayPanel.h"
#include "PlayView.h"
#include "PlaybackPlayer.h"
#include "STVD.h"
#include "STVPaint.h"
#include "cocoa/CCInteger.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Answers for folders as well as files; any failure of stat, not just a missing entry, counts as
// absent.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Fills the callback argument of STVD_OpenDatabaseAndTable2 where a test has no use for its calls.
int notifyNothing(int, int)
{
    return 0;
}

class PlaybackTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        area = std::make_unique<VisibleArea>(800, 600);
    }
    void TearDown() override
    {
        // Detaches the GL view from the director before the base fixture is taken down.
        area.reset();
        ControlsTest::TearDown();
    }
    // A document with a few strokes, closed; "" when the canvas cannot
    // record one yet.
    std::string recordDocument()
    {
        const std::string path = scratchDir() + "/recorded.lkdb";
        // The name is the same on every call, so a leftover would otherwise be opened in place of
        // a new document.
        std::remove(path.c_str());
        STV_Init(BrushNameList::resourceFile("brush.dat").c_str());
        STVD_CONTEXT context =
            STVD_OpenDatabaseAndTable2(path.c_str(), notifyNothing, -1024, -1024, 2048, 2048, 2048, 2048);
        if (!context) return "";
        void* brush = STVD_CreateBrushFromPackage(context, "brush_1.bru");
        // Without a brush the document is still closed and its path returned, only with no strokes
        // in it; "" stands for a failed open alone.
        if (brush)
        {
            for (int stroke = 0; stroke < 3; ++stroke)
            {
                STVD_BeginOneStroke(context);
                // Three level strokes of ten points: x runs from -100 to 80, y is -50, -10 and 30.
                // All of it lies in the area from (-100, -50) to (100, 50) that the tests give to
                // PlayView.
                for (int i = 0; i < 10; ++i)
                    STVD_StrokeTo(context, brush, 0x0000ff, -100 + 20 * i, -50 + 40 * stroke, 0.5f, 0.02f);
                STVD_EndOneStroke(context);
            }
            STVD_DestroyBursh(context, brush);
        }
        // Closed before the path is handed out, so the views copy a document that nobody is
        // writing.
        STVD_CloseDatabase(context);
        return path;
    }
    void steps(PlayView* view, int n)
    {
        // Calls the timer's step directly, so playback advances without the scheduler and without
        // waiting for the step interval.
        for (int i = 0; i < n; ++i) view->play();
    }

    std::unique_ptr<VisibleArea> area;
};

TEST_F(PlaybackTest, MissingDocumentPlaysNothingAndTheFolderGoesWithTheView)
{
    // Listens before the view exists, so a post made during construction would be caught too.
    NotificationLog progress({kNotificationPlayProgressValue});
    PlayView* view = new PlayView((scratchDir() + "/no-such-document.lkdb").c_str(), 0, 0, 100, 100);
    const std::string folder = view->getFolderPath();
    ASSERT_FALSE(folder.empty());
    // rfind with position 0 returns 0 only for a prefix. The folder must start with its own
    // absolute parent, which a relative path could not do.
    EXPECT_EQ(0, folder.rfind(QFileInfo(QString::fromStdString(folder)).absolutePath().toStdString(), 0));
    struct stat info;
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    // The mask drops the file type bits, leaving the permissions: everything for the owner,
    // nothing for group and others.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    EXPECT_EQ(nullptr, view->getContext());
    EXPECT_TRUE(view->getSourcePath().empty());

    // Every control stays harmless while idle.
    view->play();
    view->playOrPause();
    view->setSpeed(CCInteger::create(4));
    view->playAgain();
    const char* path = nullptr;
    // With nothing to hand over, playEdit must return false without writing through the null rect
    // and brush.
    EXPECT_FALSE(view->playEdit(&path, nullptr, nullptr));
    EXPECT_EQ(nullptr, view->getContext());
    EXPECT_TRUE(progress.posts.empty());
    EXPECT_FALSE(view->isPaused());
    // Equal to 0.2 s, the interval at speed 1 in the speed test below, divided by the speed of 4
    // set above.
    EXPECT_FLOAT_EQ(0.05f, view->getStepInterval());
    view->release();
    // The test held the last reference, so release() destroys the view, and the folder goes with
    // it.
    EXPECT_FALSE(exists(folder));
}

TEST_F(PlaybackTest, TimeStampedNamesNeverMeet)
{
    const std::string folder = scratchDir();
    const std::string first = PlaybackPlayer::uniqueDocumentPath(folder);
    QFile file(QString::fromStdString(first));
    // The name must really be taken on disk: the calls below come so quickly that a time stamp
    // alone could repeat. They are compared with this name, not with each other.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (int i = 0; i < 20; ++i) EXPECT_NE(first, PlaybackPlayer::uniqueDocumentPath(folder));
    std::remove(first.c_str());
}

TEST_F(PlaybackTest, PlaysToTheEndAgainAndHandsOverForEditing)
{
    const std::string recorded = recordDocument();
    if (recorded.empty()) GTEST_SKIP() << "the canvas cannot record a document yet";
    PlayView* view = new PlayView(recorded.c_str(), -100, -50, 200, 100);
    if (!view->getContext())
    {
        // GTEST_SKIP returns from the test, so the view has to be released first.
        view->release();
        GTEST_SKIP() << "STVD_PB_OpenDatabaseAndTable2 is not built yet";
    }
    NotificationLog progress({kNotificationPlayProgressValue});
    EXPECT_NE(recorded, view->getSourcePath());
    EXPECT_TRUE(exists(view->getSourcePath()));
    const int last = view->getMaxEvent();
    // The half-way replay further down needs events to step through, so an empty recording stops
    // the test here.
    ASSERT_GT(last, 0);

    // Paused: the timer step does nothing.
    view->playOrPause();
    view->play();
    EXPECT_EQ(0, view->getCurrentEvent());
    view->playOrPause();
    // Five steps more than there are events: the current event must stop at the last one instead
    // of running past it.
    steps(view, last + 5);
    EXPECT_EQ(last, view->getCurrentEvent());
    EXPECT_FLOAT_EQ(1, view->getProgress());
    ASSERT_FALSE(progress.posts.empty());
    // The notification carries whole per cent, while getProgress() runs from 0 to 1.
    EXPECT_EQ("notificationPlayProgressValue:100", progress.posts.back());
    const size_t posted = progress.posts.size();
    view->play();
    // A step taken at the end posts nothing, so listeners do not receive 100 over and over.
    EXPECT_EQ(posted, progress.posts.size());

    // Play again: a new playback document from the start, the old one gone.
    const std::string first = view->getPlaybackPath();
    // Toggled before playing again, so that the check for an unpaused view below also covers
    // playAgain's effect on the pause state.
    view->playOrPause();
    view->playAgain();
    EXPECT_FALSE(exists(first));
    EXPECT_NE(first, view->getPlaybackPath());
    EXPECT_EQ(0, view->getCurrentEvent());
    EXPECT_FALSE(view->isPaused());

    // Half way, hand over: a document that opens with what was replayed.
    steps(view, last / 2);
    const char* path = nullptr;
    // Starts at zero, so a positive width afterwards shows that playEdit filled it in.
    STV_RECT rect = {0, 0, 0, 0};
    BRUSH_INFO brush = {};
    ASSERT_TRUE(view->playEdit(&path, &rect, &brush));
    ASSERT_TRUE(path && exists(path));
    EXPECT_GT(rect.width, 0);
    // Opened with the ordinary editing call and the rectangle playEdit returned, as proof that the
    // result is a full document and not only a playback copy.
    STVD_CONTEXT edited = STVD_OpenDatabaseAndTable2(path, notifyNothing, rect.x, rect.y, rect.width, rect.height,
                                                     2048, 2048);
    ASSERT_TRUE(edited);
    EXPECT_GE(STVD_Layer_GetCount(edited), 1);
    STVD_CloseDatabase(edited);

    // Taken out of the scene with cleanup, as the shell closes it.
    const std::string folder = view->getFolderPath();
    // The scheduler keeps a reference to a node that has timers; cleanup() unschedules them, so
    // the release() after it can be the last one and remove the folder.
    view->cleanup();
    view->release();
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(recorded));
}

// A recorded document with cells that cannot be read plays the rest, and
// the user is told what is left out; a sound one opens without a word.
TEST_F(PlaybackTest, ADamagedDocumentPlaysAndTheUserIsToldWhatIsLeftOut)
{
    const std::string recorded = recordDocument();
    ASSERT_FALSE(recorded.empty());
    // The sound pass has to come first: the damage is done in place to the same file and stays.
    for (bool damaged : {false, true})
    {
        if (damaged)
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open(recorded.c_str(), &db));
            // Cuts the data of two rows to their first 100 bytes. The rows themselves remain,
            // which is why the message expected below counts 2 pieces.
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                              "UPDATE StrokesDataInfo SET getData = substr(getData, 1, 100) WHERE "
                                              "rowid IN (SELECT rowid FROM StrokesDataInfo LIMIT 2)",
                                              nullptr, nullptr, nullptr));
            // Closed before the view opens the document, so this connection holds no lock on the
            // file.
            sqlite3_close(db);
        }
        // Only the constructor is captured, since the user is told while the document is being
        // opened.
        testing::internal::CaptureStdout();
        PlayView* view = new PlayView(recorded.c_str(), -100, -50, 200, 100);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(nullptr, view->getContext());
        const std::string message = "Damaged document: The document is damaged. Left out because they could not be "
                                    "read: 2 pieces of the picture (64 x 64 pixels).";
        // One comparison serves both passes: the message must be there when damaged and must be
        // missing when sound.
        EXPECT_EQ(damaged, said.find(message) != std::string::npos) << said;
        steps(view, view->getMaxEvent() + 2);
        EXPECT_EQ(view->getMaxEvent(), view->getCurrentEvent());
        view->release();
    }
}

TEST_F(PlaybackTest, SpeedSetsTheStepIntervalAndKeepsPause)
{
    const std::string recorded = recordDocument();
    if (recorded.empty()) GTEST_SKIP() << "the canvas cannot record a document yet";
    PlayPanel* panel = new PlayPanel(recorded.c_str());
    if (!panel->getContext())
    {
        panel->release();
        GTEST_SKIP() << "STVD_PB_OpenDatabaseAndTable2 is not built yet";
    }
    EXPECT_EQ(1, panel->getSpeed());
    EXPECT_FLOAT_EQ(0.2f, panel->getStepInterval());
    panel->playOrPause();
    // The panel observes the notification itself. Speed divides the 0.2 s step, so 32 gives 0.2 /
    // 32 = 0.00625 s.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationPlaySpeedValue,
                                                                       CCInteger::create(32));
    EXPECT_FLOAT_EQ(0.00625f, panel->getStepInterval());
    EXPECT_TRUE(panel->isPaused());
    // Playing again undoes both settings: the pause ends and the speed returns from 32 to 1.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationPlayAgain, nullptr);
    EXPECT_FALSE(panel->isPaused());
    EXPECT_EQ(1, panel->getSpeed());
    panel->cleanup();
    panel->release();
    EXPECT_TRUE(exists(recorded));
}

}  // namespace
