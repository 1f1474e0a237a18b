#pragma once

// Integer rectangle of the canvas interface: origin top-left, y grows down.
struct STV_RECT {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
