/*
 * Edits the four control points of a text layer's path through preset buttons and coordinate
 * sliders. A button rewrites points 1 to 3 in the view's text format and then moves the sliders to
 * match; a slider goes the other way and rewrites a single coordinate. The mapping functions
 * translate between canvas pixels and slider positions using the view's current rectangle.
 * m_bCanPost keeps the two directions apart: while it is false, slider changes update their labels
 * but are not sent to the view.
 */
#include "PointBezierPathPanel.h"

#include <cstdio>
#include <string>

#include "CCDirector.h"
#include "CCMyControlSlider.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "PanelButtons.h"
#include "PanelDictionary.h"
#include "TextDelegate.h"
#include "actions/CCActionComposite.h"
#include "actions/CCActionInstant.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Each row holds x and y offsets for points 1, 2 and 3, in that order, measured from point 0. With
// point 0 at (10, 20), the first row gives (60, 20), (710, 20) and (810, 20), a straight line.
const float kPresets[PointBezierPathPanel::kPresetCount][6] = {
    {50, 0, 700, 0, 800, 0},
    {-142, 399, 598, 399, 456, 0},
    {-238, 507, 384, 507, 146, 0},
    {383, 259, 417, 259, 800, 0},
    {212, -162, 588, -162, 800, 0},
    {383, -298, 417, -298, 800, 0},
    {312.92f, 236.73f, 341.3f, -241.35f, 684.34f, 19.3f},
    {242.95f, 425.2f, 246.53f, -351.8f, 455.88f, 50.48f},
    {-420.62f, -237.91f, -420.12f, -476.42f, 44.82f, -637.19f},
    {525.26f, 9.96f, 529.91f, -509.3f, 0, -509.3f},
    {515.3f, 0, 516.37f, 548.87f, 0, 548.13f},
    {497.53f, -156.7f, 601.77f, -199.58f, 785.31f, -240.85f},
    {497.53f, 184.7f, 601.77f, 240.19f, 785.31f, 287.72f},
    {-0.69f, -208.88f, -2.68f, -387.13f, 0.3f, -571.92f},
    {-0.69f, 166.18f, -2.68f, 357.02f, -0.06f, 560.5f},
};

const char* const kLabelStart[8] = {"p[0].x: 0",   "p[0].y: 0", "p[1].x: 0",   "p[1].y: 0",
                                    "p[2].x: 800", "p[2].y: 0", "p[3].x: 800", "p[3].y: 0"};

// Coordinates are numbered 0 to 7 as x and y of point 0, then of point 1 and so on, so 5 is the y
// of point 2. The pointer refers into f, and j is not checked.
float* coordinate(DRAWING_TEXT_FORMAT& f, int j)
{
    float* fields[8] = {&f.BPx0, &f.BPy0, &f.BPx1, &f.BPy1, &f.BPx2, &f.BPy2, &f.BPx3, &f.BPy3};
    return fields[j];
}

// The dictionary key for a coordinate, used both to fill and to read the slider positions: 5 gives
// "pointBezierPath_2_y".
std::string key(int j)
{
    char text[64];
    std::snprintf(text, sizeof(text), "pointBezierPath_%d_%c", j / 2, j % 2 ? 'y' : 'x');
    return text;
}

} // namespace

// Scales the distance from the view's centre to the 2048 display and adds half the visible width.
// With x = -2048, w = 4096 and vw = 1024, canvas 100 becomes 50 + 512 = 562. An empty view gives 0
// instead of a division by zero.
float PointBezierPathPanel::canvasToSliderX(const Mapping& m, float px)
{
    if (m.w == 0)
    {
        return 0;
    }
    const int cx = (int)(m.x + m.w / 2.0f);
    return (float)(int)((px - cx) * 2048 / m.w + m.vw / 2);
}

float PointBezierPathPanel::canvasToSliderY(const Mapping& m, float py)
{
    if (m.h == 0)
    {
        return 0;
    }
    const int cy = (int)(m.y + m.h / 2.0f);
    return (float)(int)(m.vh / 2 + (py - cy) * 2048 / m.h);
}

