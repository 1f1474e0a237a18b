#pragma once

#include <string>

#include "STVDTypes.h"

// The state both history players share: a playback canvas replaying the
// events of a recorded document into a new document, the event reached,
// the speed and the progress. The owning node schedules the steps and
// posts the progress. Main thread only.
class PlaybackPlayer
{
public:
    PlaybackPlayer() = default;
    ~PlaybackPlayer();
    PlaybackPlayer(const PlaybackPlayer&) = delete;
    PlaybackPlayer& operator=(const PlaybackPlayer&) = delete;

    // A new time-stamped ".lkdb" name in folder that no file has yet.
    static std::string uniqueDocumentPath(const std::string& folder);

    // Opens a playback of source into a new document at target, with the
    // view (-1024, -1024, 2048, 2048). False, with no playback, when source
    // does not exist or the canvas cannot open it.
    bool open(const std::string& source, const std::string& target, STVD_NOTIFY_CALLBACK callback);
    // Closes the playback canvas; both files stay.
    void close();

    // One event: the index reached, or -1 when none is left (the index
    // then stays).
    int playEvent(bool pointByPoint);
    // Event reached over highest event; 1 for a document without events.
    float progress() const;

    STVD_CONTEXT context() const { return m_pContext; }
    int currentEvent() const { return m_nCurrentEvent; }
    int maxEvent() const { return m_nMaxEvent; }
    const std::string& playbackPath() const { return m_playbackPath; }

private:
    STVD_CONTEXT m_pContext = nullptr;
    int m_nCurrentEvent = 0;
    int m_nMaxEvent = 0;
    std::string m_playbackPath;
};
