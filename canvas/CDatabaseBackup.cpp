// A snapshot of an open document, written safely over a file of the user's.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CDatabase.h"

namespace {

bool SyncPath(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A save's temporary is ".velmora-save-<pid>@<host>-XXXXXX" beside its
// target, so that a later save can tell one left by a save that crashed.
const char kTemporaryPrefix[] = ".velmora-save-";

std::string HostName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    std::string name(host);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name;
}

// The process whose save made this temporary, when it was made on this
// machine; 0 for names of any other kind.
pid_t TemporaryOwner(const std::string& name, const std::string& host) {
    const size_t prefix = sizeof kTemporaryPrefix - 1;
    if (name.compare(0, prefix, kTemporaryPrefix) != 0) return 0;
    const size_t at = name.find('@', prefix);
    const std::string tail = "@" + host + "-";
    if (at == std::string::npos || name.size() != at + tail.size() + 6 || name.compare(at, tail.size(), tail) != 0)
        return 0;
    const std::string digits = name.substr(prefix, at - prefix);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Removes the temporaries that saves of this machine left in the folder
// when their process ended before the rename: a crash mid-save. Those of
// running processes (ours included) and of other machines stay.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::string host = HostName();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t owner = TemporaryOwner(name, host);
        if (owner <= 0 || owner == getpid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

int Refuse(const char* path, const char* why, const std::string& temporary) {
    printf("Error: the document cannot be saved to %s: %s\n", path, why);
    if (!temporary.empty()) unlink(temporary.c_str());
    return -1;
}

}  // namespace

int CDatabase::SaveCopyTo(const char* path) {
    if (!path || !*path) return Refuse("(no name)", "no file name", "");
    if (!m_pDB) return Refuse(path, "the document is not open", "");
    // Rows still queued would be missing from the copy.
    if (WaitFinfishSaving() != 0) return Refuse(path, "the document file does not take its changes", "");

    const std::string target(path);
    const std::string folder = FolderOf(target);
    RemoveStaleTemporaries(folder);
    const std::string pattern =
        folder + "/" + kTemporaryPrefix + std::to_string(getpid()) + "@" + HostName() + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return Refuse(path, strerror(errno), "");
    const std::string temporary(name.data());
    close(fd);

    // Keep the mode of the file replaced; a new file gets the usual one.
    struct stat existing;
    const mode_t mode = stat(path, &existing) == 0 ? (existing.st_mode & 07777) : 0644;

    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_pDB, "main");
        if (backup) {
            // One step copies every page under one read transaction: a snapshot.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    std::string why = rc == SQLITE_OK ? "" : (copy ? sqlite3_errmsg(copy) : "out of memory");
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = "the copy cannot be closed";
    }
    if (rc != SQLITE_OK) return Refuse(path, why.c_str(), temporary);
    if (chmod(temporary.c_str(), mode) != 0 || !SyncPath(temporary, O_RDONLY))
        return Refuse(path, strerror(errno), temporary);
    if (rename(temporary.c_str(), path) != 0) return Refuse(path, strerror(errno), temporary);
    // The rename itself reaches the disk with the folder.
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return 0;
}
