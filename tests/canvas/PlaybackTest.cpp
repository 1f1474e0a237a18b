// The playback canvas: replaying a recorded history event by event, skipped
// indexes, seeking in fast mode, the hand-over to editing, refusing recorded
// files that cannot be read and playing what can be read of damaged ones,
// which are never written.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "CDatabase.h"
#include "CImageLayer.h"
#include "CPlayBackPaintCanvas.h"
#include "CanvasDocFixture.h"
#include "DocumentReadings.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "Paths.h"
#include "ScratchHome.h"

using canvastest::CanvasDocFixture;
using canvastest::NotifyLog;
using storetest::RawDb;

namespace {

const int kSide = 256;
// Far beyond what any seek here takes, even under a sanitizer on a loaded
// machine: only a seek that never returns meets it.
const unsigned kHangLimitSeconds = 180;

struct Recorded {
    int index;
    int eventClass;
    int stroke;
    float para1, para2, para3, para4;
    const char* text;
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Starts this test program running the one (disabled) test named, with its
// output in log and the environment given before this process's own, whose
// variables of the same names it replaces. The process id, -1 on failure.
pid_t SpawnThisProgram(const std::string& test, std::vector<std::string> env, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
    const size_t given = env.size();
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (size_t i = 0; i < given; ++i) replaced = replaced || env[i].compare(0, name.size(), name) == 0;
        if (!replaced) env.push_back(variable);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// Runs SpawnThisProgram's process to its end: its wait status, and its
// output in *output.
int RunThisProgram(const std::string& test, const std::vector<std::string>& env, std::string* output) {
    const std::string log = storetest::NewDocPath("helper") + ".log";
    const pid_t pid = SpawnThisProgram(test, env, log);
    int status = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    *output = FileBytes(log);
    return status;
}

// What a folder holds, sorted, but for the scratch folders test programs
// started with it as their temporary folder make.
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name.rfind("velmora-test-", 0) != 0) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class PlaybackTest : public CanvasDocFixture<> {
protected:
    void SetUp() override {
        CanvasDocFixture<>::SetUp();
        m_recorded = storetest::NewDocPath("recorded");
        m_fresh = storetest::NewDocPath("fresh");
    }
    void TearDown() override {
        if (m_handle) STVD_PB_Close_Database(m_handle);
        CanvasDocFixture<>::TearDown();
    }

    // A recorded file holding exactly these events.
    void Record(const std::vector<Recorded>& events) {
        CDatabase db(m_recorded.c_str(), 100);
        ASSERT_TRUE(db.IsOpen());
        for (const Recorded& r : events) {
            myeventinfo e;
            e.EventIndex = r.index;
            e.EventClass = r.eventClass;
            e.StrokeID = r.stroke;
            e.Para1 = r.para1;
            e.Para2 = r.para2;
            e.Para3 = r.para3;
            e.Para4 = r.para4;
            e.Para5 = 1.0f;
            e.Para6 = 0.02f;
            e.FileName = r.text ? r.text : "";
            db.SaveEventInfo(&e);
        }
        ASSERT_EQ(0, db.WaitFinfishSaving());
    }

    // The example history: a layer, the mask, a brush, one stroke of three points.
    void RecordOneStroke() {
        Record({{1, LAYER_ADD, 0, 1, 0, 0, 0, nullptr},
                {2, LAYER_CREATE_SELECTION_MASK, 0, 99999, 99999, 3, 0, nullptr},
                {3, CREATE_BRUSH, 1, 0, 0, 0, 0, "pen_1.bru"},
                {4, BEGIN_ONE_STROKE, 1, 1, 0, 0, 0, nullptr},
                {5, STROKE_TO, 1, 0, 255, 40, 40, nullptr},
                {6, STROKE_TO, 1, 0, 255, 60, 50, nullptr},
                {7, STROKE_TO, 1, 0, 255, 80, 60, nullptr},
                {8, END_ONE_STROKE, 1, 1, 0, 0, 0, nullptr}});
    }

    CPlayBackPaintCanvas* Open() {
        m_handle = STVD_PB_OpenDatabaseAndTable2(m_fresh.c_str(), m_recorded.c_str(), NotifyLog::Callback, 0, 0,
                                                 kSide, kSide);
        return m_handle ? dynamic_cast<CPlayBackPaintCanvas*>(CanvasOf(m_handle)) : nullptr;
    }

    std::vector<int> FreshClasses(CPlayBackPaintCanvas* canvas) {
        EXPECT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
        RawDb raw(m_fresh);
        std::vector<int> classes;
        for (const std::string& c : raw.Texts("SELECT EventClass FROM EventDataInfo ORDER BY EventIndex"))
            classes.push_back(std::stoi(c));
        return classes;
    }

    // A 50 x 30 picture whose every pixel tells where it is.
    static std::vector<unsigned char> Picture() {
        std::vector<unsigned char> picture(50 * 30 * 4);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 50; ++c) {
                unsigned char* p = &picture[(r * 50 + c) * 4];
                p[0] = static_cast<unsigned char>(c * 5);
                p[1] = static_cast<unsigned char>(r * 8);
                p[2] = 100;
                p[3] = 255;
            }
        return picture;
    }

    static std::vector<unsigned char> Pixels(STVD_CONTEXT handle, int layer) {
        std::vector<unsigned char> out(kSide * kSide * 4, 0);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(handle, layer, STV_RECT{0, 0, kSide, kSide}, out.data()));
        return out;
    }

    static void Stroke(STVD_CONTEXT doc, void* pen, int x, int y) {
        STVD_BeginOneStroke(doc);
        for (int i = 0; i < 4; ++i) STVD_StrokeTo(doc, pen, 0x00FF00, x + 6 * i, y + 2 * i, 1.0f, 0.02f);
        STVD_EndOneStroke(doc);
    }

    // Seeking to the end and playing every event both give each layer the
    // pixels it had when recorded; check, when given, runs after each.
    void ExpectPlaybackShows(const std::map<int, std::vector<unsigned char>>& layers,
                             const std::function<void(bool seek)>& check = nullptr) {
        for (const bool seek : {true, false}) {
            SCOPED_TRACE(seek ? "seek" : "play");
            m_fresh = storetest::NewDocPath("fresh");
            ASSERT_NE(nullptr, Open());
            if (seek)
                STVD_PB_PlayBackSeekTo(m_handle, STVD_PB_GetMaxEventIndex(m_handle));
            else
                while (STVD_PB_PlayBackNextEvent(m_handle, true) != -1) {
                }
            for (const auto& layer : layers) EXPECT_TRUE(Pixels(m_handle, layer.first) == layer.second) << layer.first;
            if (check) check(seek);
            STVD_PB_Close_Database(m_handle);
            m_handle = nullptr;
        }
    }

