// Copies of an open document saved over a file of the user's: on a disk
// with any amount of room left, and onto targets that are not plain files.
// A copy is either whole (it opens, its structure checks out, every row is
// there) or refused with the reason, the old file left as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "CDatabase.h"
#include "SmallDisk.h"
#include "StoreTestSupport.h"

using storetest::Cell;
using storetest::NewDocPath;
using storetest::RawDb;
using velmora::test::SmallDisk;
namespace fs = std::filesystem;

namespace {

const std::string kOldFile = "the user's older document, which a failed save must leave as it was";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using CellKey = std::tuple<int, int, int>;  // stroke, x, y

// Stroke id: `cells` cells at row id, ended by its event.
void AddStroke(CDatabase& db, int id, int cells) {
    for (int x = 0; x < cells; ++x) ASSERT_EQ(0, db.SaveCellInfo(Cell(id, x, id).data(), x, id, id, 1));
    myeventinfo end;
    end.EventIndex = id;
    end.EventClass = END_ONE_STROKE;
    end.StrokeID = id;
    end.Para1 = 1;
    ASSERT_EQ(0, db.SaveEventInfo(&end));
}

// A document on a small disk of its own, with strokes of `cells` cells each
// (stroke s at row s) ended by their events.
class SourceDocument {
public:
    explicit SourceDocument(const std::string& folder) : m_disk(folder, 4 << 20) {
        if (!m_disk.ok()) return;
        m_db = std::make_unique<CDatabase>((folder + "/doc.lkdb").c_str(), 8000);
    }
    SmallDisk& disk() { return m_disk; }
    CDatabase& db() { return *m_db; }

    void Stroke(int id, int cells) {
        AddStroke(*m_db, id, cells);
        for (int x = 0; x < cells; ++x) m_cells.emplace(id, x, id);
    }
    // The cells a copy that ends at lastEvent (-1: the whole history) holds.
    std::set<CellKey> CellsUpTo(int lastEvent) const {
        std::set<CellKey> kept;
        for (const CellKey& cell : m_cells)
            if (lastEvent < 0 || std::get<0>(cell) <= lastEvent) kept.insert(cell);
        return kept;
    }

private:
    SmallDisk m_disk;
    std::unique_ptr<CDatabase> m_db;
    std::set<CellKey> m_cells;
};

// Checks a saved copy from a private copy of its bytes: the document opens,
// SQLite's full check finds nothing, and it holds exactly the cells expected
// with their pixels, and the events up to the last one kept.
void ExpectWholeCopy(const std::string& saved, const std::set<CellKey>& cells, int events) {
    const std::string copy = NewDocPath("saved-copy");
    fs::copy_file(saved, copy, fs::copy_options::overwrite_existing);
    {
        RawDb raw(copy);
        EXPECT_EQ((std::vector<std::string>{"ok"}), raw.Texts("PRAGMA integrity_check;"));
        EXPECT_EQ(static_cast<long long>(cells.size()), raw.Int("SELECT COUNT(*) FROM StrokesDataInfo"));
        for (const CellKey& c : cells) {
            const auto [stroke, x, y] = c;
            if (raw.Blob(stroke, x, y) != Cell(stroke, x, y)) {
                ADD_FAILURE() << "cell " << x << "," << y << " of stroke " << stroke << " is not as saved";
                break;
            }
        }
        EXPECT_EQ(events, raw.Int("SELECT COUNT(*) FROM EventDataInfo"));
    }
    CDatabase reopened(copy.c_str(), 8000);
    EXPECT_TRUE(reopened.IsOpen());
}

// What is in a folder besides the fillers of its disk.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("filler-", 0) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct FillingDiskCase {
    const char* name;
    bool queued;    // rows wait in the writer's queue: the working disk is full
    bool undone;    // the last steps were undone: the copy's history is cut
};

void PrintTo(const FillingDiskCase& c, std::ostream* os) { *os << c.name; }

class CopyOnAFillingDisk : public ::testing::TestWithParam<FillingDiskCase> {};

