#pragma once

#include "CIPanel.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class CITableView;
class LayerDelegate;

// The layer list: a scrolling table with one row per canvas layer, whose
// rows the canvas view supplies and reorders; a fixed "Background" row
// below it with the canvas background's thumbnail, which asks for the
// background panel when touched; and a strip with the clear, add and delete
// buttons. Main thread only.
class LayerPanel : public CIPanel
{
public:
    static constexpr float kBottomHeight = 25;
    static constexpr float kRowHeight = 50;

    LayerPanel(cocos2d::CCSize size, cocos2d::CCSize rowSize, LayerDelegate* view);
    virtual ~LayerPanel();

    // Reloads the table and keeps the rows where the user expects them: at
    // the top while they all fit, the new row in view after an add.
    void tableViewReload(cocos2d::CCObject* object = nullptr);
    void setTableViewAddLayer(cocos2d::CCObject* object = nullptr);

    void onAddLayer(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onDeleteLayer(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onClearLayer(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onSetBackGround(cocos2d::CCObject* sender, unsigned int controlEvent);

    // A CCString with a file path (with a "/") or a resource name; "null"
    // shows the panel content image.
    void setBackgroundCell(cocos2d::CCObject* name);
    // A CCInteger row index.
    void updateCell(cocos2d::CCObject* row);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    void scrollWheel(float deltaX, float deltaY);

    CITableView* getTableView() { return m_pTableView; }
    cocos2d::CCLayer* getBackgroundRow() { return m_pBackgroundRow; }
    cocos2d::CCLayer* getBottomStrip() { return m_pBottom; }
    cocos2d::extension::CCControlButton* getAddButton() { return m_pAddButton; }
    cocos2d::extension::CCControlButton* getDeleteButton() { return m_pDeleteButton; }
    cocos2d::extension::CCControlButton* getClearButton() { return m_pClearButton; }
    cocos2d::CCSprite* getBackgroundThumbnail() { return m_pBackgroundThumb; }
    bool willScrollToNewLayer() const { return m_bScrollToNewLayer; }

private:
    void buildChildren(const cocos2d::CCSize& size, const cocos2d::CCSize& rowSize);

    LayerDelegate* m_pView;
    CITableView* m_pTableView;
    cocos2d::CCLayer* m_pBackgroundRow;
    cocos2d::CCLayer* m_pBottom;
    cocos2d::extension::CCControlButton* m_pAddButton;
    cocos2d::extension::CCControlButton* m_pDeleteButton;
    cocos2d::extension::CCControlButton* m_pClearButton;
    cocos2d::CCSprite* m_pBackgroundThumb;
    float m_fThumbHeight;
    bool m_bScrollToNewLayer;
};