    // Seeking to the end returns. Checked in a child process that an alarm
    // ends, so that a seek that never returns fails the test instead of
    // stopping the run.
    void ExpectSeekToEndReturns() {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_EXIT(
            {
                alarm(kHangLimitSeconds);
                STVD_CONTEXT pb = STVD_PB_OpenDatabaseAndTable2(storetest::NewDocPath("guarded").c_str(),
                                                                m_recorded.c_str(), nullptr, 0, 0, kSide, kSide);
                const int last = pb ? STVD_PB_GetMaxEventIndex(pb) : -1;
                const bool reached = pb && STVD_PB_PlayBackSeekTo(pb, last) == last;
                if (pb) STVD_PB_Close_Database(pb);
                fprintf(stderr, reached ? "the seek returned\n" : "the seek failed\n");
                _exit(reached ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "the seek returned");
    }

    std::string m_recorded;
    std::string m_fresh;
    STVD_CONTEXT m_handle = nullptr;
};

TEST_F(PlaybackTest, PlaysEventByEventUntilTheEndAndNeverWritesTheRecordedFile) {
    RecordOneStroke();
    const std::string before = FileBytes(m_recorded);
    CPlayBackPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(8, STVD_PB_GetMaxEventIndex(m_handle));
    EXPECT_EQ(0, STVD_PB_GetMaxStroke(m_handle));  // events only, no cells
    EXPECT_EQ(1, canvas->GetCurrentPlayIndex());
    std::vector<int> reached;
    for (int i = 0; i < 7; ++i) reached.push_back(STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7, 8}), reached);
    EXPECT_EQ(-1, STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_NE(nullptr, canvas->GetPlaybackBrush());

    // The replay recorded its own history: the first layer, the mask, the
    // brush and the stroke.
    const std::vector<int> fresh = FreshClasses(canvas);
    const std::vector<int> tail(fresh.end() - 6, fresh.end());
    EXPECT_EQ((std::vector<int>{CREATE_BRUSH, BEGIN_ONE_STROKE, STROKE_TO, STROKE_TO, STROKE_TO, END_ONE_STROKE}),
              tail);
    // The stroke was painted on layer 1.
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, 1, STV_RECT{0, 0, kSide, kSide}, pixels.data()));
    int painted = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) painted += pixels[i] != 0;
    EXPECT_GT(painted, 20);

    STVD_PB_Close_Database(m_handle);
    m_handle = nullptr;
    EXPECT_EQ(before, FileBytes(m_recorded));
    EXPECT_FALSE(Exists(m_recorded + "-wal"));
    EXPECT_TRUE(Exists(m_fresh));  // the new document stays
}

// However many: one row renumbered far ahead is reached in one step.
TEST_F(PlaybackTest, DeletedIndexesAreSkipped) {
    Record({{1, LAYER_ADD, 0, 1, 0, 0, 0, nullptr},
            {2, CREATE_BRUSH, 1, 0, 0, 0, 0, "pen_1.bru"},
            {5, SET_BRUSH_PARAM, 1, 4, 0.5f, 0, 0, nullptr},
            {50000000, SET_BRUSH_PARAM, 1, 3, 0.25f, 0, 0, nullptr}});
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(2, STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_EQ(5, STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_EQ(50000000, STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_EQ(-1, STVD_PB_PlayBackNextEvent(m_handle, true));
}

TEST_F(PlaybackTest, SeekingBackReplaysFromTheStartAndBeyondTheEndStopsAtTheLast) {
    // A real document: two strokes on its paint layer.
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        for (int s = 0; s < 2; ++s) {
            STVD_BeginOneStroke(doc);
            for (int i = 0; i < 6; ++i) STVD_StrokeTo(doc, pen, 0x00FF00, 30 + 20 * i, 40 + 100 * s, 1.0f, 0.02f);
            STVD_EndOneStroke(doc);
        }
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    std::vector<unsigned char> expected(kSide * kSide * 4);
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(doc, 1, STV_RECT{0, 0, kSide, kSide}, expected.data()));
        STVD_CloseDatabase(doc);
    }
    CPlayBackPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    const int last = STVD_PB_GetMaxEventIndex(m_handle);
    EXPECT_EQ(2, STVD_PB_GetMaxStroke(m_handle));
    // Fast mode shows each stroke whole from the recorded cells.
    EXPECT_EQ(last, STVD_PB_PlayBackSeekTo(m_handle, last + 50));
    std::vector<unsigned char> shown(kSide * kSide * 4);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, 1, STV_RECT{0, 0, kSide, kSide}, shown.data()));
    EXPECT_TRUE(shown == expected);

    EXPECT_EQ(3, STVD_PB_PlayBackSeekTo(m_handle, 3));
    EXPECT_EQ(3, canvas->GetCurrentPlayIndex());
    ASSERT_NE(nullptr, canvas->GetLayerFromLayerID(1));  // replayed from event 1
    EXPECT_EQ(1, canvas->Layer_GetCountNoMask());
}

