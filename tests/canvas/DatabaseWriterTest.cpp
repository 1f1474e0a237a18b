#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "CDatabase.h"
#include "SmallDisk.h"
#include "StoreTestSupport.h"

using storetest::Cell;
using storetest::NewDocPath;
using storetest::RawDb;

namespace {

void Save(CDatabase& db, int stroke, int x, int y, int layer = 1) {
    ASSERT_EQ(0, db.SaveCellInfo(Cell(stroke, x, y, layer).data(), x, y, stroke, layer));
}

// Polls until the writer has caught up; false when it did not within a few seconds.
bool Drained(CDatabase& db) {
    for (int i = 0; i < 200; ++i) {
        if (db.WaitFinfishSaving() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

}  // namespace

// While another connection holds the file, queued and in-flight cells stay
// readable, and the rows arrive once it lets go.
TEST(CDatabaseWriterTest, CellsWaitingForABusyFileStayReadable) {
    std::string path = NewDocPath("busy");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    Save(db, 3, 2, 2);
    ASSERT_EQ(0, db.WaitFinfishSaving());

    RawDb blocker(path);
    ASSERT_EQ(SQLITE_OK, blocker.Exec("BEGIN IMMEDIATE;"));
    Save(db, 5, 2, 2);
    Save(db, 7, 2, 2);
    Save(db, 6, 2, 2, 2);  // another layer's row in between
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(db.BeSaved());

    std::vector<unsigned char> cell(CELL_BYTES);
    int found = -1;
    const struct {
        int position;
        int stroke;
    } cases[] = {{4, 3}, {5, 5}, {6, 5}, {100, 7}};
    for (const auto& c : cases) {
        ASSERT_EQ(0, db.GetCellInfo(cell.data(), 2, 2, c.position, 1, &found)) << c.position;
        EXPECT_EQ(c.stroke, found) << c.position;
        EXPECT_EQ(Cell(c.stroke, 2, 2), cell) << c.position;
    }
    ASSERT_EQ(0, db.GetCellInfoDirect(cell.data(), 2, 2, 6));
    EXPECT_EQ(Cell(6, 2, 2, 2), cell);

    ASSERT_EQ(SQLITE_OK, blocker.Exec("COMMIT;"));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    EXPECT_EQ(0, db.GetWriter().GetWriteError());
    EXPECT_EQ(4, blocker.Int("SELECT COUNT(*) FROM StrokesDataInfo"));
    EXPECT_EQ(Cell(7, 2, 2), blocker.Blob(7, 2, 2));
}

// A row the file refuses is kept, reported, and written once the file takes it.
TEST(CDatabaseWriterTest, RefusedRowsAreKeptReportedAndRetried) {
    std::string path = NewDocPath("refused");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    RawDb raw(path);
    ASSERT_EQ(SQLITE_OK, raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON StrokesDataInfo WHEN NEW.posX = 99 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Save(db, 1, 99, 0);
    myeventinfo e;
    e.EventIndex = 1;
    e.EventClass = LAYER_ADD;
    ASSERT_EQ(0, db.SaveEventInfo(&e));

    EXPECT_EQ(-1, db.WaitFinfishSaving());
    EXPECT_NE(0, db.GetWriter().GetWriteError());
    EXPECT_FALSE(db.BeSaved());
    std::vector<unsigned char> cell(CELL_BYTES);
    ASSERT_EQ(0, db.GetCellInfoDirect(cell.data(), 99, 0, 1));
    EXPECT_EQ(Cell(1, 99, 0), cell);
    ASSERT_EQ(0, db.GetCellInfo(cell.data(), 99, 0, 1, 1, nullptr));

    ASSERT_EQ(SQLITE_OK, raw.Exec("DROP TRIGGER refuse;"));
    ASSERT_TRUE(Drained(db));
    EXPECT_EQ(0, db.GetWriter().GetWriteError());
    EXPECT_EQ(Cell(1, 99, 0), raw.Blob(1, 99, 0));
    EXPECT_EQ(1, raw.Int("SELECT COUNT(*) FROM EventDataInfo"));
}

// Readers that wait for the writer give up while it cannot write; the rows it
// still holds are content for them all the same, never empty cells.
TEST(CDatabaseWriterTest, RowsOfAStuckWriterCountForTheCellReaders) {
    std::string path = NewDocPath("stuck");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    Save(db, 1, 0, 0);
    Save(db, 2, 3, 1);
    ASSERT_EQ(0, db.WaitFinfishSaving());
    RawDb raw(path);
    ASSERT_EQ(SQLITE_OK, raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON StrokesDataInfo "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Save(db, 3, 5, 4);
    Save(db, 4, 0, 0);
    Save(db, 5, 7, 2, 2);  // another layer
    ASSERT_EQ(-1, db.WaitFinfishSaving());

    CELL_STROKE_MAP map;
    ASSERT_EQ(0, db.GetMaxStrokesInfo(10, map, 1));
    ASSERT_EQ(3u, map.size());
    EXPECT_EQ(4, map[(STROKE_POSXY{0, 0})]);
    EXPECT_EQ(3, map[(STROKE_POSXY{5, 4})]);
    EXPECT_EQ(4, db.GetMaxStroke(1));
    EXPECT_EQ(5, db.GetMaxStroke(-1));
    int minX, minY, maxX, maxY;
    ASSERT_EQ(0, db.GetBoundRect(minX, minY, maxX, maxY, 1, -1));
    EXPECT_EQ((std::vector<int>{0, 0, 5, 4}), (std::vector<int>{minX, minY, maxX, maxY}));

    CELL_STROKE_MAP at2, forward, back;
    ASSERT_EQ(0, db.GetMaxStrokesInfo(2, at2, 1));
    ASSERT_EQ(0, db.GetStrokesInfoFrom(2, &at2, 4, &forward, 1));
    EXPECT_EQ(4, forward[(STROKE_POSXY{0, 0})]);
    EXPECT_EQ(3, forward[(STROKE_POSXY{5, 4})]);
    ASSERT_EQ(0, db.GetStrokesInfoFrom(4, &forward, 3, &back, 1));
    EXPECT_EQ(1, back[(STROKE_POSXY{0, 0})]);
    EXPECT_EQ(3u, back.size());

    ASSERT_EQ(SQLITE_OK, raw.Exec("DROP TRIGGER refuse;"));
    ASSERT_TRUE(Drained(db));
}

TEST(CDatabaseWriterTest, ClosingOverARefusingFileReportsTheLoss) {
    std::string path = NewDocPath("lost");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    {
        RawDb raw(path);
        ASSERT_EQ(SQLITE_OK, raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON StrokesDataInfo "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    Save(db, 1, 0, 0);
    EXPECT_EQ(-1, db.CloseDB());
    EXPECT_FALSE(db.IsOpen());
}

// A cell never goes into another layer's row of the same stroke and place,
// queued or stored: that row keeps its layer and pixels, the second save is
// refused, and closing reports a refusal at the stored row.
TEST(CDatabaseWriterTest, ACellNeverMergesIntoAnotherLayersRow) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "queued");
        const std::string path = NewDocPath("merge");
        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        // Held by another connection, the file keeps the first row queued
        // however soon the writer runs.
        RawDb blocker(path);
        if (!stored) ASSERT_EQ(SQLITE_OK, blocker.Exec("BEGIN IMMEDIATE;"));
        Save(db, 5, 2, 3, 1);
        if (stored) ASSERT_EQ(0, db.WaitFinfishSaving());
        const int rc = db.SaveCellInfo(Cell(5, 2, 3, 2).data(), 2, 3, 5, 2);
        if (!stored) {
            EXPECT_EQ(-1, rc);
            ASSERT_EQ(SQLITE_OK, blocker.Exec("COMMIT;"));
        }
        Save(db, 5, 3, 3, 2);  // the other layer's own place is kept
        ASSERT_EQ(0, db.WaitFinfishSaving());
        EXPECT_EQ(-1, db.GetCellInfo(nullptr, 2, 3, 5, 2, nullptr));
        EXPECT_EQ(stored ? -1 : 0, db.CloseDB());
        RawDb raw(path);
        EXPECT_EQ(1, raw.Int("SELECT layerID FROM StrokesDataInfo WHERE StrokeID = 5 AND posX = 2 AND posY = 3"));
        EXPECT_EQ(Cell(5, 2, 3, 1), raw.Blob(5, 2, 3));
        EXPECT_EQ(Cell(5, 3, 3, 2), raw.Blob(5, 3, 3));
    }
}

// The file's disk fills: the writer says why, and a copy saved elsewhere has
// the rows the file refused, up to the step shown (later ones were undone).
TEST(CDatabaseWriterTest, ACopyHasTheRowsAFullDiskRefusedUpToTheStepShown) {
    velmora::test::SmallDisk disk(velmora::test::scratchDir() + "/full-disk", 4 << 20);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    const std::string path = disk.path() + "/doc.lkdb";
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    auto stroke = [&db](int id, int cells) {
        for (int x = 0; x < cells; ++x) Save(db, id, x, id);
        myeventinfo end;
        end.EventIndex = id;
        end.EventClass = END_ONE_STROKE;
        end.StrokeID = id;
        end.Para1 = 1;
        ASSERT_EQ(0, db.SaveEventInfo(&end));
    };
    stroke(1, 1);
    ASSERT_EQ(0, db.WaitFinfishSaving());
    disk.fillTo(0);
    stroke(2, 20);
    stroke(3, 2);
    for (int i = 0; i < 200 && db.GetWriteProblem().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ("No space left on device", db.GetWriteProblem());

    const std::string copy = NewDocPath("copy-of-full");
    ASSERT_EQ(0, db.SaveCopyTo(copy.c_str(), 2)) << db.GetSaveError();
    RawDb saved(copy);
    EXPECT_EQ(Cell(1, 0, 1), saved.Blob(1, 0, 1));
    EXPECT_EQ(Cell(2, 19, 2), saved.Blob(2, 19, 2));
    EXPECT_EQ(20, saved.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 2"));
    EXPECT_EQ(0, saved.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 3"));
    EXPECT_EQ(2, saved.Int("SELECT MAX(EventIndex) FROM EventDataInfo"));
    // A save onto the full disk says why.
    EXPECT_EQ(-1, db.SaveCopyTo((disk.path() + "/copy.lkdb").c_str()));
    EXPECT_EQ("No space left on device", db.GetSaveError());
}

// Rows are written in queue order: cells by stroke, then row, then column.
TEST(CDatabaseWriterTest, CellsAreWrittenOldestStrokeFirst) {
    std::string path = NewDocPath("order");
    CDatabase db(path.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    std::mutex mutex;
    std::vector<std::tuple<int, int, int>> order;
    db.GetWriter().SetMaxBatch(1);
    db.GetWriter().SetWrittenCallback([&](const std::vector<STROKE_POS>& cells, int) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const STROKE_POS& c : cells) order.emplace_back(c.StrokeID, c.posY, c.posX);
    });
    RawDb blocker(path);
    ASSERT_EQ(SQLITE_OK, blocker.Exec("BEGIN IMMEDIATE;"));
    Save(db, 0, 0, 0);  // taken by the writer at once; the rest waits in the queue
    for (int i = 0; i < 500 && db.GetWriter().GetInFlightCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(1u, db.GetWriter().GetInFlightCount());
    Save(db, 3, 1, 0);
    Save(db, 1, 5, 2);
    Save(db, 3, 0, 1);
    Save(db, 1, 6, 1);
    Save(db, 2, 0, 0);
    ASSERT_EQ(SQLITE_OK, blocker.Exec("COMMIT;"));
    ASSERT_EQ(0, db.WaitFinfishSaving());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ((std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {1, 1, 6}, {1, 2, 5}, {2, 0, 0}, {3, 0, 1}, {3, 1, 0}}),
              order);
}

// A writer killed at any moment leaves a file that opens and holds every
// cell it had reported written.
TEST(CDatabaseWriterTest, KilledProcessKeepsEveryReportedCell) {
    std::mt19937 random(20240611);
    size_t everReported = 0;
    for (int round = 0; round < 8; ++round) {
        std::string path = NewDocPath("killed");
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            CDatabase db(path.c_str(), 8000);
            if (!db.IsOpen()) _exit(2);
            const int fd = fds[1];
            db.GetWriter().SetWrittenCallback([fd](const std::vector<STROKE_POS>& cells, int) {
                for (const STROKE_POS& c : cells) {
                    if (write(fd, &c, sizeof(c)) != static_cast<ssize_t>(sizeof(c))) _exit(3);
                }
            });
            myeventinfo e;
            for (int stroke = 1; stroke < 200000; ++stroke) {
                for (int n = 0; n < 1 + stroke % 6; ++n) {
                    const int x = (stroke * 3 + n) % 32, y = (stroke + n * 5) % 32;
                    db.SaveCellInfo(Cell(stroke, x, y).data(), x, y, stroke, 1);
                }
                e.EventIndex = stroke;
                e.EventClass = END_ONE_STROKE;
                e.StrokeID = stroke;
                db.SaveEventInfo(&e);
                if (stroke % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            _exit(0);
        }
        close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::vector<STROKE_POS> reported;
        std::string pending;
        auto drain = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            char buffer[4096];
            ssize_t got = read(fds[0], buffer, sizeof(buffer));
            if (got <= 0) return false;
            pending.append(buffer, static_cast<size_t>(got));
            while (pending.size() >= sizeof(STROKE_POS)) {
                STROKE_POS c;
                memcpy(&c, pending.data(), sizeof(c));
                reported.push_back(c);
                pending.erase(0, sizeof(c));
            }
            return true;
        };
        // Even rounds count the moment from the start, so a kill may land
        // while the file opens or before any cell is written; odd ones from
        // the first cell reported, however slow the start under load.
        const auto delay = std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 400)(random));
        if (round % 2 == 1) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (reported.empty() && std::chrono::steady_clock::now() < limit) drain(5);
            if (reported.empty()) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                close(fds[0]);
                FAIL() << "round " << round << ": the writer reported no cell in 60 s";
            }
        }
        const auto killAt = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < killAt) drain(5);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer process ended by itself: " << status;
        fcntl(fds[0], F_SETFL, 0);
        while (drain(100)) {
        }
        close(fds[0]);

        CDatabase db(path.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen()) << "round " << round << ": " << db.GetOpenError();
        std::vector<unsigned char> cell(CELL_BYTES);
        size_t missing = 0;
        for (const STROKE_POS& c : reported) {
            if (db.GetCellInfoDirect(cell.data(), c.posX, c.posY, c.StrokeID) != 0 ||
                cell != Cell(c.StrokeID, c.posX, c.posY))
                ++missing;
        }
        EXPECT_EQ(0u, missing) << "round " << round << " of " << reported.size() << " reported cells";
        everReported += reported.size();
    }
    EXPECT_GT(everReported, 0u);
}
