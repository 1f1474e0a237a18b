#pragma once

#include <map>

// A cell position; maps keyed by it run row by row.
struct STROKE_POSXY {
    int posX = 0;
    int posY = 0;
};

struct stroke_posxy_cmp {
    bool operator()(const STROKE_POSXY& a, const STROKE_POSXY& b) const {
        if (a.posY != b.posY) return a.posY < b.posY;
        return a.posX < b.posX;
    }
};

// A cell of one stroke; ordered by stroke first, so older strokes come first.
struct STROKE_POS {
    int StrokeID = 0;
    int posX = 0;
    int posY = 0;
};

struct stroke_cmp {
    bool operator()(const STROKE_POS& a, const STROKE_POS& b) const {
        if (a.StrokeID != b.StrokeID) return a.StrokeID < b.StrokeID;
        if (a.posY != b.posY) return a.posY < b.posY;
        return a.posX < b.posX;
    }
};

// For every cell with content: the stroke whose row shows it.
typedef std::map<STROKE_POSXY, int, stroke_posxy_cmp> CELL_STROKE_MAP;