// Going back to the start and on to the end again, after a seek or after
// playing every event, shows what reopening the recording shows: a step that
// stores cells of its own (a clear) and the strokes after it keep their
// order, and no cell a first pass wrote stands in for one of the second.
TEST_F(PlaybackTest, SeekingBackToTheStartAndOnAgainShowsWhatReopeningShows) {
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        const auto stroke = [&](int x, int y, unsigned colour) {
            STVD_BeginOneStroke(doc);
            // A first point that starts a new brush stroke, as the tools give.
            for (int i = 0; i < 6; ++i)
                STVD_StrokeTo(doc, pen, colour, x + 23 * i, y + 9 * i - i * i, 1.0f, i == 0 ? 5.1f : 0.02f);
            STVD_EndOneStroke(doc);
        };
        stroke(40, 60, 0x00FF00);
        ASSERT_EQ(0, STVD_Layer_Clear(doc, 1));
        stroke(50, 70, 0x0000FF);
        stroke(300, 90, 0x00FF00);
        ASSERT_EQ(0, STVD_UndoStroke(doc));
        STVD_DestroyBursh(doc, pen);
        pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        stroke(120, 160, 0xFF0000);
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    const STV_RECT area{0, 0, 512, 512};
    std::vector<unsigned char> expected(512 * 512 * 4);
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(doc, 1, area, expected.data()));
        STVD_CloseDatabase(doc);
    }
    const auto differing = [&] {
        std::vector<unsigned char> shown(expected.size());
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, 1, area, shown.data()));
        int count = 0;
        for (size_t i = 0; i < shown.size(); ++i) count += shown[i] != expected[i];
        return count;
    };
    for (const bool playFirst : {false, true}) {
        SCOPED_TRACE(playFirst ? "played event by event first" : "seeked first");
        if (m_handle) STVD_PB_Close_Database(m_handle);
        m_handle = nullptr;
        m_fresh = storetest::NewDocPath(playFirst ? "played" : "seeked");
        ASSERT_NE(nullptr, Open());
        const int last = STVD_PB_GetMaxEventIndex(m_handle);
        if (playFirst) {
            while (STVD_PB_PlayBackNextEvent(m_handle, true) != -1) {
            }
        } else {
            STVD_PB_PlayBackSeekTo(m_handle, last);
        }
        EXPECT_EQ(0, differing()) << "the first pass";
        for (int round = 0; round < 2; ++round) {
            STVD_PB_PlayBackSeekTo(m_handle, 0);
            EXPECT_EQ(last, STVD_PB_PlayBackSeekTo(m_handle, last));
            EXPECT_EQ(0, differing()) << "back to the start and on to the end, " << round + 1 << " times";
        }
    }
    // Once handed over for editing the document is the user's: a seek back
    // would start it afresh, and is refused.
    int x = 0, y = 0, w = 0, h = 0;
    char name[BRUSH_NAME_SIZE] = {};
    float values[5] = {};
    ASSERT_EQ(m_handle, STVD_PB_EnterEdit(m_handle, "unused", &x, &y, &w, &h, name, values));
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    STVD_BeginOneStroke(m_handle);
    for (int i = 0; i < 6; ++i) STVD_StrokeTo(m_handle, pen, 0x00FF00, 400 + 9 * i, 300 + 4 * i, 1.0f, i == 0 ? 5.1f : 0.02f);
    STVD_EndOneStroke(m_handle);
    STVD_DestroyBursh(m_handle, pen);
    const int edited = differing();
    EXPECT_GT(edited, 0);
    EXPECT_EQ(-1, STVD_PB_PlayBackSeekTo(m_handle, 0));
    EXPECT_EQ(edited, differing()) << "the seek took the edit away";
}

// Handed over for editing, the playback moves no more: every call that would
// replay, start again or seek is refused and leaves the user's layer and the
// new document's history as they were.
struct MovingCall {
    const char* name;
    int (*call)(STVD_CONTEXT handle, CPlayBackPaintCanvas* canvas);
};

void PrintTo(const MovingCall& c, std::ostream* os) { *os << c.name; }

class HandedOverPlaybackTest : public PlaybackTest, public ::testing::WithParamInterface<MovingCall> {
protected:
    // Every stored event of the new document, whole.
    std::vector<std::string> FreshEvents(CPlayBackPaintCanvas* canvas) {
        EXPECT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
        return RawDb(m_fresh).Texts(
            "SELECT EventIndex || ':' || EventClass || ':' || StrokeID || ':' || Para1 || ':' || Para2 || ':' || "
            "Para3 || ':' || Para4 || ':' || FileName FROM EventDataInfo ORDER BY EventIndex");
    }
    static int AlphaAt(const std::vector<unsigned char>& pixels, int x, int y) {
        return pixels[((kSide - 1 - y) * kSide + x) * 4 + 3];
    }
};

