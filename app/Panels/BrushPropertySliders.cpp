/*
 * Builds a row of four labelled sliders on a bar and finds them again by property index. layout()
 * has to run first, because the label and slider pointers are null until then and the other
 * methods pass over null ones. Values from a brush's record go into the sliders, whose
 * value-changed events reach the bar's action; the bar in turn can call showValue() to update the
 * text.
 */
#include "BrushPropertySliders.h"

#include <locale>
#include <sstream>

#include "KitImages.h"
#include "ShellServices.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "label_nodes/CCLabelTTF.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// setFromRecord() fills these entries by position, so their order must stay that of the record's
// values.
BrushPropertySliders::BrushPropertySliders()
    : m_pairs{{kRadius, -2, 5, "Radius:", nullptr, nullptr, 0},
              {kOpacity, 0, 2, "Opaque:", nullptr, nullptr, 0},
              {kPressure, 0, 1, "Pressure:", nullptr, nullptr, 0},
              {kHardness, 0, 1, "Hardness:", nullptr, nullptr, 0}}
{
}

void BrushPropertySliders::layout(CCNode* bar, float rightEdge, float cy, int sliderPriority, CCObject* target,
                                  SEL_CCControlHandler action)
{
    CCTexture2D* track = KitImages::texture("property_sliderTrack.png");
    const float trackWidth = track ? track->getContentSize().width : 0;
    float x = rightEdge;
    for (Pair& pair : m_pairs)
    {
        // A later call finds the label and slider in place and only moves them.
        if (!pair.label)
        {
            pair.label = CCLabelTTF::create((std::string(pair.prefix) + "xxxx").c_str(), "Arial", 12);
            if (pair.label)
            {
                pair.label->setColor(ccc3(0, 0, 0));
                // Placed by the width it was created with, so that values
                // of other lengths never move the row.
                pair.labelWidth = pair.label->getContentSize().width;
                bar->addChild(pair.label);
            }
        }
        if (pair.label)
        {
            // Positions are centres. With x = 100, a label 60 wide and a track 120 wide, the label
            // sits at 140, x becomes 170, the slider sits at 240 and the next pair starts from
            // 300.
            pair.label->setPosition(CCPoint(x + 10 + pair.labelWidth / 2, cy));
        }
        x += 10 + pair.labelWidth;

        if (!pair.slider)
        {
            pair.slider = CCControlSlider::create(KitImages::sprite("property_sliderTrack.png"),
                                                  KitImages::sprite("property_sliderTrack.png"),
                                                  KitImages::sprite("property_sliderThumb.png"));
            if (pair.slider)
            {
                // The range first: every set value sends value-changed, and
                // nothing should reach the brush before the user moves it.
                pair.slider->setMinimumValue(pair.minimum);
                pair.slider->setMaximumValue(pair.maximum);
                pair.slider->setValue(0);
                // The action reads this tag to learn which property was moved.
                pair.slider->setTag(pair.property);
                pair.slider->addTargetWithActionForControlEvents(target, action, CCControlEventValueChanged);
                bar->addChild(pair.slider, 1);
                pair.slider->setTouchPriority(sliderPriority);
            }
        }
        if (pair.slider)
        {
            pair.slider->setPosition(CCPoint(x + 10 + trackWidth / 2, cy));
        }
        x += 10 + trackWidth;
    }
}

const BrushPropertySliders::Pair* BrushPropertySliders::find(int property) const
{
    for (const Pair& pair : m_pairs)
    {
        if (pair.property == property)
        {
            return &pair;
        }
    }
    return nullptr;
}

CCControlSlider* BrushPropertySliders::slider(int property) const
{
    const Pair* pair = find(property);
    return pair ? pair->slider : nullptr;
}

CCLabelTTF* BrushPropertySliders::label(int property) const
{
    const Pair* pair = find(property);
    return pair ? pair->label : nullptr;
}

void BrushPropertySliders::showValue(int property, float value)
{
    const Pair* pair = find(property);
    if (pair && pair->label)
    {
        pair->label->setString((pair->prefix + valueText(value)).c_str());
    }
}

bool BrushPropertySliders::setFromRecord(const std::string& name)
{
    float values[4];
    // On false the values are unset, so the return must come before any slider is touched.
    if (!ShellServices::readBrushParam(name.c_str(), &values[0], &values[1], &values[2], &values[3]))
    {
        return false;
    }
    // Record order is also the sliders' order: radius, opacity, pressure,
    // hardness. Each set value reaches the bar's action.
    for (int i = 0; i < 4; ++i)
    {
        // A slider that could not be created is skipped; the others still get their own values.
        if (m_pairs[i].slider)
        {
            m_pairs[i].slider->setValue(values[i]);
        }
    }
    return true;
}

std::string BrushPropertySliders::valueText(float value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point whatever the program's locale is.
    out.imbue(std::locale::classic());
    out << value;
    // The text is cut, not rounded: 1.999 gives "1.99" and -1.96 gives "-1.9".
    return out.str().substr(0, 4);
}
