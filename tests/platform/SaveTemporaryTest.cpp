#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SaveTemporary.h"
#include "ScratchHome.h"

namespace fs = std::filesystem;
using velmora::SaveTemporary;

namespace {

std::string folderFor(const std::string& name) {
    const std::string folder = velmora::test::scratchDir() + "/" + name;
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isPipe(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

// A pipe at the name is refused before anything is made, through a link
// too; a plain file, a link to one and a new name are not.
TEST(SaveTemporary, RefusesAPipeBeforeAnythingIsMade) {
    const std::string folder = folderFor("refused-before");
    ASSERT_EQ(0, mkfifo((folder + "/pipe").c_str(), 0600));
    ASSERT_EQ(0, symlink("pipe", (folder + "/link").c_str()));
    std::ofstream(folder + "/file") << "a file";
    ASSERT_EQ(0, symlink("file", (folder + "/link-to-file").c_str()));
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("it is a named pipe, not a file", SaveTemporary::refusal(folder + "/" + name));
        SaveTemporary temporary(folder + "/" + name);
        EXPECT_FALSE(temporary.ok());
        EXPECT_EQ("it is a named pipe, not a file", temporary.error());
    }
    for (const char* name : {"file", "link-to-file", "new"}) EXPECT_EQ("", SaveTemporary::refusal(folder + "/" + name));
    EXPECT_EQ("it is a folder, not a file", SaveTemporary::refusal(folder));
    EXPECT_EQ((std::vector<std::string>{"file", "link", "link-to-file", "pipe"}), namesIn(folder));
    EXPECT_TRUE(isPipe(folder + "/pipe"));
}

// What the name holds is asked again at the commit: a pipe put in the
// file's place while the save ran stays, and the save leaves nothing, not
// even the journal and log SQLite kept beside its temporary.
TEST(SaveTemporary, APipeThatTookTheFilesPlaceMeanwhileIsKept) {
    const std::string folder = folderFor("refused-at-commit");
    const std::string target = folder + "/saved.lkdb";
    std::ofstream(target) << "the old file";
    SaveTemporary temporary(target);
    ASSERT_TRUE(temporary.ok()) << temporary.error();
    ASSERT_EQ(3, write(temporary.fd(), "new", 3));
    for (const char* companion : {"-journal", "-wal"}) std::ofstream(temporary.path() + companion) << "pages";
    ASSERT_EQ(0, mkfifo((folder + "/pipe").c_str(), 0600));
    ASSERT_EQ(0, rename((folder + "/pipe").c_str(), target.c_str()));

    EXPECT_FALSE(temporary.commit());
    EXPECT_EQ("it is a named pipe, not a file", temporary.error());
    EXPECT_TRUE(isPipe(target));
    EXPECT_EQ((std::vector<std::string>{"saved.lkdb"}), namesIn(folder));
}
