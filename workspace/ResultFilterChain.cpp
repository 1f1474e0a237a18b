/*
 * Runs a list of filter records over a picture, whole or piece by piece. replayFilterRecords
 * either hands the whole picture to applyFilterRecords or goes through it in bands of rows with
 * replayFilterRecordsOnRows, which filters strips or tiles and stores just their own pixels. The
 * reach functions tell how far the stages read, and a tile's context must cover the sum of those
 * reaches. A piece carries its origin and the whole picture's size along, and extending or
 * cropping it moves the origin to match. A raised stop flag ends the run without a usable result.
 */
#include "ResultFilterChain.h"

#include "CIFilter.h"
#include "CIFilterCatalog.h"
#include "CIImageMemory.h"
#include "CIRender.h"
#include "ParallelFor.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <memory>

namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// Rounds up and answers at least 1, even for a side of 0: 2048 gives 1, 2049 gives 2, 5000 gives
// 3. Because of that minimum, a sum of 2 for both sides can only mean a single tile.
int tileCount(int side) { return side < kFilterTileSize ? 1 : (side + kFilterTileSize - 1) / kFilterTileSize; }

// The reach of one stage with the given values (catalogue order).
int stageReach(int filterIndex, const std::vector<float>& values) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    if (filterIndex < 0 || filterIndex >= int(items.size()))
        return 0;
    const auto& item = items[filterIndex];
    auto filter = CIFilter::filterWithName(item.filterName);
    if (!filter)
        return 0;
    // Defaults go in first, so a parameter that values is too short to cover keeps its default;
    // values beyond the catalogue's parameter list are ignored.
    filter->setDefaults();
    const size_t n = std::min(item.vectorParam.size(), values.size());
    for (size_t j = 0; j < n; ++j)
        filter->setValue(item.vectorParam[j].key, values[j]);
    return filter->contextMargin();
}

std::vector<float> recordValues(const FilterRecord& record) {
    // A negative count becomes 0 and a count beyond the stored values is cut to them, so begin() +
    // n stays inside the vector: a count of 3 with 2 values gives 2.
    const size_t n = size_t(std::max(0, std::min(record.filterParaCount, int(record.filterParaIndex.size()))));
    return std::vector<float>(record.filterParaIndex.begin(), record.filterParaIndex.begin() + n);
}

}  // namespace

CIImageRef applyFilterRecords(CIImageRef image, const FilterRecords& records, const std::atomic<bool>* stop,
                              PictureEdges clamped) {
    CIImageRef current = std::move(image);
    for (const FilterRecord& record : records) {
        if (stopped(stop))
            return nullptr;
        if (record.filterIndex < 0 || record.filterIndex >= GetFiltersCount())
            continue;  // not a catalogue filter: the image passes on
        // The margin serves only the extending and cropping of clamped sides, so without any the
        // reach isn't worked out.
        const int margin = clamped.any() ? stageReach(record.filterIndex, recordValues(record)) : 0;
        if (margin > 0)
            current = extendEdges(current, margin, clamped);
        // The stage gets the only reference to the images the chain made
        // itself, so it may filter them in place; the caller's image stays.
        // Held so that a stage failing for want of memory lets its input go.
        const std::unique_ptr<void, void (*)(void*)> handle(
            CreateFilterForImage(std::move(current), record.filterIndex), DestroyImageFilter);
        // The smallest of the three counts keeps j valid for both the filter and the record's
        // vector; a negative count simply skips the loop.
        const int n = std::min({record.filterParaCount, GetFilterParaCount(record.filterIndex),
                                int(record.filterParaIndex.size())});
        for (int j = 0; j < n; ++j)
            ModifyImageFilterParm(handle.get(), j, record.filterParaIndex[j]);
        current = TakeOutImage(handle.get(), stop);
        if (!current)
            return nullptr;  // stopped
        // Must undo exactly the extension made before the stage, with the same margin and sides,
        // so margins don't pile up: with left and right clamped and a margin of 10, 100 columns
        // become 120 and then 100 again.
        if (margin > 0)
            current = cropEdges(current, margin, clamped);
    }
    return stopped(stop) ? nullptr : current;
}

