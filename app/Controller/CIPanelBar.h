#pragma once

#include "CIPanelStyle.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
}  // namespace extension
}  // namespace cocos2d

class CIPanel;

// A panel's title bar: drags the panel, shows its title and carries the
// close and done buttons.
class CIPanelBar : public cocos2d::CCLayer
{
public:
    CIPanelBar();
    virtual ~CIPanelBar();

    void setContainer(CIPanel* pContainer) { m_pContainer = pContainer; }
    CIPanel* getContainer() { return m_pContainer; }
    void setStyle(tagPanelStyle style) { m_nStyle = style; }
    // Lays the bar out: background, close button at the left, done button
    // at the right.
    virtual void setContentSize(const cocos2d::CCSize& size);
    // The first call makes the label, centred on the bar as sized then;
    // later calls change its text only.
    void setTitle(const char* text);
    void setActive(bool active);
    void removeButtonDone();

    void onClosePanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onDonePanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onMinimizePanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onResizePanel(cocos2d::CCObject* sender, unsigned int controlEvent);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    cocos2d::extension::CCControlButton* getCloseButton() { return m_pCloseButton; }
    cocos2d::extension::CCControlButton* getDoneButton() { return m_pDoneButton; }
    cocos2d::CCLabelTTF* getTitleLabel() { return m_pTitleLabel; }
    cocos2d::extension::CCScale9Sprite* getBackground() { return m_pBackground; }

private:
    int m_nDragReady;
    cocos2d::CCPoint m_lastLocation;
    cocos2d::CCPoint m_previousLocation;
    cocos2d::extension::CCControlButton* m_pCloseButton;
    cocos2d::extension::CCControlButton* m_pDoneButton;
    CIPanel* m_pContainer;
    cocos2d::CCLabelTTF* m_pTitleLabel;
    cocos2d::extension::CCScale9Sprite* m_pBackground;
    int m_nStyle;
};
