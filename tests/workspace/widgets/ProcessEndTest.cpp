// The application process ended from outside: a termination signal quits as
// the Quit command does, leaving nothing in the temporary folder, and a start
// removes what a killed run left there.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "OwnerLock.h"
#include "ScratchHome.h"
#include "WidgetFixture.h"
#include "../WorkspaceFixture.h"

using workspace_test::pumpUntil;

namespace {

QString scratch(const QString& name) {
    const QString path = QString::fromStdString(velmora::test::scratchDir()) + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// Any file under folder whose name ends in suffix.
bool holds(const QString& folder, const QString& suffix) {
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (files.next().endsWith(suffix)) return true;
    return false;
}

qint64 endedProcessId() {
    QProcess done;
    done.start(QStringLiteral("/bin/true"), {});
    done.waitForFinished(10000);
    return done.processId() > 0 ? done.processId() : 999999;
}

// Sets the last change of a folder to a day before the machine started.
bool changedBeforeBoot(const QString& folder) {
    timespec now{}, sinceBoot{};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const timespec beforeBoot[2] = {{now.tv_sec - sinceBoot.tv_sec - 86400, 0},
                                    {now.tv_sec - sinceBoot.tv_sec - 86400, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), beforeBoot, 0) == 0;
}

class ProcessEnd : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ProcessEnd, ASignalQuitsCleanlyAndTheNextStartClearsWhatKilledRunsLeft) {
    velmora::test::widgetApplication();
    const int signal = GetParam();
    const QString tmp = scratch(QStringLiteral("tmp-%1/").arg(signal));
    // Each run holds a lock on a file in its owner-only folder while it
    // lives; the process id in the name says nothing about a process in
    // another container. Left behind: a killed run of ours, folders of runs
    // still going (one here, whose process id means nothing here, one of an
    // older version), one that an older version may have left before the
    // machine started but that nothing shows to be ours, and folders of
    // other programs.
    const qint64 ended = endedProcessId();
    const QString dead = tmp + QStringLiteral("velmora-%1-a1B2c3").arg(ended);
    const QString olderDead = tmp + QStringLiteral("velmora-%1-m7N8o9").arg(ended);
    const QString alive = tmp + QStringLiteral("velmora-%1-d4E5f6").arg(ended);
    const QString olderAlive = tmp + QStringLiteral("velmora-%1-p1Q2r3").arg(ended);
    const QString others[] = {tmp + "velmora-test-g7H8i9", tmp + "other-42-j1K2l3"};
    for (const QString& folder : {dead, olderDead, alive, olderAlive, others[0], others[1]}) {
        ASSERT_TRUE(QDir().mkpath(folder + "/workspace-x/PhotoImage_Resize"));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QFile file(folder + "/workspace-x/PhotoImage_Resize/photo.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    QFile(dead + "/.velmora-owner").open(QIODevice::WriteOnly);
    velmora::OwnerLock running = velmora::OwnerLock::create(QFile::encodeName(alive).toStdString() + "/.owner-XXXXXX");
    ASSERT_TRUE(running.valid());
    ASSERT_TRUE(running.rename(QFile::encodeName(alive).toStdString() + "/.velmora-owner"));
    ASSERT_TRUE(changedBeforeBoot(olderDead));

    // A photo large enough to be worked on at a reduced copy.
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(120, 90, 200));
    const QString large = scratch(QStringLiteral("large %1.png").arg(signal));
    ASSERT_TRUE(photo.save(large));

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(QString::fromLatin1(VELMORA_APP_BINARY), {large});
    ASSERT_TRUE(app.waitForStarted(30000));
    const QString own = tmp + QStringLiteral("velmora-%1-").arg(app.processId());
    auto ownFolder = [&] {
        const QStringList found = QDir(tmp).entryList({QFileInfo(own).fileName() + "*"}, QDir::Dirs);
        return found.isEmpty() ? QString() : tmp + found.first();
    };
    // The start cleared the killed run's folder and kept the others.
    EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(dead); }, 60000));
    const QString kept[] = {olderDead, alive, olderAlive, others[0], others[1]};
    for (const QString& folder : kept) EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
    // The photo's reduced copy is made in the run's own folder.
    ASSERT_TRUE(pumpUntil([&] { return !ownFolder().isEmpty() && holds(ownFolder(), QStringLiteral(".png")); }, 120000));
    const QString folder = ownFolder();

    ::kill(static_cast<pid_t>(app.processId()), signal);
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    for (const QString& folder : kept) EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProcessEnd, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