// The copy goes to a 2 MiB disk holding an older file, filled to every level
// of free room from none to more than the copy takes.
TEST_P(CopyOnAFillingDisk, IsWholeOrRefusedWithTheOldFileKept) {
    const FillingDiskCase& c = GetParam();
    SourceDocument source(velmora::test::scratchDir() + "/source-" + c.name);
    if (!source.disk().ok()) GTEST_SKIP() << source.disk().why();
    ASSERT_TRUE(source.db().IsOpen());
    // About 800 KiB of cells in the file, and 160 KiB more in the queue.
    for (int stroke = 1; stroke <= 5; ++stroke) source.Stroke(stroke, 10);
    ASSERT_EQ(0, source.db().WaitFinfishSaving());
    int last = 5;
    if (c.queued) {
        source.disk().fillTo(0);
        source.Stroke(++last, 6);
        source.Stroke(++last, 4);
        for (int i = 0; i < 400 && source.db().GetWriteProblem().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_EQ("No space left on device", source.db().GetWriteProblem());
    }
    const int lastEvent = c.undone ? last - 1 : -1;
    const std::set<CellKey> expected = source.CellsUpTo(lastEvent);
    const int events = c.undone ? last - 1 : last;

    int saved = 0, refused = 0;
    const std::string folder = velmora::test::scratchDir() + "/target-" + c.name;
    for (size_t left = 0; left <= (1280u << 10); left += 16u << 10) {
        SCOPED_TRACE(std::to_string(left >> 10) + " KiB free");
        SmallDisk target(folder, 2 << 20);
        ASSERT_TRUE(target.ok()) << target.why();
        const std::string path = folder + "/saved.lkdb";
        WriteFile(path, kOldFile);
        target.fillTo(left);
        if (source.db().SaveCopyTo(path.c_str(), lastEvent) == 0) {
            ++saved;
            ExpectWholeCopy(path, expected, events);
        } else {
            ++refused;
            EXPECT_EQ(kOldFile, ReadFile(path));
            EXPECT_FALSE(source.db().GetSaveError().empty());
        }
        EXPECT_EQ((std::vector<std::string>{"saved.lkdb"}), NamesIn(folder));
        if (HasFailure()) break;
    }
    // Both outcomes were met: the scan went from too little room to enough.
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyOnAFillingDisk,
                         ::testing::Values(FillingDiskCase{"AllInTheFile", false, false},
                                           FillingDiskCase{"HistoryCut", false, true},
                                           FillingDiskCase{"QueuedRows", true, false},
                                           FillingDiskCase{"QueuedRowsAndHistoryCut", true, true}),
                         [](const ::testing::TestParamInfo<FillingDiskCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A name a save must not turn into a plain file, and what the save should say.
struct SpecialTarget {
    std::string name;
    std::string made;    // how it is made: "fifo", "device", a link to either, or a link to a file
    const char* reason;  // in the refusal; null when the save goes through
};

// Makes what the row names in folder; false with a note when this system
// does not let it be made (a device node needs root).
bool MakeTarget(const std::string& folder, const SpecialTarget& t, std::string* skipped) {
    const std::string path = folder + "/" + t.name;
    struct stat null;
    if (t.made == "fifo") return mkfifo(path.c_str(), 0600) == 0;
    if (t.made == "device") {
        // A second node of the system's null device, in a folder of the test's own.
        if (stat("/dev/null", &null) == 0 && mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) == 0) return true;
        *skipped = std::string("no device node can be made here: ") + std::strerror(errno);
        return false;
    }
    if (t.made == "file") {
        WriteFile(folder + "/file-behind", kOldFile);
        return symlink("file-behind", path.c_str()) == 0;
    }
    // A link to another row's node.
    if (lstat((folder + "/" + t.made).c_str(), &null) != 0) {
        *skipped = "the node it leads to could not be made";
        return false;
    }
    return symlink(t.made.c_str(), path.c_str()) == 0;
}

// What a name holds, without following a link: type, device numbers, link target.
std::string Identity(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "nothing";
    std::string link;
    if (S_ISLNK(info.st_mode)) link = fs::read_symlink(path).string();
    return std::to_string(info.st_mode & S_IFMT) + ":" + std::to_string(major(info.st_rdev)) + "," +
           std::to_string(minor(info.st_rdev)) + ":" + link;
}

const SpecialTarget kSpecialTargets[] = {
    {"pipe", "fifo", "it is a named pipe, not a file"},
    {"device", "device", "it is a device, not a file"},
    {"link-to-pipe", "pipe", "it is a named pipe, not a file"},
    {"link-to-device", "device", "it is a device, not a file"},
    {"link-to-file", "file", nullptr},
};

}  // namespace

// A named pipe or a device node at the name, or behind the links it leads
// through, is refused with the reason and stays as it was; a link to a
// plain file is saved through.
TEST(DocumentCopyTargets, OnlyAPlainFileIsReplaced) {
    const std::string source = NewDocPath("special-targets");
    CDatabase db(source.c_str(), 8000);
    ASSERT_TRUE(db.IsOpen());
    ASSERT_EQ(0, db.SaveCellInfo(Cell(1, 2, 3).data(), 2, 3, 1, 1));
    const std::string folder = velmora::test::scratchDir() + "/special-targets";
    fs::create_directories(folder);
    for (const SpecialTarget& t : kSpecialTargets) {
        SCOPED_TRACE(t.name);
        std::string skipped;
        if (!MakeTarget(folder, t, &skipped)) {
            ASSERT_FALSE(skipped.empty()) << std::strerror(errno);
            std::printf("%s: skipped, %s\n", t.name.c_str(), skipped.c_str());
            continue;
        }
        const std::string path = folder + "/" + t.name;
        const std::string before = Identity(path);
        const int result = db.SaveCopyTo(path.c_str());
        EXPECT_EQ(before, Identity(path));
        if (t.reason) {
            EXPECT_EQ(-1, result);
            EXPECT_EQ(t.reason, db.GetSaveError());
        } else {
            ASSERT_EQ(0, result) << db.GetSaveError();
            EXPECT_EQ(Cell(1, 2, 3), RawDb(path).Blob(1, 2, 3));
        }
    }
    // Nothing of the saves is left beside them.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(0u, entry.path().filename().string().rfind(".velmora-save-", 0)) << entry.path();
}

namespace {

// A name a copy of the open document is saved to, and whether the save may
// replace what it names.
struct OwnFileCase {
    const char* name;
    const char* made;  // "path", "spelling", "link", "linked-folder", "log", "index", "hard-link"
    bool saved;
};

void PrintTo(const OwnFileCase& c, std::ostream* os) { *os << c.name; }

class CopyOntoTheOpenDocument : public ::testing::TestWithParam<OwnFileCase> {};

// The name the row makes for doc (folder/doc.lkdb); the links go in away.
std::string NameFor(const OwnFileCase& c, const std::string& folder, const std::string& away) {
    const std::string doc = folder + "/doc.lkdb";
    const std::string made = c.made;
    if (made == "path") return doc;
    if (made == "spelling") return away + "/.." + folder.substr(folder.find_last_of('/')) + "/./doc.lkdb";
    if (made == "link") {
        fs::create_symlink(doc, away + "/link.lkdb");
        return away + "/link.lkdb";
    }
    if (made == "linked-folder") {
        fs::create_symlink(folder, away + "/folder");
        return away + "/folder/doc.lkdb";
    }
    if (made == "log") return doc + "-wal";
    if (made == "index") return doc + "-shm";
    fs::create_hard_link(doc, away + "/hard.lkdb");
    return away + "/hard.lkdb";
}

}  // namespace

// A copy that took the open document's name would leave the document's
// connection and log with the old file: the log would then be written into
// the copy, and the document found malformed. By any name that leads there
// the copy is refused with the reason, and the document takes more strokes
// and closes whole. A hard link is a name of its own: the copy replaces it
// and leaves the document's name as it was.
TEST_P(CopyOntoTheOpenDocument, IsRefusedByAnyNameButAHardLink) {
    const OwnFileCase& c = GetParam();
    const std::string folder = velmora::test::scratchDir() + "/own-" + c.name;
    const std::string away = folder + "-away";
    fs::create_directories(folder);
    fs::create_directories(away);
    const std::string doc = folder + "/doc.lkdb";
    std::set<CellKey> cells;
    std::string target;
    {
        CDatabase db(doc.c_str(), 8000);
        ASSERT_TRUE(db.IsOpen());
        // More pages than the log holds before it is checkpointed.
        for (int stroke = 1; stroke <= 40; ++stroke) ASSERT_NO_FATAL_FAILURE(AddStroke(db, stroke, 10));
        ASSERT_EQ(0, db.WaitFinfishSaving());
        target = NameFor(c, folder, away);
        // What the name holds, down to the file.
        auto held = [&target] {
            struct stat info;
            return lstat(target.c_str(), &info) == 0 ? Identity(target) + ":" + std::to_string(info.st_ino) : "";
        };
        const std::string before = held();
        const int result = db.SaveCopyTo(target.c_str(), 20);
        if (c.saved) {
            ASSERT_EQ(0, result) << db.GetSaveError();
            struct stat info;
            ASSERT_EQ(0, lstat(target.c_str(), &info));
            EXPECT_EQ(1u, info.st_nlink);
        } else {
            EXPECT_EQ(-1, result);
            EXPECT_EQ("it is the open document's own file", db.GetSaveError());
            EXPECT_EQ(before, held());
        }
        for (int stroke = 41; stroke <= 45; ++stroke) ASSERT_NO_FATAL_FAILURE(AddStroke(db, stroke, 10));
        ASSERT_EQ(0, db.WaitFinfishSaving());
    }
    for (int stroke = 1; stroke <= 45; ++stroke)
        for (int x = 0; x < 10; ++x) cells.emplace(stroke, x, stroke);
    // As the next open finds it, with what was left beside it.
    EXPECT_EQ((std::vector<std::string>{"ok"}), RawDb(doc).Texts("PRAGMA integrity_check;"));
    ExpectWholeCopy(doc, cells, 45);
    EXPECT_EQ((std::vector<std::string>{"doc.lkdb"}), NamesIn(folder));
    if (c.saved) {
        std::set<CellKey> kept;
        for (const CellKey& cell : cells)
            if (std::get<0>(cell) <= 20) kept.insert(cell);
        ExpectWholeCopy(target, kept, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CopyOntoTheOpenDocument,
                         ::testing::Values(OwnFileCase{"ItsPath", "path", false},
                                           OwnFileCase{"AnotherSpelling", "spelling", false},
                                           OwnFileCase{"ASymbolicLink", "link", false},
                                           OwnFileCase{"ThroughALinkedFolder", "linked-folder", false},
                                           OwnFileCase{"ItsLog", "log", false},
                                           OwnFileCase{"ItsSharedIndex", "index", false},
                                           OwnFileCase{"AHardLink", "hard-link", true}),
                         [](const ::testing::TestParamInfo<OwnFileCase>& info) { return info.param.name; });
