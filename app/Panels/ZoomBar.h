#pragma once

#include "CIBar.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCControlSlider;
}  // namespace extension
}  // namespace cocos2d

// The canvas zoom property bar: zoom-out and zoom-in buttons that step
// through fixed ratios, a slider from 20 % to 400 % and the percentage.
// Every change posts "notificationZoomValue" with the ratio in percent.
class ZoomBar : public CIBar
{
public:
    ZoomBar();
    virtual ~ZoomBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);

    void onZoomOut(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onZoomIn(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);

    // The next ratio of the table above (up) or below the given one, or the
    // table's end when there is none.
    int getNextRatio(int ratio, bool up);
    // Back to 100 %.
    void setUIValue();
    // The slider's value: the ratio over 100.
    void setZoomRatio(float v);
    float getZoomRatio();

    int getRatio() const { return m_nRatio; }
    cocos2d::extension::CCControlButton* getZoomInButton() { return m_pZoomIn; }
    cocos2d::extension::CCControlButton* getZoomOutButton() { return m_pZoomOut; }
    cocos2d::extension::CCControlSlider* getSlider() { return m_pSlider; }
    cocos2d::CCLabelTTF* getLabel() { return m_pLabel; }

private:
    // Label and notification for the current ratio.
    void showRatio();

    cocos2d::extension::CCControlButton* m_pZoomIn;
    cocos2d::extension::CCControlButton* m_pZoomOut;
    cocos2d::CCLabelTTF* m_pLabel;
    int m_nRatio;
    cocos2d::extension::CCControlSlider* m_pSlider;
    cocos2d::CCSprite* m_pIcon;
    cocos2d::CCSprite* m_pSeparator;
};
