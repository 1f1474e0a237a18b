#pragma once

// Looks of a panel: its bar height, images, tint and title font. Any other
// value gives a panel without bar, frame, background or title.
enum tagPanelStyle : int
{
    kPanelStyleNormal = 0, // 23-point bar, title "Arial" 13, tinted background
    kPanelStyleSmall = 1,  // 20-point bar, title "Arial" 12
    kPanelStyleNone = 2,
};

// What each style draws with; null images and a zero height for a style
// without bar and background.
struct CIPanelStyleInfo
{
    float barHeight;
    const char* barImage;
    const char* frameImage;
    const char* contentImage;
    bool tintContent; // (199, 199, 199)
    float titleSize;  // "Arial"
};

inline CIPanelStyleInfo panelStyleInfo(int style)
{
    switch (style)
    {
    case kPanelStyleNormal:
        return {23, "cipanel_bar.png", "cipanel_background.png", "cipanel_content.png", true, 13};
    case kPanelStyleSmall:
        return {20, "cipanel_bar2.png", "cipanel_background2.png", "cipanel_content2.png", false, 12};
    default:
        return {0, nullptr, nullptr, nullptr, false, 0};
    }
}
