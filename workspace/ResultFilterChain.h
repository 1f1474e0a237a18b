#pragma once
#include "CIImage.h"
#include "ResultFilterRecord.h"

#include <QImage>
#include <QRect>

#include <atomic>
#include <vector>

// Replaying a recorded filter chain on a full-size image. An image with a side
// over 2048 pixels is filtered in tiles of at most 2048 x 2048, each cut with
// context on its inner sides, so no more than one tile and its context is held
// in float at once. The context is 50 pixels, or what the chain's blurs reach
// at full size when that is more, so tiles meet without seams; the vignette
// measures in the whole image.

constexpr int kFilterTileSize = 2048;
constexpr int kFilterTileContext = 50;

// The records applied in order to image, each stage made with the record's
// values; null when stop was set. Handed the only reference to an image,
// the stages may filter its pixels in place.
CIImageRef applyFilterRecords(CIImageRef image, const FilterRecords& records,
                              const std::atomic<bool>* stop = nullptr);

// How far a result pixel of the chain reaches: the sum of its stages' reach.
int filterRecordsReach(const FilterRecords& records);

// One tile: its own pixels and the cut it is filtered from, both in the
// image's pixels from the top-left. Rows of tiles are laid from the bottom of
// the image up, columns from the left, so the short row is the top one.
struct FilterTile {
    QRect tile;
    QRect source;
};
// Empty when the image is filtered in one piece (no side over 2048).
std::vector<FilterTile> filterTiles(QSize size, int context);

// The image with the records replayed (Format_ARGB32_Premultiplied); the
// image itself when there are no records; null when stop was set.
QImage replayFilterRecords(const QImage& image, const FilterRecords& records,
                           const std::atomic<bool>* stop = nullptr);
