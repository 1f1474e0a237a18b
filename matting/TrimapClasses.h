#pragma once

#include <opencv2/core/types_c.h>

// The three classes of trimap pixels as a solver reads them: background at
// or below backgroundMax, foreground at or above foregroundMin, unknown in
// between (shared matting: exactly 0 and 255; KNN matting: below 20, above
// 240). Only the first channel is read.

struct TrimapClasses {
    bool background = false;  // some pixel is known background
    bool foreground = false;  // some pixel is known foreground
    bool unknown = false;     // some pixel is unknown
};

TrimapClasses classifyTrimap(const IplImage* trimap, int backgroundMax, int foregroundMin);

// Sets the alpha of every known pixel to 0 or 255: smoothing the matte must
// not blur what the trimap states. alpha and trimap have one size.
void pinKnownAlpha(IplImage* alpha, const IplImage* trimap, int backgroundMax, int foregroundMin);
