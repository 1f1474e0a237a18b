/*
 * Builds a small layered document through the STVD functions and replays a short editing session
 * on an opened one. Both paths draw through the same stroke helper, with a brush that is created
 * from the handle and destroyed before the handle's work ends. Results of most calls are not
 * checked, so a missing brush only leaves the strokes out.
 */
#include "SampleDocument.h"

#include <vector>

#include "STVD.h"

namespace velmora::test {

namespace {

// Opaque pixels that differ from cell to cell, so a cell read in the wrong
// place shows.
std::vector<unsigned char> Pattern(int w, int h, int tint) {
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The casts wrap modulo 256: with tint 200, red is 200 at x = 0 and 1 at x = 19 (257).
            // Blue stays at the tint.
            const unsigned char rgba[4] = {static_cast<unsigned char>(x * 3 + tint), static_cast<unsigned char>(y * 5),
                                           static_cast<unsigned char>(tint), 255};
            pixels.insert(pixels.end(), rgba, rgba + 4);
        }
    }
    return pixels;
}

}  // namespace

void SampleStroke(STVD_CONTEXT handle, void* brush, int x, int y) {
    STVD_BeginOneStroke(handle);
    // From (40, 40) the points are (40, 40), (49, 45), (58, 50) and (67, 55).
    for (int i = 0; i < 4; ++i) STVD_StrokeTo(handle, brush, 0x0000FF, x + 9 * i, y + 5 * i, 1.0f, 0.02f);
    STVD_EndOneStroke(handle);
}

void RunSampleSession(STVD_CONTEXT handle, int undos, int redos, int exportSide) {
    STVD_WaitRefreshed2(handle);
    // Ends early at the first nonzero result, so asking for more steps than the document holds is
    // fine; the redo loop works alike.
    for (int i = 0; i < undos && STVD_UndoStroke(handle) == 0; ++i) {}
    STVD_WaitRefreshed2(handle);
    for (int i = 0; i < redos && STVD_RedoStroke(handle) == 0; ++i) {}
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    if (brush) {
        SampleStroke(handle, brush, 40, 40);
        STVD_DestroyBursh(handle, brush);
    }
    STVD_StartRefreshing(handle);
    STVD_WaitRefreshed2(handle);
    std::vector<unsigned char> picture(static_cast<size_t>(exportSide) * exportSide * 4);
    // Passed by address, so the export call can change them; the buffer above is sized from
    // exportSide beforehand.
    int w = exportSide, h = exportSide;
    STVD_ExportAllToImageBuf(handle, picture.data(), &w, &h);
}

bool WriteSampleDocument(const std::string& path, int side) {
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, side, side, side, side);
    // A failed open is the only case that returns false.
    if (!handle) return false;
    std::vector<unsigned char> red = Pattern(100, 70, 200);
    STVD_LayerPaint_ImportImageData(handle, 1, red.data(), 100, 70, 10, 10);
    const int second = STVD_Layer_Add(handle, 1);
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    if (brush) {
        SampleStroke(handle, brush, 120, 130);
        SampleStroke(handle, brush, 30, 180);
    }
    STVD_Layer_SetOffset(handle, second, 6, -4);
    STVD_Layer_SetAlpha(handle, second, 180, true);
    // Nothing wraps here: red runs from 40 to 217 and green from 0 to 195.
    std::vector<unsigned char> green = Pattern(60, 40, 40);
    const int image = STVD_Layer_Add_ImageData(handle, IMAGE_LAYER, 2, green.data(), 60, 40, 150, 20);
    STVD_Layer_AddImageFilter(handle, image, "Negative");
    const int text = STVD_Layer_Add2(handle, 3, TEXT_LAYER);
    STVD_LayerText_SetFont(handle, text, "Liberation Sans", 24, 0);
    STVD_LayerText_SetText(handle, text, "Velmora");
    STVD_Layer_SetActive(handle, 1);
    STVD_UndoStroke(handle);
    STVD_RedoStroke(handle);
    // Has to come before the close, since destroying the brush still takes the handle.
    if (brush) STVD_DestroyBursh(handle, brush);
    STVD_CloseDatabase(handle);
    return true;
}

}  // namespace velmora::test
