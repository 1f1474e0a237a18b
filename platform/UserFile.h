#pragma once
#include <functional>
#include <string>

namespace velmora {

// What a name given by the user leads to, its links followed.
enum class UserFileKind {
    Regular,
    Missing,     // nothing by that name
    Folder,
    Pipe,        // a named pipe (also what a process substitution hands over)
    Socket,
    Device,      // a character or block device
    Other,       // none of the above
    NoAccess,    // a folder on the way may not be searched
    Unreadable,  // the system said no for another reason
};

// The kind of path, told by stat alone: nothing is opened, so a pipe
// without a writer never holds the caller.
UserFileKind userFileKind(const std::string& path);

// Opens a user's file for reading only when it is a regular file: its kind
// is looked at before it is opened, and again on the file opened, which is
// opened without waiting (a pipe put in its place meanwhile never blocks).
// The descriptor returned blocks again as a file's does. -1 when refused or
// when it cannot be opened, with *kind telling why (NoAccess for a file the
// user may not read) and errno set.
int openUserFile(const std::string& path, UserFileKind* kind);

// "a named pipe", "a device", "a socket", "a folder"; "not a regular
// file" for another kind. Empty for a regular file.
const char* userFileKindWords(UserFileKind kind);

// For tests: called on the thread that opens a user's file, before it is
// looked at, with its path. A hook that waits there stands for a file whose
// read never comes back (a network mount gone away). Empty to remove.
void setUserFileOpenHook(std::function<void(const std::string&)> hook);

}  // namespace velmora
