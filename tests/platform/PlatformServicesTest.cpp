#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DialogProvider.h"
#include "MainThread.h"
#include "OwnerLock.h"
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

namespace {

// What a start finds in the folder it takes as the temporary one.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A folder of the given mode, holding the named files (empty ones).
void makeFolder(const QString& path, mode_t mode, const QStringList& files = {}) {
    ASSERT_TRUE(QDir().mkpath(path));
    for (const QString& name : files) {
        QFile file(path + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool changedADayAgo(const QString& path) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec then[2] = {{now.tv_sec - 86400, 0}, {now.tv_sec - 86400, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), then, 0) == 0;
}

// The folder a test's starts take as the temporary one. Each start is a
// process of its own that runs the test's statements before it again: it
// finds the folder in the environment, and leaves making what is in it to
// the test's own process.
class StartsFolder {
public:
    explicit StartsFolder(const char* name) {
        const QByteArray named = qgetenv(kVariable);
        m_inStart = !named.isEmpty();
        if (m_inStart) {
            m_path = QFile::decodeName(named);
            return;
        }
        m_path = QString::fromStdString(velmora::test::scratchDir()) + "/" + name;
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
        qputenv(kVariable, QFile::encodeName(m_path));
    }
    ~StartsFolder() {
        if (!m_inStart) qunsetenv(kVariable);
    }
    StartsFolder(const StartsFolder&) = delete;
    StartsFolder& operator=(const StartsFolder&) = delete;

    bool inStart() const { return m_inStart; }
    const QString& path() const { return m_path; }
    // In the start: the folder becomes its temporary one. The start's own
    // scratch folder goes first, as the start may end without clearing up.
    void take() const {
        QDir(QString::fromStdString(velmora::test::scratchDir())).removeRecursively();
        setenv("TMPDIR", QFile::encodeName(m_path).constData(), 1);
    }

private:
    static constexpr const char* kVariable = "VELMORA_TEST_STARTS_FOLDER";
    QString m_path;
    bool m_inStart = false;
};

}  // namespace

// A claim that fails (here for want of a descriptor for the owner file)
// removes the folder it made at once: a run killed right after leaves
// nothing.
TEST(Paths, AFailedClaimLeavesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartsFolder tmp("failed-claim");
    EXPECT_EXIT(
        {
            tmp.take();
            while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
            }
            const bool none = velmora::temporaryDirectory().isEmpty();
            std::_Exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(entriesOf(tmp.path()).join(' ').toStdString(), "");
}

// A run's folder takes its name only once its owner file is locked. What a
// run killed while making it left (with its owner file, held or not by
// then, or empty) the next start removes; not what a start making its own
// folder holds or has just made, nor anything that only looks like ours.
TEST(Paths, AStartRemovesWhatRunsKilledWhileMakingTheirFolderLeft) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartsFolder tmp("killed-claims");
    const QString killedWithOwner = tmp.path() + "/velmora-41-aB3dE6.new";
    const QString killedOwnerUnheld = tmp.path() + "/velmora-41-cD5eF7.new";
    const QString killedEmpty = tmp.path() + "/velmora-41-fG7hI8.new";
    const QString makingNow = tmp.path() + "/velmora-42-jK9lM0.new";
    const QString heldByAStart = tmp.path() + "/velmora-43-nO1pQ2.new";
    const QString unmarked = tmp.path() + "/velmora-44-rS3tU4.new";
    const QString usersFolder = tmp.path() + "/velmora-2024-vW5xY6.new";
    velmora::OwnerLock held;
    if (!tmp.inStart()) {
        makeFolder(killedWithOwner, 0700, {QStringLiteral(".velmora-owner")});
        makeFolder(killedOwnerUnheld, 01700, {QStringLiteral(".velmora-owner")});
        makeFolder(killedEmpty, 01700);
        makeFolder(makingNow, 01700);
        makeFolder(heldByAStart, 01700);
        held = velmora::OwnerLock::createNamed(QFile::encodeName(heldByAStart).toStdString() + "/.velmora-owner");
        ASSERT_TRUE(held.valid());
        makeFolder(unmarked, 0700);
        makeFolder(usersFolder, 01700, {QStringLiteral("holiday.jpg")});
        for (const QString& folder : {killedEmpty, unmarked, usersFolder}) ASSERT_TRUE(changedADayAgo(folder));
    }

    // A start, killed once it has its folder.
    EXPECT_EXIT(
        {
            tmp.take();
            std::_Exit(velmora::temporaryDirectory().isEmpty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");

    QStringList expected = {QFileInfo(makingNow).fileName(), QFileInfo(heldByAStart).fileName(),
                            QFileInfo(unmarked).fileName(), QFileInfo(usersFolder).fileName()};
    QStringList left = entriesOf(tmp.path());
    const QStringList own = left.filter(QRegularExpression("^velmora-\\d+-[A-Za-z0-9]{6}$"));
    ASSERT_EQ(own.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/" + own[0] + "/.velmora-owner"));
    left.removeAll(own[0]);
    expected.sort();
    EXPECT_EQ(left.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_TRUE(QFileInfo::exists(usersFolder + "/holiday.jpg"));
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