int filterRecordsReach(const FilterRecords& records) {
    // Reaches add up because a later stage reads pixels that an earlier one already mixed: after
    // stages of 10 and 15, a result pixel depends on source pixels up to 25 away.
    int reach = 0;
    for (const FilterRecord& record : records)
        reach += stageReach(record.filterIndex, recordValues(record));
    return reach;
}

int largestFilterReach(int filterIndex) {
    std::vector<float> values;
    for (int j = 0; j < GetFilterParaCount(filterIndex); ++j)
        values.push_back(GetFilterParamMax(filterIndex, j));
    return stageReach(filterIndex, values);
}

CIImageRef extendEdges(const CIImageRef& image, int margin, PictureEdges sides) {
    if (!image || margin <= 0 || !sides.any() || image->pixels().empty())
        return image;
    const int l = sides.left ? margin : 0, t = sides.top ? margin : 0;
    const int r = sides.right ? margin : 0, b = sides.bottom ? margin : 0;
    cv::Mat extended = newFloatImage(image->height() + t + b, image->width() + l + r);
    cv::copyMakeBorder(image->pixels(), extended, t, b, l, r, cv::BORDER_REPLICATE);
    // The origin moves up and left by the added pixels, so the old pixels keep their place in the
    // picture; the frame stays the picture's own size.
    return CIImage::create(std::move(extended), image->origin() - cv::Point(l, t), image->frameSize());
}

CIImageRef cropEdges(const CIImageRef& image, int margin, PictureEdges sides) {
    if (!image || margin <= 0 || !sides.any() || image->pixels().empty())
        return image;
    const int l = sides.left ? margin : 0, t = sides.top ? margin : 0;
    const int r = sides.right ? margin : 0, b = sides.bottom ? margin : 0;
    // The image must still have the size extendEdges gave it, or this rectangle would cut off the
    // wrong pixels or leave the image.
    const cv::Rect inner(l, t, image->width() - l - r, image->height() - t - b);
    return CIImage::create(copyFloatImage(image->pixels()(inner)), image->origin() + cv::Point(l, t),
                           image->frameSize());
}

std::vector<FilterTile> filterTiles(QSize size, int context) {
    const int W = size.width(), H = size.height();
    const int nX = tileCount(W), nY = tileCount(H);
    std::vector<FilterTile> tiles;
    if (nX + nY <= 2)
        return tiles;
    for (int i = 0; i < nY; ++i) {
        // For a height of 5000 the rows come out as [2952, 5000), [904, 2952) and [0, 904): the
        // last one made takes the 904 rows left over.
        const int e = i == nY - 1 ? H - kFilterTileSize * i : kFilterTileSize;
        const int bottom = H - kFilterTileSize * i;  // exclusive, from the top
        const int top = bottom - e;
        const int bandTop = std::max(0, top - context), bandBottom = std::min(H, bottom + context);
        for (int j = 0; j < nX; ++j) {
            const int x = kFilterTileSize * j;
            const int m = j == nX - 1 ? W - x : kFilterTileSize;
            const int left = std::max(0, x - context), right = std::min(W, x + m + context);
            tiles.push_back({QRect(x, top, m, e), QRect(left, bandTop, right - left, bandBottom - bandTop)});
        }
    }
    return tiles;
}

