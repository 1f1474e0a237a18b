#pragma once

#include <string>
#include <vector>

#include "BrushPropertySliders.h"
#include "CIBar.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class BrushDelegate;

// The eraser tool's property bar: one thumbnail button per eraser of the
// resources' eraser list and the brush bar's radius, opacity, pressure and
// hardness sliders. Choosing an eraser makes it the canvas view's brush.
// Main thread only.
class EraserBar : public CIBar
{
public:
    EraserBar();
    virtual ~EraserBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);

    // Empties the eraser names and reads them from the list file.
    void readEraserNameFromFile(const char* path);

    void setBrushDelegate(BrushDelegate* pDelegate) { m_pDelegate = pDelegate; }
    BrushDelegate* getBrushDelegate() { return m_pDelegate; }

    void setCurrentEraser();
    void setSliderValueFromRecord();

    void selectEraser(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);

    int getCurrentEraser() const { return m_nCurrentEraser; }
    const std::vector<std::string>& getEraserNames() const { return m_eraserNames; }
    const std::vector<cocos2d::extension::CCControlButton*>& getEraserButtons() const { return m_buttons; }
    cocos2d::CCSprite* getSeparator() { return m_pSeparator; }
    BrushPropertySliders& sliders() { return m_sliders; }

private:
    const std::string* currentName() const;

    std::vector<cocos2d::extension::CCControlButton*> m_buttons;
    std::vector<std::string> m_eraserNames;
    BrushDelegate* m_pDelegate;
    int m_nCurrentEraser;
    BrushPropertySliders m_sliders;
    cocos2d::CCSprite* m_pIcon;
    cocos2d::CCSprite* m_pSeparator;
};
