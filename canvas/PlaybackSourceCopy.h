#pragma once

#include <string>

#include "OwnedFolder.h"

// A private copy of a recorded document for a playback to read: made in a
// folder of its own under the temporary directory (owner-only, unique name,
// with a locked owner file, so that a later start removes what a process
// killed during a playback left), taken through a read-only connection so
// the recorded file is never written, and its structure checked. The folder
// goes with the object.
class PlaybackSourceCopy {
public:
    PlaybackSourceCopy() = default;
    ~PlaybackSourceCopy();
    PlaybackSourceCopy(const PlaybackSourceCopy&) = delete;
    PlaybackSourceCopy& operator=(const PlaybackSourceCopy&) = delete;

    // 0 with the copy at GetPath(); -1 with the reason in GetError() when the
    // file cannot be opened or read, or holds no recorded history.
    int Make(const char* recordedPath);
    const std::string& GetPath() const { return m_strCopy; }
    const std::string& GetError() const { return m_strError; }
    // The faults the check of the copy's structure found; 0 for a sound file.
    int GetFileFaults() const { return m_nFileFaults; }
    // Removes the copy and its folder (also done by the destructor).
    void Remove();

private:
    int Fail(const std::string& why);

    velmora::OwnedFolder m_folder;
    std::string m_strCopy;
    std::string m_strError;
    int m_nFileFaults = 0;
};