TEST_P(HandedOverPlaybackTest, EveryCallThatMovesThePlaybackIsRefused) {
    int endOfFirst = -1;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        Stroke(doc, pen, 20, 30);
        endOfFirst = CanvasOf(doc)->GetCurrentEventIndex();
        Stroke(doc, pen, 120, 180);
        Stroke(doc, pen, 60, 215);
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    CPlayBackPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    ASSERT_EQ(endOfFirst, STVD_PB_PlayBackSeekTo(m_handle, endOfFirst));
    int x = 0, y = 0, w = 0, h = 0;
    char name[BRUSH_NAME_SIZE] = {};
    float values[5] = {};
    ASSERT_EQ(m_handle, STVD_PB_EnterEdit(m_handle, "unused", &x, &y, &w, &h, name, values));
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    Stroke(m_handle, pen, 170, 90);
    STVD_DestroyBursh(m_handle, pen);

    const int layer = STVD_Layer_GetIDWithOrder(m_handle, 0);
    const std::vector<unsigned char> edited = Pixels(m_handle, layer);
    ASSERT_NE(0, AlphaAt(edited, 20, 30));    // the first recorded stroke
    ASSERT_NE(0, AlphaAt(edited, 170, 90));   // the user's
    ASSERT_EQ(0, AlphaAt(edited, 120, 180));  // not the second recorded one
    const std::vector<std::string> events = FreshEvents(canvas);
    const int index = canvas->GetCurrentPlayIndex();

    EXPECT_EQ(-1, GetParam().call(m_handle, canvas));
    EXPECT_TRUE(edited == Pixels(m_handle, layer)) << "the edited layer changed";
    EXPECT_EQ(1, canvas->Layer_GetCountNoMask());
    EXPECT_EQ(events, FreshEvents(canvas)) << "the new document's history changed";
    EXPECT_EQ(index, canvas->GetCurrentPlayIndex());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HandedOverPlaybackTest,
    ::testing::Values(
        MovingCall{"PlayNextEvent", [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) { return STVD_PB_PlayBackNextEvent(pb, true); }},
        MovingCall{"FastNextEvent", [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) { return STVD_PB_PlayBackNextEvent(pb, false); }},
        MovingCall{"PlayAgain", [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) { return STVD_PB_PlayAgain(pb); }},
        MovingCall{"PlayBackNext", [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) { return STVD_PB_PlayBackNext(pb, 0); }},
        MovingCall{"SeekBack", [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) { return STVD_PB_PlayBackSeekTo(pb, 0); }},
        MovingCall{"SeekToTheEnd",
                   [](STVD_CONTEXT pb, CPlayBackPaintCanvas*) {
                       return STVD_PB_PlayBackSeekTo(pb, STVD_PB_GetMaxEventIndex(pb));
                   }},
        MovingCall{"ReplayUpToTheLastStroke",
                   [](STVD_CONTEXT pb, CPlayBackPaintCanvas* canvas) {
                       return canvas->ProcessNoStrokeEvent(STVD_PB_GetMaxStroke(pb));
                   }}),
    [](const ::testing::TestParamInfo<MovingCall>& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, LayerAndTextEventsReplayIntoTheNewDocument) {
    int textID = -1, paintID = -1;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        paintID = STVD_Layer_GetIDWithOrder(doc, 0);
        textID = STVD_Layer_Add2(doc, 1, TEXT_LAYER);
        ASSERT_GT(textID, 0);
        STVD_LayerText_SetText(doc, textID, "replayed");
        STVD_LayerText_SetFont(doc, textID, "Liberation Serif", 48, 0);
        DRAWING_TEXT_FORMAT format = STVD_LayerText_GetDrawingTextFormat(doc, textID);
        format.FontColor = 0xff00ff00;
        STVD_LayerText_SetDrawingTextFormat(doc, textID, &format, true);
        STVD_Layer_SetAlpha(doc, paintID, 100, true);
        STVD_Layer_SetVisible(doc, textID, false);
        STVD_CloseDatabase(doc);
    }
    CPlayBackPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    while (STVD_PB_PlayBackNextEvent(m_handle, true) != -1) {
    }
    EXPECT_EQ(2, STVD_Layer_GetCount(m_handle));
    EXPECT_EQ(TEXT_LAYER, STVD_Layer_GetType(m_handle, textID));
    EXPECT_EQ("replayed", canvas->LayerText_GetText(textID));
    std::string font;
    int size = 0, style = 0;
    canvas->LayerText_GetFont(textID, font, size, style);
    EXPECT_EQ("Liberation Serif", font);
    EXPECT_EQ(48, size);
    EXPECT_EQ(0xff00ff00u, STVD_LayerText_GetDrawingTextFormat(m_handle, textID).FontColor);
    EXPECT_EQ(100, STVD_Layer_GetAlpha(m_handle, paintID));
    EXPECT_FALSE(STVD_Layer_IsVisible(m_handle, textID));

    // The new document recorded all of it: reopened, it shows the same.
    STVD_PB_Close_Database(m_handle);
    m_handle = nullptr;
    STVD_CONTEXT reopened = STVD_OpenDatabaseAndTable2(m_fresh.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
    ASSERT_NE(nullptr, reopened);
    char text[32];
    EXPECT_EQ(8, STVD_LayerText_GetText(reopened, textID, text, 31));
    EXPECT_STREQ("replayed", text);
    EXPECT_EQ(100, STVD_Layer_GetAlpha(reopened, paintID));
    STVD_CloseDatabase(reopened);
}

TEST_F(PlaybackTest, EditEndsAnOpenStrokeAndHandsOverTheBrush) {
    Record({{1, LAYER_ADD, 0, 1, 0, 0, 0, nullptr},
            {2, CREATE_BRUSH, 1, 0, 0, 0, 0, "eraser_1.bru"},
            {3, CREATE_BRUSH, 1, 0, 0, 0, 0, "pen_1.bru"},
            {4, SET_BRUSH_PARAM, 1, 4, 0.75f, 0, 0, nullptr},
            {5, SET_BRUSH_PARAM, 1, 12, 0.25f, 0, 0, nullptr},
            {6, BEGIN_ONE_STROKE, 1, 1, 0, 0, 0, nullptr},
            {7, STROKE_TO, 1, 0, 255, 40, 40, nullptr},
            {8, STROKE_TO, 1, 0, 255, 60, 40, nullptr}});
    CPlayBackPaintCanvas* canvas = Open();
    ASSERT_NE(nullptr, canvas);
    while (STVD_PB_PlayBackNextEvent(m_handle, true) != -1) {
    }
    int x = 0, y = 0, w = 0, h = 0;
    char name[BRUSH_NAME_SIZE];
    float values[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(m_handle, STVD_PB_EnterEdit(m_handle, "unused", &x, &y, &w, &h, name, values));
    EXPECT_EQ(0, x);
    EXPECT_EQ(kSide, w);
    EXPECT_STREQ("pen_1.bru", name);
    EXPECT_FLOAT_EQ(-5.0f, values[0]);
    EXPECT_FLOAT_EQ(-5.0f, values[3]);
    EXPECT_FLOAT_EQ(0.75f, values[4]);  // setting 12 is not remembered
    EXPECT_EQ(END_ONE_STROKE, FreshClasses(canvas).back());
    // From here on an ordinary canvas on the new document.
    const size_t before = FreshClasses(canvas).size();
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    STVD_BeginOneStroke(m_handle);
    STVD_StrokeTo(m_handle, pen, 0xFF0000, 100, 100, 1.0f, 0.02f);
    STVD_EndOneStroke(m_handle);
    const std::vector<int> after = FreshClasses(canvas);
    EXPECT_EQ(before + 4, after.size());
    EXPECT_EQ(END_ONE_STROKE, after.back());
    STVD_DestroyBursh(m_handle, pen);
}

TEST_F(PlaybackTest, PrivateCopyLivesInItsOwnFolderUntilClose) {
    RecordOneStroke();
    const std::string tmp = velmora::test::scratchDir() + "/tmp-" + std::to_string(getpid());
    ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
    const char* saved = getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    CPlayBackPaintCanvas* canvas = Open();
    if (saved) setenv("TMPDIR", previous.c_str(), 1); else unsetenv("TMPDIR");
    ASSERT_NE(nullptr, canvas);
    std::vector<std::string> folders;
    DIR* dir = opendir(tmp.c_str());
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name).rfind("velmora-playback-", 0) == 0) folders.push_back(entry->d_name);
    closedir(dir);
    ASSERT_EQ(1u, folders.size());
    struct stat info;
    ASSERT_EQ(0, stat((tmp + "/" + folders[0]).c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    STVD_PB_Close_Database(m_handle);
    m_handle = nullptr;
    EXPECT_FALSE(Exists(tmp + "/" + folders[0]));
}

// A playback killed before it closed leaves its private copy behind; a later start removes it, but not a copy a live
// playback still reads, nor a folder of that name that is not provably ours.
TEST_F(PlaybackTest, ACopyThatAPlaybackLeftGoesAtTheNextStart) {
    RecordOneStroke();
    const std::string tmp = velmora::test::scratchDir() + "/left-" + std::to_string(getpid());
    ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
    const std::string users = tmp + "/velmora-playback-Photos";
    ASSERT_EQ(0, mkdir(users.c_str(), 0700));
    std::ofstream(users + "/holiday.lkdb") << "mine";
    const std::vector<std::string> env = {"TMPDIR=" + tmp, "VELMORA_LEFT_RECORDED=" + m_recorded};
    std::string output;
    const int killed = RunThisProgram("PlaybackTest.DISABLED_PlaybackKilled", env, &output);
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << output;
    ASSERT_NE(std::string::npos, output.find("the playback is open")) << output;
    // The copy, and whatever else of the killed run's, beside the user's folder.
    const std::vector<std::string> left = EntriesOf(tmp);
    ASSERT_EQ(1, std::count_if(left.begin(), left.end(), [](const std::string& name) {
                  return name.rfind("velmora-playback-", 0) == 0 && name != "velmora-playback-Photos";
              })) << ::testing::PrintToString(left);

    // One playback of this process's reads its copy meanwhile.
    const char* saved = getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    ASSERT_NE(nullptr, Open());
    if (saved) setenv("TMPDIR", previous.c_str(), 1); else unsetenv("TMPDIR");
    std::vector<std::string> live = EntriesOf(tmp);
    for (const std::string& name : left) live.erase(std::find(live.begin(), live.end(), name));
    ASSERT_EQ(1u, live.size());

    const int started = RunThisProgram("PlaybackStart.DISABLED_AStart", env, &output);
    ASSERT_TRUE(WIFEXITED(started) && WEXITSTATUS(started) == 0) << output;
    ASSERT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
    std::vector<std::string> after = EntriesOf(tmp);
    std::vector<std::string> expected = {live[0], "velmora-playback-Photos"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, after);
    EXPECT_EQ("mine", FileBytes(users + "/holiday.lkdb"));
    EXPECT_TRUE(Exists(tmp + "/" + live[0] + "/recorded.lkdb"));
    STVD_PB_Close_Database(m_handle);
    m_handle = nullptr;
    EXPECT_EQ((std::vector<std::string>{"velmora-playback-Photos"}), EntriesOf(tmp));
}

TEST_F(PlaybackTest, DISABLED_PlaybackKilled) {
    const char* recorded = getenv("VELMORA_LEFT_RECORDED");
    ASSERT_TRUE(recorded) << "run by ACopyThatAPlaybackLeftGoesAtTheNextStart";
    m_recorded = recorded;
    ASSERT_NE(nullptr, Open());
    std::printf("the playback is open\n");
    std::fflush(stdout);
    kill(getpid(), SIGKILL);
}

TEST(PlaybackStart, DISABLED_AStart) {
    EXPECT_FALSE(velmora::temporaryDirectory().isEmpty());
}

// Seeking shows what playing every event shows, also on layers that took an
// imported picture: the bottom layer, painted on and then imported into,
// and a layer made from a picture and painted on.
TEST_F(PlaybackTest, SeekShowsImportedPicturesAsPlayingEveryEventDoes) {
    std::vector<unsigned char> picture = Picture();
    int bottom = -1, made = -1;
    std::map<int, std::vector<unsigned char>> shown;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        bottom = STVD_Layer_GetIDWithOrder(doc, 0);
        Stroke(doc, pen, 20, 200);
        ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(doc, bottom, picture.data(), 50, 30, 100, 10));
        made = STVD_Layer_Add_ImageData(doc, PAINT_LAYER, 1, picture.data(), 50, 30, 70, 140);
        ASSERT_GT(made, 0);
        Stroke(doc, pen, 15, 5);
        shown[bottom] = Pixels(doc, bottom);
        shown[made] = Pixels(doc, made);
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    ASSERT_NE(0, shown[bottom][((kSide - 1 - 15) * kSide + 110) * 4 + 3]);  // the picture is there
    ExpectPlaybackShows(shown);
}

// Transforms applied to a layer, beside the active one or active, and a
// picture imported into a layer beside the active one play back as the
// document showed them, and the fresh document records those strokes on the
// layers they changed.
TEST_F(PlaybackTest, AppliedTransformsAndImportsBesideTheActiveLayerPlayBackAsShown) {
    std::vector<unsigned char> picture = Picture();
    int bottom = -1, top = -1;
    std::map<int, std::vector<unsigned char>> shown;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        bottom = STVD_Layer_GetIDWithOrder(doc, 0);
        Stroke(doc, pen, 20, 200);
        top = STVD_Layer_Add(doc, 1);
        Stroke(doc, pen, 150, 40);
        ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(doc, bottom, picture.data(), 50, 30, 100, 10));
        ASSERT_EQ(0, STVD_Layer_ApplyTransform(doc, bottom, 1.5f, 0.0f, 0.0f, 0.75f, 20.0f, 9.0f));
        ASSERT_EQ(0, STVD_Layer_ApplyTransform(doc, top, 0.8f, 0.3f, -0.3f, 0.8f, 40.0f, 25.0f));
        Stroke(doc, pen, 30, 60);
        ASSERT_EQ(top, STVD_Layer_GetActive(doc));
        shown[bottom] = Pixels(doc, bottom);
        shown[top] = Pixels(doc, top);
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    // The begin and end of every stroke, in order, with its layer.
    const std::string strokes =
        "SELECT EventClass || ':' || CAST(Para1 AS INT) FROM EventDataInfo WHERE EventClass IN (10, 11) ORDER BY "
        "EventIndex";
    const std::vector<std::string> recorded = RawDb(m_recorded).Texts(strokes);
    ExpectPlaybackShows(shown, [&](bool seek) {
        // Seeking copies the strokes' cells without recording them.
        if (seek) return;
        ASSERT_EQ(0, CanvasOf(m_handle)->GetDatabase()->WaitFinfishSaving());
        EXPECT_EQ(recorded, RawDb(m_fresh).Texts(strokes));
    });
}

