// The full check's own thread: what it finds, and a check that cannot run
// (the file gone, or locked by another process past the check's wait) is
// not taken for damage.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CFileCheckThread.h"
#include "StoreTestSupport.h"

using storetest::RawDb;

namespace {

CFileCheckThread::State Settled(CFileCheckThread& check) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (check.GetState() == CFileCheckThread::RUNNING && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return check.GetState();
}

std::string SoundFile() {
    const std::string path = storetest::NewDocPath("checked");
    RawDb db(path);
    EXPECT_EQ(0, db.Exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);"));
    return path;
}

}  // namespace

TEST(FileCheckThread, ASoundFileEndsWithoutFaults) {
    CFileCheckThread check;
    check.Start(SoundFile());
    ASSERT_EQ(CFileCheckThread::ENDED, Settled(check));
    EXPECT_EQ(0, check.GetFaults());
}

TEST(FileCheckThread, AFileThatCannotBeCheckedIsNotCalledDamaged) {
    {
        CFileCheckThread check;
        check.Start(storetest::NewDocPath("gone"));  // never made
        EXPECT_EQ(CFileCheckThread::UNCHECKED, Settled(check)) << "missing file";
    }
    {
        // Another connection holds the file's exclusive lock for longer
        // than the check waits.
        const std::string path = SoundFile();
        RawDb holder(path);
        ASSERT_EQ(0, holder.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t VALUES (3);"));
        CFileCheckThread check;
        check.Start(path);
        EXPECT_EQ(CFileCheckThread::UNCHECKED, Settled(check)) << "locked file";
        holder.Exec("ROLLBACK;");
    }
}
