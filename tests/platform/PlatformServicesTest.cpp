#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "DialogProvider.h"
#include "MainThread.h"
#include "Paths.h"
#include "ResourceRoot.h"
#include "ScratchHome.h"
#include "Settings.h"
#include "SmallDisk.h"
#include "WidgetFixture.h"

TEST(ResourceRoot, HonoursTheOverrideAndStripsTheSlash) {
    const std::string saved = std::getenv("VELMORA_RESOURCES");
    setenv("VELMORA_RESOURCES", "/opt/res//", 1);
    EXPECT_EQ(velmora::resourceRoot(), "/opt/res");
    EXPECT_EQ(velmora::resourcePath("brush.dat"), "/opt/res/brush.dat");
    setenv("VELMORA_RESOURCES", saved.c_str(), 1);
}

TEST(ResourceRoot, BuildTreeHoldsTheCopiedPhotos) {
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(velmora::resourcePath("photos/chelsea.png"))));
}

TEST(Paths, LiveInTheUsersFoldersAndTheTemporaryOneIsPrivate) {
    velmora::test::guiApplication();
    const QString scratch = QString::fromStdString(velmora::test::scratchDir());
    EXPECT_TRUE(velmora::cachesDirectory().startsWith(scratch));
    EXPECT_TRUE(QDir(velmora::cachesDirectory()).exists());
    const QFileInfo temp(velmora::temporaryDirectory());
    ASSERT_TRUE(temp.isDir());
    EXPECT_EQ(temp.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
}

// The user's caches folder on a small disk of the test's own.
class CachesOnASmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        m_disk = std::make_unique<velmora::test::SmallDisk>(velmora::test::scratchDir() + "/" +
                                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!m_disk->ok()) GTEST_SKIP() << m_disk->why();
        m_cacheHome = std::getenv("XDG_CACHE_HOME");
        setenv("XDG_CACHE_HOME", m_disk->path().c_str(), 1);
    }
    void TearDown() override {
        if (!m_cacheHome.empty()) setenv("XDG_CACHE_HOME", m_cacheHome.c_str(), 1);
    }

    std::unique_ptr<velmora::test::SmallDisk> m_disk;
    std::string m_cacheHome;
};

// The GL driver keeps its shader cache beside ours and faults writing it on
// a full disk: it is turned off when the caches folder has no room, only then.
TEST_F(CachesOnASmallDisk, TheDriverCacheIsTurnedOffWhenTheCachesFolderHasNoRoom) {
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    velmora::turnDriverCacheOffWithoutRoom();
    EXPECT_EQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), nullptr);
    m_disk->fillTo(96 << 10);
    // The choice is settled once a caches folder: a fresh one on the full disk.
    setenv("XDG_CACHE_HOME", (m_disk->path() + "/later").c_str(), 1);
    velmora::turnDriverCacheOffWithoutRoom();
    const char* off = std::getenv("MESA_SHADER_CACHE_DISABLE");
    EXPECT_STREQ(off ? off : "", "true");
    unsetenv("MESA_SHADER_CACHE_DISABLE");
}

// The caches folder is chosen once a run: the folder the working document
// went to and the reason shown agree however the disk fills later.
TEST_F(CachesOnASmallDisk, TheFolderAndItsProblemAreSettledOnce) {
    const QString chosen = velmora::cachesDirectory();
    EXPECT_TRUE(chosen.startsWith(QString::fromStdString(m_disk->path()))) << chosen.toStdString();
    m_disk->fillTo(96 << 10);
    EXPECT_EQ(velmora::cachesDirectoryProblem().toStdString(), "");
    EXPECT_EQ(velmora::cachesDirectory().toStdString(), chosen.toStdString());
}

TEST(Settings, RoundTripsABool) {
    velmora::test::guiApplication();
    EXPECT_TRUE(velmora::settingBool("hideHelpWindow", true));
    velmora::setSettingBool("hideHelpWindow", false);
    EXPECT_FALSE(velmora::settingBool("hideHelpWindow", true));
}

TEST(MainThread, QueuedWorkRunsOnTheMainThreadAndWaitingWorks) {
    auto& app = velmora::test::guiApplication();
    std::atomic<bool> ranOnMain{false};
    std::atomic<int> waited{0};
    std::thread worker([&] {
        velmora::runOnMainThread([&] { ranOnMain = velmora::isMainThread(); });
        velmora::runOnMainThread([&] { waited = 7; }, true);
        EXPECT_EQ(waited.load(), 7);  // the blocking call returned after fn ran
    });
    while (waited.load() == 0) app.processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    app.processEvents();
    EXPECT_TRUE(ranOnMain);
}

TEST(DialogProvider, ScriptedAnswersThenCancels) {
    auto scripted = std::make_unique<velmora::ScriptedDialogProvider>();
    scripted->answers = {"/tmp/a.png"};
    auto* raw = scripted.get();
    velmora::DialogProvider::install(std::move(scripted));
    auto& provider = velmora::DialogProvider::current();
    EXPECT_EQ(provider.openFile(nullptr, "Open", {}), "/tmp/a.png");
    EXPECT_EQ(provider.saveFile(nullptr, "Save", "cut.png", {}), QString());
    EXPECT_EQ(raw->titles, (QStringList{"Open", "Save"}));
    velmora::DialogProvider::install(nullptr);
}

TEST(ResourceRoot, NamesThatLeaveTheRootHaveNoPath) {
    const std::string saved = std::getenv("VELMORA_RESOURCES");
    setenv("VELMORA_RESOURCES", "/opt/res", 1);
    // Data files name resources too: nothing may climb out of the root.
    for (const char* name : {"../secret", "a/../../secret", "/../secret", "./../secret"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(velmora::resourcePath(name), "");
    }
    EXPECT_EQ(velmora::resourcePath("a/../b.png"), "/opt/res/a/../b.png");
    EXPECT_EQ(velmora::resourcePath("..b/c"), "/opt/res/..b/c");
    EXPECT_TRUE(velmora::staysInsideFolder("a/./b/../c"));
    EXPECT_FALSE(velmora::staysInsideFolder("/abs"));
    setenv("VELMORA_RESOURCES", saved.c_str(), 1);
}
