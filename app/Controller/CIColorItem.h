#pragma once

#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCLayerColor;
class CCSprite;
}  // namespace cocos2d

// A colour swatch with a frame that shows whether it is the active one.
// Touching it posts "notificationColorItemActive" with the item, so that
// the colour panel can make it the active swatch.
class CIColorItem : public cocos2d::CCLayer
{
public:
    CIColorItem();
    virtual ~CIColorItem();

    virtual void setContentSize(const cocos2d::CCSize& size);
    // Black frame when active, light grey when not.
    void setColorItemActive(bool on);
    bool isColorItemActive() const { return m_bActive; }
    // Only an active item takes a colour.
    void setColorItemRGB(int r, int g, int b);
    void getColorItemRGB(int* r, int* g, int* b);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    cocos2d::CCLayerColor* getFrame() { return m_pFrame; }
    cocos2d::CCSprite* getSwatch() { return m_pSwatch; }

private:
    cocos2d::CCLayerColor* m_pFrame;
    cocos2d::CCSprite* m_pSwatch;
    bool m_bActive;
    int m_nRed;
    int m_nGreen;
    int m_nBlue;
};
