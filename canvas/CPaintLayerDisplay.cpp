// Showing a paint layer's cells in display textures and its thumbnail. Cells
// are drawn in batches: every cell of a batch is uploaded into a texture of
// its own and then drawn within one pass over each picture, because a
// software renderer finishes all pending drawing whenever a texture in use
// is changed or a frame buffer is left.

#include <algorithm>
#include <cstring>

#include "CCellBufferCache.h"
#include "CDisplayTexture.h"
#include "CPaintLayer.h"
#include "CTexture2D.h"
#include "misc_nodes/CCRenderTexture.h"

namespace {

const int kThumbSide = 256;
const size_t kBatchCells = 256;

}  // namespace

int CPaintLayer::UpdateCell(CDisplayTexture* target, int cx, int cy, unsigned char* cell, bool blend) {
    return UpdateCellToFBO(target, cx, cy, cell, CurrentView(), blend);
}

void CPaintLayer::GetCellPos(CDisplayTexture* target, int cx, int cy, STV_RECT view, float& x, float& y, float& w,
                             float& h) {
    x = y = w = h = 0.0f;
    if (!target || view.width <= 0 || view.height <= 0) return;
    const long long wv = target->GetValidWidth();
    const long long hv = target->GetValidHeight();
    x = static_cast<float>((static_cast<long long>(CELL_SIDE) * cx - view.x + m_nOffsetX) * wv) / view.width;
    y = static_cast<float>((static_cast<long long>(CELL_SIDE) * cy - view.y + m_nOffsetY) * hv) / view.height;
    w = static_cast<float>(CELL_SIDE * wv) / view.width;
    h = static_cast<float>(CELL_SIDE * hv) / view.height;
}

int CPaintLayer::UpdateCellToFBO(CDisplayTexture* target, int cx, int cy, unsigned char* cell, STV_RECT view,
                                 bool blend) {
    if (!cell) return 0;
    return DrawCells(target, {CELL_DRAW{cx, cy, cell}}, view, blend);
}

int CPaintLayer::DrawCells(CDisplayTexture* target, const std::vector<CELL_DRAW>& all, STV_RECT view, bool blend) {
    // Cells are placed against the target's size: without one there is nowhere to show them.
    if (!target || all.empty()) return 0;
    std::vector<CELL_DRAW> kept;
    std::vector<std::vector<unsigned char>> scratch;
    const std::vector<CELL_DRAW>& cells = ShownCells(all, kept, scratch);
    // A bounded number of cell textures serves any number of cells.
    for (size_t first = 0; first < cells.size(); first += kBatchCells)
        DrawCellBatch(target, cells.data() + first, std::min(cells.size() - first, kBatchCells), view, blend);
    return 0;
}

void CPaintLayer::DrawCellBatch(CDisplayTexture* target, const CELL_DRAW* cells, size_t count, STV_RECT view,
                                bool blend) {
    while (m_vectorCellTextures.size() < count) m_vectorCellTextures.push_back(new CTexture2D(CELL_SIDE, CELL_SIDE));
    CImageFilter* filter = GetFirstImageFilter();
    const float alpha = m_nAlpha / 255.0f;
    const int rowBytes = CELL_SIDE * 4;
    for (size_t i = 0; i < count; ++i) {
        // The texture's first row is the cell's bottom row.
        for (int k = 0; k < CELL_SIDE; ++k)
            memcpy(&m_vectorUpload[(CELL_SIDE - 1 - k) * rowBytes], cells[i].cell + k * rowBytes, rowBytes);
        m_vectorCellTextures[i]->UpdateData(m_vectorUpload.data(), CELL_SIDE, CELL_SIDE);
        m_vectorCellTextures[i]->SetImageFilter(filter, alpha);
    }

    const float sx = static_cast<float>(target->GetWidth()) / kThumbSide;
    const float sy = static_cast<float>(target->GetHeight()) / kThumbSide;
    auto drawInto = [&](CDisplayTexture* picture, float scaleX, float scaleY) {
        if (!picture->IsValid()) return;
        cocos2d::CCRenderTexture* frame = picture->GetRenderTexture();
        frame->begin();
        {
            PremultipliedBlend saved;
            saved.Set(blend);
            const float areaWidth = static_cast<float>(picture->GetValidWidth());
            const float areaHeight = static_cast<float>(picture->GetValidHeight());
            for (size_t i = 0; i < count; ++i) {
                float x, y, w, h;
                GetCellPos(target, cells[i].cx, cells[i].cy, view, x, y, w, h);
                m_vectorCellTextures[i]->DrawInRect(x / scaleX, y / scaleY, w / scaleX, h / scaleY, areaWidth,
                                                    areaHeight, 1.0f, 1.0f);
            }
        }
        frame->end();
    };
    drawInto(m_pThumbTexture, sx, sy);
    if (bVisible()) drawInto(target, 1.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) m_vectorCellTextures[i]->SetImageFilter(nullptr, 1.0f);
}

void CPaintLayer::FlushPendingCells() {
    if (m_mapPendingCells.empty()) return;
    auto pending = std::move(m_mapPendingCells);
    m_mapPendingCells.clear();
    for (const auto& batch : pending) {
        std::vector<CELL_DRAW> cells;
        cells.reserve(batch.second.size());
        for (const STROKE_POSXY& pos : batch.second)
            cells.push_back(CELL_DRAW{pos.posX, pos.posY, GetCellBuffer(pos.posX, pos.posY, 1)});
        DrawCells(batch.first.first, cells, CurrentView(), batch.first.second);
    }
}

void CPaintLayer::DropPendingCells() {
    m_mapPendingCells.clear();
}

int CPaintLayer::UpdateCellFromCellBuf(CDisplayTexture* target, int cx, int cy, unsigned char* source, bool blend) {
    if (!source) return -1;
    CCellBufferCache::WriteScope writing(m_pCache);
    unsigned char* cell = nullptr;
    m_pCache->AllocCellBuffer(cx, cy, &cell, 0);
    m_pCache->TakeReadFailure();  // the whole cell is replaced: its old content does not matter
    memcpy(cell, source, CELL_BYTES);
    CellChanged(cx, cy);
    return UpdateCell(target, cx, cy, cell, blend);
}

int CPaintLayer::UpdateCellToDisplay(CDisplayTexture* target, int cx, int cy, bool blend) {
    unsigned char* cell = GetCellBuffer(cx, cy, 1);
    // The cell was written directly: what shows it follows.
    CellChanged(cx, cy);
    if (target) UpdateCell(target, cx, cy, cell, blend);
    return 0;
}
