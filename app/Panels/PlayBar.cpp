/*
 * Arranges the playback controls in one row and turns their touches into notifications. The speed
 * and the play state are kept here and sent or implied with each press, while the progress comes
 * in by notification through setProgress. The children are created once and merely moved when the
 * size changes. The observer is registered for the whole life of the object, so it must be removed
 * on destruction.
 */
#include "PlayBar.h"

#include <string>

#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "PanelButtons.h"
#include "cocoa/CCInteger.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

CCNotificationCenter* centre()
{
    return CCNotificationCenter::sharedNotificationCenter();
}

CCSize imageSize(const char* file)
{
    CCTexture2D* texture = KitImages::texture(file);
    return texture ? texture->getContentSize() : CCSizeZero;
}

} // namespace

PlayBar::PlayBar()
    : m_pSpeedLabel(nullptr)
    , m_pProgress(nullptr)
    , m_pPlayAgain(nullptr)
    , m_pPlayOrPause(nullptr)
    , m_pSpeedUp(nullptr)
    , m_pSpeedDown(nullptr)
    , m_pEdit(nullptr)
    , m_pExit(nullptr)
    , m_nSpeed(32)
    , m_bPlaying(false)
    , m_pTrack(nullptr)
    , m_pIcon(nullptr)
{
    centre()->addObserver(this, callfuncO_selector(PlayBar::setProgress), kNotificationPlayProgressValue, nullptr);
}

PlayBar::~PlayBar()
{
    // The notification centre keeps a plain pointer to its observers, so a later post would call a
    // deleted bar.
    centre()->removeObserver(this, kNotificationPlayProgressValue);
    removeAllChildrenWithCleanup(true);
}

void PlayBar::setContentSize(const CCSize& size)
{
    CIBar::setContentSize(size);
    initUI(size.width, size.height);
}

// Safe to repeat after a resize: each child is created only while its pointer is null, then all
// are placed again. An image that failed to load is tried again on the next call.
void PlayBar::initUI(float width, float height)
{
    const float W = width;
    const float y = height / 2;
    const float s = getFirstSeparatorPositionX();

    if (!m_pIcon)
    {
        m_pIcon = KitImages::sprite("tool_play.png");
        if (m_pIcon)
        {
            addChild(m_pIcon);
        }
    }
    if (m_pIcon)
    {
        m_pIcon->setPosition(CCPoint(s / 2, height / 2 + 1));
    }

    // One button image sets the size for all six, which lets the row be computed from a single
    // width.
    const CCSize button = imageSize("property_play_again.png");
    const float bw = button.width;
    float t = imageSize("property_play_track.png").width;
    float l = 0;
    // A fixed text is measured, so the layout does not shift as the speed changes.
    if (CCLabelTTF* probe = CCLabelTTF::create("X32", "Arial", 14))
    {
        l = probe->getContentSize().width;
    }
    const float room = (W - s) - 6 * bw;
    // Five equal gaps: before the buttons, before the label, before the track, before edit and
    // after exit. With W 768, s 68, bw 40, t 200 and l 30, room is 460 and gap is 46.
    float gap = (room - t - l) / 5;
    float trackScale = 1;
    // Gaps stay at least 30, and the track gives up the width. With t 300 in the same example the
    // gap would be 26, so the track gets 460 - 30 - 150 = 280 and a scale of about 0.93.
    if (gap < 30)
    {
        const float narrowed = room - l - 150;
        trackScale = t > 0 ? narrowed / t : 1;
        gap = 30;
        t = narrowed;
    }

    // Each row points at the member that holds its button, so the loop can both test and fill it.
    const struct
    {
        const char* image;
        SEL_CCControlHandler action;
        CCControlButton** button;
    } buttons[] = {
        {"property_play_speeddown.png", cccontrol_selector(PlayBar::onSpeedDown), &m_pSpeedDown},
        {"property_play_again.png", cccontrol_selector(PlayBar::onPlayAgain), &m_pPlayAgain},
        {"property_play_play.png", cccontrol_selector(PlayBar::onPlayOrPause), &m_pPlayOrPause},
        {"property_play_speedup.png", cccontrol_selector(PlayBar::onSpeedUp), &m_pSpeedUp},
        {"property_play_edit.png", cccontrol_selector(PlayBar::onEdit), &m_pEdit},
        {"property_play_exit.png", cccontrol_selector(PlayBar::onExit), &m_pExit},
    };
    for (const auto& entry : buttons)
    {
        if (*entry.button)
        {
            continue;
        }
        *entry.button = PanelButtons::imageButton(entry.image, this, entry.action);
        if (*entry.button)
        {
            (*entry.button)->setPreferredSize(button);
            addChild(*entry.button, 1);
            if (entry.button == &m_pPlayOrPause)
            {
                m_bPlaying = true;
            }
        }
    }
    if (!m_pSpeedLabel)
    {
        m_pSpeedLabel = PanelButtons::blackLabel("X32", "Arial", 15);
        if (m_pSpeedLabel)
        {
            addChild(m_pSpeedLabel, 1);
        }
    }
    if (!m_pTrack)
    {
        m_pTrack = KitImages::sprite("property_play_track.png");
        if (m_pTrack)
        {
            addChild(m_pTrack, 0);
        }
    }
    if (!m_pProgress)
    {
        if (CCSprite* fill = KitImages::sprite("property_play_process.png"))
        {
            m_pProgress = CCProgressTimer::create(fill);
        }
        if (m_pProgress)
        {
            m_pProgress->setType(kCCProgressTimerTypeBar);
            // A midpoint at the left and a change rate along x only make the bar grow from left to
            // right at full height.
            m_pProgress->setMidpoint(CCPoint(0, 0));
            m_pProgress->setBarChangeRate(CCPoint(1, 0));
            addChild(m_pProgress, 1);
        }
    }

    // From here x is the centre of the node being placed, so each step adds half of both
    // neighbours. In the first example the buttons stand at 134, 174, 214 and 254, the label at
    // 335, the track at 496, edit at 662 and exit at 702, which leaves 46 at the right end.
    float x = s + gap + bw / 2;
    auto put = [y](CCNode* node, float at) {
        if (node)
        {
            node->setPosition(CCPoint(at, y));
        }
    };
    put(m_pSpeedDown, x);
    put(m_pPlayAgain, x += bw);
    put(m_pPlayOrPause, x += bw);
    put(m_pSpeedUp, x += bw);
    x += bw / 2 + gap + l / 2;
    put(m_pSpeedLabel, x);
    x += l / 2 + gap + t / 2;
    put(m_pTrack, x);
    put(m_pProgress, x);
    // Track and fill share position and scale, so the fill covers the track exactly when narrowed.
    if (m_pTrack)
    {
        m_pTrack->setScaleX(trackScale);
    }
    if (m_pProgress)
    {
        m_pProgress->setScaleX(trackScale);
    }
    x += t / 2 + gap + bw / 2;
    put(m_pEdit, x);
    put(m_pExit, x + bw);
}

