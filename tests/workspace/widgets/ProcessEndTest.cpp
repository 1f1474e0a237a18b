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
    // Left behind: a killed run of ours, a folder of a process still running,
    // and folders of other programs.
    const QString dead = tmp + QStringLiteral("velmora-%1-a1B2c3").arg(endedProcessId());
    const QString alive = tmp + QStringLiteral("velmora-%1-d4E5f6").arg(QCoreApplication::applicationPid());
    const QString others[] = {tmp + "velmora-test-g7H8i9", tmp + "other-42-j1K2l3"};
    for (const QString& folder : {dead, alive, others[0], others[1]}) {
        ASSERT_TRUE(QDir().mkpath(folder + "/workspace-x/PhotoImage_Resize"));
        QFile file(folder + "/workspace-x/PhotoImage_Resize/photo.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }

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
    for (const QString& folder : {alive, others[0], others[1]}) EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
    // The photo's reduced copy is made in the run's own folder.
    ASSERT_TRUE(pumpUntil([&] { return !ownFolder().isEmpty() && holds(ownFolder(), QStringLiteral(".png")); }, 120000));
    const QString folder = ownFolder();

    ::kill(static_cast<pid_t>(app.processId()), signal);
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    for (const QString& folder : {alive, others[0], others[1]}) EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProcessEnd, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });
