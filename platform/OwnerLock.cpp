#include "OwnerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "SameFile.h"

namespace velmora {
namespace {

constexpr int kNameAttempts = 100;
// Clocks of a machine drift and are set; a minute keeps the boot's moment
// from being misread.
constexpr time_t kBootMarginSeconds = 60;

int lockWaiting(int fd) {
    int rc;
    while ((rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return rc;
}

// Makes the file path, which must not be there, and locks it: its
// descriptor, or -1 with errno set (ENOENT and *taken when a clean-up took
// it for one whose owner ended, and removed it, between the open and the
// lock). A file system without locks keeps the file unlocked: it looks
// alive to every clean-up, which errs on the side of keeping it.
int makeLocked(const std::string& path, int mode, bool* taken) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat opened, named;
    if (lockWaiting(fd) != 0) return fd;
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && sameFile(opened, named)) return fd;
    ::close(fd);
    *taken = true;
    errno = ENOENT;
    return -1;
}

}  // namespace

void fillRandomName(std::string& path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 5);
    }
    for (size_t i = 0; i < sizeof bytes; ++i) path[path.size() - sizeof bytes + i] = kLetters[bytes[i] % 62];
}

OwnerLock::OwnerLock(OwnerLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
    other.m_fd = -1;
}

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

OwnerLock::~OwnerLock() { release(); }

void OwnerLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

OwnerLock OwnerLock::create(const std::string& pattern, int mode) {
    static const std::string kSix = "XXXXXX";
    if (pattern.size() < kSix.size() || pattern.compare(pattern.size() - kSix.size(), kSix.size(), kSix) != 0) {
        errno = EINVAL;
        return {};
    }
    std::string path = pattern;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fillRandomName(path);
        bool taken = false;
        const int fd = makeLocked(path, mode, &taken);
        if (fd >= 0) return OwnerLock(fd, path);
        // The name is another's, or a clean-up took the file before it was
        // locked: another name.
        if (errno != EEXIST && !taken) return {};
    }
    errno = EEXIST;
    return {};
}

OwnerLock OwnerLock::createNamed(const std::string& path, int mode) {
    bool taken = false;
    const int fd = makeLocked(path, mode, &taken);
    return fd >= 0 ? OwnerLock(fd, path) : OwnerLock();
}

OwnerLock OwnerLock::takeOver(int folderFd, const std::string& name) {
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    auto refuse = [fd](int error) {
        ::close(fd);
        errno = error;
        return OwnerLock();
    };
    struct stat opened;
    if (fstat(fd, &opened) != 0) return refuse(errno);
    if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) return refuse(EPERM);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return refuse(errno);
    // Another clean-up may have removed it, and a new owner taken the name,
    // while we waited for the lock.
    struct stat named;
    if (fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named))
        return refuse(ENOENT);
    return OwnerLock(fd, name);
}

bool OwnerLock::predatesBoot(const timespec& changed) {
    timespec now{}, sinceBoot{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return false;
    return changed.tv_sec + kBootMarginSeconds < now.tv_sec - sinceBoot.tv_sec;
}

bool OwnerLock::rename(const std::string& path) {
    if (m_fd < 0 || ::rename(m_path.c_str(), path.c_str()) != 0) return false;
    m_path = path;
    return true;
}

}  // namespace velmora
