/*
 * Wraps one playback canvas that replays a source document into a new target file. open must
 * succeed before playEvent can advance; progress then compares the index reached with the highest
 * one, read once in open. Closing only drops the canvas, so the indexes and the target path can
 * still be read until the next open.
 */
#include "PlaybackPlayer.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>

#include "STVDPlayBack.h"

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

} // namespace

PlaybackPlayer::~PlaybackPlayer()
{
    close();
}

std::string PlaybackPlayer::uniqueDocumentPath(const std::string& folder)
{
    // A taken name gets a counter: 12.500000.lkdb, then 12.500000-1.lkdb. Nothing is created here,
    // so a caller must create the file before asking for another name.
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char name[1024] = {0};
    std::snprintf(name, sizeof(name), "%s/%f.lkdb", folder.c_str(), now);
    // Two names taken within one microsecond would be one file: the second
    // document would overwrite the first.
    std::string path = name;
    for (int n = 1; exists(path); ++n)
    {
        std::snprintf(name, sizeof(name), "%s/%f-%d.lkdb", folder.c_str(), now, n);
        path = name;
    }
    return path;
}

bool PlaybackPlayer::open(const std::string& source, const std::string& target, STVD_NOTIFY_CALLBACK callback)
{
    close();
    m_nCurrentEvent = 0;
    m_nMaxEvent = 0;
    // The path and the zeroed indexes are set even if opening fails below.
    m_playbackPath = target;
    if (!exists(source) || target.empty())
    {
        return false;
    }
    m_pContext = STVD_PB_OpenDatabaseAndTable2(target.c_str(), source.c_str(), callback, -1024, -1024, 2048, 2048);
    if (!m_pContext)
    {
        return false;
    }
    m_nMaxEvent = STVD_PB_GetMaxEventIndex(m_pContext);
    return true;
}

void PlaybackPlayer::close()
{
    if (m_pContext)
    {
        STVD_PB_Close_Database(m_pContext);
        m_pContext = nullptr;
    }
}

int PlaybackPlayer::playEvent(bool pointByPoint)
{
    if (!m_pContext)
    {
        return -1;
    }
    const int reached = STVD_PB_PlayBackNextEvent(m_pContext, pointByPoint);
    // A negative result leaves the index alone, so progress does not fall back at the end.
    if (reached >= 0)
    {
        m_nCurrentEvent = reached;
    }
    return reached;
}

float PlaybackPlayer::progress() const
{
    // Avoids dividing by zero, and the 1 tells the owner that playback is finished.
    if (m_nMaxEvent <= 0)
    {
        return 1.0f;
    }
    return (float)m_nCurrentEvent / (float)m_nMaxEvent;
}
