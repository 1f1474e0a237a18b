#include "SaveTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace velmora {
namespace {

const std::string kPrefix = ".velmora-save-";
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};
constexpr size_t kRandomLength = 6;
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool allOf(const std::string& text, size_t from, size_t length, int (*test)(int)) {
    if (text.size() < from + length) return false;
    return std::all_of(text.begin() + from, text.begin() + from + length,
                       [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// ".velmora-save-XXXXXX"
bool isTemporaryName(const std::string& name) {
    return name.size() == kPrefix.size() + kRandomLength && name.compare(0, kPrefix.size(), kPrefix) == 0 &&
           allOf(name, kPrefix.size(), kRandomLength, isalnum);
}

// The host part of older versions' names.
std::string hostName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    std::string name(host);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name;
}

// ".velmora-save-<pid>@<host>-XXXXXX", made by older versions on this host.
bool isOlderTemporaryName(const std::string& name, const std::string& host) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    const size_t at = name.find('@', kPrefix.size());
    const std::string tail = "@" + host + "-";
    return at != std::string::npos && at > kPrefix.size() && at - kPrefix.size() <= 9 &&
           allOf(name, kPrefix.size(), at - kPrefix.size(), isdigit) &&
           name.size() == at + tail.size() + kRandomLength && name.compare(at, tail.size(), tail) == 0 &&
           allOf(name, at + tail.size(), kRandomLength, isalnum);
}

// The temporary a journal or WAL file belongs to; empty for other names.
std::string companionOf(const std::string& name) {
    for (const char* suffix : kCompanions) {
        const size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return name.substr(0, name.size() - length);
    }
    return {};
}

bool isOwnRegularFile(int folderFd, const std::string& name, struct stat* info = nullptr) {
    struct stat own;
    if (!info) info = &own;
    return fstatat(folderFd, name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info->st_mode) &&
           info->st_uid == geteuid();
}

// The companions go first: while the temporary exists no new save can take
// its name and make companions of its own.
void removeWithCompanions(int folderFd, const std::string& name) {
    for (const char* suffix : kCompanions)
        if (isOwnRegularFile(folderFd, name + suffix)) unlinkat(folderFd, (name + suffix).c_str(), 0);
    unlinkat(folderFd, name.c_str(), 0);
}

// Whether the user may not write the file: its mode, its access list or a
// flag says so, or its owner took its own write permission away, which a
// privileged user would pass over. A rename needs only the folder's
// permission, so it is asked here.
bool readOnly(const std::string& file, const struct stat& info) {
    if ((info.st_mode & S_IWUSR) == 0) return true;
    return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

// Why a save may not put a file in the place of what the name holds: a
// rename would turn a pipe, a socket or a device into a plain file, or
// replace a file the user may not write. Empty for a writable regular file,
// and for nothing at all.
std::string notReplaced(const std::string& file) {
    struct stat info;
    if (lstat(file.c_str(), &info) != 0) return {};
    if (S_ISREG(info.st_mode)) return readOnly(file, info) ? "it is read-only" : "";
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

}  // namespace

SaveTemporary::SaveTemporary(const std::string& target) : m_target(replacedFile(target)) {
    if (m_target.empty()) {
        m_error = std::strerror(errno);
        return;
    }
    m_error = notReplaced(m_target);
    if (!m_error.empty()) return;
    const std::string folder = folderOf(m_target);
    removeStale(folder);
    // A new file gets the mode the umask (or the folder's default ACL) gives
    // it; one that replaces a file is private until it takes that file's mode.
    struct stat existing;
    const bool replaces = stat(m_target.c_str(), &existing) == 0;
    m_lock = OwnerLock::create(folder + "/" + kPrefix + std::string(kRandomLength, 'X'), replaces ? 0600 : 0666);
    if (!m_lock.valid()) m_error = std::strerror(errno);
}

SaveTemporary::~SaveTemporary() {
    if (m_lock.valid()) remove();
}

void SaveTemporary::fail(const std::string& why) {
    m_error = why;
    remove();
}

void SaveTemporary::remove() {
    // What SQLite kept beside the temporary is this save's too.
    const int folder = open(folderOf(m_lock.path()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        removeWithCompanions(folder, m_lock.path().substr(m_lock.path().find_last_of('/') + 1));
        close(folder);
    } else {
        unlink(m_lock.path().c_str());
    }
    m_lock.release();
}

std::string SaveTemporary::refusal(const std::string& target) {
    const std::string file = replacedFile(target);
    return file.empty() ? std::strerror(errno) : notReplaced(file);
}

bool SaveTemporary::commit() {
    if (!m_lock.valid()) return false;
    // Where the file system keeps no modes (a FAT stick) the save goes on
    // with the private one; where the user is not in the file's group, with
    // the user's group.
    struct stat existing;
    if (stat(m_target.c_str(), &existing) == 0) {
        static_cast<void>(fchown(m_lock.fd(), uid_t(-1), existing.st_gid) == 0);
        fchmod(m_lock.fd(), existing.st_mode & 0777);
    }
    if (fsync(m_lock.fd()) != 0) {
        fail(std::strerror(errno));
        return false;
    }
    // Asked again as late as can be: what the name holds may have changed
    // while the file was written.
    const std::string refused = notReplaced(m_target);
    if (!refused.empty()) {
        fail(refused);
        return false;
    }
    if (rename(m_lock.path().c_str(), m_target.c_str()) != 0) {
        fail(std::strerror(errno));
        return false;
    }
    m_lock.release();
    // The rename itself reaches the disk with the folder.
    const int folder = open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

std::string SaveTemporary::replacedFile(const std::string& path) {
    std::string file = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
        std::vector<char> named(PATH_MAX);
        const ssize_t length = readlink(file.c_str(), named.data(), named.size());
        if (length <= 0) return {};
        // A target that fills the buffer may have been cut short.
        if (size_t(length) >= named.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        const std::string next(named.data(), static_cast<size_t>(length));
        file = next[0] == '/' ? next : folderOf(file) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

void SaveTemporary::removeStale(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const int folderFd = dirfd(dir);
    const std::string host = hostName();
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    for (const std::string& name : names) {
        struct stat info;
        if (isTemporaryName(name)) {
            const OwnerLock lock = OwnerLock::takeOver(folderFd, name);
            if (lock.valid()) removeWithCompanions(folderFd, name);
        } else if (isOlderTemporaryName(name, host)) {
            if (isOwnRegularFile(folderFd, name, &info) && OwnerLock::predatesBoot(info.st_mtim))
                removeWithCompanions(folderFd, name);
        } else {
            // Left when the temporary went without them; a running save's
            // temporary is there for as long as its companions are.
            const std::string base = companionOf(name);
            if ((isTemporaryName(base) || isOlderTemporaryName(base, host)) && isOwnRegularFile(folderFd, name) &&
                fstatat(folderFd, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                unlinkat(folderFd, name.c_str(), 0);
        }
    }
    closedir(dir);
}

}  // namespace velmora
