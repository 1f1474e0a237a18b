#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Request codes of the cut-out worker; the newest queued code wins.
enum CutOutRequestCode : int {
    kRequestCut = 1,             // cut with the scribbles in the target rectangle
    kRequestLowThenWorking = 2,  // low-resolution matting, then code 3
    kRequestWorking = 3,         // working-size matting on the trimap layer
    kRequestCutMask = 4,         // working-size matting on the cut's trimap mask
    kRequestFullSize = 5,        // full-size result for saving a reduced photo
};

// Rectangle of doubles in photo pixels (the target rectangle).
struct CutRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const CutRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// One queued request. The canvas is main-thread only, so everything a
// request reads of the canvas is copied into it when it is queued.
struct CutOutRequest {
    int code = 0;
    // Serial of the main thread's request state when this was queued: a
    // hand-over that comes back with an older serial is stale.
    uint64_t serial = 0;
    // Layer pixels (RGBA, top row first) of the region, or trimap bytes for
    // code 4.
    std::shared_ptr<const std::vector<unsigned char>> pixels;
    int regionWidth = 0;
    int regionHeight = 0;
    CutRect cutRect;       // code 1: the rectangle shown when queued
    int cutAlgorithm = 2;  // code 1: 1 GrabCut, 2 OneCut
};
