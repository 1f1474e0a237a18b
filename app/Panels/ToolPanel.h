#pragma once

#include "CIPanel.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

// The painting editor's tool palette: a narrow panel with a column of ten
// square tool buttons and two separators. A press highlights its tool and
// posts the notifications that show the tool's property bar and set the
// canvas view's tool state.
class ToolPanel : public CIPanel
{
public:
    ToolPanel();
    virtual ~ToolPanel();

    virtual void setContentSize(const cocos2d::CCSize& size);
    // Builds the buttons once and lays them out on every call.
    void initUI(float width, float height);

    void onSelection(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onLayerPos(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onTransform(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onEraser(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onPickColor(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onText(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onImage(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onCanvasZoom(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onPlay(cocos2d::CCObject* sender, unsigned int controlEvent);
    // No button is bound to it.
    void onLayerZoom(cocos2d::CCObject* sender, unsigned int controlEvent);

    void recoveryButtonStateNormal();

    // Presses from code, each exactly as a press of that button.
    void toolSelection();
    void toolBrush();
    void toolEraser();
    void toolText();
    void toolImage();
    void toolPlay();
    void toolPickColor();
    void toolCanvasZoom();

    enum Tool
    {
        kToolSelection,
        kToolLayerPos,
        kToolTransform,
        kToolBrush,
        kToolEraser,
        kToolPickColor,
        kToolText,
        kToolImage,
        kToolCanvasZoom,
        kToolPlay,
        kToolCount,
    };
    cocos2d::extension::CCControlButton* getButton(Tool tool) { return m_pButtons[tool]; }
    cocos2d::CCSprite* getLowerSeparator() { return m_pLowerSeparator; }
    cocos2d::CCSprite* getUpperSeparator() { return m_pUpperSeparator; }

private:
    // Highlights the sender alone.
    void highlightOnly(cocos2d::CCObject* sender);

    cocos2d::extension::CCControlButton* m_pButtons[kToolCount];
    cocos2d::CCSprite* m_pLowerSeparator;
    cocos2d::CCSprite* m_pUpperSeparator;
};
