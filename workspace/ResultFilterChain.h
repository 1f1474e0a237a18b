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
//
// Beyond the picture's border a chain sees transparency, so blurs fade out
// there: right for the cut-out, whose edges are soft anyway. A background
// chain instead clamps the picture's edges: each blurring stage sees the edge
// pixels repeated beyond the border, so an opaque background stays opaque to
// its edges.

constexpr int kFilterTileSize = 2048;
constexpr int kFilterTileContext = 50;

// Which sides of a piece lie on its picture's border (the sides clamped).
struct PictureEdges {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
};
constexpr PictureEdges kAllPictureEdges{true, true, true, true};

// The records applied in order to image, each stage made with the record's
// values; null when stop was set. Handed the only reference to an image,
// the stages may filter its pixels in place. A blurring stage sees the image
// extended by its reach with the edge pixels on the sides given in clamped.
CIImageRef applyFilterRecords(CIImageRef image, const FilterRecords& records,
                              const std::atomic<bool>* stop = nullptr, PictureEdges clamped = {});

// How far a result pixel of the chain reaches: the sum of its stages' reach.
int filterRecordsReach(const FilterRecords& records);
// The most a stage of filter filterIndex can reach, every parameter at its
// catalogue maximum.
int largestFilterReach(int filterIndex);

// The image with margin pixels added on the given sides, each a copy of the
// edge pixel next to it; cropEdges takes them away again.
CIImageRef extendEdges(const CIImageRef& image, int margin, PictureEdges sides = kAllPictureEdges);
CIImageRef cropEdges(const CIImageRef& image, int margin, PictureEdges sides = kAllPictureEdges);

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
                           const std::atomic<bool>* stop = nullptr, bool clampEdges = false);

// Rows [y0, y1) (at most 2048) of a picture of size picture, filtered by the
// records in tiles of at most 2048 wide with context columns, and stored
// premultiplied into dst with picture row y0 at dst row dstTop. source holds
// the picture's rows from row sourceTop on, at least rows [y0 - context,
// y1 + context) clipped to the picture. False when stop was set.
bool replayFilterRecordsOnRows(const QImage& source, int sourceTop, QSize picture, int y0, int y1,
                               const FilterRecords& records, int context, bool clampEdges, QImage& dst,
                               int dstTop, const std::atomic<bool>* stop = nullptr);
