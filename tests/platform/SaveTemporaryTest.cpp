#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

namespace {

// A file of some mode, and whether a save may replace it.
struct ModeCase {
    mode_t mode;
    bool readOnly;
};

const ModeCase kModes[] = {
    {0444, true}, {0400, true}, {0555, true}, {0044, true}, {0466, true},
    {0644, false}, {0600, false}, {0200, false}, {0755, false},
};

std::string modeName(mode_t mode) {
    char name[16];
    std::snprintf(name, sizeof name, "mode-%04o", unsigned(mode));
    return name;
}

// What refusal() says of name in folder in a process of the user uid, which
// starts in folder (the folders above it may be closed to that user); "?"
// when no such process can be made.
std::string refusalAs(uid_t uid, const std::string& folder, const std::string& name) {
    int answer[2];
    if (pipe(answer) != 0) return "?";
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        const bool became = chdir(folder.c_str()) == 0 && setgroups(0, nullptr) == 0 && setgid(uid) == 0 &&
                            setuid(uid) == 0;
        const std::string why = became ? SaveTemporary::refusal(name) : "?";
        _exit(write(answer[1], why.data(), why.size()) == ssize_t(why.size()) ? 0 : 1);
    }
    close(answer[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; child > 0 && (n = read(answer[0], buffer, sizeof buffer)) > 0;) why.append(buffer, size_t(n));
    close(answer[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return child > 0 ? why : "?";
}

}  // namespace

// A file the user may not write is refused with the reason, by its name or
// a link to it, before anything is made: its mode says so for the user, or
// its owner took its own write permission away, which root would pass over.
TEST(SaveTemporary, RefusesAReadOnlyFileBeforeAnythingIsMade) {
    const std::string folder = folderFor("read-only");
    for (const ModeCase& c : kModes) {
        const std::string name = modeName(c.mode);
        SCOPED_TRACE(name);
        const std::string file = folder + "/" + name;
        std::ofstream(file) << "the owner's";
        ASSERT_EQ(0, chmod(file.c_str(), c.mode));
        ASSERT_EQ(0, symlink(name.c_str(), (file + "-link").c_str()));
        for (const std::string& path : {file, file + "-link"}) {
            const std::string expected = c.readOnly ? "it is read-only" : "";
            EXPECT_EQ(expected, SaveTemporary::refusal(path));
            SaveTemporary temporary(path);
            EXPECT_EQ(!c.readOnly, temporary.ok());
            if (c.readOnly) {
                EXPECT_EQ("it is read-only", temporary.error());
            }
        }
    }
    std::vector<std::string> made;
    for (const ModeCase& c : kModes) {
        made.push_back(modeName(c.mode));
        made.push_back(modeName(c.mode) + "-link");
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, namesIn(folder));
}

// Root writes any file whatever its mode; another user may not write one
// whose mode gives it no write permission, even when its owner may, and a
// file of its own it may.
TEST(SaveTemporary, AFileTheUserMayNotWriteIsReadOnlyForThatUser) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    const uid_t other = 65534;
    const std::string folder = folderFor("another-user");
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    const std::string roots = folder + "/roots", theirs = folder + "/theirs";
    std::ofstream(roots) << "root's";
    std::ofstream(theirs) << "theirs";
    ASSERT_EQ(0, chmod(roots.c_str(), 0644));
    ASSERT_EQ(0, chmod(theirs.c_str(), 0644));
    ASSERT_EQ(0, chown(theirs.c_str(), other, other));
    const std::string asOther = refusalAs(other, folder, "roots");
    if (asOther == "?") GTEST_SKIP() << "no process of another user can be made";
    EXPECT_EQ("it is read-only", asOther);
    EXPECT_EQ("", refusalAs(other, folder, "theirs"));
    EXPECT_EQ("", SaveTemporary::refusal(roots));
    EXPECT_EQ("", SaveTemporary::refusal(theirs));
}

// A file made read-only while the save ran is kept as it was.
TEST(SaveTemporary, AFileMadeReadOnlyMeanwhileIsKept) {
    const std::string folder = folderFor("read-only-at-commit");
    const std::string target = folder + "/saved.lkdb";
    std::ofstream(target) << "the old file";
    SaveTemporary temporary(target);
    ASSERT_TRUE(temporary.ok()) << temporary.error();
    ASSERT_EQ(3, write(temporary.fd(), "new", 3));
    ASSERT_EQ(0, chmod(target.c_str(), 0444));

    EXPECT_FALSE(temporary.commit());
    EXPECT_EQ("it is read-only", temporary.error());
    std::ifstream in(target);
    EXPECT_EQ("the old file", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_EQ((std::vector<std::string>{"saved.lkdb"}), namesIn(folder));
}
