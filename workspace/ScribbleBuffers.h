#pragma once

#include <atomic>
#include <functional>

// Conversions between the scribble and trimap layers' RGBA pixels (red in
// byte 0, green in byte 1) and the label and trimap bytes of the matting
// library. Red marks background, green foreground, anything else unmarked;
// red wins over green. Every loop ends early once stop is raised.

// Scribble labels: 0 background, 1 foreground, 3 unmarked. Source row i
// (top first) goes to label row height-1-i, so the labels start with the
// bottom row.
void convertScribbleToLabels(const unsigned char* rgba, unsigned char* labels, int width,
                             int height, const std::atomic<bool>* stop = nullptr);

// Trimap bytes: 0 background, 255 foreground, 128 unknown; rows flipped
// when flip is set.
void convertTrimp32To8(const unsigned char* rgba, unsigned char* trimap, int width, int height,
                       bool flip, const std::atomic<bool>* stop = nullptr);

// Back to layer pixels: 0 opaque red, 255 opaque green, anything else fully
// transparent; rows flipped when flip is set.
void convertTrimp8To32(const unsigned char* trimap, unsigned char* rgba, int width, int height,
                       bool flip);

// Writes a w x h RGBA picture (top row first) into the 64 x 64 cells it
// covers at (x, y) in layer pixels (negative cells included), leaving every
// pixel outside the rectangle as it was. cell returns a cell's 64 rows of 256
// bytes (null to skip it); saved is told each cell written.
void writeRectIntoCells(const unsigned char* rgba, int x, int y, int w, int h,
                        const std::function<unsigned char*(int column, int row)>& cell,
                        const std::function<void(int column, int row)>& saved);
