/*
 * Computes the capped screen area and the smaller window centred in it.
 */
#include "WindowGeometry.h"

#include <algorithm>

MainWindowGeometry mainWindowGeometry(double x, double y, double w, double h) {
    MainWindowGeometry g;
    const int cw = std::min(int(w), kMaxWindowSide);
    const int ch = std::min(int(h), kMaxWindowSide);
    const int cx = int(x + w / 2 - cw / 2.0);
    const int cy = int(y + h / 2 - ch / 2.0);
    g.capped = {cx, cy, cw, ch};

    // For a visible frame of 2560 x 1440 at 0,0 the cap gives 2048 x 1440 at 256,0, and the window
    // is 1638 x 1152 at 461,144; fractions are cut off.
    const int w2 = int(cw * 4 / 5.0);
    const int h2 = int(ch * 4 / 5.0);
    g.window = {int(cx + cw / 2.0 - w2 / 2.0), int(cy + ch / 2.0 - h2 / 2.0), w2, h2};

    g.maxWidth = cw;
    g.maxHeight = ch;
    return g;
}
