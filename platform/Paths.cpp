#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "OwnedFolder.h"

namespace velmora {
namespace {

QString ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

// Whether TMPDIR is unset or names a folder by an absolute path. Qt reads a
// relative one against the current folder.
bool temporaryFolderSettingUsable() {
    const QString named = qEnvironmentVariable("TMPDIR");
    return named.isEmpty() || (QDir::isAbsolutePath(named) && QFileInfo(named).isDir());
}

// The folder the system keeps temporary files in: TMPDIR when it names a
// folder by an absolute path, else /tmp. Never the current folder, which
// QDir::tempPath() gives for a TMPDIR that names nothing or a relative one.
// Empty when neither is a folder.
QString temporaryParent() {
    const QString named = QDir::tempPath();
    if (temporaryFolderSettingUsable() && !named.isEmpty() && QFileInfo(named).isDir()) return named;
    const QString fallback = QStringLiteral("/tmp");
    return QFileInfo(fallback).isDir() ? fallback : QString();
}

// This run's owner-only folder in parent, removed when the process ends.
// The process id in the name is for people; liveness is the owner file's
// lock. The first one made also clears what killed runs of ours and their
// playbacks left.
class RunFolder {
public:
    explicit RunFolder(const QString& parent) {
        if (parent.isEmpty()) return;
        const std::string parentPath = QFile::encodeName(parent).toStdString();
        removeAbandonedFolders(parentPath, isOwnedFolderName);
        m_folder = OwnedFolder::make(
            QFile::encodeName(QDir(parent).filePath(
                                  QStringLiteral("velmora-%1-XXXXXX").arg(QCoreApplication::applicationPid())))
                .toStdString());
        if (m_folder.valid()) m_path = QFile::decodeName(QByteArray::fromStdString(m_folder.path()));
    }
    ~RunFolder() { m_folder.remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const QString& path() const { return m_path; }  // empty when none could be made

private:
    OwnedFolder m_folder;
    QString m_path;
};

QString userCaches() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

// Room a working document needs to be made and to take its first changes.
constexpr off_t kRoomNeeded = 512 * 1024;

// Why the folder (made first when missing) cannot take a working document:
// no file can be made there, or there is no room for one. Empty when it can.
QString unusableBecause(const QString& folder) {
    if (folder.isEmpty()) return QStringLiteral("no such folder is known");
    std::error_code ec;
    const QByteArray path = QFile::encodeName(folder);
    std::filesystem::create_directories(path.toStdString(), ec);
    if (ec) return QString::fromLocal8Bit(ec.message().c_str());
    // An empty file is made on a full disk too: the probe takes real room.
    // Unnamed where the file system allows, so nothing is left if we crash.
    QByteArray probe;
    int fd = ::open(path.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        probe = path + "/.velmora-probe-XXXXXX";
        fd = mkostemp(probe.data(), O_CLOEXEC);
    }
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    const int error = posix_fallocate(fd, 0, kRoomNeeded);
    ::close(fd);
    if (!probe.isEmpty()) ::unlink(probe.constData());
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

struct CachesChoice {
    QString caches;    // the user's
    QString folder;    // the one used
    QString problem;   // what kept the user's from being used
    QString fallback;  // what keeps the one used in its place from taking the document either
};

// Settled on first use: the working document, the engine's files and what
// the user is told agree for the rest of the run, however the disk fills.
// Settled again only when the user's caches folder is another one.
CachesChoice cachesChoice() {
    static std::mutex mutex;
    static CachesChoice choice;
    const std::lock_guard<std::mutex> lock(mutex);
    const QString caches = userCaches();
    if (choice.folder.isEmpty() || choice.caches != caches) {
        const QString why = unusableBecause(caches);
        const QString temporary = why.isEmpty() ? QString() : temporaryDirectory();
        // The folder taken in its place is probed alike: on the same full
        // disk it has no room either.
        const QString folder = temporary.isEmpty() ? caches : temporary + QStringLiteral("/caches");
        const QString fallbackWhy = temporary.isEmpty() ? QString() : unusableBecause(folder);
        choice = {caches, folder,
                  why.isEmpty() ? QString()
                                : QStringLiteral("The caches folder \u201c%1\u201d cannot be used: %2.").arg(caches, why),
                  fallbackWhy.isEmpty()
                      ? QString()
                      : QStringLiteral("The private folder \u201c%1\u201d cannot be used either: %2.").arg(folder, fallbackWhy)};
    }
    return choice;
}

}  // namespace

QString cachesDirectory() { return ensure(cachesChoice().folder); }

QString cachesDirectoryProblem() { return cachesChoice().problem; }

QString cachesFallbackProblem() { return cachesChoice().fallback; }

QString documentsDirectory() {
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString temporaryDirectory() {
    // The first call also clears what runs of ours that were killed left.
    static const RunFolder folder(temporaryParent());
    return folder.path();
}

void dropTemporaryFolderSettingThatNamesNoFolder() {
    if (temporaryFolderSettingUsable()) return;
    const QByteArray named = qgetenv("TMPDIR");
    std::fprintf(stderr, "Velmora: TMPDIR \"%s\" does not name a folder by an absolute path; temporary files go to /tmp.\n",
                 named.constData());
    qunsetenv("TMPDIR");
}

void turnDriverCacheOffWithoutRoom() {
    // The driver keeps its cache beside ours unless told otherwise, and
    // faults writing through its mapping of a file on a full disk.
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DIR")) return;
    if (!cachesDirectoryProblem().isEmpty()) qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}

}  // namespace velmora
