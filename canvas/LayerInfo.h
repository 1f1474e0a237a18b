#pragma once

// The selection mask always has this id; ordinary layer ids stay below it.
const int SELECTION_LAYER_ID = 99999;

enum layerType {
    PAINT_LAYER = 0,
    TEXT_LAYER = 1,
    IMAGE_LAYER = 2,
    SELECTION_LAYER = 3, // the selection mask
};

// One row of the Layer table.
struct lk_layer_info {
    int layerID = 0;
    int layerType = 0;     // 0 paint, 1 text, 2 image, 3 selection mask
    double dOrder = 0.0;   // layers are drawn by ascending order value
    int bVisible = 1;
    int nOffsetX = 0;
    int nOffsetY = 0;
    int nAlpha = 255;
    int nMethod = 0;
    int bActive = 0;
    int bDelete = 0;       // deleted rows stay so that an undo can bring them back
    int nLeft = 0;         // limit rectangle; all 0 means no limit
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
};
