/*
 * Plays a recorded document step by step from a scheduled timer and draws its canvas in the panel.
 * Opening a document resets the state and starts the timer; each tick plays one event and posts
 * the progress. Restart, pause and speed arrive as notifications. The player's context shows
 * whether a document is open, and the drawing, timer and edit paths test it first.
 */
#include "PlayPanel.h"

#include "EngineNotifications.h"
#include "FileOperations.h"
#include "PlaybackFolderMac.h"
#include "STVDDisplay.h"
#include "STVDPlayBack.h"
#include "STVDRefresh.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

CCNotificationCenter* centre()
{
    return CCNotificationCenter::sharedNotificationCenter();
}

} // namespace

PlayPanel::PlayPanel(const char* path)
    : m_nSpeed(1)
    , m_bPaused(false)
    , m_fInterval(0.2f)
    , m_fProgress(0)
    , m_folder(new PlaybackFolderMac())
{
    centre()->addObserver(this, callfuncO_selector(PlayPanel::playAgain), kNotificationPlayAgain, nullptr);
    centre()->addObserver(this, callfuncO_selector(PlayPanel::playOrPause), kNotificationPlayOrPause, nullptr);
    centre()->addObserver(this, callfuncO_selector(PlayPanel::setSpeed), kNotificationPlaySpeedValue, nullptr);
    // Relies on m_folder, which the initialiser list has already created. A failed open leaves a
    // panel without a context, which draws only its base.
    openImageFromFile(path);
    setClassName("PlayPanel");
}

PlayPanel::~PlayPanel()
{
    centre()->removeObserver(this, kNotificationPlayAgain);
    centre()->removeObserver(this, kNotificationPlayOrPause);
    centre()->removeObserver(this, kNotificationPlaySpeedValue);
    removeAllChildrenWithCleanup(true);
    releasePlayData();
}

bool PlayPanel::openImageFromFile(const char* path)
{
    // Stopped first, so that a failed open leaves no timer running.
    unschedule(schedule_selector(PlayPanel::play));
    m_sourcePath = path ? path : "";
    m_nSpeed = 1;
    m_bPaused = false;
    m_fInterval = 0.2f;
    m_fProgress = 0;
    const std::string folder = m_folder->path();
    // The order matters: a playback path is made only once both the folder and the source are
    // known to be non-empty.
    if (folder.empty() || m_sourcePath.empty() ||
        !m_player.open(m_sourcePath, PlaybackPlayer::uniqueDocumentPath(folder), &PlayPanel::NotifyPlayRefreshCallback))
    {
        // A missing document: nothing to play.
        CCLog("Playback: cannot play %s", m_sourcePath.c_str());
        return false;
    }
    schedule(schedule_selector(PlayPanel::play), m_fInterval);
    return true;
}

void PlayPanel::playAgain(CCObject* object)
{
    (void)object;
    unschedule(schedule_selector(PlayPanel::play));
    // The path is taken before the player closes, and the file is removed only after it has
    // closed.
    const std::string previous = m_player.playbackPath();
    releasePlayData();
    if (!previous.empty())
    {
        RemoveFile(previous.c_str());
    }
    // A copy, because openImageFromFile assigns to m_sourcePath while reading its argument.
    const std::string source = m_sourcePath;
    openImageFromFile(source.c_str());
}

void PlayPanel::playOrPause(CCObject* object)
{
    (void)object;
    // The timer keeps running; play() returns early while this is set.
    m_bPaused = !m_bPaused;
}

void PlayPanel::setSpeed(CCObject* speed)
{
    CCInteger* value = dynamic_cast<CCInteger*>(speed);
    // Zero must be refused because the interval is divided by the speed.
    if (!value || value->getValue() <= 0)
    {
        return;
    }
    m_nSpeed = value->getValue();
    // Speed 1 ticks every 0.2 s, speed 4 every 0.05 s.
    m_fInterval = (float)(0.2 / m_nSpeed);
    unschedule(schedule_selector(PlayPanel::play));
    if (m_player.context())
    {
        schedule(schedule_selector(PlayPanel::play), m_fInterval);
    }
}

void PlayPanel::play(float dt)
{
    (void)dt;
    // At progress 1 the ticks go on but do nothing, until a new open sets the progress back to 0.
    if (m_bPaused || !m_player.context() || m_fProgress == 1.0f)
    {
        return;
    }
    playEvent(true);
    setPlayProgress();
}

int PlayPanel::playEvent(bool pointByPoint)
{
    return m_player.playEvent(pointByPoint);
}

void PlayPanel::setPlayProgress()
{
    m_fProgress = m_player.progress();
    // The fraction is cut off, so 0.999 posts 99 and 100 appears only at the very end.
    centre()->postNotification(kNotificationPlayProgressValue, CCInteger::create((int)(m_fProgress * 100)));
}

STVD_CONTEXT PlayPanel::playEdit()
{
    STVD_CONTEXT context = m_player.context();
    if (!context)
    {
        return nullptr;
    }
    // The call needs somewhere to write these; only its return value is passed on.
    int x = 0, y = 0, w = 0, h = 0;
    BRUSH_INFO brush = {};
    return STVD_PB_EnterEdit(context, m_player.playbackPath().c_str(), &x, &y, &w, &h, brush.szName, brush.fValues);
}

void PlayPanel::releasePlayData()
{
    m_player.close();
}

void PlayPanel::draw()
{
    CIPanel::draw();
    STVD_CONTEXT context = m_player.context();
    if (!context)
    {
        return;
    }
    const CCSize size = getContentSize();
    const float vw = size.width;
    const float vh = size.height;
    STVD_CanvasDisplayPrepare(context);
    // Takes a window of the panel's own size around (1024, 1024), so nothing is scaled. A 1024 by
    // 768 panel shows (512, 640) to (1536, 1408) at (0, 0) to (1024, 768).
    STVD_CanvasDisplay2(context, lkpoint{(2048 - vw) / 2, (2048 - vh) / 2}, lkpoint{(2048 + vw) / 2, (2048 + vh) / 2},
                        lkpoint{0, vh - size.height}, lkpoint{size.width, vh});
}

// Given to the player on opening; it ignores both values, since draw() reads the context itself.
int PlayPanel::NotifyPlayRefreshCallback(int code, int value)
{
    (void)code;
    (void)value;
    return 0;
}
