#include "ResultFilterChain.h"

#include "CIFilter.h"
#include "CIFilterCatalog.h"
#include "CIRender.h"

#include <algorithm>

namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

int tileCount(int side) { return side < kFilterTileSize ? 1 : (side + kFilterTileSize - 1) / kFilterTileSize; }

}  // namespace

CIImageRef applyFilterRecords(const CIImageRef& image, const FilterRecords& records,
                              const std::atomic<bool>* stop) {
    CIImageRef current = image;
    for (const FilterRecord& record : records) {
        if (stopped(stop))
            return nullptr;
        void* handle = CreateFilterForImage(current, record.filterIndex);
        const int n = std::min({record.filterParaCount, GetFilterParaCount(record.filterIndex),
                                int(record.filterParaIndex.size())});
        for (int j = 0; j < n; ++j)
            ModifyImageFilterParm(handle, j, record.filterParaIndex[j]);
        CIImageRef out = GetOutImage(handle, stop);
        DestroyImageFilter(handle);
        if (!out)
            return stopped(stop) ? nullptr : current;  // a filter unknown here passes the image on
        current = std::move(out);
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
        return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QSize size = image.size();
    const int context = std::max(kFilterTileContext, filterRecordsReach(records));
    const std::vector<FilterTile> tiles = filterTiles(size, context);
    if (tiles.empty()) {
        CIImageRef out = applyFilterRecords(CIImageFromQImage(image), records, stop);
        return out ? QImageFromCIImage(*out) : QImage();
    }
    QImage assembly(size, QImage::Format_RGBA8888_Premultiplied);
    if (assembly.isNull())
        return {};
    const cv::Size frame(size.width(), size.height());
    for (const FilterTile& t : tiles) {
        if (stopped(stop))
            return {};
        CIImageRef piece = CIImageFromQImage(image.copy(t.source));
        if (!piece)
            return {};
        piece = CIImage::withFrame(piece, cv::Point(t.source.x(), t.source.y()), frame);
        CIImageRef out = applyFilterRecords(piece, records, stop);
        if (!out)
            return {};
        // Keep only the tile's own pixels; the context served the filters.
        const cv::Rect own(t.tile.x() - t.source.x(), t.tile.y() - t.source.y(), t.tile.width(),
                           t.tile.height());
        cv::Mat dst(assembly.height(), assembly.width(), CV_8UC4, assembly.bits(),
                    size_t(assembly.bytesPerLine()));
        cv::Mat target = dst(cv::Rect(t.tile.x(), t.tile.y(), t.tile.width(), t.tile.height()));
        out->pixels()(own).convertTo(target, CV_8UC4, 255.0);
    }
    return stopped(stop) ? QImage() : assembly;
}
