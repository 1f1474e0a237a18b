#pragma once
#include <string>

#include "OwnerLock.h"

namespace velmora {

// The file a save writes before it takes the place of its target: a hidden
// ".velmora-save-XXXXXX" beside the file replaced, held by an OwnerLock for
// as long as the save runs, so that a later save into that folder removes
// what a process left when it ended mid-save. Plain POSIX, for document and
// image saves alike.
class SaveTemporary {
public:
    // Removes the stale temporaries of the folder, then makes one beside the
    // file a save to target replaces. See ok() and error(); refused when that
    // file is there but is not a regular file, or is read-only (see refusal()).
    explicit SaveTemporary(const std::string& target);
    // Removes the temporary, with the journal and WAL files SQLite kept
    // beside it, unless it was committed.
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    bool ok() const { return m_lock.valid(); }
    // The system's reason for the latest failure.
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_lock.path(); }
    // Open for reading and writing.
    int fd() const { return m_lock.fd(); }
    // Gives the temporary the mode and group of the file it replaces (a new
    // file keeps the mode the umask gave it), syncs it, renames it over that
    // file and syncs the folder. On failure false, with error() set and the temporary
    // removed; the old file is as it was. What the target is is checked
    // again before the rename.
    bool commit();

    // Why a save to target would be refused before any of it is written, for
    // a save that works long before it makes its temporary: the links cannot
    // be followed, or what they lead to is there but is not a regular file
    // (a folder, a named pipe, a socket, a device), which a rename would
    // replace by a plain file, or is a file the user may not write ("it is
    // read-only": its mode, access list or flags say so, or its owner took
    // its own write permission away, which root would pass over), which a
    // rename would replace all the same. Empty when nothing speaks against
    // the save.
    static std::string refusal(const std::string& target);

    // The file a save to path replaces: path with its symbolic links
    // followed, so that the link stays and the file it names is written.
    // Empty, with errno set, when the links cannot be followed to the end.
    static std::string replacedFile(const std::string& path);
    // Removes from folder the temporaries of saves whose process has ended,
    // with the journal and WAL files SQLite keeps beside them, and those of
    // older versions (".velmora-save-<pid>@<host>-XXXXXX", unlocked) of this
    // machine when they predate its start.
    static void removeStale(const std::string& folder);

private:
    void fail(const std::string& why);
    void remove();

    std::string m_target;
    OwnerLock m_lock;
    std::string m_error;
};

}  // namespace velmora