// The inverse of canvasToSliderX, but both cut off fractions, so a round trip can lose pixels in a
// view wider than 2048. With w = 4096 around 0 and vw = 1024, canvas 101 gives slider 562, which
// comes back as 100.
float PointBezierPathPanel::sliderToCanvasX(const Mapping& m, float value)
{
    const int cx = (int)(m.x + m.w / 2.0f);
    return (float)(int)(cx + (value - m.vw / 2) * m.w / 2048);
}

float PointBezierPathPanel::sliderToCanvasY(const Mapping& m, float value)
{
    const int cy = (int)(m.y + m.h / 2.0f);
    return (float)(int)(cy + (value - m.vh / 2) * m.h / 2048);
}

void PointBezierPathPanel::presetOffsets(int n, float offsets[6])
{
    // The fallback to row 14 keeps the lookup inside the table whatever tag a button carries.
    const int index = n >= 1 && n <= 14 ? n - 1 : 14;
    for (int i = 0; i < 6; ++i)
    {
        offsets[i] = kPresets[index][i];
    }
}

PointBezierPathPanel::PointBezierPathPanel()
    : m_pView(nullptr)
    , m_bCanPost(true)
{
    setClassName("PointBezierPathPanel");
}

PointBezierPathPanel::~PointBezierPathPanel()
{
    removeAllChildrenWithCleanup(true);
}

void PointBezierPathPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    initUI(size.width, size.height);
}

void PointBezierPathPanel::initUI(float width, float height)
{
    (void)width;
    const float Hc = height - getPanelBarHeight();
    if (CCScale9Sprite* background = KitImages::nineSlice("text_bPathBG.png"))
    {
        background->setPreferredSize(CCSize(226, Hc));
        background->setAnchorPoint(CCPoint(0, 0));
        background->setPosition(CCPoint(2, 2));
        addChild(background);
    }

    // Five rows with gaps of 1 between them. For Hc = 408, g is 80, and button 5 falls in column
    // 1, row 1, centred at (115, 287).
    const float g = (Hc - 8) / 5;
    for (int n = 1; n <= kPresetCount; ++n)
    {
        char image[64];
        std::snprintf(image, sizeof(image), "text_bPathType%d.png", n);
        CCControlButton* b = PanelButtons::imageButton(image, this, cccontrol_selector(PointBezierPathPanel::onButton));
        if (!b)
        {
            continue;
        }
        b->setPreferredSize(CCSize(74, g));
        const int column = (n - 1) % 3;
        const int row = (n - 1) / 3;
        b->setPosition(CCPoint(40 + 75 * column, (float)(int)(Hc - row * (g + 1) - g / 2)));
        // The tag is the preset number that onButton passes to presetOffsets.
        addChild(b, 1, n);
    }

    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const float k = Hc / 8;
    for (int j = 0; j < 8; ++j)
    {
        // Coordinate 0 goes at the top and 7 at the bottom: for Hc = 408 they are centred at 382.5
        // and 25.5.
        const float y = (7 - j) * k + k / 2;
        if (CCLabelTTF* label = PanelButtons::blackLabel(kLabelStart[j], "Arial-BoldMT", 14))
        {
            label->setAnchorPoint(CCPoint(0, 0.5f));
            label->setPosition(CCPoint(245, y));
            addChild(label, 1, kFirstLabelTag + j);
        }
        CCMyControlSlider* slider = CCMyControlSlider::create("property_sliderTrack.png", "property_sliderTrack.png",
                                                              "property_sliderThumb.png");
        if (slider)
        {
            slider->setMinimumValue(0);
            // Odd coordinates are y values and range over the visible height, even ones over the
            // width.
            slider->setMaximumValue(j % 2 ? visible.height : visible.width);
            slider->setPosition(CCPoint(387, y));
            slider->setTouchPriority(-10);
            // The release events are requested as well because sliderChanged passes them to the
            // view with a different flag from a change during dragging.
            slider->addTargetWithActionForControlEvents(
                this, cccontrol_selector(PointBezierPathPanel::sliderChanged),
                CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
            addChild(slider, 1, kFirstSliderTag + j);
        }
    }
}

// Read anew for every conversion, because the rectangle comes from the view and a stored one could
// be out of date.
PointBezierPathPanel::Mapping PointBezierPathPanel::mapping()
{
    Mapping m = {0, 0, 0, 0, 0, 0};
    if (m_pView)
    {
        m_pView->getPos(&m.x, &m.y, &m.w, &m.h);
    }
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    m.vw = visible.width;
    m.vh = visible.height;
    return m;
}

void PointBezierPathPanel::onButton(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node || !m_pView)
    {
        return;
    }
    DRAWING_TEXT_FORMAT format;
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    // Point 0 stays in place apart from losing its fraction, and the offsets are added to the
    // shortened value.
    format.BPx0 = (float)(int)format.BPx0;
    format.BPy0 = (float)(int)format.BPy0;
    float offsets[6];
    presetOffsets(node->getTag(), offsets);
    format.BPx1 = format.BPx0 + offsets[0];
    format.BPy1 = format.BPy0 + offsets[1];
    format.BPx2 = format.BPx0 + offsets[2];
    format.BPy2 = format.BPy0 + offsets[3];
    format.BPx3 = format.BPx0 + offsets[4];
    format.BPy3 = format.BPy0 + offsets[5];
    // If the view refuses the format, the sliders keep showing the old path.
    if (m_pView->setLayerTextDrawingFormat(&format, true) < 0)
    {
        return;
    }

    const Mapping m = mapping();
    CCDictionary* dict = CCDictionary::create();
    for (int j = 0; j < 8; ++j)
    {
        const float value = j % 2 ? canvasToSliderY(m, *coordinate(format, j)) : canvasToSliderX(m, *coordinate(format, j));
        dict->setObject(CCFloat::create(value), key(j));
    }
    // Moving the sliders through setPathType closes the gate first, so the new points are not
    // written back from rounded slider positions.
    setPathType(dict);
}

