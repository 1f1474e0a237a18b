// The application process ended from outside: a termination signal quits as
// the Quit command does, leaving nothing in the temporary folder, and a start
// removes what a killed run left there.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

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

class ProcessEnd : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ProcessEnd, ASignalQuitsCleanlyAndTheNextStartClearsWhatKilledRunsLeft) {
    velmora::test::widgetApplication();
    const int signal = GetParam();
    const QString tmp = scratch(QStringLiteral("tmp-%1/").arg(signal));
    // Each run holds a lock on a file in its folder while it lives; the
    // process id in the name says nothing about a process in another
    // container. Left behind: a killed run of ours, one of an older version
    // (no lock) from before the machine started, folders of runs still going
    // (one here, whose process id means nothing here, one of an older
    // version), and folders of other programs.
    const qint64 ended = endedProcessId();
    const QString dead = tmp + QStringLiteral("velmora-%1-a1B2c3").arg(ended);
    const QString olderDead = tmp + QStringLiteral("velmora-%1-m7N8o9").arg(ended);
    const QString alive = tmp + QStringLiteral("velmora-%1-d4E5f6").arg(ended);
    const QString olderAlive = tmp + QStringLiteral("velmora-%1-p1Q2r3").arg(ended);
    const QString others[] = {tmp + "velmora-test-g7H8i9", tmp + "other-42-j1K2l3"};
    for (const QString& folder : {dead, olderDead, alive, olderAlive, others[0], others[1]}) {
        ASSERT_TRUE(QDir().mkpath(folder + "/workspace-x/PhotoImage_Resize"));
        QFile file(folder + "/workspace-x/PhotoImage_Resize/photo.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    QFile(dead + "/.velmora-owner").open(QIODevice::WriteOnly);
    velmora::OwnerLock running = velmora::OwnerLock::create(QFile::encodeName(alive).toStdString() + "/.owner-XXXXXX");
    ASSERT_TRUE(running.valid());
    ASSERT_TRUE(running.rename(QFile::encodeName(alive).toStdString() + "/.velmora-owner"));
    timespec now{}, sinceBoot{};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const timespec beforeBoot[2] = {{now.tv_sec - sinceBoot.tv_sec - 86400, 0},
                                    {now.tv_sec - sinceBoot.tv_sec - 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(olderDead).constData(), beforeBoot, 0), 0);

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
    // The start cleared the killed runs' folders and kept the others.
    EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(dead) && !QFileInfo::exists(olderDead); }, 60000));
    const QString kept[] = {alive, olderAlive, others[0], others[1]};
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
