#pragma once
#include <ctime>
#include <string>

namespace velmora {

// Replaces the last six characters of path by random letters and digits, as
// mkstemp does with its XXXXXX, for a name nobody guesses.
void fillRandomName(std::string& path);

// A file that tells whether the process that made it is still running: its
// owner holds an exclusive flock on it for as long as it lives, and the
// kernel lets go of the lock however the process ends. A process id would say
// nothing about a process in another container; the lock does.
// Plain POSIX, for the canvas as much as for the shell.
class OwnerLock {
public:
    OwnerLock() = default;
    OwnerLock(OwnerLock&& other) noexcept;
    OwnerLock& operator=(OwnerLock&& other) noexcept;
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;
    // Lets go of the lock; the file stays.
    ~OwnerLock();

    // Makes a new file from pattern, whose last six characters are replaced
    // to make the name unique, opened for reading and writing with mode
    // (before the umask), and locks it. Invalid, with errno set, on failure.
    static OwnerLock create(const std::string& pattern, int mode = 0600);
    // The same under the name path itself, which must not be there yet.
    // Invalid, with errno set, on failure, and with ENOENT when a clean-up
    // took the new file before it was locked.
    static OwnerLock createNamed(const std::string& path, int mode = 0600);
    // Locks the file name in the folder open as folderFd when it is a regular
    // file of this user's whose owner has ended; the caller then removes what
    // that owner left, holding the lock so no one else does at the same time.
    // Invalid otherwise, with errno ENOENT when there is no such file and
    // EWOULDBLOCK while its owner lives.
    static OwnerLock takeOver(int folderFd, const std::string& name);
    // What older versions left carries no lock: only a last change before the
    // machine started shows that no running process can still own it.
    static bool predatesBoot(const timespec& changed);

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // Renames the locked file within its file system, keeping the lock.
    bool rename(const std::string& path);
    void release();

private:
    OwnerLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    std::string m_path;
};

}  // namespace velmora