namespace {

struct StartCase {
    const char* name;
    // What TMPDIR names: a folder of its own; nothing; or the current folder
    // by a relative path ("."). Only the first is taken, else /tmp is used.
    enum { AFolder, Nothing, CurrentFolder } tmpdir;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public ::testing::TestWithParam<StartCase> {};

QString randomSix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString six;
    for (int i = 0; i < 6; ++i) six += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    return six;
}

// A user's folder whose name looks like one of ours, last changed before the
// machine started, holding a photo.
void makeUsersFolder(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile photo(folder + "/holiday.jpg");
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("the user's photo");
    photo.close();
    ASSERT_TRUE(changedBeforeBoot(folder));
}

}  // namespace

// A start among folders that only look like ours, in the temporary folder
// and in the folder the program is started from (the home folder, for a
// desktop start): only the folder that a killed run of ours left, owner-only
// with an owner file nobody holds, goes. A TMPDIR that names nothing, or a
// relative one, makes /tmp the temporary folder, never the current one.
TEST_P(StartUp, RemovesOnlyWhatProvesToBeOursAndNeverWorksInTheCurrentFolder) {
    velmora::test::widgetApplication();
    const StartCase& c = GetParam();
    const QString home = scratch(QStringLiteral("start-%1/home/").arg(c.name));
    const QString named = c.tmpdir == StartCase::AFolder   ? scratch(QStringLiteral("start-%1/tmp/").arg(c.name))
                          : c.tmpdir == StartCase::Nothing ? scratch(QStringLiteral("start-%1/no-such-folder").arg(c.name))
                                                           : QStringLiteral(".");
    const QString tmp = c.tmpdir == StartCase::AFolder ? named : QStringLiteral("/tmp/");
    const qint64 ended = endedProcessId();
    const QString usersFolder = tmp + "velmora-2024-" + randomSix();
    const QString sharedFolder = tmp + QStringLiteral("velmora-%1-%2").arg(ended).arg(randomSix());
    const QString killedRun = tmp + QStringLiteral("velmora-%1-%2").arg(ended).arg(randomSix());
    const QString albums = home + "velmora-2019-albums";
    makeUsersFolder(usersFolder);
    makeUsersFolder(albums);
    // Our owner file, unheld, in a folder that others may read: not a folder
    // this program makes.
    makeUsersFolder(sharedFolder);
    QFile(sharedFolder + "/.velmora-owner").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(killedRun + "/workspace-x"));
    ASSERT_EQ(chmod(QFile::encodeName(killedRun).constData(), 0700), 0);
    QFile(killedRun + "/.velmora-owner").open(QIODevice::WriteOnly);

    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(120, 90, 200));
    const QString large = scratch(QStringLiteral("start-%1/large.png").arg(c.name));
    ASSERT_TRUE(photo.save(large));

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), named);
    // As on a desktop without one, Qt makes a runtime folder in the
    // temporary folder.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(home);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QString::fromLatin1(VELMORA_APP_BINARY), {large});
    ASSERT_TRUE(app.waitForStarted(30000));
    const QString own = QStringLiteral("velmora-%1-*").arg(app.processId());
    auto ownFolder = [&] {
        const QStringList found = QDir(tmp).entryList({own}, QDir::Dirs);
        return found.isEmpty() ? QString() : tmp + found.first();
    };
    // The photo's copies are made in the run's own folder.
    QString output;
    const bool copied = pumpUntil(
        [&] {
            output += QString::fromLocal8Bit(app.readAll());
            return !ownFolder().isEmpty() && holds(ownFolder(), QStringLiteral(".png"));
        },
        120000);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    app.waitForFinished(60000);
    output += QString::fromLocal8Bit(app.readAll());
    EXPECT_TRUE(copied);
    EXPECT_FALSE(output.contains("defaulting to '/runtime-")) << output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(killedRun)) << killedRun.toStdString();
    for (const QString& folder : {usersFolder, sharedFolder, albums})
        EXPECT_TRUE(QFileInfo::exists(folder + "/holiday.jpg")) << folder.toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("velmora-2019-albums")});
    for (const QString& folder : {usersFolder, sharedFolder, killedRun}) QDir(folder).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Temporary, StartUp,
                         ::testing::Values(StartCase{"TmpdirAFolder", StartCase::AFolder},
                                           StartCase{"TmpdirMissing", StartCase::Nothing},
                                           StartCase{"TmpdirRelative", StartCase::CurrentFolder}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