// An image layer plays back its place and its picture.
TEST_F(PlaybackTest, ImageLayersPlayBackTheirPicture) {
    const std::vector<unsigned char> picture = Picture();
    int made = -1;
    std::map<int, std::vector<unsigned char>> shown;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        std::vector<unsigned char> pixels = picture;
        made = STVD_Layer_Add_ImageData(doc, IMAGE_LAYER, 1, pixels.data(), 50, 30, 70, 140);
        ASSERT_GT(made, 0);
        shown[made] = Pixels(doc, made);
        STVD_CloseDatabase(doc);
    }
    ExpectPlaybackShows(shown, [&](bool) {
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(0, STVD_GetBoundRect(m_handle, made, &x, &y, &w, &h));
        EXPECT_EQ((std::vector<int>{70, 140, 50, 30}), (std::vector<int>{x, y, w, h}));
        auto* layer = dynamic_cast<CImageLayer*>(CanvasOf(m_handle)->GetLayerFromLayerID(made));
        ASSERT_NE(nullptr, layer);
        ASSERT_EQ(picture.size(), static_cast<size_t>(layer->GetPicture().GetWidth()) * layer->GetPicture().GetHeight() * 4);
        EXPECT_EQ(0, memcmp(picture.data(), layer->GetPicture().GetData(), picture.size()));
    });
}

