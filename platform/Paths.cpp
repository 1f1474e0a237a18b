#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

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

}  // namespace

QString cachesDirectory() {
    return ensure(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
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
