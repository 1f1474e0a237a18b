#pragma once

// Types of the rectangle-and-scribble cut (VirtualMatting::cutWithScibbleInRect).

// Integer rectangle in pixels.
struct INT_RECT {
    int x;
    int y;
    int width;
    int height;
};

// Scribble labels, one byte per photo pixel; any other value counts as unmarked.
enum ScribbleLabel {
    kScribbleBackground = 0,
    kScribbleForeground = 1,
    kScribbleUnmarked = 3
};

// Segmentation choices of the cut; any other value skips the segmentation.
enum CutAlgorithm {
    kCutGrabCut = 1,
    kCutOneCut = 2
};
