#pragma once

// How a text layer draws its text: twenty 32-bit fields, colours 0xAABBGGRR.
struct DRAWING_TEXT_FORMAT {
    unsigned FontColor;
    unsigned EdgeColor;
    int TxtMode;          // 1 wrapped lines, anything else text on the path
    float Spacing;
    float BPx0, BPy0;     // cubic path control points
    float BPx1, BPy1;
    float BPx2, BPy2;
    float BPx3, BPy3;
    int bEdge;
    int bEFilled;
    float EScale;
    float EWidth;
    int Align;
    int LineW;
    float LineS;
    int TextStyleIndex;
};

static_assert(sizeof(DRAWING_TEXT_FORMAT) == 80, "the text format is twenty 32-bit fields");
