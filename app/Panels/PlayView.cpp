/*
 * Replays a document's recorded history as a layer over the window. The constructor subscribes to
 * the play notifications and calls openImageFromFile, which copies the document, opens the player
 * on the copy and starts a timer. Each tick of play then advances the replay and posts the
 * progress, while draw shows the player's canvas. The player's context is the state they share: it
 * is null when nothing is open, so the timer step, the drawing and the hand-over to editing test
 * it first.
 */
#include "PlayView.h"

#include <cmath>
#include <cstdio>

#include "CCDirector.h"
#include "DocumentDamageMessage.h"
#include "EngineNotifications.h"
#include "FileOperations.h"
#include "PlaybackFolderMac.h"
#include "STVDCanvas.h"
#include "STVDDisplay.h"
#include "STVDPlayBack.h"
#include "STVDPlugin.h"
#include "STVDRefresh.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace cocos2d;

namespace {

// The plug-in the canvas view runs in its selection state.
const LK_PLUGIN_ID kSelectionPlugin = (LK_PLUGIN_ID)2;

CCNotificationCenter* centre()
{
    return CCNotificationCenter::sharedNotificationCenter();
}

} // namespace

// m_folder is declared before m_folderPath, so it already exists when its path is read. The
// starting interval follows setSpeed's rule for the starting speed: 0.2 / 32 = 0.00625 seconds.
PlayView::PlayView(const char* path, int x, int y, int width, int height)
    : m_nSpeed(32)
    , m_bPaused(false)
    , m_fInterval(0.00625f)
    , m_fProgress(0)
    , m_nX(x)
    , m_nY(y)
    , m_nWidth(width)
    , m_nHeight(height)
    , m_folder(new PlaybackFolderMac())
    , m_folderPath(m_folder->path())
{
    CCLayer::init();
    setTouchMode(kCCTouchesOneByOne);
    // Lower priorities are served first, so -10 puts this layer ahead of handlers at the default
    // 0.
    setTouchPriority(-10);
    setTouchEnabled(true);
    // The notification centre does not retain its observers, so the destructor has to remove each
    // name added here.
    centre()->addObserver(this, callfuncO_selector(PlayView::playAgain), kNotificationPlayAgain, nullptr);
    centre()->addObserver(this, callfuncO_selector(PlayView::playOrPause), kNotificationPlayOrPause, nullptr);
    centre()->addObserver(this, callfuncO_selector(PlayView::setSpeed), kNotificationPlaySpeedValue, nullptr);
    openImageFromFile(path);
}

PlayView::~PlayView()
{
    centre()->removeObserver(this, kNotificationPlayAgain);
    centre()->removeObserver(this, kNotificationPlayOrPause);
    centre()->removeObserver(this, kNotificationPlaySpeedValue);
    removeAllChildrenWithCleanup(true);
    // The canvas is closed before the members are destroyed: m_folder is destroyed ahead of
    // m_player, and the canvas must be done with its files by then.
    releasePlayData();
}

bool PlayView::openImageFromFile(const char* path)
{
    unschedule(schedule_selector(PlayView::play));
    if (m_folderPath.empty())
    {
        CCMessageBox("Playback", "There is no private temporary folder for the playback.");
        return false;
    }
    if (path)
    {
        // The name is not reserved until CopyFile creates the file, so the target's name is asked
        // for only after the copy.
        m_sourcePath = PlaybackPlayer::uniqueDocumentPath(m_folderPath);
        if (CopyFile(path, m_sourcePath.c_str()) != 0)
        {
            // A missing document or a full disk: nothing to play.
            CCLog("Playback: could not copy %s", path);
            CCMessageBox("Playback", "The document to play could not be copied; nothing is played.");
            // The empty path makes the test below fail without opening anything or showing a
            // second message.
            m_sourcePath.clear();
        }
    }
    releasePlayData();
    m_bPaused = false;
    m_fProgress = 0;
    if (m_sourcePath.empty() ||
        !m_player.open(m_sourcePath, PlaybackPlayer::uniqueDocumentPath(m_folderPath),
                       &PlayView::NotifyPlayRefreshCallback))
    {
        if (!m_sourcePath.empty())
        {
            CCMessageBox("Playback", "The document to play could not be opened; nothing is played.");
        }
        return false;
    }
    // playAgain passes null, so damage is reported once per document and not at every replay.
    if (path)
    {
        // A recorded document that is damaged plays what can be read of it.
        reportDocumentDamage(m_player.context());
    }
    fitContent();
    schedule(schedule_selector(PlayView::play), m_fInterval);
    return true;
}

// Widens the view so that content larger than the window fits along its tighter side, centred. The
// canvas view is a square shown on a 2048 x 2048 display, of which the window shows the middle.
// For a 1000 x 1536 content at (-500, -768) in a 1024 x 768 window, side is 1536 * 2048 / 768 =
// 4096 and the view starts at (-2048, -2048).
void PlayView::fitContent()
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const float vw = visible.width;
    const float vh = visible.height;
    const float w = (float)m_nWidth;
    const float h = (float)m_nHeight;
    if (w <= 0 || h <= 0 || vw <= 0 || vh <= 0)
    {
        return;
    }
    float side = 0;
    if (h > vh && h / w >= vh / vw)
    {
        side = ceilf(h * 2048 / vh);
    }
    else if (w > vw && h / w < vh / vw)
    {
        side = ceilf(w * 2048 / vw);
    }
    else
    {
        // Content that fits both ways keeps the view the player opened with.
        return;
    }
    const int left = (int)(float)(m_nX + m_nWidth * 0.5 - side * 0.5);
    const int top = (int)(float)(m_nY + m_nHeight * 0.5 - side * 0.5);
    STVD_MoivingToPos(m_player.context(), left, top, (int)side, (int)side);
    STVD_StartRefreshing(m_player.context());
}

