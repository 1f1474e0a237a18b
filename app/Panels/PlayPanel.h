#pragma once

#include <memory>
#include <string>

#include "CIPanel.h"
#include "PlaybackPlayer.h"

class PlaybackFolderMac;

// History playback inside a panel: the recorded document itself (no copy)
// is replayed at speed 1 into a fresh document in a private folder that
// goes with the panel, driven by the same notifications as the play view.
class PlayPanel : public CIPanel
{
public:
    explicit PlayPanel(const char* path);
    virtual ~PlayPanel();

    bool openImageFromFile(const char* path);
    void playAgain(cocos2d::CCObject* object = nullptr);
    void playOrPause(cocos2d::CCObject* object = nullptr);
    void setSpeed(cocos2d::CCObject* speed);
    void play(float dt = 0);
    int playEvent(bool pointByPoint);
    void setPlayProgress();
    // Ends an open stroke and hands the context over; null when none.
    STVD_CONTEXT playEdit();
    void releasePlayData();
    virtual void draw();

    static int NotifyPlayRefreshCallback(int code, int value);

    STVD_CONTEXT getContext() const { return m_player.context(); }
    int getCurrentEvent() const { return m_player.currentEvent(); }
    int getSpeed() const { return m_nSpeed; }
    bool isPaused() const { return m_bPaused; }
    float getStepInterval() const { return m_fInterval; }
    float getProgress() const { return m_fProgress; }
    const std::string& getPlaybackPath() const { return m_player.playbackPath(); }

private:
    PlaybackPlayer m_player;
    int m_nSpeed;
    bool m_bPaused;
    float m_fInterval;
    float m_fProgress;
    std::string m_sourcePath;
    std::unique_ptr<PlaybackFolderMac> m_folder;
};
