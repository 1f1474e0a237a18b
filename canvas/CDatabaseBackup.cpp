// A snapshot of an open document, written safely over a file of the user's.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::vector<char> name(folder.begin(), folder.end());
    const char pattern[] = "/.velmora-save-XXXXXX";
    name.insert(name.end(), pattern, pattern + sizeof(pattern));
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
