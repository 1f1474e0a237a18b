#pragma once

#include "CIPanel.h"

namespace cocos2d {
class CCDictionary;
}

class TextDelegate;

// Shapes the cubic path along which a text layer's text is drawn: fifteen
// preset shapes that keep point 0 and place the other three, and one slider
// per coordinate, in positions of the visible area of the window.
class PointBezierPathPanel : public CIPanel
{
public:
    enum
    {
        kFirstSliderTag = 101,
        kFirstLabelTag = 201,
        kPresetCount = 15,
        kGateActionTag = 9001,
    };

    // The part of the canvas one view shows (x, y, w, h, canvas pixels) on
    // a 2048 x 2048 display, and the visible size.
    struct Mapping
    {
        int x, y, w, h;
        float vw, vh;
    };
    // Canvas coordinate to slider value and back, whole numbers; y counts
    // as the canvas view counts it when it loads the panel.
    static float canvasToSliderX(const Mapping& m, float px);
    static float canvasToSliderY(const Mapping& m, float py);
    static float sliderToCanvasX(const Mapping& m, float value);
    static float sliderToCanvasY(const Mapping& m, float value);
    // The offsets of points 1 to 3 from point 0 of preset n (1 .. 15; any
    // other n is preset 15).
    static void presetOffsets(int n, float offsets[6]);

    PointBezierPathPanel();
    virtual ~PointBezierPathPanel();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(TextDelegate* view) { m_pView = view; }

    void onButton(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderChanged(cocos2d::CCObject* sender, unsigned int controlEvent);
    // Handler of "notificationSetPointBezierPathPanel".
    void setPathType(cocos2d::CCObject* info);
    void setCanBePostNotification();
    bool canBePostNotification() const { return m_bCanPost; }

private:
    Mapping mapping();

    TextDelegate* m_pView;
    bool m_bCanPost;
};
