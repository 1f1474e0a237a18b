// Brush name lists: which names are accepted, reading damaged files, the
// favourites' default list, and replacing a file only once the new list is
// completely written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "BrushNameList.h"
#include "BrushPanelsTestSupport.h"

namespace fs = std::filesystem;
using namespace velmora::test;

namespace {

// Gives each test its own folder on disk, so list files written by one test are not seen by
// another and a test may count the folder's entries.
class BrushNameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchDir() + "/lists-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Full permissions come back before the removal, because entries cannot be deleted from a
        // folder without write access and a test may end while it is still read-only.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    std::string folder;
};

TEST(BrushNames, OnlyPlainBoundedNamesAreBrushNames) {
    // The lengths 63 and 64 sit on either side of the limit. The \xc3\xaf pair is one accented
    // letter in UTF-8, so letters outside ASCII are refused too.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"pen_1", true},
        {"Blur_soft", true},
        {"brush-2.b", true},
        {std::string(63, 'a'), true},
        {std::string(64, 'a'), false},
        {"", false},
        {".hidden", false},
        {"../../etc/passwd", false},
        {"a/b", false},
        {"na\xc3\xafve", false},
        {"tab\tname", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid, BrushNameList::isValidName(c.name));
    }
}

TEST_F(BrushNameListTest, ReadsNamesSeparatedByAnyWhiteSpaceAndRefusesDamagedFiles) {
    const std::string path = folder + "/list.txt";
    std::vector<std::string> names;

    EXPECT_EQ(BrushNameList::ReadResult::Missing, BrushNameList::read(path, names));
    EXPECT_TRUE(names.empty());

    writeFile(path, "pen_1  brush_1\r\n\teraser_1\n\n");
    EXPECT_EQ(BrushNameList::ReadResult::Ok, BrushNameList::read(path, names));
    EXPECT_EQ((std::vector<std::string>{"pen_1", "brush_1", "eraser_1"}), names);

    // The binary case passes its length, 16, because a plain C string would end at the zero byte
    // and leave just the valid name pen_1.
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"binary junk", std::string("pen_1\0\x01\xff garbage", 16)},
        {"a path", "pen_1 ../secret\n"},
        {"an over-long name", "pen_1 " + std::string(200, 'x') + "\n"},
        {"a huge file", std::string(BrushNameList::kMaxFileSize + 1, 'a')},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        writeFile(path, d.text);
        // A stale entry goes in first, so the empty result proves that read clears the output on
        // failure. In the path case this also means the valid pen_1 before the bad name is not
        // handed back.
        names = {"left over"};
        EXPECT_EQ(BrushNameList::ReadResult::Damaged, BrushNameList::read(path, names));
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(BrushNameListTest, ACatalogueKeepsItsValidNamesInOrder) {
    const std::string path = folder + "/catalogue.txt";
    // The same kind of text makes read return Damaged; here the two names with slashes are dropped
    // and the other three survive.
    writeFile(path, "pen_1 ../x pen_fine\nbad/name pen_ink\n");
    EXPECT_EQ((std::vector<std::string>{"pen_1", "pen_fine", "pen_ink"}), BrushNameList::readCatalogue(path));
    EXPECT_TRUE(BrushNameList::readCatalogue(folder + "/missing.txt").empty());
}

TEST_F(BrushNameListTest, FavouritesFallBackToTheDefaultListAndAreCompletedToEight) {
    const std::vector<std::string> defaults = defaultFavourites();
    // Stops the test here if the count is wrong, since defaults[2] is indexed below.
    ASSERT_EQ(8u, defaults.size());
    const std::string path = folder + "/favouritebrushconfig.txt";

    EXPECT_EQ(defaults, BrushNameList::readFavourites(path));
    EXPECT_EQ(defaults, BrushNameList::readFavourites(""));
    writeFile(path, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    EXPECT_EQ(defaults, BrushNameList::readFavourites(path));

    // A short list keeps its names first and takes defaults it lacks.
    writeFile(path, defaults[2] + "\nother_glow\n");
    std::vector<std::string> expected = {defaults[2], "other_glow"};
    // Two names are already in, so six defaults fit: 0, 1, 3, 4, 5 and 6. Default 7 finds no room.
    for (const std::string& name : defaults) {
        if (expected.size() < 8 && name != defaults[2]) expected.push_back(name);
    }
    EXPECT_EQ(expected, BrushNameList::readFavourites(path));

    // A longer list is kept whole.
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "brush_" + std::to_string(i) + "\n";
    writeFile(path, ten);
    EXPECT_EQ(10u, BrushNameList::readFavourites(path).size());
}

TEST_F(BrushNameListTest, WritingReplacesTheFileWholeOrNotAtAll) {
    const std::string path = folder + "/favouritebrushconfig.txt";
    writeFile(path, "old_1\nold_2\n");
    ASSERT_TRUE(BrushNameList::write(path, {"pen_1", "brush_1"}));
    EXPECT_EQ("pen_1\nbrush_1\n", readFile(path));
    // A single entry means that no temporary file remains beside the list.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));

    // A folder that cannot take the new file keeps the old one, with no
    // temporary file left behind.
    if (geteuid() != 0) {
        // Without write permission no entry can be created in the folder, though the list file
        // itself could still be overwritten in place. Root bypasses these bits, hence the user
        // check.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(BrushNameList::write(path, {"new_1"}));
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ("pen_1\nbrush_1\n", readFile(path));
    }
    // A file in its place that is a folder cannot be replaced either.
    const std::string blocked = folder + "/blocked";
    // The inner folder makes the target non-empty, so neither a rename over it nor a plain remove
    // can clear it away.
    fs::create_directories(blocked + "/inside");
    EXPECT_FALSE(BrushNameList::write(blocked, {"new_1"}));
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
    // The two entries are the favourites file and the blocked folder; the iterator does not
    // descend, so the inner folder is not counted.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    EXPECT_FALSE(BrushNameList::write("", {"new_1"}));
}

}  // namespace
