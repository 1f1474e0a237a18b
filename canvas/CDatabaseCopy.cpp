// The document store's bulk cell operations: copying a layer, pasting an image.

#include "CDatabase.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CDatabaseSupport.h"

using dbsupport::FloorDiv;
using dbsupport::FloorDiv64;

int CDatabase::CopyLayer(int fromLayerID, int toLayerID, int stroke) {
    if (fromLayerID == toLayerID) return 0;
    std::vector<lk_layer_info> layers;
    if (GetLayerInfo(fromLayerID, layers) != 0) return -1;
    // A source without any cell copies into an empty layer.
    int sourceStroke = GetMaxStroke(fromLayerID);
    if (sourceStroke < 0) return 0;
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(sourceStroke, cells, fromLayerID) != 0) return -1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CELL_BYTES]);
    int lost = 0;
    for (const auto& cell : cells) {
        if (GetCellInfoDirect(buffer.get(), cell.first.posX, cell.first.posY, cell.second) != 0) {
            ++lost;  // a damaged source row is left out, not copied as garbage
            continue;
        }
        // A save the writer refuses is counted and reported by the writer.
        SaveCellInfo(buffer.get(), cell.first.posX, cell.first.posY, stroke, toLayerID);
    }
    return lost;
}

int CDatabase::PasteImageDataToLayer(int x, int y, int layerID, const unsigned char* rgba, int width, int height,
                                     int strokeID) {
    if (!rgba || width <= 0 || height <= 0) return -1;
    CELL_STROKE_MAP cells;
    if (GetMaxStrokesInfo(strokeID, cells, layerID) != 0) return -1;
    // The image's far edges may lie beyond the int range: 64-bit sums.
    const int firstRow = FloorDiv(y, CELL_SIDE);
    const int lastRow = static_cast<int>(FloorDiv64(static_cast<long long>(y) + height - 1, CELL_SIDE));
    const int firstCol = FloorDiv(x, CELL_SIDE);
    const int lastCol = static_cast<int>(FloorDiv64(static_cast<long long>(x) + width - 1, CELL_SIDE));
    // A cell whose stored content cannot be read is not pasted over as if it
    // were empty: nothing is written then.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            STROKE_POSXY pos;
            pos.posX = col;
            pos.posY = row;
            auto it = cells.find(pos);
            if (it != cells.end() && GetCellInfoDirect(nullptr, col, row, it->second) != 0) {
                printf("Error: cell (%d, %d) of layer %d cannot be read; the image is not pasted.\n", col, row,
                       layerID);
                return -1;
            }
            if (col == lastCol) break;
        }
        if (row == lastRow) break;
    }
    std::unique_ptr<unsigned char[]> cell(new unsigned char[CELL_BYTES]);
    int result = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            STROKE_POSXY pos;
            pos.posX = col;
            pos.posY = row;
            auto it = cells.find(pos);
            memset(cell.get(), 0, CELL_BYTES);
            if (it != cells.end() && GetCellInfoDirect(cell.get(), col, row, it->second) != 0) {
                result = -1;
            } else {
                for (int k = 0; k < CELL_SIDE; ++k) {
                    const long long r = static_cast<long long>(row) * CELL_SIDE + k - y;
                    if (r < 0 || r >= height) continue;
                    for (int j = 0; j < CELL_SIDE; ++j) {
                        const long long c = static_cast<long long>(col) * CELL_SIDE + j - x;
                        if (c < 0 || c >= width) continue;
                        const unsigned char* src = rgba + (static_cast<size_t>(r) * width + c) * 4;
                        unsigned char* dst = cell.get() + (k * CELL_SIDE + j) * 4;
                        // Premultiplied source over the existing content.
                        const int keep = 255 - src[3];
                        for (int ch = 0; ch < 4; ++ch) {
                            int value = src[ch] + (dst[ch] * keep + 127) / 255;
                            dst[ch] = static_cast<unsigned char>(value > 255 ? 255 : value);
                        }
                    }
                }
                if (SaveCellInfo(cell.get(), col, row, strokeID, layerID) != 0) result = -1;
            }
            if (col == lastCol) break;
        }
        if (row == lastRow) break;
    }
    return result;
}