// Strokes without points store nothing and are not replayed when seeking, so
// the new document's own stroke numbers fall behind the recorded ones. A
// picture added after them in a layer of its own, of either kind, and painted
// on, still exports as it did when recorded.
TEST_F(PlaybackTest, SeekShowsPicturesAddedAfterStepsThatStoredNothing) {
    const std::vector<unsigned char> picture = Picture();
    std::vector<unsigned char> shown;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        for (int i = 0; i < 3; ++i) {
            STVD_BeginOneStroke(doc);
            STVD_EndOneStroke(doc);
        }
        std::vector<unsigned char> pixels = picture;
        ASSERT_GT(STVD_Layer_Add_ImageData(doc, PAINT_LAYER, 1, pixels.data(), 50, 30, 70, 140), 0);
        ASSERT_GT(STVD_Layer_Add_ImageData(doc, IMAGE_LAYER, 2, pixels.data(), 50, 30, 150, 20), 0);
        Stroke(doc, pen, 160, 25);
        ASSERT_EQ(0, STVD_WaitRefreshed2(doc));
        shown = canvastest::ExportFirstTile(doc).pixels;
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    ASSERT_NE(nullptr, Open());
    STVD_PB_PlayBackSeekTo(m_handle, STVD_PB_GetMaxEventIndex(m_handle));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_TRUE(shown == canvastest::ExportFirstTile(m_handle).pixels);
}

// Cells written directly into a paint layer, as one stroke without points
// (how the cut-out fills its trimap layer), play back as they were written.
TEST_F(PlaybackTest, CellsWrittenDirectlyPlayBack) {
    std::map<int, std::vector<unsigned char>> shown;
    std::vector<unsigned char> exported;
    int layer = -1;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        layer = STVD_Layer_Add(doc, 1);
        ASSERT_GT(layer, 0);
        STVD_LayerBeginOneStroke(doc, layer);
        for (int cx = 1; cx <= 2; ++cx) {
            unsigned char* cell = STVD_Layer_GetCellBuffer(doc, layer, cx, 1, 0);
            ASSERT_NE(nullptr, cell);
            for (int p = 0; p < 64 * 64; ++p) {
                cell[p * 4] = static_cast<unsigned char>(p % 64 * 4);
                cell[p * 4 + 1] = static_cast<unsigned char>(cx * 90);
                cell[p * 4 + 2] = 0;
                cell[p * 4 + 3] = 255;
            }
            ASSERT_EQ(0, STVD_Layer_SaveCellInfo(doc, layer, cx, 1));
            ASSERT_EQ(0, STVD_Layer_UpdateCell(doc, layer, cx, 1, false));
        }
        STVD_LayerEndOneStroke(doc, layer);
        ASSERT_EQ(0, STVD_WaitRefreshed2(doc));
        shown[layer] = Pixels(doc, layer);
        exported = canvastest::ExportFirstTile(doc).pixels;
        STVD_CloseDatabase(doc);
    }
    ASSERT_NE(std::vector<unsigned char>(shown[layer].size(), 0), shown[layer]);
    ExpectPlaybackShows(shown, [&](bool) { EXPECT_TRUE(exported == canvastest::ExportFirstTile(m_handle).pixels); });
}

