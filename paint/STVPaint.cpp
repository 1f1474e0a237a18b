/*
 * Exposes the paint engine as C functions over canvas and brush pointers. A canvas joins the tiled
 * surface that strokes paint on with a history of the calls made on it. Stroke points set the
 * brush's colour, paint inside an atomic section of the surface and are then logged. Brushes are
 * loaded from a file or from the one package shared by the process, whose handle is used only
 * under a mutex.
 */
#include "STVPaint.h"

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <mutex>
#include <string>

#include "Brush.h"
#include "BrushLoader.h"
#include "BrushPackage.h"
#include "ColorConversion.h"
#include "HistoryLines.h"
#include "TiledSurface.h"

struct PAINT_CANVAS {
    uint32_t id = 0;
    // One line per logged call, one per stroke point among them: bounded in
    // memory however long the painting goes on.
    HistoryLines HistoryRecord;
    TiledSurface surface;
};

namespace {

// History lines are cut at this length, as a long file path would be.
const size_t kHistoryLineMax = 512;

// One brush package for the process; loads, STV_Init and STV_Exit take turns.
std::mutex s_packageMutex;
// Read and changed only while s_packageMutex is held; null means no package is open.
void* s_ufBrushPackage = nullptr;

// History lines are read back as text; keep "0.500000" in every locale.
locale_t cLocale() {
    // Created on the first call and kept for the life of the process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Formats under the C locale, which uselocale sets for the calling thread alone, and restores the
// previous one before returning. Text beyond 511 characters is cut, leaving room for the
// terminator.
std::string formatLine(const char* format, ...) {
    char buffer[kHistoryLineMax];
    const locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    uselocale(previous);
    return buffer;
}

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// The history receives each line; print also echoes it to standard output and flushes it at once.
void logLine(PAINT_CANVAS* canvas, const std::string& line, bool print) {
    if (!canvas) return;
    canvas->HistoryRecord.Append(line);
    if (print) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
}

}  // namespace

extern "C" {

int STV_Init(const char* packagePath) {
    if (!packagePath) return -1;
    // Held across opening, closing and replacing, so a brush load on another thread cannot use a
    // handle that is being closed.
    std::lock_guard<std::mutex> lock(s_packageMutex);
    // The package named replaces the open one. When it cannot be opened no
    // package stays open: brushes never come from a package the caller did
    // not ask for.
    void* opened = OpenBrushPackage(packagePath);
    CloseBrushPackage(s_ufBrushPackage);
    s_ufBrushPackage = opened;
    if (!s_ufBrushPackage) {
        printf("STV_Init: cannot open the brush package %s\n", packagePath);
        return -1;
    }
    return 0;
}

int STV_Exit() {
    std::lock_guard<std::mutex> lock(s_packageMutex);
    const int result = CloseBrushPackage(s_ufBrushPackage);
    // Cleared so that a second STV_Exit or a later STV_Init does not close the same handle again.
    s_ufBrushPackage = nullptr;
    return result;
}

// On return r holds the hue, g the saturation and b the value.
void STV_RGBtoHSVf(float* r, float* g, float* b) {
    rgb_to_hsv_float(r, g, b);
}

void STV_HSVtoRGBf(float* h, float* s, float* v) {
    hsv_to_rgb_float(h, s, v);
}

PAINT_CANVAS* STV_CreateCanvas() {
    PAINT_CANVAS* canvas = new PAINT_CANVAS;
    // The creation time in seconds labels this canvas's log lines. Canvases made within the same
    // second share it, so it does not serve as a unique key.
    canvas->id = static_cast<uint32_t>(std::time(nullptr));
    logLine(canvas, formatLine("CreateCanvas = %u\n\r", canvas->id), true);
    return canvas;
}

// The history goes away with the canvas, so STV_SaveEvents has to come before this call.
void STV_DestroyCanvas(PAINT_CANVAS* canvas) {
    if (!canvas) return;
    logLine(canvas, formatLine("DestroyCanvas = %u\n\r", canvas->id), true);
    delete canvas;
}

void STV_SetContext(PAINT_CANVAS* canvas, void* context) {
    if (!canvas) return;
    canvas->surface.setContext(context);
}

Brush* STV_CreateBrush(PAINT_CANVAS* canvas, const char* path) {
    Brush* brush = new Brush;
    std::string error;
    // The loader fills a brush allocated here. On failure it is deleted, so the caller gets either
    // a loaded brush, to be released with STV_DestroyBursh, or null.
    if (LoadBrushSetting(path, brush, &error) != BRUSH_LOAD_OK) {
        printf("STV_CreateBrush: %s\n", error.c_str());
        delete brush;
        return nullptr;
    }
    if (canvas) {
        logLine(canvas, formatLine("CreateBrush canvas = %u, file = %s\n\r", canvas->id, orEmpty(path)),
                true);
    }
    return brush;
}

Brush* STV_CreateBrushFromPackage(PAINT_CANVAS* canvas, const char* entryName) {
    Brush* brush = new Brush;
    std::string error;
    int result;
    {
        // The lock covers only the load from the shared package; reporting and logging run after
        // it is released.
        std::lock_guard<std::mutex> lock(s_packageMutex);
        result = LoadBrushSettingFromPackage(s_ufBrushPackage, entryName, brush, &error);
    }
    if (result != BRUSH_LOAD_OK) {
        printf("STV_CreateBrushFromPackage: %s\n", error.c_str());
        delete brush;
        return nullptr;
    }
    if (canvas) {
        logLine(canvas,
                formatLine("CreateBrush canvas = %u, file = %s\n\r", canvas->id, orEmpty(entryName)),
                true);
    }
    return brush;
}

int STV_SetBrushParam(PAINT_CANVAS* canvas, Brush* brush, int setting, float value) {
    if (!brush || setting < 0 || setting >= BRUSH_SETTINGS_COUNT) return -1;
    brush->set_base_value(setting, value);
    if (canvas) {
        logLine(canvas,
                formatLine("SetBrushParam canvas = %u, nItem = %d, fValue= %f \n\r", canvas->id,
                           setting, static_cast<double>(value)),
                true);
    }
    return 0;
}

float STV_GetBrushParam(PAINT_CANVAS*, Brush* brush, int setting) {
    // A missing brush or bad id also reads as 0, which a caller cannot tell from a setting whose
    // value is 0.
    if (!brush || setting < 0 || setting >= BRUSH_SETTINGS_COUNT) return 0.0f;
    return brush->get_base_value(setting);
}

void STV_DestroyBursh(PAINT_CANVAS*, Brush* brush) {
    delete brush;
}

int STV_BrushHasWaitingPoint(PAINT_CANVAS*, Brush* brush) {
    return brush && brush->hasWaitingPoint() ? 1 : 0;
}

void STV_SetBrushRandomSeed(PAINT_CANVAS*, Brush* brush, unsigned seed) {
    if (brush) brush->reseed(seed);
}

// Starts a fresh stroke list. The tiles reported by STV_GetDirtyCellCount are a separate list,
// emptied by STV_ClearDirty.
void STV_BeginOneStroke(PAINT_CANVAS* canvas) {
    if (canvas) canvas->surface.ClearStrokeDirty();
}

// Stroke tiles have to be fetched before this call, because it empties their list.
void STV_EndOneStroke(PAINT_CANVAS* canvas) {
    if (canvas) canvas->surface.ClearStrokeDirty();
}

void STV_StrokeTo(PAINT_CANVAS* canvas, Brush* brush, unsigned color, int x, int y,
                  float pressure, float interval) {
    if (!canvas || !brush) return;
    // Red is in the lowest byte: 0x000000FF gives r = 1, g = 0, b = 0, which converts to hue 0,
    // saturation 1, value 1.
    float r = static_cast<float>(color & 0xFFu) / 255.0f;
    float g = static_cast<float>((color >> 8) & 0xFFu) / 255.0f;
    float b = static_cast<float>((color >> 16) & 0xFFu) / 255.0f;
    rgb_to_hsv_float(&r, &g, &b);
    // Every call overwrites the three colour settings, so values given through STV_SetBrushParam
    // last only until the next stroke point, and the brush keeps the colour of its latest one.
    brush->set_base_value(BRUSH_COLOR_H, r);
    brush->set_base_value(BRUSH_COLOR_S, g);
    brush->set_base_value(BRUSH_COLOR_V, b);

    canvas->surface.begin_atomic();
    // Ending a stroke ignores the position and pressure for painting, though they still appear in
    // the log line.
    if (interval < 0.0f) {
        brush->endstroke(&canvas->surface);
    } else {
        brush->stroketo(&canvas->surface, static_cast<float>(x), static_cast<float>(y), pressure,
                        static_cast<double>(interval));
    }
    canvas->surface.end_atomic();

    // Stroke points are recorded without being echoed to standard output.
    logLine(canvas,
            formatLine("StrokeTo canvas = %u, color=%u, x= %d, y= %d, pressure = %f, interval=%f\n\r",
                       canvas->id, color, x, y, static_cast<double>(pressure),
                       static_cast<double>(interval)),
            false);
}

int STV_GetDirtyCellCount(PAINT_CANVAS* canvas) {
    return canvas ? canvas->surface.GetDirtyCount() : 0;
}

unsigned char* STV_GetDirtyCellInfo(PAINT_CANVAS* canvas, int n, int* x, int* y) {
    // Without a canvas the result is null and x and y are left untouched.
    return canvas ? canvas->surface.GetDirtyInfo(n, x, y) : nullptr;
}

void STV_ClearDirty(PAINT_CANVAS* canvas) {
    if (canvas) canvas->surface.ClearDirty();
}

int STV_GetStrokeDirtyCellCount(PAINT_CANVAS* canvas) {
    return canvas ? canvas->surface.GetStrokeDirtyCount() : 0;
}

unsigned char* STV_GetStrokeDirtyCellInfo(PAINT_CANVAS* canvas, int n, int* x, int* y) {
    return canvas ? canvas->surface.GetStrokeDirtyInfo(n, x, y) : nullptr;
}

// Only records the file name in the history; the surface is not changed.
void STV_AddEventForSetBackGround(PAINT_CANVAS* canvas, const char* file) {
    if (!canvas) return;
    logLine(canvas, formatLine("SetBackGround canvas = %u file = %s\n\r", canvas->id, orEmpty(file)),
            true);
}

int STV_SaveEvents(PAINT_CANVAS* canvas, const char* path) {
    if (!canvas || !path) return -1;
    // Replaces the contents of an existing file.
    FILE* file = std::fopen(path, "w");
    if (!file) return -1;
    bool ok = canvas->HistoryRecord.WriteAll(file);
    // Buffered text may reach the disk only on closing, so a failed close counts as a failed save.
    // The file is closed even when writing failed.
    if (std::fclose(file) != 0) ok = false;
    return ok ? 0 : -1;
}

int STV_GetEventCount(PAINT_CANVAS* canvas) {
    if (!canvas) return 0;
    const size_t count = canvas->HistoryRecord.Count();
    // A count too large for the int result is reported as INT32_MAX.
    return count > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(count);
}

int STV_GetEvent(PAINT_CANVAS* canvas, int n, char* destination, int capacity) {
    if (!canvas || !destination || capacity <= 0) return -1;
    std::string line;
    // A negative n is refused before the cast, which would turn it into a huge index. On failure
    // the caller gets an empty string.
    if (n < 0 || !canvas->HistoryRecord.Get(static_cast<size_t>(n), line)) {
        destination[0] = '\0';
        return -1;
    }
    // One byte is kept for the terminator: a capacity of 4 copies "hello" as "hel" and returns -1,
    // while 6 holds it whole and returns 0.
    const size_t room = static_cast<size_t>(capacity) - 1;
    const size_t length = line.size() < room ? line.size() : room;
    std::memcpy(destination, line.data(), length);
    destination[length] = '\0';
    return length == line.size() ? 0 : -1;
}

}  // extern "C"
