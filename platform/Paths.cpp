#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A run's folder is made under a name of its own (the final name and this
// suffix) and takes its final name only once its owner file is locked.
const char kMakingSuffix[] = ".new";
// A folder being made carries the sticky bit from the mkdir that makes it:
// nothing else of ours makes an owner-only folder with it, so a run killed
// before it made the owner file leaves a folder that still shows it is ours.
constexpr mode_t kMakingMode = S_ISVTX | S_IRWXU;
// An empty folder being made is another start's for this long: making one
// takes a few system calls.
constexpr time_t kMakingSeconds = 60;

// A process that was killed could not remove its temporary folder; the next
// start removes the folders of this user's whose run has ended: owner-only
// folders holding an owner file that nobody holds, and folders being made
// that hold one or nothing at all. A name alone proves nothing (a user's
// "velmora-2024-photos" looks like ours), nor does a process id in it, which
// says nothing about a process in another container.
void removeStaleTemporaryDirectories(const QDir& parent) {
    static const QRegularExpression ours(QStringLiteral("^velmora-\\d+-[A-Za-z0-9]{6}(\\.new)?$"));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (const QFileInfo& entry : parent.entryInfoList({QStringLiteral("velmora-*")},
                                                       QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = ours.match(entry.fileName());
        if (!match.hasMatch()) continue;
        const bool making = match.capturedLength(1) > 0;
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat info;
        const mode_t mode = fstat(folder, &info) == 0 && info.st_uid == ::geteuid() ? info.st_mode & 07777 : 0;
        if (mode == S_IRWXU || (making && mode == kMakingMode)) {
            const OwnerLock owner = OwnerLock::takeOver(folder, kOwnerFile);
            if (owner.valid()) {
                QDir(entry.absoluteFilePath()).removeRecursively();
            } else if (making && mode == kMakingMode && errno == ENOENT &&
                       info.st_mtim.tv_sec + kMakingSeconds < now.tv_sec) {
                // Killed before its owner file: rmdir takes it only while empty.
                ::rmdir(path.constData());
            }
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

// Renames the folder from to the name to, which must be free (EEXIST
// otherwise). A file system that cannot say so atomically is asked first.
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat there;
    if (::lstat(to.constData(), &there) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

// This run's owner-only folder in parent, removed when the process ends.
// The folder is made under its making name, its owner file locked in it,
// and only then renamed to its own: no folder of that name is ever without
// a held owner file, and whatever a run killed on the way leaves, a later
// start can tell as ours. The process id in the name is for people;
// liveness is the owner file's lock.
class RunFolder {
public:
    explicit RunFolder(const QString& parent) {
        if (parent.isEmpty()) return;
        removeStaleTemporaryDirectories(QDir(parent));
        std::string pattern = QFile::encodeName(QDir(parent).filePath(
                                  QStringLiteral("velmora-%1-XXXXXX").arg(QCoreApplication::applicationPid())))
                                  .toStdString();
        for (int attempt = 0; attempt < 10 && m_path.isEmpty(); ++attempt) {
            fillRandomName(pattern);
            const QByteArray named = QByteArray::fromStdString(pattern);
            const QString path = QFile::decodeName(named);
            const QByteArray making = named + kMakingSuffix;
            if (::mkdir(making.constData(), kMakingMode) != 0) {
                if (errno == EEXIST) continue;
                return;
            }
            // A umask may take bits the mark needs.
            struct stat info;
            if (::stat(making.constData(), &info) != 0 || (info.st_mode & 07777) != kMakingMode)
                ::chmod(making.constData(), kMakingMode);
            const std::string owner = making.toStdString() + "/" + kOwnerFile;
            m_owner = OwnerLock::createNamed(owner);
            if (m_owner.valid() && ::chmod(making.constData(), S_IRWXU) == 0 &&
                renameNoReplace(making, named)) {
                m_path = path;
                return;
            }
            // Nothing but the owner file is in it yet; it goes at once. Another
            // name is tried when this one is taken, or when another start's
            // clean-up took the folder for a killed run's.
            const bool again = errno == EEXIST || errno == ENOENT;
            if (m_owner.valid()) ::unlink(owner.c_str());
            m_owner.release();
            ::rmdir(making.constData());
            if (!again) return;
        }
    }
    ~RunFolder() {
        // Removed while the lock is held: no clean-up takes it meanwhile.
        if (!m_path.isEmpty()) QDir(m_path).removeRecursively();
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const QString& path() const { return m_path; }  // empty when none could be made

private:
    QString m_path;
    OwnerLock m_owner;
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
