// Export of the composed canvas into plain memory: 1:1 tiles, the whole
// content scaled into a square, and the area they cover. Every view is
// rendered synchronously into the active picture and read back; the view
// the user had is put back afterwards.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "CDisplayTexture.h"
#include "CMovingBackgroundTexture.h"
#include "CPaintCanvas.h"

namespace {

long long CeilDiv(long long v, long long d) {
    return (v + d - 1) / d;
}

// A W x H x 4 scratch buffer, or empty when there is no memory for it.
std::vector<unsigned char> Scratch(int w, int h) {
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(static_cast<size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
        printf("Error: not enough memory to export the canvas.\n");
        buffer.clear();
    }
    return buffer;
}

}  // namespace

void CPaintCanvas::GetExportArea(int& left, int& top, int& right, int& bottom) {
    const STV_RECT bound = GetBoundRect(-1);
    left = bound.x / CELL_SIDE - 1;
    top = bound.y / CELL_SIDE - 1;
    right = (bound.x + bound.width) / CELL_SIDE + 1;
    bottom = (bound.y + bound.height) / CELL_SIDE + 1;
}

int CPaintCanvas::GetExprotImageCount(int& countX, int& countY, int tileWidth, int tileHeight) {
    if (tileWidth <= 0 || tileHeight <= 0) return -1;
    int left, top, right, bottom;
    GetExportArea(left, top, right, bottom);
    const int nx = right - left + 1;
    const int ny = bottom - top + 1;
    countX = (tileWidth + (nx - 3) * CELL_SIDE + 191) / tileWidth;
    countY = (tileHeight + (ny - 3) * CELL_SIDE + 191) / tileHeight;
    return 0;
}

int CPaintCanvas::RenderViewToBuffer(STV_RECT view, unsigned char* scratch) {
    // Cells a stroke left for the next frame are drawn now, into the picture
    // about to be cleared: drawn later they would replace what the export
    // composed under them.
    FlushPendingCells();
    if (MoveViewOnly(view) != 0) return -1;
    m_pActiveLayerTexture->ClearFBO(0, 0, 0, 0);
    if (m_pMovingBackgroundTexture) m_pMovingBackgroundTexture->DisplayToFBOTexture(m_pActiveLayerTexture);
    WaitRefreshed(m_pActiveLayerTexture);
    // Without the picture's frame buffer the read fails: the export says so
    // rather than handing out whatever the buffer held.
    return m_pActiveLayerTexture->GetPixelData(scratch, nullptr);
}

int CPaintCanvas::ExportToImageBuf(unsigned char* buffer, int a, int b, int* width, int* height, int tw, int th) {
    if (width) *width = 0;
    if (height) *height = 0;
    const int W = m_nCanvasWidth;
    const int H = m_nCanvasHeight;
    if (!buffer || !width || !height || !m_pActiveLayerTexture || tw < CELL_SIDE || th < CELL_SIDE || W < CELL_SIDE ||
        H < CELL_SIDE || a < 0 || b < 0)
        return -1;
    int left, top, right, bottom;
    GetExportArea(left, top, right, bottom);
    const long long L = left + static_cast<long long>(a) * tw / CELL_SIDE;
    const long long T = top + static_cast<long long>(b) * th / CELL_SIDE;
    const long long R = std::min<long long>(right, L + tw / CELL_SIDE - 1);
    const long long B = std::min<long long>(bottom, T + th / CELL_SIDE - 1);
    // A tile past the area has nothing to show.
    if (R < L || B < T) return -1;
    const int outWidth = static_cast<int>((R - L) * CELL_SIDE + CELL_SIDE);
    const int outHeight = static_cast<int>((B - T) * CELL_SIDE + CELL_SIDE);
    std::vector<unsigned char> scratch = Scratch(W, H);
    if (scratch.empty()) return -1;

    const STV_RECT saved = m_rcMovingTo;
    int result = 0;
    const size_t stride = static_cast<size_t>(outWidth) * 4;
    for (long long r = T; r <= B && result == 0; r += H / CELL_SIDE) {
        for (long long c = L; c <= R && result == 0; c += W / CELL_SIDE) {
            const STV_RECT view{static_cast<int>(c * CELL_SIDE), static_cast<int>(r * CELL_SIDE), W, H};
            if (RenderViewToBuffer(view, scratch.data()) != 0) {
                result = -1;
                break;
            }
            // Only what lies inside the tile: the last row and column of
            // views reach past it.
            const long long x0 = (c - L) * CELL_SIDE;
            const long long y0 = (r - T) * CELL_SIDE;
            const int columns = static_cast<int>(std::min<long long>(W, outWidth - x0));
            const int rows = static_cast<int>(std::min<long long>(H, outHeight - y0));
            for (int k = 0; k < rows; ++k)
                memcpy(buffer + static_cast<size_t>(y0 + k) * stride + static_cast<size_t>(x0) * 4,
                       &scratch[static_cast<size_t>(H - 1 - k) * W * 4], static_cast<size_t>(columns) * 4);
        }
    }
    MoveViewOnly(saved);
    StartRefreshing(false);
    if (result != 0) return -1;
    *width = outWidth;
    *height = outHeight;
    return 0;
}