// A refresh of the active layer alone, asked for while the other layers still
// wait for theirs (a seek's stroke moved the view into sight of its cells),
// ends all the same: the seek returns and shows what was recorded. The copy
// of a copy painted on and then moved is how it was met; a stroke outside
// the view and a move of its layer are enough.
TEST_F(PlaybackTest, SeekOverAMoveAfterAStrokeOutsideTheViewReturns) {
    struct Case {
        const char* name;
        std::function<int(STVD_CONTEXT)> layer;  // the layer painted on and moved
    };
    const Case cases[] = {
        {"added layer", [](STVD_CONTEXT doc) { return STVD_Layer_Add(doc, 1); }},
        {"copy of a copy",
         [](STVD_CONTEXT doc) {
             // A copy becomes the active layer.
             if (STVD_Layer_Copy(doc, STVD_Layer_GetIDWithOrder(doc, 0)) != 0) return -1;
             if (STVD_Layer_Copy(doc, STVD_Layer_GetActive(doc)) != 0) return -1;
             return STVD_Layer_GetActive(doc);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorded = storetest::NewDocPath("recorded");
        std::map<int, std::vector<unsigned char>> shown;
        {
            STVD_CONTEXT doc =
                STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
            ASSERT_NE(nullptr, doc);
            void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
            const int bottom = STVD_Layer_GetIDWithOrder(doc, 0);
            Stroke(doc, pen, 30, 20);
            const int moved = c.layer(doc);
            ASSERT_GT(moved, 0);
            Stroke(doc, pen, 150, 60);
            Stroke(doc, pen, 40, 330);  // cells beyond the view
            ASSERT_EQ(0, STVD_Layer_SetOffset(doc, moved, -2, 11));
            shown[bottom] = Pixels(doc, bottom);
            shown[moved] = Pixels(doc, moved);
            STVD_DestroyBursh(doc, pen);
            STVD_CloseDatabase(doc);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSeekToEndReturns());
        ExpectPlaybackShows(shown);
    }
}

// What reopening a document shows: each layer's pixels and the export, in
// a file a seeking process compares its seeks with.
struct Shown {
    std::map<int, std::vector<unsigned char>> layers;
    std::vector<unsigned char> exported;

    static Shown Of(STVD_CONTEXT handle, const std::vector<int>& ids) {
        Shown shown;
        for (int id : ids) {
            std::vector<unsigned char> pixels(kSide * kSide * 4, 0);
            EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(handle, id, STV_RECT{0, 0, kSide, kSide},
                                                                pixels.data()));
            shown.layers[id] = pixels;
        }
        shown.exported = canvastest::ExportFirstTile(handle).pixels;
        return shown;
    }
    void Write(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        auto put = [&out](const std::vector<unsigned char>& bytes) {
            const unsigned long long size = bytes.size();
            out.write(reinterpret_cast<const char*>(&size), sizeof(size));
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        };
        const int count = static_cast<int>(layers.size());
        out.write(reinterpret_cast<const char*>(&count), sizeof(count));
        for (const auto& layer : layers) {
            out.write(reinterpret_cast<const char*>(&layer.first), sizeof(layer.first));
            put(layer.second);
        }
        put(exported);
    }
    static Shown Read(const std::string& path) {
        Shown shown;
        std::ifstream in(path, std::ios::binary);
        auto get = [&in]() {
            unsigned long long size = 0;
            in.read(reinterpret_cast<char*>(&size), sizeof(size));
            std::vector<unsigned char> bytes(in ? size : 0);
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            return bytes;
        };
        int count = 0;
        in.read(reinterpret_cast<char*>(&count), sizeof(count));
        for (int i = 0; i < count && in; ++i) {
            int id = 0;
            in.read(reinterpret_cast<char*>(&id), sizeof(id));
            shown.layers[id] = get();
        }
        shown.exported = get();
        return shown;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& layer : layers) ids.push_back(layer.first);
        return ids;
    }
};

// One process of the test below: VELMORA_SEEK_ROUNDS seeks to the end of
// VELMORA_SEEK_DOCUMENT, each into a new document, against the file
// VELMORA_SEEK_SHOWN. Run only by that test.
TEST_F(PlaybackTest, DISABLED_SeekingProcess) {
    const char* document = getenv("VELMORA_SEEK_DOCUMENT");
    const char* shownPath = getenv("VELMORA_SEEK_SHOWN");
    const char* roundsText = getenv("VELMORA_SEEK_ROUNDS");
    ASSERT_TRUE(document && shownPath && roundsText) << "run by SeeksInSeveralProcessesAtOnceShowWhatReopeningShows";
    m_recorded = document;
    const Shown want = Shown::Read(shownPath);
    ASSERT_FALSE(want.layers.empty());
    const int rounds = atoi(roundsText);
    for (int round = 0; round < rounds; ++round) {
        // A seek that never returns ends the process.
        alarm(kHangLimitSeconds);
        m_fresh = storetest::NewDocPath("fresh");
        ASSERT_NE(nullptr, Open());
        STVD_PB_PlayBackSeekTo(m_handle, STVD_PB_GetMaxEventIndex(m_handle));
        EXPECT_EQ(0, STVD_WaitRefreshed2(m_handle)) << "seek " << round;
        const Shown got = Shown::Of(m_handle, want.Ids());
        for (const auto& layer : want.layers)
            EXPECT_TRUE(got.layers.at(layer.first) == layer.second) << "seek " << round << ": layer " << layer.first;
        EXPECT_TRUE(got.exported == want.exported) << "seek " << round << ": the export";
        STVD_PB_Close_Database(m_handle);
        m_handle = nullptr;
        alarm(0);
        if (HasFailure()) return;
    }
}

// A seek writes layers' cells again while their refreshes may read them. A
// document whose layers were each made from a picture (add, offset, limit,
// stroke, import), painted over and later moved far out, seeked to its end
// over and over in several processes at once, shows what reopening it
// shows every time. VELMORA_SEEK_ROUNDS sets the seeks per process.
TEST_F(PlaybackTest, SeeksInSeveralProcessesAtOnceShowWhatReopeningShows) {
    const int kProcesses = 4;
    const char* roundsText = getenv("VELMORA_SEEK_ROUNDS");
    const std::string rounds = roundsText ? roundsText : "25";
    // An offset past what a float holds exactly.
    const int kFar = (1 << 24) + 1;
    std::vector<unsigned char> picture = Picture();
    std::vector<int> ids;
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        void* pen = STVD_CreateBrushFromPackage(doc, "pen_1.bru");
        ids.push_back(STVD_Layer_GetIDWithOrder(doc, 0));
        // Under the pictures' first cells, a stroke of another layer.
        Stroke(doc, pen, 10, 10);
        for (const int type : {PAINT_LAYER, IMAGE_LAYER}) {
            const int made =
                STVD_Layer_Add_ImageData(doc, type, 1, picture.data(), 50, 30, 70 + 60 * type, 140 - 50 * type);
            ASSERT_GT(made, 0);
            ids.push_back(made);
        }
        ASSERT_EQ(0, STVD_Layer_SetActive(doc, ids[1]));
        Stroke(doc, pen, 75, 150);
        for (size_t i = 1; i < ids.size(); ++i) ASSERT_EQ(0, STVD_Layer_SetOffset(doc, ids[i], -kFar, 3));
        STVD_DestroyBursh(doc, pen);
        STVD_CloseDatabase(doc);
    }
    const std::string shownPath = storetest::NewDocPath("shown") + ".bin";
    {
        STVD_CONTEXT reopened =
            STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, reopened);
        ASSERT_EQ(0, STVD_WaitRefreshed2(reopened));
        const Shown shown = Shown::Of(reopened, ids);
        STVD_CloseDatabase(reopened);
        for (size_t i = 1; i < ids.size(); ++i)
            ASSERT_NE(std::vector<unsigned char>(shown.layers.at(ids[i]).size(), 0), shown.layers.at(ids[i]));
        shown.Write(shownPath);
    }

    std::vector<pid_t> processes;
    std::vector<std::string> logs;
    for (int p = 0; p < kProcesses; ++p) {
        logs.push_back(storetest::NewDocPath("seeking") + ".log");
        const pid_t pid = SpawnThisProgram("PlaybackTest.DISABLED_SeekingProcess",
                                           {"VELMORA_SEEK_DOCUMENT=" + m_recorded, "VELMORA_SEEK_SHOWN=" + shownPath,
                                            "VELMORA_SEEK_ROUNDS=" + rounds},
                                           logs.back());
        ASSERT_GT(pid, 0);
        processes.push_back(pid);
    }
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ASSERT_EQ(processes[p], waitpid(processes[p], &status, 0));
        const std::string log = FileBytes(logs[p]);
        // The process's own report: its failures, and whether it ran at all.
        std::string report;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("Failure") != std::string::npos || line.find("seek ") != std::string::npos ||
                line.find("PASSED") != std::string::npos || line.find("FAILED") != std::string::npos)
                report += line + "\n";
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_TRUE(clean) << "seeking process " << p << " "
            << (WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                    : "exited with " + std::to_string(WEXITSTATUS(status)))
            << ":\n"
            << report;
        if (clean)
            EXPECT_NE(std::string::npos, log.find("[  PASSED  ] 1 test")) << "seeking process " << p << " ran no seek";
    }
}

