#pragma once

#include <memory>
#include <string>

class QTemporaryDir;

// A private folder (owner only) inside the program's temporary directory
// for one player's copies; removed with everything in it when this object
// goes.
class PlaybackFolderMac
{
public:
    PlaybackFolderMac();
    ~PlaybackFolderMac();
    PlaybackFolderMac(const PlaybackFolderMac&) = delete;
    PlaybackFolderMac& operator=(const PlaybackFolderMac&) = delete;

    bool isValid() const;
    // "" when the folder could not be made.
    std::string path() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
