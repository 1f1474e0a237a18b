#pragma once

#include <string>

#include "GUI/CCControlExtension/CCControl.h"

namespace cocos2d {
class CCLabelTTF;
class CCNode;
namespace extension {
class CCControlSlider;
}
}  // namespace cocos2d

// The four label-and-slider pairs that the brush and eraser bars share:
// radius, opacity, pressure and hardness of the current brush. A slider's
// tag is the property index it changes (3, 0, 5, 4), which is also the
// index of the brush-settings record. The controls are children of the
// bar; this object only finds them again.
class BrushPropertySliders
{
public:
    enum Property
    {
        kRadius = 3,
        kOpacity = 0,
        kPressure = 5,
        kHardness = 4,
    };

    BrushPropertySliders();

    // Creates the labels and sliders on the first call and places them,
    // left to right, after `rightEdge` on the line y = cy. The sliders send
    // value-changed to the action.
    void layout(cocos2d::CCNode* bar, float rightEdge, float cy, int sliderPriority, cocos2d::CCObject* target,
                cocos2d::extension::SEL_CCControlHandler action);

    cocos2d::extension::CCControlSlider* slider(int property) const;
    cocos2d::CCLabelTTF* label(int property) const;

    // The label of the property shows its prefix and the value.
    void showValue(int property, float value);
    // Sets the radius, opacity, pressure and hardness sliders, in that
    // order, to the brush's remembered values; false, and the sliders
    // untouched, when the brush has none.
    bool setFromRecord(const std::string& name);

    // The first four characters of the value in the default stream format
    // (six significant digits, no trailing zeros): 1.25, 0.33, 2, -1.9.
    static std::string valueText(float value);

private:
    struct Pair
    {
        int property;
        float minimum;
        float maximum;
        const char* prefix;
        cocos2d::CCLabelTTF* label;
        cocos2d::extension::CCControlSlider* slider;
        float labelWidth;
    };
    const Pair* find(int property) const;

    Pair m_pairs[4];
};
