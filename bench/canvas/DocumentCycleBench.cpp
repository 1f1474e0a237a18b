// What opening and closing a document costs the process for good: cycles of
// open, undo, redo, a stroke, a refresh, an export and close of one
// 256 x 256 document (layers of every kind, strokes, a filter, text). After
// the first cycles (caches, the driver's first compiles) the resident size
// must not grow. Run outside the frame loop, as a harness or a batch would:
// no drain of the autorelease pool comes in between.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CanvasBenchSupport.h"
#include "STVD.h"

namespace {

using canvasbench::GLScope;
using canvasbench::InitBrushes;
using canvasbench::ScratchPath;

const int kDocSide = 256;

long ResidentKB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<unsigned char> Pattern(int w, int h, int tint) {
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char rgba[4] = {static_cast<unsigned char>(x * 3 + tint), static_cast<unsigned char>(y * 5),
                                           static_cast<unsigned char>(tint), 255};
            pixels.insert(pixels.end(), rgba, rgba + 4);
        }
    return pixels;
}

void Stroke(STVD_CONTEXT handle, void* brush, int x, int y) {
    STVD_BeginOneStroke(handle);
    for (int i = 0; i < 4; ++i) STVD_StrokeTo(handle, brush, 0x0000FF, x + 9 * i, y + 5 * i, 1.0f, 0.02f);
    STVD_EndOneStroke(handle);
}

std::string MakeDocument() {
    const std::string path = ScratchPath("cycle");
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kDocSide, kDocSide, kDocSide, kDocSide);
    if (!handle) return {};
    std::vector<unsigned char> red = Pattern(100, 70, 200);
    STVD_LayerPaint_ImportImageData(handle, 1, red.data(), 100, 70, 10, 10);
    const int second = STVD_Layer_Add(handle, 1);
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    Stroke(handle, brush, 120, 130);
    Stroke(handle, brush, 30, 180);
    STVD_Layer_SetOffset(handle, second, 6, -4);
    STVD_Layer_SetAlpha(handle, second, 180, true);
    std::vector<unsigned char> green = Pattern(60, 40, 40);
    const int image = STVD_Layer_Add_ImageData(handle, IMAGE_LAYER, 2, green.data(), 60, 40, 150, 20);
    STVD_Layer_AddImageFilter(handle, image, "Negative");
    const int text = STVD_Layer_Add2(handle, 3, TEXT_LAYER);
    STVD_LayerText_SetFont(handle, text, "Liberation Sans", 24, 0);
    STVD_LayerText_SetText(handle, text, "Velmora");
    STVD_Layer_SetActive(handle, 1);
    STVD_DestroyBursh(handle, brush);
    STVD_CloseDatabase(handle);
    return path;
}

// The reporter's cycle, on a copy of the document so that it does not grow.
bool Cycle(const std::string& source, const std::string& path) {
    std::error_code ec;
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    STVD_CONTEXT handle =
        STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kDocSide, kDocSide, kDocSide, kDocSide);
    if (!handle) return false;
    STVD_WaitRefreshed2(handle);
    STVD_UndoStroke(handle);
    STVD_RedoStroke(handle);
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    if (brush) {
        Stroke(handle, brush, 40, 40);
        STVD_DestroyBursh(handle, brush);
    }
    STVD_StartRefreshing(handle);
    STVD_WaitRefreshed2(handle);
    std::vector<unsigned char> picture(static_cast<size_t>(kDocSide) * kDocSide * 4);
    int w = kDocSide, h = kDocSide;
    STVD_ExportAllToImageBuf(handle, picture.data(), &w, &h);
    STVD_CloseDatabase(handle);
    return true;
}

// In use on the C++ heap, every thread's arena.
long HeapKB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// Resident size and heap in use over the cycles after the first ones, per
// cycle. A leak shows in both; the heap alone tells a leak on it from the
// allocator keeping freed pages. A growth past the targets ends the run
// with an error.
void BM_DocumentOpenCloseCycle(benchmark::State& state) {
    if (!InitBrushes(state)) return;
    GLScope gl(kDocSide, kDocSide);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string source = MakeDocument();
    const std::string path = ScratchPath("cycle-copy");
    const int warmUp = 40;
    const int measured = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < warmUp; ++i) Cycle(source, path);
        const long rss = ResidentKB();
        const long heap = HeapKB();
        for (int i = 0; i < measured; ++i) {
            if (!Cycle(source, path)) {
                state.SkipWithError("the document does not open");
                return;
            }
        }
        const double rssPerCycle = static_cast<double>(ResidentKB() - rss) / measured;
        const double heapPerCycle = static_cast<double>(HeapKB() - heap) / measured;
        state.counters["rssKBPerCycle"] = rssPerCycle;
        state.counters["heapKBPerCycle"] = heapPerCycle;
        // A 256 x 256 picture is 256 KB: a texture or buffer kept per cycle
        // is far above these; the heap's own ups and downs stay below.
        if (rssPerCycle > 64 || heapPerCycle > 64) state.SkipWithError("open/close cycles grow the process");
    }
}
BENCHMARK(BM_DocumentOpenCloseCycle)->Arg(160)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
