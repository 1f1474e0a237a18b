#pragma once

#include <string>

#include "CIPanelDelegate.h"
#include "CIPanelStyle.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
namespace extension {
class CCScale9Sprite;
}
}  // namespace cocos2d

class CIPanelBar;
class CIToolTip;

// A floating panel of the editor: a title bar the user drags, a framed
// content background, close and done buttons, tooltips for its controls and
// a mouse tracking area keyed by its class name. Panels build their own
// controls in setContentSize after the base layout. Touches on the body are
// claimed and swallowed (priority 0). Main thread only.
class CIPanel : public cocos2d::CCLayer
{
public:
    CIPanel();
    virtual ~CIPanel();

    void setClassName(const char* name);
    const std::string& getClassName() const { return m_strClassName; }
    // Set before setContentSize.
    void setStyle(tagPanelStyle style);
    tagPanelStyle getStyle() const { return m_nStyle; }

    virtual void setContentSize(const cocos2d::CCSize& size);
    // 23 for the normal style, 20 for the small one, 0 otherwise.
    float getPanelBarHeight();
    void setTitle(const char* text);
    void setActive(bool active);
    void setBackground(int r, int g, int b);
    void removeButtonDone();

    void setPanelDelegate(CIPanelDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CIPanelDelegate* getPanelDelegate() { return m_pDelegate; }

    // Moves the panel to a new parent layer and shows it there.
    virtual void setParentLayer(cocos2d::CCLayer* pLayer);
    // Shows the panel in its parent layer (at z-order 1) or takes it out
    // without cleanup, so that it can be shown again as it was.
    virtual void enable(bool on);
    virtual void addToolTip(cocos2d::CCLayer* pControl, std::string text);

    void closePanel();
    void minimizePanel();
    void resizePanel();
    void donePanel();

    void addMouseTrackingArea();
    void removeMouseTrackingArea();

    // The tracking area and the tooltips follow the panel.
    using cocos2d::CCLayer::setPosition;
    virtual void setPosition(const cocos2d::CCPoint& position);

    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);
    virtual void registerWithTouchDispatcher();
    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    CIPanelBar* getPanelBar() { return m_pBar; }
    cocos2d::extension::CCScale9Sprite* getContentSprite() { return m_pContentSprite; }
    CIToolTip* getToolTip() { return m_pToolTip; }

protected:
    // Keeps the panel alive until the frame ends: a delegate may drop the
    // last reference while the panel's own control is still handling its
    // touch.
    void holdUntilFrameEnds();

    cocos2d::CCLayer* m_pParentLayer;
    CIPanelBar* m_pBar;
    CIPanelDelegate* m_pDelegate;
    tagPanelStyle m_nStyle;
    cocos2d::extension::CCScale9Sprite* m_pContentSprite;
    cocos2d::extension::CCScale9Sprite* m_pFrameSprite;
    std::string m_strClassName;
    CIToolTip* m_pToolTip;
};