int CPaintCanvas::ExportAllToImageBuf(unsigned char* buffer, int* width, int* height) {
    const int W = m_nCanvasWidth;
    const int H = m_nCanvasHeight;
    if (!buffer || !width || !height || !m_pActiveLayerTexture || W < CELL_SIDE || H < CELL_SIDE) return -1;
    const int S = *width;
    // The square's side must be a whole number of pictures.
    if (S <= 0 || *height != S || S % W != 0 || S % H != 0) {
        printf("Error: an export size of %d x %d is not a square of whole canvases.\n", *width, *height);
        return -1;
    }
    const int k = S / W;
    int left, top, right, bottom;
    GetExportArea(left, top, right, bottom);
    const long long nx = static_cast<long long>(right) - left + 1;
    const long long ny = static_cast<long long>(bottom) - top + 1;
    if (ny <= static_cast<long long>(H) * k / CELL_SIDE && nx <= static_cast<long long>(W) * k / CELL_SIDE)
        return ExportToImageBuf(buffer, 0, 0, width, height, S, S);

    long long s, columns, rows, outWidth, outHeight;
    if (ny > nx) {
        s = CeilDiv(ny, k);
        columns = CeilDiv(nx, s);
        rows = k;
        outWidth = nx * W / s;
        outHeight = static_cast<long long>(k) * H;
    } else {
        s = CeilDiv(nx, k);
        rows = CeilDiv(ny, s);
        columns = k;
        outWidth = static_cast<long long>(k) * W;
        outHeight = ny * H / s;
    }
    std::vector<unsigned char> scratch = Scratch(W, H);
    if (scratch.empty()) return -1;
    const STV_RECT saved = m_rcMovingTo;
    int result = 0;
    const size_t stride = static_cast<size_t>(outWidth) * 4;
    for (long long i = 0; i < rows && result == 0; ++i) {
        for (long long j = 0; j < columns; ++j) {
            const STV_RECT view{static_cast<int>((left + j * s) * CELL_SIDE), static_cast<int>((top + i * s) * CELL_SIDE),
                                static_cast<int>(s * CELL_SIDE), static_cast<int>(s * CELL_SIDE)};
            if (RenderViewToBuffer(view, scratch.data()) != 0) {
                result = -1;
                break;
            }
            // The last row and column of views reach past the picture.
            const long long x0 = j * W;
            const long long y0 = i * H;
            const long long copyColumns = std::min<long long>(W, outWidth - x0);
            const long long copyRows = std::min<long long>(H, outHeight - y0);
            for (long long t = 0; t < copyRows; ++t)
                memcpy(buffer + static_cast<size_t>(y0 + t) * stride + static_cast<size_t>(x0) * 4,
                       &scratch[static_cast<size_t>(H - 1 - t) * W * 4], static_cast<size_t>(copyColumns) * 4);
        }
    }
    MoveViewOnly(saved);
    StartRefreshing(false);
    if (result != 0) {
        *width = 0;
        *height = 0;
        return -1;
    }
    *width = static_cast<int>(outWidth);
    *height = static_cast<int>(outHeight);
    return 0;
}

int CPaintCanvas::ExportAllToImageBuf(unsigned char* buffer, int width, int height) {
    // The read-back is the whole canvas picture: it fits the 1024 x 1024
    // buffer only on a canvas of that size.
    if (!buffer || width != 1024 || height != 1024 || m_nCanvasWidth != 1024 || m_nCanvasHeight != 1024 ||
        !m_pActiveLayerTexture)
        return -1;
    int L, T, R, B;
    GetExportArea(L, T, R, B);
    if (B - T > R - L) {
        L -= ((B - T) - (R - L)) / 2;
        R = L + (B - T);
    } else if (R - L > B - T) {
        T -= ((R - L) - (B - T)) / 2;
        B = T + (R - L);
    }
    const STV_RECT saved = m_rcMovingTo;
    const STV_RECT view{L * CELL_SIDE, T * CELL_SIDE, (R - L) * CELL_SIDE + CELL_SIDE, (B - T) * CELL_SIDE + CELL_SIDE};
    const int rc = RenderViewToBuffer(view, buffer);
    MoveViewOnly(saved);
    StartRefreshing(false);
    return rc == 0 ? 0 : -1;
}
