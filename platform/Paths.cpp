#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

QString ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

// A process that was killed could not remove its temporary folder; the next
// start removes the folders of ours whose process has ended.
void removeStaleTemporaryDirectories(const QDir& parent) {
    static const QRegularExpression ours(QStringLiteral("^velmora-(\\d+)-[A-Za-z0-9]{6}$"));
    const qint64 self = QCoreApplication::applicationPid();
    for (const QFileInfo& entry :
         parent.entryInfoList({QStringLiteral("velmora-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = ours.match(entry.fileName());
        if (!match.hasMatch() || entry.ownerId() != ::getuid()) continue;
        bool number = false;
        const qint64 pid = match.captured(1).toLongLong(&number);
        if (!number || pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

QString userCaches() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

// Why no file can be made in the folder (made first when missing); empty
// when one can. Asked each time: the folder may be mended while we run.
QString unusableBecause(const QString& folder) {
    if (folder.isEmpty()) return QStringLiteral("no such folder is known");
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ec);
    if (ec) return QString::fromLocal8Bit(ec.message().c_str());
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.velmora-probe-XXXXXX"));
    const int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    close(fd);
    unlink(probe.constData());
    return QString();
}

}  // namespace

QString cachesDirectory() {
    const QString caches = userCaches();
    if (unusableBecause(caches).isEmpty()) return caches;
    const QString temporary = temporaryDirectory();
    return temporary.isEmpty() ? caches : ensure(temporary + QStringLiteral("/caches"));
}

QString cachesDirectoryProblem() {
    const QString caches = userCaches();
    const QString why = unusableBecause(caches);
    if (why.isEmpty()) return QString();
    return QStringLiteral("The caches folder \u201c%1\u201d cannot be used: %2.").arg(caches, why);
}

QString documentsDirectory() {
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString temporaryDirectory() {
    // QTemporaryDir makes the folder with mode 0700. Its name carries the
    // process id, so a later start can tell whether its process is gone.
    static QTemporaryDir dir([] {
        const QDir parent(QDir::tempPath());
        removeStaleTemporaryDirectories(parent);
        return parent.filePath(QStringLiteral("velmora-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    }());
    return dir.isValid() ? dir.path() : QString();
}

}  // namespace velmora
