// The shell's small services: remembered brush settings, name-list files,
// folders and copies, the working document's claim and document titles.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AppController.h"
#include "BrushConfig.h"
#include "FileManagement.h"
#include "NameListFile.h"
#include "ScratchHome.h"
#include "WorkingDocumentLock.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged, zeros and line ends included. A file that can't be opened gives an
// empty string, just as an empty file does.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream is a temporary, so the file is flushed and closed by the
// end of the statement and the code under test can read it at once. The folder must exist already,
// as a failed open goes unreported.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// ---- remembered brush settings ------------------------------------------------

TEST(BrushConfigTest, KeepsTheFirstRecordOfAName) {
    // The configuration is shared and its records outlive a test, so each test here uses brush
    // names of its own.
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    config->recordBrushParam("keep_first", 1, 2, 3, 4);
    config->recordBrushParam("keep_first", 9, 9, 9, 9);
    float a = 0, b = 0, c = 0, d = 0;
    config->readBrushParam("keep_first", &a, &b, &c, &d);
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    EXPECT_EQ(4, d);
    EXPECT_EQ(config->isBrushInVector("keep_first"), config->isBrushInVector("keep_first"));
    EXPECT_TRUE(config->doesHaveRecord("keep_first"));
}

TEST(BrushConfigTest, ModifiesTheValueOfEachEngineIndex) {
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    config->recordBrushParam("modify", 0, 0, 0, 0);
    // Engine indexes 3, 0, 5, 4 are the record's first to fourth value.
    config->modifyBrushParam("modify", 3, 30);
    // The index is not a position: 0 sets the second value, so 10 is expected in v[1] and not in
    // v[0].
    config->modifyBrushParam("modify", 0, 10);
    config->modifyBrushParam("modify", 5, 50);
    config->modifyBrushParam("modify", 4, 40);
    // Index 7 belongs to no value and the next call names no record. Both must be ignored, leaving
    // the four values as set and adding no record for the unknown name.
    config->modifyBrushParam("modify", 7, 70);
    config->modifyBrushParam("no such brush", 3, 1);
    float v[4] = {};
    config->readBrushParam("modify", &v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(30, v[0]);
    EXPECT_EQ(10, v[1]);
    EXPECT_EQ(50, v[2]);
    EXPECT_EQ(40, v[3]);
    EXPECT_FALSE(config->doesHaveRecord("no such brush"));
}

TEST(BrushConfigTest, UnknownAndOverlongNamesLeaveEverythingAlone) {
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    // Starting values that no record holds show whether the read wrote anything.
    float a = -1, b = -2, c = -3, d = -4;
    config->readBrushParam("never recorded", &a, &b, &c, &d);
    EXPECT_EQ(-1, a);
    EXPECT_EQ(-4, d);
    EXPECT_EQ(-1, config->isBrushInVector("never recorded"));

    // 64 characters would be cut to 63 and could then match another brush.
    const std::string longName(64, 'b');
    config->recordBrushParam(longName.substr(0, 63).c_str(), 1, 1, 1, 1);
    // The name must be turned down whole. Cut to 63 characters it would equal the name recorded
    // just above.
    config->recordBrushParam(longName.c_str(), 2, 2, 2, 2);
    EXPECT_FALSE(config->doesHaveRecord(longName.c_str()));
    // Outputs the caller doesn't want may be null.
    config->readBrushParam(longName.substr(0, 63).c_str(), &a, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, a);
}

// ---- name lists ------------------------------------------------------------------

TEST(NameListFileTest, ReadsWhiteSpaceSeparatedNamesAndWritesOnePerLine) {
    const std::string path = velmora::test::scratchDir() + "/names.txt";
    // The double space, the tab and the blank line at the end must not produce empty names.
    writeAll(path, "pen_1  brush_1\n\teraser_1\n\n");
    EXPECT_EQ((std::vector<std::string>{"pen_1", "brush_1", "eraser_1"}), readNameList(path));

    ASSERT_TRUE(writeNameList(path, {"a", "b"}));
    EXPECT_EQ("a\nb\n", readAll(path));
    // A missing file reads as an empty list, so callers can't tell it from a file without names.
    EXPECT_TRUE(readNameList(velmora::test::scratchDir() + "/missing.txt").empty());
}

TEST(NameListFileTest, AFailedWriteLeavesNoFile) {
    // The parent folders don't exist and the writer must not create them, so the open fails.
    const std::string path = velmora::test::scratchDir() + "/no/such/folder/names.txt";
    EXPECT_FALSE(writeNameList(path, {"a"}));
    EXPECT_FALSE(fs::exists(path));
}

// ---- folders and copies ---------------------------------------------------------

TEST(FileManagementTest, FoldersAreTheUsersOwn) {
    const std::string scratch = velmora::test::scratchDir();
    // rfind with position 0 can match only at the very start, so a result of 0 means the path
    // begins with the scratch folder.
    EXPECT_EQ(0u, getDocumentPath().rfind(scratch, 0));
    EXPECT_EQ(0u, getCachesPath().rfind(scratch, 0));
    EXPECT_TRUE(fs::is_directory(getDocumentPath()));
    EXPECT_TRUE(fs::is_directory(getCachesPath()));
    // The private temporary folder is nobody else's.
    const fs::perms perms = fs::status(getTempPath()).permissions();
    // No bit for group or others may be left: 0700 passes, while 0750 would leave 0050.
    EXPECT_EQ(fs::perms::none, perms & (fs::perms::group_all | fs::perms::others_all));
}

TEST(FileManagementTest, FavouriteBrushesAreCopiedFromTheResourcesOnce) {
    const std::string resources = velmora::test::scratchDir() + "/resources";
    fs::create_directories(resources);
    writeAll(resources + "/favouritebrushconfig.txt", "pen_1 brush_1\n");
    const char* old = std::getenv("VELMORA_RESOURCES");
    const std::string saved = old ? old : "";
    setenv("VELMORA_RESOURCES", resources.c_str(), 1);

    // The copy is made only while the documents folder has no list yet, so this call has to come
    // before the user's list is written below.
    const std::string path = configFavouriteBrushFile();
    EXPECT_EQ(getDocumentPath() + "/favouritebrushconfig.txt", path);
    EXPECT_EQ("pen_1 brush_1\n", readAll(path));
    // The user's own list is never replaced.
    writeAll(path, "eraser_1\n");
    EXPECT_EQ(path, configFavouriteBrushFile());
    EXPECT_EQ("eraser_1\n", readAll(path));

    setenv("VELMORA_RESOURCES", saved.c_str(), 1);
}

TEST(FileManagementTest, ImportCopiesNeverReplaceAFile) {
    const std::string source = velmora::test::scratchDir() + "/photo.v2.png";
    writeAll(source, "new picture");
    // The name a copy stamped 1000.5 would get: the number with six decimals, then the source's
    // extension. Taking it beforehand forces the copy on to another name.
    const std::string taken = getDocumentPath() + "/1000.500000.png";
    writeAll(taken, "the user's picture");

    // The extension of photo.v2.png is what follows its last point, png. As 1000.500000.png is
    // taken, "-2" goes in before the extension.
    const std::string copy = copyIntoDocuments(source.c_str(), 1000.5);
    EXPECT_EQ(getDocumentPath() + "/1000.500000-2.png", copy);
    EXPECT_EQ("new picture", readAll(copy));
    EXPECT_EQ("the user's picture", readAll(taken));

    // A source that can't be read is reported by an empty path.
    EXPECT_EQ("", copyIntoDocuments((velmora::test::scratchDir() + "/missing.png").c_str(), 1001));
}

// Import Image... stores the bytes it read, under the same names as a copy.
TEST(FileManagementTest, StoredBytesTakeTheNextFreeNameAndNeverReplaceAFile) {
    // writeAll creates no folders, and this test may be the first to need this one.
    fs::create_directories(getDocumentPath());
    const std::string taken = getDocumentPath() + "/3000.250000.jpg";
    writeAll(taken, "the user's picture");
    // The length is given because the zero byte would otherwise end the string after "read". All
    // 10 bytes must reach the file.
    const std::string bytes("read\0bytes", 10);
    // Only the extension of the given name is kept: holiday.2024 is dropped, and 3000.25 gives
    // 3000.250000.
    const std::string stored = storeIntoDocuments(bytes, "holiday.2024.jpg", 3000.25);
    EXPECT_EQ(getDocumentPath() + "/3000.250000-2.jpg", stored);
    EXPECT_EQ(bytes, readAll(stored));
    EXPECT_EQ("the user's picture", readAll(taken));
}

TEST(FileManagementTest, ImportCopyExtensionIsTheTextAfterTheLastPointOfTheName) {
    // The points are in the folder's name only. A search for the last point of the whole path
    // would take "points/noextension" for the extension.
    const std::string folder = velmora::test::scratchDir() + "/dir.with.points";
    fs::create_directories(folder);
    writeAll(folder + "/noextension", "x");
    EXPECT_EQ(getDocumentPath() + "/2000.000000", copyIntoDocuments((folder + "/noextension").c_str(), 2000));
}

// ---- the working document ---------------------------------------------------------

TEST(WorkingDocumentLockTest, ASecondInstanceTakesItsOwnDocument) {
    const std::string folder = velmora::test::scratchDir() + "/caches";
    fs::create_directories(folder);
    // The claim lasts as long as the returned object, so first has to stay alive while the second
    // claim is made.
    auto first = WorkingDocumentLock::acquire(folder, "1374142160.064110");
    ASSERT_TRUE(first);
    EXPECT_EQ(folder + "/1374142160.064110.lkdb", first->path());
    EXPECT_EQ("", first->suffix());

    // Both claims come from this one process, so a name must count as taken even when its holder
    // is the same process.
    auto second = WorkingDocumentLock::acquire(folder, "1374142160.064110");
    ASSERT_TRUE(second);
    EXPECT_EQ(folder + "/1374142160.064110-2.lkdb", second->path());
    EXPECT_EQ("-2", second->suffix());

    // Once the first instance has gone, the next one starts on its name again.
    first.reset();
    // The second claim is still held here, yet the plain name is free again and is preferred to a
    // new suffix.
    auto third = WorkingDocumentLock::acquire(folder, "1374142160.064110");
    ASSERT_TRUE(third);
    EXPECT_EQ(folder + "/1374142160.064110.lkdb", third->path());
}

TEST(WorkingDocumentLockTest, ALockLeftByADeadProcessIsTakenOver) {
    const std::string folder = velmora::test::scratchDir() + "/caches-crashed";
    fs::create_directories(folder);
    // A lock file whose process no longer exists.
    writeAll(folder + "/doc.lkdb.lock", "2147483646\nvelmora\n\n");
    // Linux process numbers stay far below 2147483646, so the holder can't be running. The plain
    // name in the result shows that the old lock was replaced and not stepped round with "-2".
    auto lock = WorkingDocumentLock::acquire(folder, "doc");
    ASSERT_TRUE(lock);
    EXPECT_EQ(folder + "/doc.lkdb", lock->path());
}

// ---- titles ------------------------------------------------------------------------

TEST(WindowTitleTest, IsTheFileNameUpToItsFirstPoint) {
    // The folder is dropped before the first point is looked for, or folder.x would end the title
    // early. Of a.b.lkdb only "a" is left.
    EXPECT_EQ("a", AppController::titleForDocument("/some/folder.x/a.b.lkdb").toStdString());
    EXPECT_EQ("drawing", AppController::titleForDocument("drawing.lkdb").toStdString());
    // A name without a point is the title as it stands.
    EXPECT_EQ("plain", AppController::titleForDocument("/x/plain").toStdString());
}

}  // namespace
