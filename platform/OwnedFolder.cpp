#include "OwnedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>

namespace velmora {
namespace {

// Each folder's owner holds a lock on this file in it for as long as it
// uses the folder.
const char kOwnerFile[] = ".velmora-owner";
// A folder is made under its own name with this suffix.
const char kMakingSuffix[] = ".new";
// A folder being made carries the sticky bit from the mkdir that makes it:
// nothing else of ours makes an owner-only folder with it, so a process
// killed before it made the owner file leaves a folder that still shows it
// is ours.
constexpr mode_t kMakingMode = S_ISVTX | S_IRWXU;
// An empty folder being made is another process's for this long: making
// one takes a few system calls.
constexpr time_t kMakingSeconds = 60;
constexpr int kNameAttempts = 10;

// Renames the folder from to the name to, which must be free (EEXIST
// otherwise). A file system that cannot say so atomically is asked first.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat there;
    if (::lstat(to.c_str(), &there) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool endsWithRandomSix(const std::string& name, size_t stemLength) {
    if (name.size() != stemLength + 6) return false;
    for (size_t i = stemLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

const char kPlaybackFolderStem[] = "velmora-playback-";

bool isOwnedFolderName(const std::string& name) {
    static const std::string kRun = "velmora-";
    static const std::string kPlayback = kPlaybackFolderStem;
    if (name.compare(0, kPlayback.size(), kPlayback) == 0) return endsWithRandomSix(name, kPlayback.size());
    if (name.compare(0, kRun.size(), kRun) != 0) return false;
    // velmora-<digits>-XXXXXX
    size_t end = kRun.size();
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    return end > kRun.size() && end < name.size() && name[end] == '-' && endsWithRandomSix(name, end + 1);
}

OwnedFolder::OwnedFolder(OwnedFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_owner(std::move(other.m_owner)) {
    other.m_path.clear();
}

OwnedFolder& OwnedFolder::operator=(OwnedFolder&& other) noexcept {
    if (this != &other) {
        m_owner = std::move(other.m_owner);
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

OwnedFolder OwnedFolder::make(const std::string& pattern) {
    static const std::string kSix = "XXXXXX";
    if (pattern.size() < kSix.size() || pattern.compare(pattern.size() - kSix.size(), kSix.size(), kSix) != 0) {
        errno = EINVAL;
        return {};
    }
    std::string named = pattern;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fillRandomName(named);
        const std::string making = named + kMakingSuffix;
        if (::mkdir(making.c_str(), kMakingMode) != 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        // A umask may take bits the mark needs.
        struct stat info;
        if (::stat(making.c_str(), &info) != 0 || (info.st_mode & 07777) != kMakingMode)
            ::chmod(making.c_str(), kMakingMode);
        const std::string owner = making + "/" + kOwnerFile;
        OwnedFolder folder;
        folder.m_owner = OwnerLock::createNamed(owner);
        if (folder.m_owner.valid() && ::chmod(making.c_str(), S_IRWXU) == 0 && renameNoReplace(making, named)) {
            folder.m_path = named;
            return folder;
        }
        // Nothing but the owner file is in it yet; it goes at once. Another
        // name is tried when this one is taken, or when another start's
        // clean-up took the folder for a killed process's.
        const int error = errno;
        const bool again = error == EEXIST || error == ENOENT;
        if (folder.m_owner.valid()) ::unlink(owner.c_str());
        folder.m_owner.release();
        ::rmdir(making.c_str());
        errno = error;
        if (!again) return {};
    }
    errno = EEXIST;
    return {};
}

void OwnedFolder::remove() {
    if (!m_path.empty()) removeTree(m_path);
    m_path.clear();
    m_owner.release();
}

void removeAbandonedFolders(const std::string& parent, const std::function<bool(const std::string&)>& ours) {
    DIR* listing = ::opendir(parent.c_str());
    if (!listing) return;
    static const std::string kSuffix = kMakingSuffix;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const bool making =
            name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
        if (!ours(making ? name.substr(0, name.size() - kSuffix.size()) : name)) continue;
        const std::string path = parent + "/" + name;
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat info;
        const mode_t mode = fstat(folder, &info) == 0 && info.st_uid == ::geteuid() ? info.st_mode & 07777 : 0;
        if (mode == S_IRWXU || (making && mode == kMakingMode)) {
            const OwnerLock owner = OwnerLock::takeOver(folder, kOwnerFile);
            if (owner.valid()) {
                removeTree(path);
            } else if (making && mode == kMakingMode && errno == ENOENT &&
                       info.st_mtim.tv_sec + kMakingSeconds < now.tv_sec) {
                // Killed before its owner file: rmdir takes it only while empty.
                ::rmdir(path.c_str());
            }
        }
        ::close(folder);
    }
    ::closedir(listing);
}

}  // namespace velmora