bool replayFilterRecordsOnRows(const QImage& source, int sourceTop, QSize picture, int y0, int y1,
                               const FilterRecords& records, int context, bool clampEdges, QImage& dst,
                               int dstTop, const std::atomic<bool>* stop) {
    const int W = picture.width(), H = picture.height();
    const cv::Size frame(W, H);
    if (filterRecordsReach(records) == 0) {
        // No stage reads a neighbour: strips of a few rows, each filtered
        // while it stays in the cache, in parallel.
        constexpr int kStripRows = 8;
        // bits() may detach the image, so it is called once here, before the parallel work, and
        // the workers share the plain pointer.
        uchar* const bits = dst.bits();
        const qsizetype bytesPerLine = dst.bytesPerLine();
        std::atomic<bool> failed{false};
        // Rounding up gives the rest its own strip: 20 rows make strips of 8, 8 and 4. No edge is
        // clamped on this path, as stages without reach would never read the extra pixels.
        parallelFor((y1 - y0 + kStripRows - 1) / kStripRows, 1, [&](int begin, int end) {
            for (int strip = begin; strip < end && !failed; ++strip) {
                const int a = y0 + strip * kStripRows, b = std::min(y1, a + kStripRows);
                CIImageRef piece = CIImageFromQImage(source, QRect(0, a - sourceTop, W, b - a));
                if (piece) {
                    // The piece is told its place in the whole picture, so that a filter measuring
                    // in the picture doesn't take the strip for all of it.
                    piece = CIImage::withFrame(piece, cv::Point(0, a), frame);
                    piece = applyFilterRecords(std::move(piece), records, stop);
                }
                if (!piece) {
                    failed = true;
                    return;
                }
                // This image only wraps the strip's rows inside dst, so storing into it writes
                // straight to dst. Strips don't share rows, which lets the workers write without a
                // lock.
                QImage rows(bits + (dstTop + a - y0) * bytesPerLine, dst.width(), b - a, bytesPerLine, dst.format());
                StoreCIPixels(piece->pixels(), rows, QPoint(0, 0));
            }
        });
        return !failed && !stopped(stop);
    }
    const int top = std::max(0, y0 - context), bottom = std::min(H, y1 + context);
    const int columns = tileCount(W);
    for (int j = 0; j < columns; ++j) {
        if (stopped(stop))
            return false;
        const int x = kFilterTileSize * j;
        const int m = j == columns - 1 ? W - x : kFilterTileSize;
        // Context is cut off at the picture's border: in a picture 5000 wide with a context of 50,
        // the first tile is cut from columns 0 to 2097 and the second from 1998 to 4145.
        const int left = std::max(0, x - context), right = std::min(W, x + m + context);
        const QRect cut(left, top, right - left, bottom - top);
        CIImageRef piece = CIImageFromQImage(source, cut.translated(0, -sourceTop));
        if (!piece)
            return false;
        piece = CIImage::withFrame(piece, cv::Point(cut.x(), cut.y()), frame);
        PictureEdges edges;
        // Only sides on the picture's border are clamped; inner sides have real neighbours in
        // their context. QRect's right() and bottom() are the last pixel inside, hence W - 1 and H
        // - 1.
        if (clampEdges)
            edges = {cut.left() == 0, cut.top() == 0, cut.right() == W - 1, cut.bottom() == H - 1};
        CIImageRef out = applyFilterRecords(std::move(piece), records, stop, edges);
        if (!out)
            return false;
        // Keep only the tile's own pixels; the context served the filters.
        const cv::Rect own(x - cut.x(), y0 - cut.y(), m, y1 - y0);
        StoreCIPixels(out->pixels()(own), dst, QPoint(x, dstTop));
    }
    return !stopped(stop);
}

QImage replayFilterRecords(const QImage& image, const FilterRecords& records, const std::atomic<bool>* stop,
                           bool clampEdges) {
    if (image.isNull() || stopped(stop))
        return {};
    if (records.empty())
        return image;
    const QSize size = image.size();
    // Taken from the whole chain once, so the bands share one context wide enough for all stages
    // together.
    const int context = std::max(kFilterTileContext, filterRecordsReach(records));
    if (tileCount(size.width()) + tileCount(size.height()) <= 2) {
        CIImageRef out = applyFilterRecords(CIImageFromQImage(image), records, stop,
                                            clampEdges ? kAllPictureEdges : PictureEdges{});
        return out ? QImageFromCIImage(*out) : QImage();
    }
    QImage assembly = newPooledImage(size, QImage::Format_ARGB32_Premultiplied);
    if (assembly.isNull())
        return {};
    // Rows of tiles from the bottom up, as filterTiles lays them.
    for (int bottom = size.height(); bottom > 0; bottom -= kFilterTileSize) {
        const int top = std::max(0, bottom - kFilterTileSize);
        // The source is the whole picture, so its first row is 0, and a band lands in assembly at
        // its own row. A failed band drops the whole assembly, so callers never get a
        // half-filtered picture.
        if (!replayFilterRecordsOnRows(image, 0, size, top, bottom, records, context, clampEdges, assembly, top,
                                       stop))
            return {};
    }
    return assembly;
}
