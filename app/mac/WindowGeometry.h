#pragma once

// Where the main window goes on a screen. Pure arithmetic on whole points, so
// it holds in either axis direction: every step only centres.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct MainWindowGeometry {
    // The screen's visible frame with each side capped at 2048, centred in
    // it. The GL view (and so the engine's frame) is made with its content.
    WindowRect capped;
    // Four fifths of the capped rectangle, centred on it: the window.
    WindowRect window;
    int maxWidth = 0;
    int maxHeight = 0;
    int minWidth = 800;
    int minHeight = 600;
};

inline constexpr int kMaxWindowSide = 2048;

// visible: the main screen's visible frame; all zero when there is none.
MainWindowGeometry mainWindowGeometry(double x, double y, double width, double height);
