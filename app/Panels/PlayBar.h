#pragma once

#include "CIBar.h"

namespace cocos2d {
class CCLabelTTF;
class CCProgressTimer;
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

// The property bar of the history player: speed down, play again, play or
// pause, speed up, the speed, the progress, edit and exit. It drives the
// player only through engine notifications and learns the progress the
// same way.
class PlayBar : public CIBar
{
public:
    PlayBar();
    virtual ~PlayBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    // Speed 32 and progress 0, as a newly opened player; posts nothing.
    void reset();
    // A CCInteger percentage.
    void setProgress(cocos2d::CCObject* percent);

    void onSpeedDown(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onPlayAgain(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onPlayOrPause(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onSpeedUp(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onEdit(cocos2d::CCObject* sender, unsigned int controlEvent);
    using CIBar::onExit;
    void onExit(cocos2d::CCObject* sender, unsigned int controlEvent);

    int getSpeed() const { return m_nSpeed; }
    bool isPlaying() const { return m_bPlaying; }
    cocos2d::CCLabelTTF* getSpeedLabel() { return m_pSpeedLabel; }
    cocos2d::CCProgressTimer* getProgressBar() { return m_pProgress; }
    cocos2d::CCSprite* getTrack() { return m_pTrack; }
    cocos2d::extension::CCControlButton* getPlayAgainButton() { return m_pPlayAgain; }
    cocos2d::extension::CCControlButton* getPlayOrPauseButton() { return m_pPlayOrPause; }
    cocos2d::extension::CCControlButton* getSpeedUpButton() { return m_pSpeedUp; }
    cocos2d::extension::CCControlButton* getSpeedDownButton() { return m_pSpeedDown; }
    cocos2d::extension::CCControlButton* getEditButton() { return m_pEdit; }
    cocos2d::extension::CCControlButton* getExitButton() { return m_pExit; }

private:
    void showSpeed();

    cocos2d::CCLabelTTF* m_pSpeedLabel;
    cocos2d::CCProgressTimer* m_pProgress;
    cocos2d::extension::CCControlButton* m_pPlayAgain;
    cocos2d::extension::CCControlButton* m_pPlayOrPause;
    cocos2d::extension::CCControlButton* m_pSpeedUp;
    cocos2d::extension::CCControlButton* m_pSpeedDown;
    cocos2d::extension::CCControlButton* m_pEdit;
    cocos2d::extension::CCControlButton* m_pExit;
    int m_nSpeed;
    bool m_bPlaying;
    cocos2d::CCSprite* m_pTrack;
    cocos2d::CCSprite* m_pIcon;
};
