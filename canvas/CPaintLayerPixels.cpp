// Whole-layer pixel work of the paint layer: importing images, fills,
// clearing, baking a transform, and reading a rectangle back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CCellBufferCache.h"
#include "CDatabase.h"
#include "CPaintLayer.h"

namespace {

// Rounds down where C++ division truncates toward zero, so pixel -1 belongs to column -1 and not
// 0: -1 / 64 is 0 with a remainder, and q drops to -1. The divisor must be positive.
long long FloorDiv(long long v, long long d) {
    long long q = v / d;
    if (v % d != 0 && v < 0) --q;
    return q;
}

long long CeilDiv(long long v, long long d) {
    return -FloorDiv(-v, d);
}

// Cell columns (or rows) first .. last that a span from start of length
// covers; the span's end may lie beyond the int range.
void CellSpan(int start, int length, long long& first, long long& last) {
    // A start of -10 and a length of 80 cover pixels -10 to 69: the first cell is -1 and the last
    // is CeilDiv(70, 64) - 1 = 1. Callers reject lengths of 0 or less beforehand.
    first = FloorDiv(start, CELL_SIDE);
    last = CeilDiv(static_cast<long long>(start) + length, CELL_SIDE) - 1;
}

void FillCell(unsigned char* cell, unsigned colour) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(colour >> 24),
                                    static_cast<unsigned char>(colour >> 16),
                                    static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour)};
    for (int p = 0; p < CELL_SIDE * CELL_SIDE; ++p) memcpy(cell + p * 4, bytes, 4);
}

