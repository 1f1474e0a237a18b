#pragma once
#include <functional>
#include <string>

#include "OwnerLock.h"

namespace velmora {

// A folder of this process's in a folder everyone shares (the temporary
// folder): owner-only, with an owner file in it that stays locked while the
// folder is in use. It is made under a making name (its own name and
// ".new", marked by the sticky bit) and takes its own name only once the
// owner file is locked, so whatever a process killed on the way leaves can
// be told as ours. Plain POSIX, for the canvas as much as for the shell.
class OwnedFolder {
public:
    OwnedFolder() = default;
    OwnedFolder(OwnedFolder&& other) noexcept;
    OwnedFolder& operator=(OwnedFolder&& other) noexcept;
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;
    // Lets go of the lock and leaves the folder: call remove() to remove it.
    ~OwnedFolder() = default;

    // Makes the folder pattern names with its last six characters, which
    // must be "XXXXXX", replaced by random ones. Invalid, with errno set,
    // when none can be made.
    static OwnedFolder make(const std::string& pattern);

    bool valid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    // Removes the folder and all in it, the lock held until it is gone, so
    // that no clean-up takes it meanwhile.
    void remove();

private:
    std::string m_path;
    OwnerLock m_owner;
};

// The names this program gives its folders in the temporary folder: a run's
// own ("velmora-<process id>-" and six characters) and a playback's copy of
// a recorded document ("velmora-playback-" and six).
extern const char kPlaybackFolderStem[];
bool isOwnedFolderName(const std::string& name);

// Removes the folders in parent that processes of this user's made and left
// when they ended without removing them: owner-only folders with an owner
// file that nobody holds, and folders being made that hold one or, made
// more than a minute ago, nothing. Only names that ours(name) takes are
// looked at. A name alone proves nothing (a user's "velmora-2024-photos"
// looks like ours), nor does a process id in it, which says nothing about a
// process in another container: the owner file's lock and the marks do.
void removeAbandonedFolders(const std::string& parent, const std::function<bool(const std::string&)>& ours);

}  // namespace velmora