void PlayBar::showSpeed()
{
    if (m_pSpeedLabel)
    {
        m_pSpeedLabel->setString(("X" + std::to_string(m_nSpeed)).c_str());
    }
}

void PlayBar::reset()
{
    m_nSpeed = 32;
    showSpeed();
    if (m_pProgress)
    {
        m_pProgress->setPercentage(0);
    }
}

// Expects 0 to 100, as PlayPanel posts it; an object of another class is ignored.
void PlayBar::setProgress(CCObject* percent)
{
    CCInteger* value = dynamic_cast<CCInteger*>(percent);
    if (value && m_pProgress)
    {
        m_pProgress->setPercentage((float)value->getValue());
    }
}

void PlayBar::onSpeedDown(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Halving and doubling keep the speed among 1, 2, 4, 8, 16 and 32. At either end it stays put,
    // but the value is still posted.
    if (m_nSpeed > 1)
    {
        m_nSpeed /= 2;
    }
    showSpeed();
    centre()->postNotification(kNotificationPlaySpeedValue, CCInteger::create(m_nSpeed));
}

void PlayBar::onSpeedUp(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // 16 becomes 32, and 32 is left alone.
    if (m_nSpeed <= 31)
    {
        m_nSpeed *= 2;
    }
    showSpeed();
    centre()->postNotification(kNotificationPlaySpeedValue, CCInteger::create(m_nSpeed));
}

void PlayBar::onPlayAgain(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    // Empties the bar at once instead of waiting for the player's next progress post.
    if (m_pProgress)
    {
        m_pProgress->setPercentage(0);
    }
    centre()->postNotification(kNotificationPlayAgain, nullptr);
}

void PlayBar::onPlayOrPause(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    const bool wasPlaying = m_bPlaying;
    m_bPlaying = !m_bPlaying;
    if (m_pPlayOrPause)
    {
        // The face follows the state before the press. If the image is missing the old face stays,
        // but the flag and the post go ahead.
        CCScale9Sprite* face = KitImages::nineSlice(wasPlaying ? "property_play_pause.png" : "property_play_play.png");
        if (face)
        {
            m_pPlayOrPause->setBackgroundSpriteForState(face, CCControlStateNormal);
        }
    }
    // Carries no state: PlayPanel flips its own pause flag for each post.
    centre()->postNotification(kNotificationPlayOrPause, nullptr);
}

void PlayBar::onEdit(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    CCMessageBox("", "Edit the playing Layer!");
    centre()->postNotification(kNotificationPlayEdit, nullptr);
}

// The button's handler, told apart by its arguments from the onExit() that a node gets on leaving
// the scene.
void PlayBar::onExit(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    centre()->postNotification(kNotificationPlayExit, nullptr);
}