struct BadSource {
    const char* name;
    std::string contents;  // "" : no file at all
};

class PlaybackRefusalTest : public PlaybackTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(PlaybackRefusalTest, OpenerGivesNullAndLeavesTheFileAlone) {
    const BadSource& bad = GetParam();
    if (!bad.contents.empty()) std::ofstream(m_recorded, std::ios::binary) << bad.contents;
    EXPECT_EQ(nullptr, Open());
    if (bad.contents.empty())
        EXPECT_FALSE(Exists(m_recorded));  // not created
    else
        EXPECT_EQ(bad.contents, FileBytes(m_recorded));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlaybackRefusalTest,
    ::testing::Values(BadSource{"MissingFile", ""}, BadSource{"NotADatabase", std::string(4096, 'x')},
                      BadSource{"DamagedHeader", std::string("SQLite format 3") + std::string(1, '\0') +
                                                     std::string(4000, '\x7f')}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, RefusesToWriteIntoTheRecordedFileAndOneThatCannotBeRead) {
    RecordOneStroke();
    const std::string before = FileBytes(m_recorded);
    m_fresh = m_recorded;
    EXPECT_EQ(nullptr, Open());
    EXPECT_EQ(before, FileBytes(m_recorded));

    // A document cut short in the middle of its pages: its tables lie past
    // its end, so nothing of it can be read.
    m_fresh = storetest::NewDocPath("fresh");
    const std::string cut = before.substr(0, before.size() / 2);
    std::ofstream(m_recorded, std::ios::binary | std::ios::trunc) << cut;
    EXPECT_EQ(nullptr, Open());
    EXPECT_EQ(cut, FileBytes(m_recorded));
}

// Garbage over a page of the cell table: the events still play, and the
// check of the file's structure says that the document is damaged.
TEST_F(PlaybackTest, ADamagedDocumentPlaysWhatCanBeReadAndIsReportedDamaged) {
    RecordOneStroke();
    STVD_DAMAGE damage;
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(0, STVD_GetDamage(m_handle, &damage));
    STVD_PB_Close_Database(m_handle);
    m_handle = nullptr;

    long long page = 0, pageSize = 0;
    {
        RawDb raw(m_recorded);
        page = raw.Int("SELECT rootpage FROM sqlite_master WHERE name = 'StrokesDataInfo'");
        pageSize = raw.Int("PRAGMA page_size");
    }
    ASSERT_GT(page, 1);
    std::string bytes = FileBytes(m_recorded);
    for (long long i = 0; i < pageSize; ++i) bytes[(page - 1) * pageSize + i] = static_cast<char>(i * 37 + 11);
    std::ofstream(m_recorded, std::ios::binary | std::ios::trunc) << bytes;
    m_fresh = storetest::NewDocPath("fresh");
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(1, STVD_GetDamage(m_handle, &damage));
    EXPECT_GT(damage.fileFaults, 0);
    std::vector<int> reached;
    for (int steps = 0; steps < 20; ++steps) reached.push_back(STVD_PB_PlayBackNextEvent(m_handle, true));
    EXPECT_EQ(8, reached[6]);
    EXPECT_EQ(-1, reached.back());
    EXPECT_EQ(bytes, FileBytes(m_recorded));
}

// Garbage over the last page of a cell's pixels reads back as wrong pixels
// without an error; the playback's check of its copy reads every page, so
// it is reported all the same.
TEST_F(PlaybackTest, GarbageAmongTheCellsPixelsIsReportedDamaged) {
    {
        STVD_CONTEXT doc = STVD_OpenDatabaseAndTable2(m_recorded.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, doc);
        std::vector<unsigned char> pixels = Picture();
        ASSERT_GT(STVD_Layer_Add_ImageData(doc, IMAGE_LAYER, 1, pixels.data(), 50, 30, 70, 140), 0);
        STVD_CloseDatabase(doc);
    }
    long long page = 0, pageSize = 0;
    {
        RawDb raw(m_recorded);
        ASSERT_EQ(SQLITE_OK, raw.Exec("PRAGMA wal_checkpoint(TRUNCATE);"));
        page = raw.Int("SELECT pageno FROM dbstat WHERE name = 'StrokesDataInfo' AND pagetype = 'overflow' "
                       "ORDER BY path DESC LIMIT 1");
        pageSize = raw.Int("PRAGMA page_size");
    }
    ASSERT_GT(page, 1);
    std::string bytes = FileBytes(m_recorded);
    for (long long i = 0; i < pageSize; ++i) bytes[(page - 1) * pageSize + i] = static_cast<char>(i * 37 + 11);
    std::ofstream(m_recorded, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_NE(nullptr, Open());
    STVD_DAMAGE damage;
    EXPECT_EQ(1, STVD_GetDamage(m_handle, &damage));
    EXPECT_GT(damage.fileFaults, 0);
    EXPECT_EQ(bytes, FileBytes(m_recorded));
}

}  // namespace


