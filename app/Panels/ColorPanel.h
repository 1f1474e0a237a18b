#pragma once

#include <vector>

#include "CIColorPickerDelegate.h"
#include "CIPanel.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class CIColorItem;
class CIColorPicker;

// The painting colour of the editor: the current colour in a swatch at the
// top, a hue and saturation wheel with a brightness slider in the middle,
// and seven custom-colour swatches with a button that stores the current
// colour into the next one. Every change of the current colour posts
// "notificationColorPickerValueChanged"; the root layer then reads it with
// getRGBColor. Main thread only.
class ColorPanel : public CIPanel, public CIColorPickerDelegate
{
public:
    ColorPanel();
    virtual ~ColorPanel();

    virtual void setContentSize(const cocos2d::CCSize& size);

    // Sets the colour from outside; the picker reports it back.
    void setRGBColor(int r, int g, int b);
    void getRGBColor(int* r, int* g, int* b);

    virtual void colorPickerValueChanged(int r, int g, int b);
    // "notificationColorItemActive": one of the swatches was touched.
    void activeColorItem(cocos2d::CCObject* item);
    // The add button: stores the colour into the next swatch.
    void onColorConfig(cocos2d::CCObject* sender, unsigned int controlEvent);

    cocos2d::CCLayer* getBottomLayer() { return m_pBottomLayer; }
    cocos2d::CCSprite* getCurrentColorSprite() { return m_pCurrentColor; }
    CIColorPicker* getPicker() { return m_pPicker; }
    const std::vector<CIColorItem*>& getSwatches() const { return m_swatches; }
    cocos2d::extension::CCControlButton* getAddButton() { return m_pAddButton; }
    int getNextSwatch() const { return m_nNextSwatch; }
    int getActiveSwatch() const { return m_nActiveSwatch; }

private:
    cocos2d::CCLayer* m_pBottomLayer;
    cocos2d::CCSprite* m_pCurrentColor;
    CIColorPicker* m_pPicker;
    int m_nRed;
    int m_nGreen;
    int m_nBlue;
    std::vector<CIColorItem*> m_swatches;
    cocos2d::extension::CCControlButton* m_pAddButton;
    int m_nNextSwatch;
    int m_nActiveSwatch;
    cocos2d::CCSprite* m_pCurrentColorFrame;
    cocos2d::CCSprite* m_pSeparator;
};
