#pragma once

#include "CIColorPickerDelegate.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCSprite;
}

class CIControlSlider;

// A hue and saturation wheel with a vertical brightness slider. The hue is
// the angle around the wheel's centre, counter-clockwise from the right, in
// degrees; the saturation the distance from the centre over the radius.
// Every change reaches the delegate as RGB.
class CIColorPicker : public cocos2d::CCLayer
{
public:
    CIColorPicker();
    virtual ~CIColorPicker();

    // Not autoreleased: the caller holds the reference.
    static CIColorPicker* create();
    virtual bool init();

    virtual void setContentSize(const cocos2d::CCSize& size);

    void setColorPickerDelegate(CIColorPickerDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CIColorPickerDelegate* getColorPickerDelegate() { return m_pDelegate; }

    // Channels 0 to 255.
    void setRGBColor(float r, float g, float b);
    void getRGBColor(float* r, float* g, float* b);

    // Places the marker and the slider for the current colour and reports it.
    void updateControlPicker();
    // Darkens the wheel to the brightness, 0 to 1.
    void brightnessChanged(float v);
    // The slider's value-changed action.
    void valueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    double getHue() const { return m_hue; }
    double getSaturation() const { return m_saturation; }
    double getBrightness() const { return m_value; }
    CIControlSlider* getSlider() { return m_pSlider; }
    cocos2d::CCSprite* getWheel() { return m_pWheel; }
    cocos2d::CCSprite* getMarker() { return m_pMarker; }

private:
    // Picks hue and saturation at a point in node space; false beyond the rim.
    bool pickAt(const cocos2d::CCPoint& point);
    void reportColour();
    void tintSliderToFullBrightness();
    void wheelGeometry(cocos2d::CCPoint* centre, float* radius);

    CIColorPickerDelegate* m_pDelegate;
    double m_hue;
    double m_saturation;
    double m_value;
    CIControlSlider* m_pSlider;
    cocos2d::CCSprite* m_pWheel;
    cocos2d::CCSprite* m_pMarker;
    cocos2d::CCSprite* m_pSliderFrame;
};