void PointBezierPathPanel::sliderChanged(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    // The tag gives the coordinate: 106 - 101 = 5, the y of point 2.
    const int j = slider->getTag() - kFirstSliderTag;
    if (j < 0 || j > 7)
    {
        return;
    }
    const float value = slider->getValue();
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kFirstLabelTag + j)))
    {
        char text[64];
        std::snprintf(text, sizeof(text), "p[%d].%c: %0.2f", j / 2, j % 2 ? 'y' : 'x', value);
        label->setString(text);
    }
    // The label above is already updated, so it follows programmatic moves too; only the write to
    // the view is held back.
    if (!m_bCanPost || !m_pView)
    {
        return;
    }
    const bool release = controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside;
    if (!release && controlEvent != CCControlEventValueChanged)
    {
        return;
    }
    // The current format is fetched and one field replaced, so the other coordinates keep their
    // exact values instead of going through the slider rounding.
    DRAWING_TEXT_FORMAT format;
    if (m_pView->getLayerTextDrawingFormat(-1, &format) < 0)
    {
        return;
    }
    const Mapping m = mapping();
    *coordinate(format, j) = j % 2 ? sliderToCanvasY(m, value) : sliderToCanvasX(m, value);
    m_pView->setLayerTextDrawingFormat(&format, release);
}

void PointBezierPathPanel::setPathType(CCObject* info)
{
    CCDictionary* dict = dynamic_cast<CCDictionary*>(info);
    if (!dict)
    {
        return;
    }
    // This must come before the first setValue, which reports a value change to sliderChanged.
    // Sliders whose key is absent stay where they are.
    m_bCanPost = false;
    for (int j = 0; j < 8; ++j)
    {
        CCControlSlider* slider = dynamic_cast<CCControlSlider*>(getChildByTag(kFirstSliderTag + j));
        const std::string name = key(j);
        if (slider && PanelDictionary::has(dict, name.c_str()))
        {
            slider->setValue(PanelDictionary::real(dict, name.c_str()));
        }
    }
    // Without this, an earlier call's timer would open the gate too soon. With calls at 0 and 0.3
    // seconds, the gate opens at 0.8 and not at 0.5.
    stopActionByTag(kGateActionTag);
    CCAction* gate = CCSequence::createWithTwoActions(
        CCDelayTime::create(0.5f), CCCallFunc::create(this, callfunc_selector(PointBezierPathPanel::setCanBePostNotification)));
    gate->setTag(kGateActionTag);
    // Actions advance only while the panel is in the running scene, so the gate stays closed until
    // then.
    runAction(gate);
}

void PointBezierPathPanel::setCanBePostNotification()
{
    m_bCanPost = true;
}
