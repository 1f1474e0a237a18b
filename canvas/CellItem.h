#pragma once

// A cell is 64 x 64 pixels of premultiplied RGBA; memory row k holds layer
// row 64 x cell row + k.
const int CELL_SIDE = 64;
const int CELL_BYTES = CELL_SIDE * CELL_SIDE * 4;

// One item of a layer's refresh queue, also what the batch cell read yields.
// Tags: 0 a cell, -1 start of a refresh, -2 end of a refresh (the batch read
// puts the row's stroke id there).
struct CELL_ITEM {
    // The pixels are left as they are: queues fill them at once, and zeroing
    // 16 KB per item first would double the cost of queueing.
    CELL_ITEM() {}

    int nTag = 0;
    int nPosX = 0;
    int nPosY = 0;
    unsigned char Data[CELL_BYTES];
};
