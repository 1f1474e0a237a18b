/*
 * Sorts paths by file type and opens regular files only. The first look by name and the second on
 * the open descriptor both go through kindOfMode, and failed stat and open calls go through
 * kindOfError, so callers see one set of kinds. The test hook is the only shared state and is
 * guarded by hookMutex.
 */
#include "UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or replaced only while hookMutex is held.
std::shared_ptr<const std::function<void(const std::string&)>>& hookSlot() {
    static std::shared_ptr<const std::function<void(const std::string&)>> hook;
    return hook;
}

UserFileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return UserFileKind::Regular;
    if (S_ISDIR(mode)) return UserFileKind::Folder;
    if (S_ISFIFO(mode)) return UserFileKind::Pipe;
    if (S_ISSOCK(mode)) return UserFileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return UserFileKind::Device;
    return UserFileKind::Other;
}

UserFileKind kindOfError(int error) {
    switch (error) {
    case ENOENT:
    // A path such as file.txt/x, where a part on the way is not a folder, counts as missing.
    case ENOTDIR:
        return UserFileKind::Missing;
    case EACCES:
    case EPERM:
        return UserFileKind::NoAccess;
    default:
        return UserFileKind::Unreadable;
    }
}

}  // namespace

void setUserFileOpenHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    // An empty function is stored as null, so openUserFile has just the pointer to test.
    hookSlot() = hook ? std::make_shared<const std::function<void(const std::string&)>>(std::move(hook)) : nullptr;
}

UserFileKind userFileKind(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return kindOfError(errno);
    return kindOfMode(info.st_mode);
}

int openUserFile(const std::string& path, UserFileKind* kind) {
    std::shared_ptr<const std::function<void(const std::string&)>> hook;
    {
        // Only the pointer is copied under the lock. The hook runs after its release, so one that
        // waits holds up neither other opens nor setUserFileOpenHook, and the copy keeps it alive
        // if it is replaced meanwhile.
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = hookSlot();
    }
    if (hook) (*hook)(path);
    UserFileKind found = userFileKind(path);
    if (found != UserFileKind::Regular) {
        if (kind) *kind = found;
        // errno is coarser than kind: a folder, a pipe and Unreadable all give EINVAL.
        errno = found == UserFileKind::Missing ? ENOENT : found == UserFileKind::NoAccess ? EACCES : EINVAL;
        return -1;
    }
    // O_NONBLOCK: a pipe that took the file's place since never holds the
    // open; O_NOCTTY: a terminal never becomes ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (kind) *kind = kindOfError(error);
        errno = error;
        return -1;
    }
    struct stat info;
    found = fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : UserFileKind::Unreadable;
    // Stays -1 for a kind other than Regular, so the next test closes the descriptor for a wrong
    // kind and for a failed fcntl alike.
    const int flags = found == UserFileKind::Regular ? fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        if (kind) *kind = found == UserFileKind::Regular ? UserFileKind::Unreadable : found;
        errno = EINVAL;
        return -1;
    }
    if (kind) *kind = UserFileKind::Regular;
    return fd;
}

const char* userFileKindWords(UserFileKind kind) {
    switch (kind) {
    case UserFileKind::Regular:
        return "";
    case UserFileKind::Folder:
        return "a folder";
    case UserFileKind::Pipe:
        return "a named pipe";
    case UserFileKind::Socket:
        return "a socket";
    case UserFileKind::Device:
        return "a device";
    default:
        return "not a regular file";
    }
}

}  // namespace velmora
