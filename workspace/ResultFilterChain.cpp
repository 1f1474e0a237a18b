#include "ResultFilterChain.h"

#include "CIFilter.h"
#include "CIFilterCatalog.h"
#include "CIRender.h"

#include <algorithm>

namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

int tileCount(int side) { return side < kFilterTileSize ? 1 : (side + kFilterTileSize - 1) / kFilterTileSize; }

}  // namespace

CIImageRef applyFilterRecords(CIImageRef image, const FilterRecords& records,
                              const std::atomic<bool>* stop) {
    CIImageRef current = std::move(image);
    for (const FilterRecord& record : records) {
        if (stopped(stop))
            return nullptr;
        if (record.filterIndex < 0 || record.filterIndex >= GetFiltersCount())
            continue;  // not a catalogue filter: the image passes on
        // The stage gets the only reference to the images the chain made
        // itself, so it may filter them in place; the caller's image stays.
        void* handle = CreateFilterForImage(std::move(current), record.filterIndex);
        const int n = std::min({record.filterParaCount, GetFilterParaCount(record.filterIndex),
                                int(record.filterParaIndex.size())});
        for (int j = 0; j < n; ++j)
            ModifyImageFilterParm(handle, j, record.filterParaIndex[j]);
        current = TakeOutImage(handle, stop);
        DestroyImageFilter(handle);
        if (!current)
            return nullptr;  // stopped
    }
    return stopped(stop) ? nullptr : current;
}

int filterRecordsReach(const FilterRecords& records) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    int reach = 0;
    for (const FilterRecord& record : records) {
        if (record.filterIndex < 0 || record.filterIndex >= int(items.size()))
            continue;
        const auto& item = items[record.filterIndex];
        auto filter = CIFilter::filterWithName(item.filterName);
        if (!filter)
            continue;
        filter->setDefaults();
        const size_t n = std::min({size_t(std::max(0, record.filterParaCount)), item.vectorParam.size(),
                                   record.filterParaIndex.size()});
        for (size_t j = 0; j < n; ++j)
            filter->setValue(item.vectorParam[j].key, record.filterParaIndex[j]);
        reach += filter->contextMargin();
    }
    return reach;
}

std::vector<FilterTile> filterTiles(QSize size, int context) {
    const int W = size.width(), H = size.height();
    const int nX = tileCount(W), nY = tileCount(H);
    std::vector<FilterTile> tiles;
    if (nX + nY <= 2)
        return tiles;
    for (int i = 0; i < nY; ++i) {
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

QImage replayFilterRecords(const QImage& image, const FilterRecords& records,
                           const std::atomic<bool>* stop) {
    if (image.isNull() || stopped(stop))
        return {};
    if (records.empty())
        return image;
    const QSize size = image.size();
    const int context = std::max(kFilterTileContext, filterRecordsReach(records));
    const std::vector<FilterTile> tiles = filterTiles(size, context);
    if (tiles.empty()) {
        CIImageRef out = applyFilterRecords(CIImageFromQImage(image), records, stop);
        return out ? QImageFromCIImage(*out) : QImage();
    }
    QImage assembly = newPooledImage(size, QImage::Format_ARGB32_Premultiplied);
    if (assembly.isNull())
        return {};
    const cv::Size frame(size.width(), size.height());
    for (const FilterTile& t : tiles) {
        if (stopped(stop))
            return {};
        CIImageRef piece = CIImageFromQImage(image, t.source);
        if (!piece)
            return {};
        piece = CIImage::withFrame(piece, cv::Point(t.source.x(), t.source.y()), frame);
        CIImageRef out = applyFilterRecords(std::move(piece), records, stop);
        if (!out)
            return {};
        // Keep only the tile's own pixels; the context served the filters.
        const cv::Rect own(t.tile.x() - t.source.x(), t.tile.y() - t.source.y(), t.tile.width(),
                           t.tile.height());
        StoreCIPixels(out->pixels()(own), assembly, t.tile.topLeft());
    }
    return stopped(stop) ? QImage() : assembly;
}