void PlayView::playAgain(CCObject* object)
{
    (void)object;
    unschedule(schedule_selector(PlayView::play));
    const std::string previous = m_player.playbackPath();
    releasePlayData();
    if (!previous.empty())
    {
        // The old replay file is removed only after its canvas is closed. m_sourcePath stays, and
        // the null path below replays it into a new file.
        RemoveFile(previous.c_str());
    }
    openImageFromFile(nullptr);
}

void PlayView::playOrPause(CCObject* object)
{
    (void)object;
    // The timer keeps running during a pause; play returns early until the flag flips back.
    m_bPaused = !m_bPaused;
}

void PlayView::setSpeed(CCObject* speed)
{
    CCInteger* value = dynamic_cast<CCInteger*>(speed);
    // Rejecting zero and negative speeds also protects the division below. Speed 1 gives a step
    // every 0.2 seconds.
    if (!value || value->getValue() <= 0)
    {
        return;
    }
    m_nSpeed = value->getValue();
    m_fInterval = (float)(0.2 / m_nSpeed);
    unschedule(schedule_selector(PlayView::play));
    if (m_player.context())
    {
        schedule(schedule_selector(PlayView::play), m_fInterval);
    }
}

void PlayView::play(float dt)
{
    (void)dt;
    if (m_bPaused || !m_player.context())
    {
        return;
    }
    // The exact comparison holds because the last index divided by itself is exactly 1. A document
    // without events starts at 0, takes one step, gets 1 from the player and is idle from then on.
    if (m_fProgress == 1.0f)
    {
        return;
    }
    playEvent(true);
    setPlayProgress();
}

int PlayView::playEvent(bool pointByPoint)
{
    return m_player.playEvent(pointByPoint);
}

void PlayView::setPlayProgress()
{
    m_fProgress = m_player.progress();
    // The posted value is a whole percentage, cut off and not rounded: event 2 of 3 posts 66.
    centre()->postNotification(kNotificationPlayProgressValue, CCInteger::create((int)(m_fProgress * 100)));
}

// The returned path points into m_editPath, so it is valid only until the next playEdit or the end
// of this view, and the file lies in the view's private folder. Each output pointer may be null.
bool PlayView::playEdit(const char** path, STV_RECT* rect, BRUSH_INFO* brush)
{
    STVD_CONTEXT context = m_player.context();
    if (!context)
    {
        return false;
    }
    STV_RECT view = {0, 0, 0, 0};
    BRUSH_INFO info = {};
    STVD_PB_EnterEdit(context, m_player.playbackPath().c_str(), &view.x, &view.y, &view.width, &view.height,
                      info.szName, info.fValues);
    // The playback canvas still writes to its document: hand over a copy
    // that holds everything replayed so far.
    m_editPath = PlaybackPlayer::uniqueDocumentPath(m_folderPath);
    // If the copy cannot be written, the caller gets the path of the playback document itself.
    if (STVD_SaveDocumentCopy(context, m_editPath.c_str()) != 0)
    {
        m_editPath = m_player.playbackPath();
    }
    if (path)
    {
        *path = m_editPath.c_str();
    }
    if (rect)
    {
        *rect = view;
    }
    if (brush)
    {
        *brush = info;
    }
    return true;
}

void PlayView::releasePlayData()
{
    // The plug-in calls need an open context, so they come before close, which resets it to null
    // and makes a repeated call do nothing.
    if (STVD_CONTEXT context = m_player.context())
    {
        STVD_StopPlugin(context, kSelectionPlugin);
        STVD_UnregisterPlugin(context, kSelectionPlugin);
    }
    m_player.close();
}

void PlayView::draw()
{
    CCLayer::draw();
    STVD_CONTEXT context = m_player.context();
    if (!context)
    {
        return;
    }
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const CCSize content = getContentSize();
    const float vw = visible.width;
    const float vh = visible.height;
    // The middle of the display, as large as the window, is drawn over the layer's content size. A
    // 1024 x 768 window takes (512, 640) to (1536, 1408).
    STVD_CanvasDisplayPrepare(context);
    STVD_CanvasDisplay2(context, lkpoint{(2048 - vw) / 2, (2048 - vh) / 2}, lkpoint{(2048 + vw) / 2, (2048 + vh) / 2},
                        lkpoint{0, vh - content.height}, lkpoint{content.width, vh});
}

CCRect PlayView::rect()
{
    const CCSize& size = getContentSize();
    return CCRect(0, 0, size.width, size.height);
}

bool PlayView::containsTouchLocation(CCTouch* pTouch)
{
    return rect().containsPoint(convertTouchToNodeSpace(pTouch));
}

void PlayView::registerWithTouchDispatcher()
{
    // The last argument makes the dispatcher swallow a touch, but only one that ccTouchBegan has
    // claimed by returning true.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool PlayView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    return containsTouchLocation(pTouch);
}

void PlayView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
}

void PlayView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
}

int PlayView::NotifyPlayRefreshCallback(int code, int value)
{
    (void)code;
    (void)value;
    return 0;
}
