#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "OwnerLock.h"

namespace velmora {
namespace {

QString ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

// Each run holds a lock on this file in its temporary folder for as long as
// it lives.
const char kOwnerFile[] = ".velmora-owner";

// A process that was killed could not remove its temporary folder; the next
// start removes the folders of this user's whose run has ended: owner-only
// folders holding an owner file that nobody holds. A name alone proves
// nothing (a user's "velmora-2024-photos" looks like ours), nor does a
// process id in it, which says nothing about a process in another container.
void removeStaleTemporaryDirectories(const QDir& parent) {
    static const QRegularExpression ours(QStringLiteral("^velmora-\\d+-[A-Za-z0-9]{6}$"));
    for (const QFileInfo& entry :
         parent.entryInfoList({QStringLiteral("velmora-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!ours.match(entry.fileName()).hasMatch()) continue;
        const int folder = ::open(QFile::encodeName(entry.absoluteFilePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat info;
        if (fstat(folder, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU) {
            const OwnerLock owner = OwnerLock::takeOver(folder, kOwnerFile);
            if (owner.valid()) QDir(entry.absoluteFilePath()).removeRecursively();
        }
        ::close(folder);
    }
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

// Locks the folder's owner file, made under another name and renamed once
// locked, so no clean-up ever sees it unlocked.
OwnerLock claimFolder(const QString& folder) {
    const std::string path = QFile::encodeName(folder).toStdString();
    OwnerLock lock = OwnerLock::create(path + "/" + kOwnerFile + "-XXXXXX");
    if (lock.valid() && !lock.rename(path + "/" + kOwnerFile)) {
        ::unlink(lock.path().c_str());
        lock.release();
    }
    return lock;
}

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
    // QTemporaryDir makes the folder with mode 0700. The process id in its
    // name is for people; liveness is the owner file's lock.
    struct Folder {
        std::unique_ptr<QTemporaryDir> dir;
        OwnerLock owner;
    };
    static const Folder folder = [] {
        Folder made;
        const QString parent = temporaryParent();
        if (parent.isEmpty()) return made;
        removeStaleTemporaryDirectories(QDir(parent));
        made.dir = std::make_unique<QTemporaryDir>(
            QDir(parent).filePath(QStringLiteral("velmora-%1-XXXXXX").arg(QCoreApplication::applicationPid())));
        if (made.dir->isValid()) made.owner = claimFolder(made.dir->path());
        return made;
    }();
    return folder.dir && folder.dir->isValid() && folder.owner.valid() ? folder.dir->path() : QString();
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
