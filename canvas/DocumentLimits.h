#pragma once

// The ranges a document's stored numbers must lie in to be read. A row with
// a number outside them is unreadable, like a row whose data is damaged: a
// damaged or forged file must not drive the canvas's arithmetic past what an
// int holds.

#include "CellItem.h"
#include "LayerInfo.h"

namespace doclimits {

// Stroke ids and event indexes, either sign: the counters go on from the
// largest, and "id - 1" and "id + 1" stay within an int.
constexpr int kMaxHistoryNumber = (1 << 30) - 1;
// Cell columns and rows, either sign (-2^20 .. 2^20 - 1): their pixels
// reach +-2^26.
constexpr int kMaxCellIndex = 1 << 20;
// Pixel coordinates: layer offsets, limit rectangles and the parameters of
// events (layer ids, positions, offsets, sizes, colours of 24 bits). A
// cell's pixels, an offset and a picture's side added stay far within an
// int, and so do the union of every layer's extent and its size.
constexpr int kMaxCoordinate = kMaxCellIndex * CELL_SIDE;
// An image layer's picture side (the largest picture a layer holds).
constexpr int kMaxPictureSide = 1 << 15;
// Event classes in use are small numbers.
constexpr int kMaxEventClass = 255;

// What is written is checked against the same ranges, so that nothing is
// stored that a reopening would leave out.

// A layer offset or limit corner.
inline bool CoordinateFits(long long value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

// A w x h picture with its first pixel at layer pixel (x, y): every cell it
// covers lies in the grid.
inline bool PictureCellsFit(long long x, long long y, long long w, long long h) {
    return w > 0 && h > 0 && x >= -kMaxCoordinate && y >= -kMaxCoordinate && x + w <= kMaxCoordinate &&
           y + h <= kMaxCoordinate;
}

// A picture an image layer holds, or a limit rectangle's size.
inline bool PictureSideFits(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

}  // namespace doclimits