STV_RECT GetTransformedRect(const STV_RECT& b, const LKAffineTransform& t) {
    const lkpoint corners[4] = {{static_cast<float>(b.x), static_cast<float>(b.y)},
                                {static_cast<float>(b.x) + b.width, static_cast<float>(b.y)},
                                {static_cast<float>(b.x), static_cast<float>(b.y) + b.height},
                                {static_cast<float>(b.x) + b.width, static_cast<float>(b.y) + b.height}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const lkpoint& corner : corners) {
        lkpoint p = LKPointApplyAffineTransform(corner, t);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    STV_RECT r;
    // The casts truncate, so half a pixel is taken off first, and the size is then measured from
    // the truncated origin: 10.2 to 20.4 gives x = 9 and width 20.4 - 9 + 0.5, cut to 11.
    // ConvertRectToCellRect adds its own margin of cells.
    r.x = static_cast<int>(minX - 0.5f);
    r.y = static_cast<int>(minY - 0.5f);
    r.width = static_cast<int>(maxX - r.x + 0.5f);
    r.height = static_cast<int>(maxY - r.y + 0.5f);
    return r;
}

bool Finite(const LKAffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

int CPaintLayer::ImportImageData(CDisplayTexture* target, unsigned char* rgba, int w, int h, int x, int y,
                                 int strokeID) {
    if (!rgba || w <= 0 || h <= 0) return -1;
    long long firstCol, lastCol, firstRow, lastRow;
    CellSpan(x, w, firstCol, lastCol);
    CellSpan(y, h, firstRow, lastRow);
    CELL_STROKE_MAP withContent;
    // Taken before the loops allocate anything, so it tells cells that had content before the
    // import from those the import creates.
    m_pCache->GetMaxStrokesInfo(withContent);
    CCellBufferCache::WriteScope writing(m_pCache);
    std::vector<CELL_DRAW> shown;
    int result = 0;
    for (long long row = firstRow; row <= lastRow; ++row) {
        for (long long col = firstCol; col <= lastCol; ++col) {
            const STROKE_POSXY pos{static_cast<int>(col), static_cast<int>(row)};
            unsigned char* cell = nullptr;
            m_pCache->AllocCellBuffer(pos.posX, pos.posY, &cell, 0);
            if (m_pCache->TakeReadFailure()) {
                // Composing under content that cannot be read would overwrite it.
                result = -1;
                continue;
            }
            const bool hasContent = withContent.count(pos) != 0;
            for (int k = 0; k < CELL_SIDE; ++k) {
                // Image row r lands on layer row y + h - 1 - r.
                const long long r = static_cast<long long>(y) + h - 1 - (row * CELL_SIDE + k);
                // Rows above or below the image are skipped. With y = 0 and h = 100, cell row 1
                // maps k = 35 to image row 0 and k = 36 to -1.
                if (r < 0 || r >= h) continue;
                for (int j = 0; j < CELL_SIDE; ++j) {
                    const long long c = col * CELL_SIDE + j - x;
                    if (c < 0 || c >= w) continue;
                    const unsigned char* s = rgba + (static_cast<size_t>(r) * w + static_cast<size_t>(c)) * 4;
                    unsigned char* d = cell + (k * CELL_SIDE + j) * 4;
                    // A cell without content has nothing to compose with, so the pixel is copied
                    // as it is, alpha included.
                    if (!hasContent) {
                        memcpy(d, s, 4);
                        continue;
                    }
                    // The image goes under what is there.
                    if (s[3] == 0) continue;
                    // The formula treats colours as premultiplied, so the image adds only what the
                    // existing alpha leaves open. With d[3] = 128, below is 127: a source channel
                    // of 200 adds 200 * 127 / 256 = 99, and a source alpha of 128 gives 255 - 127
                    // * 127 / 256 = 192. Dividing by 256 instead of 255 rounds slightly down, and
                    // an opaque pixel keeps its colour.
                    const int below = 255 - d[3];
                    for (int ch = 0; ch < 3; ++ch)
                        d[ch] = static_cast<unsigned char>(std::min(255, s[ch] * below / 256 + d[ch]));
                    d[3] = static_cast<unsigned char>(255 - ((255 - s[3]) * below / 256));
                }
            }
            shown.push_back(CELL_DRAW{pos.posX, pos.posY, cell});
            CellChanged(pos.posX, pos.posY);
            if (m_bRecord && m_pDatabase)
                m_pDatabase->SaveCellInfo(cell, pos.posX, pos.posY, m_nStrokeID, m_nLayerID);
        }
    }
    DrawCells(target, shown, CurrentView(), true);
    m_nStrokeID = strokeID;
    return result;
}

int CPaintLayer::SetCellsColor(CDisplayTexture* target, int cx, int cy, unsigned colour, int countX, int countY) {
    if (countX <= 0 || countY <= 0) return 0;
    CCellBufferCache::WriteScope writing(m_pCache);
    std::vector<CELL_DRAW> shown;
    for (long long row = cy; row < static_cast<long long>(cy) + countY; ++row) {
        for (long long col = cx; col < static_cast<long long>(cx) + countX; ++col) {
            unsigned char* cell = nullptr;
            m_pCache->AllocCellBuffer(static_cast<int>(col), static_cast<int>(row), &cell, 0);
            m_pCache->TakeReadFailure();  // the fill replaces the whole cell
            FillCell(cell, colour);
            shown.push_back(CELL_DRAW{static_cast<int>(col), static_cast<int>(row), cell});
            CellChanged(static_cast<int>(col), static_cast<int>(row));
        }
    }
    // Drawn without blending, so a translucent or clear colour replaces what the picture showed
    // instead of tinting it.
    DrawCells(target, shown, CurrentView(), false);
    return 0;
}

int CPaintLayer::FillRect(CDisplayTexture* target, STV_RECT rect, unsigned colour, float, int) {
    if (rect.width <= 0 || rect.height <= 0) return 0;
    long long firstCol, lastCol, firstRow, lastRow;
    CellSpan(rect.x, rect.width, firstCol, lastCol);
    CellSpan(rect.y, rect.height, firstRow, lastRow);
    unsigned char pixel[CELL_BYTES];
    FillCell(pixel, colour);  // a cell's worth of the colour; one pixel of it is used
    CCellBufferCache::WriteScope writing(m_pCache);
    std::vector<CELL_DRAW> shown;
    for (long long row = firstRow; row <= lastRow; ++row) {
        for (long long col = firstCol; col <= lastCol; ++col) {
            unsigned char* cell = nullptr;
            m_pCache->AllocCellBuffer(static_cast<int>(col), static_cast<int>(row), &cell, 0);
            // Unlike SetCellsColor, the fill may keep part of the cell, and pixels that could not
            // be read cannot be kept, so the cell is left out.
            if (m_pCache->TakeReadFailure()) continue;
            for (int k = 0; k < CELL_SIDE; ++k) {
                const long long ly = row * CELL_SIDE + k;
                if (ly < rect.y || ly >= static_cast<long long>(rect.y) + rect.height) continue;
                for (int j = 0; j < CELL_SIDE; ++j) {
                    const long long lx = col * CELL_SIDE + j;
                    if (lx < rect.x || lx >= static_cast<long long>(rect.x) + rect.width) continue;
                    memcpy(cell + (k * CELL_SIDE + j) * 4, pixel, 4);
                }
            }
            shown.push_back(CELL_DRAW{static_cast<int>(col), static_cast<int>(row), cell});
            CellChanged(static_cast<int>(col), static_cast<int>(row));
            if (m_bRecord && m_pDatabase)
                m_pDatabase->SaveCellInfo(cell, static_cast<int>(col), static_cast<int>(row), m_nStrokeID,
                                          m_nLayerID);
        }
    }
    DrawCells(target, shown, CurrentView(), false);
    return 0;
}

int CPaintLayer::Clear(CDisplayTexture* target, int strokeID) {
    CELL_STROKE_MAP cells;
    m_pCache->GetMaxStrokesInfo(cells);
    if (cells.empty()) return -1;
    m_nStrokeID = strokeID;
    CCellBufferCache::WriteScope writing(m_pCache);
    std::vector<CELL_DRAW> shown;
    for (const auto& item : cells) {
        unsigned char* cell = nullptr;
        m_pCache->AllocCellBuffer(item.first.posX, item.first.posY, &cell, 0);
        m_pCache->TakeReadFailure();  // cleared whatever it held
        // The cell is kept and zeroed rather than removed, and while the layer records, the zeros
        // are saved under strokeID like painted pixels.
        memset(cell, 0, CELL_BYTES);
        shown.push_back(CELL_DRAW{item.first.posX, item.first.posY, cell});
        CellChanged(item.first.posX, item.first.posY);
        if (m_bRecord && m_pDatabase)
            m_pDatabase->SaveCellInfo(cell, item.first.posX, item.first.posY, strokeID, m_nLayerID);
    }
    // Blending clear pixels would change nothing in the picture; replacing is what makes the old
    // content disappear.
    DrawCells(target, shown, CurrentView(), false);
    return 0;
}

// Works backwards: each pixel of a destination cell is mapped through the inverse transform to the
// source pixel it shows, so enlarged content gets no holes. The old pixels are copied first, the
// new cells are built outside the cache and go straight to the pictures and the database, and the
// cache is dropped at the end. Failures return before the offset or a cell changes.
int CPaintLayer::ApplyTransform(CDisplayTexture* target, LKAffineTransform& t, int strokeID) {
    EndOpenStroke();
    const STV_RECT bound = GetBoundRect();
    const STV_RECT r = GetTransformedRect(bound, t);
    // Joins the offset and t into one map from layer pixels to canvas pixels. With an offset of 10
    // and a scale of 2, layer pixel 5 goes to 30, and the inverse takes 30 back to 5.
    const LKAffineTransform m = LKAffineTransformConcat(
        LKAffineTransformTranslate(LKAffineTransformMakeIdentity(), m_nOffsetX, m_nOffsetY), t);
    const LKAffineTransform inverse = LKAffineTransformInvert(m);
    if (!Finite(inverse)) {
        printf("Error: layer %d: a transform without an inverse cannot be applied.\n", m_nLayerID);
        return -1;
    }

    // Every source cell is read before anything is written: one that cannot
    // be read must not turn into transparent pixels.
    CELL_STROKE_MAP cellMap;
    m_pCache->GetMaxStrokesInfo(cellMap);
    std::map<STROKE_POSXY, std::unique_ptr<unsigned char[]>, stroke_posxy_cmp> sources;
    for (const auto& item : cellMap) {
        std::unique_ptr<unsigned char[]> copy(new unsigned char[CELL_BYTES]);
        const int rc = m_pCache->CopyCell(item.first.posX, item.first.posY, copy.get());
        // -1 marks a cell with no pixels to copy, which is left out of the sources; other non-zero
        // codes are read failures.
        if (rc == -1) continue;
        if (rc != 0) {
            printf("Error: layer %d: cell (%d, %d) cannot be read; the transform is not applied.\n", m_nLayerID,
                   item.first.posX, item.first.posY);
            return -1;
        }
        sources.emplace(item.first, std::move(copy));
    }

    // Has to come before ConvertRectToCellRect, which subtracts the offset, and before drawing,
    // which adds it: the offset is already part of m and would count twice.
    m_nOffsetX = 0;
    m_nOffsetY = 0;
    STV_RECT cells;
    ConvertRectToCellRect(r, cells);
    std::set<STROKE_POSXY, stroke_posxy_cmp> written;
    std::vector<unsigned char> built(CELL_BYTES);
    // Built cells are shown a batch at a time.
    std::vector<std::vector<unsigned char>> shownPixels;
    std::vector<CELL_DRAW> shown;
    auto showBatch = [&]() {
        DrawCells(target, shown, CurrentView(), true);
        shown.clear();
        shownPixels.clear();
    };
    for (long long cy = cells.y; cy < static_cast<long long>(cells.y) + cells.height; ++cy) {
        for (long long cx = cells.x; cx < static_cast<long long>(cells.x) + cells.width; ++cx) {
            // The source area this cell samples (its corners taken back, one
            // pixel of margin for the truncation below).
            float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
            // Bit 0 of corner picks the cell's edge in x and bit 1 the edge in y. An affine map
            // turns the cell into a parallelogram, so the box around its corners holds every
            // sample point.
            for (int corner = 0; corner < 4; ++corner) {
                const lkpoint p =
                    LKPointApplyAffineTransform({static_cast<float>(cx * CELL_SIDE + (corner & 1) * CELL_SIDE),
                                                 static_cast<float>(cy * CELL_SIDE + (corner >> 1) * CELL_SIDE)},
                                                inverse);
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            bool hasData = false;
            for (const auto& source : sources) {
                const float left = static_cast<float>(source.first.posX) * CELL_SIDE;
                const float top = static_cast<float>(source.first.posY) * CELL_SIDE;
                if (maxX + 1 >= left && minX - 1 < left + CELL_SIDE && maxY + 1 >= top &&
                    minY - 1 < top + CELL_SIDE) {
                    hasData = true;
                    break;
                }
            }
            // Saves sampling 4096 pixels that would all stay clear; if this position had content
            // before, the loop after the last batch stores it empty when the layer records.
            if (!hasData) continue;
            std::fill(built.begin(), built.end(), 0);
            for (int k = 0; k < CELL_SIDE; ++k) {
                for (int i = 0; i < CELL_SIDE; ++i) {
                    const lkpoint p = LKPointApplyAffineTransform(
                        {static_cast<float>(cx * CELL_SIDE + i), static_cast<float>(cy * CELL_SIDE + k)}, inverse);
                    // The negated test also turns away NaN, which fails every comparison, and the
                    // limit keeps the casts below within range.
                    if (!(std::fabs(p.x) < 2e9f && std::fabs(p.y) < 2e9f)) continue;
                    // Truncation moves negative coordinates up, -0.4 to 0, which is why the area
                    // test above allows a pixel of margin.
                    const long long px = static_cast<long long>(p.x);
                    const long long py = static_cast<long long>(p.y);
                    const STROKE_POSXY from{static_cast<int>(FloorDiv(px, CELL_SIDE)),
                                            static_cast<int>(FloorDiv(py, CELL_SIDE))};
                    auto source = sources.find(from);
                    if (source == sources.end()) continue;
                    // Position inside the source cell: px = -1 lies in column -1, and -1 + 64 = 63
                    // is its last pixel column.
                    const long long offset = ((py - from.posY * static_cast<long long>(CELL_SIDE)) * CELL_SIDE +
                                              (px - from.posX * static_cast<long long>(CELL_SIDE))) *
                                             4;
                    memcpy(&built[(k * CELL_SIDE + i) * 4], source->second.get() + offset, 4);
                }
            }
            const STROKE_POSXY pos{static_cast<int>(cx), static_cast<int>(cy)};
            if (target) {
                shownPixels.push_back(built);
                // The pointer is filled in just before drawing, once the batch is complete; built
                // itself is reused for the next cell, so shownPixels holds a copy.
                shown.push_back(CELL_DRAW{pos.posX, pos.posY, nullptr});
                if (shown.size() == 256) {
                    for (size_t i = 0; i < shown.size(); ++i) shown[i].cell = shownPixels[i].data();
                    showBatch();
                }
            }
            if (m_bRecord && m_pDatabase) {
                m_pDatabase->SaveCellInfo(built.data(), pos.posX, pos.posY, strokeID, m_nLayerID);
                written.insert(pos);
            }
        }
    }
    for (size_t i = 0; i < shown.size(); ++i) shown[i].cell = shownPixels[i].data();
    showBatch();
    if (m_bRecord && m_pDatabase) {
        // Cells that lost their content are stored empty.
        std::fill(built.begin(), built.end(), 0);
        // Without these empty cells, the old pixels of positions the content moved away from would
        // still be found at strokeID.
        for (const auto& item : cellMap)
            if (!written.count(item.first))
                m_pDatabase->SaveCellInfo(built.data(), item.first.posX, item.first.posY, strokeID, m_nLayerID);
    }
    CancelPreviewTransform();
    m_nStrokeID = strokeID;
    // The cache still holds the pixels from before the transform, since the new ones were never
    // put into it; they are dropped so that later reads use strokeID.
    m_pCache->RemoveCache(true, strokeID);
    MoveOffsetPos(0, 0);
    return 0;
}

// Walks the layer's cells with content rather than the rectangle, so a large, sparse area costs
// little. The output needs width * height * 4 bytes and should be prepared by the caller, since
// gaps are not written.
int CPaintLayer::CopyToContinuousMemory(STV_RECT rect, unsigned char* out) {
    if (!out || rect.width <= 0 || rect.height <= 0) return 0;
    long long firstCol, lastCol, firstRow, lastRow;
    CellSpan(rect.x, rect.width, firstCol, lastCol);
    CellSpan(rect.y, rect.height, firstRow, lastRow);
    CELL_STROKE_MAP cells;
    m_pCache->GetMaxStrokesInfo(cells);
    std::vector<unsigned char> cell(CELL_BYTES);
    int result = 0;
    for (const auto& item : cells) {
        const long long col = item.first.posX;
        const long long row = item.first.posY;
        if (col < firstCol || col > lastCol || row < firstRow || row > lastRow) continue;
        const int rc = m_pCache->CopyCell(item.first.posX, item.first.posY, cell.data());
        if (rc == -1) continue;
        if (rc != 0) {
            printf("Error: layer %d: cell (%d, %d) cannot be read.\n", m_nLayerID, item.first.posX,
                   item.first.posY);
            result = -1;
            continue;
        }
        // The part of the cell inside the rectangle; out row 0 is the
        // rectangle's highest layer row.
        const long long left = std::max<long long>(rect.x, col * CELL_SIDE);
        // With rect.x = 50 and width 100, column 1 gives left = 64 and right = 128: 64 pixels that
        // start at output column 14.
        const long long right =
            std::min<long long>(static_cast<long long>(rect.x) + rect.width, col * CELL_SIDE + CELL_SIDE);
        const long long top = std::max<long long>(rect.y, row * CELL_SIDE);
        const long long bottom =
            std::min<long long>(static_cast<long long>(rect.y) + rect.height, row * CELL_SIDE + CELL_SIDE);
        for (long long ly = top; ly < bottom; ++ly) {
            const long long outRow = static_cast<long long>(rect.y) + rect.height - 1 - ly;
            // Rows are copied one at a time because the cell and the output differ in row length
            // and run in opposite directions: with rect.y = 0 and height 100, layer row 0 goes to
            // output row 99.
            memcpy(out + (outRow * rect.width + (left - rect.x)) * 4,
                   cell.data() + ((ly - row * CELL_SIDE) * CELL_SIDE + (left - col * CELL_SIDE)) * 4,
                   static_cast<size_t>(right - left) * 4);
        }
    }
    return result;
}
