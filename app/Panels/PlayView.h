#pragma once

#include <memory>
#include <string>

#include "PlaybackPlayer.h"
#include "STVDTypes.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

class PlaybackFolderMac;

// History playback over the whole window: a copy of the recorded document
// is replayed event by event on a timer into a fresh document, shown above
// the canvas view. The play bar drives it through engine notifications;
// touches over it never reach the canvas beneath. The copies live in a
// private folder that goes with the view. A recorded document that cannot
// be copied is reported and the view stays idle.
class PlayView : public cocos2d::CCLayer
{
public:
    // The working document's path and the rectangle of its content.
    PlayView(const char* path, int x, int y, int width, int height);
    virtual ~PlayView();

    // A new playback of path, or with null a fresh playback of the existing
    // copy. False when there is nothing to play.
    bool openImageFromFile(const char* path);
    void playAgain(cocos2d::CCObject* object = nullptr);
    void playOrPause(cocos2d::CCObject* object = nullptr);
    // A CCInteger speed factor.
    void setSpeed(cocos2d::CCObject* speed);

    // The timer step.
    void play(float dt = 0);
    int playEvent(bool pointByPoint);
    void setPlayProgress();

    // Hands the playback over to editing: *path is a consistent copy of
    // everything replayed so far, with the view rectangle and the brush.
    // False when nothing is open.
    bool playEdit(const char** path, STV_RECT* rect, BRUSH_INFO* brush);
    void releasePlayData();

    virtual void draw();
    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);
    virtual void registerWithTouchDispatcher();
    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    static int NotifyPlayRefreshCallback(int code, int value);

    STVD_CONTEXT getContext() const { return m_player.context(); }
    int getCurrentEvent() const { return m_player.currentEvent(); }
    int getMaxEvent() const { return m_player.maxEvent(); }
    int getSpeed() const { return m_nSpeed; }
    bool isPaused() const { return m_bPaused; }
    float getStepInterval() const { return m_fInterval; }
    float getProgress() const { return m_fProgress; }
    const std::string& getSourcePath() const { return m_sourcePath; }
    const std::string& getPlaybackPath() const { return m_player.playbackPath(); }
    const std::string& getFolderPath() const { return m_folderPath; }

private:
    void fitContent();

    PlaybackPlayer m_player;
    int m_nSpeed;
    bool m_bPaused;
    float m_fInterval;
    float m_fProgress;
    std::string m_sourcePath;
    int m_nX, m_nY, m_nWidth, m_nHeight;
    std::unique_ptr<PlaybackFolderMac> m_folder;
    std::string m_folderPath;
    std::string m_editPath;
};
