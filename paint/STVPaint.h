#pragma once

// The paint engine's function interface. Its client is the canvas document:
// each paint layer owns one PAINT_CANVAS whose tiles are the layer's cells
// (see TileMemory.h), and its brushes come from the brush package.

struct PAINT_CANVAS;
class Brush;

extern "C" {

// Opens the brush package at `packagePath` for the process, in place of
// one already open; a null path does nothing. 0 when the package is open
// afterwards; -1 when it cannot be opened, and then no package is open.
int STV_Init(const char* packagePath);
// Closes the brush package: the zip reader's close result, 0 when none was open.
int STV_Exit();

// In-place conversions, every value 0..1.
void STV_RGBtoHSVf(float* r, float* g, float* b);
void STV_HSVtoRGBf(float* h, float* s, float* v);

PAINT_CANVAS* STV_CreateCanvas();
void STV_DestroyCanvas(PAINT_CANVAS* canvas);
// The context handed back in every STVD_GetTileMemory call.
void STV_SetContext(PAINT_CANVAS* canvas, void* context);

// Brushes from a brush file or from a package entry; null when it cannot be
// loaded. With a canvas the call is logged in its history.
Brush* STV_CreateBrush(PAINT_CANVAS* canvas, const char* path);
Brush* STV_CreateBrushFromPackage(PAINT_CANVAS* canvas, const char* entryName);
// Base value of setting 0..37. Set returns 0, or -1 for a bad setting.
int STV_SetBrushParam(PAINT_CANVAS* canvas, Brush* brush, int setting, float value);
float STV_GetBrushParam(PAINT_CANVAS* canvas, Brush* brush, int setting);
void STV_DestroyBursh(PAINT_CANVAS* canvas, Brush* brush);
// 1 when the brush's last point still waits for the next one (a far point is
// reached along a curve through its successor): an STV_StrokeTo with a
// negative interval paints the rest of the way. 0 otherwise.
int STV_BrushHasWaitingPoint(PAINT_CANVAS* canvas, Brush* brush);
// Restarts the brush's random source from the seed: the same points from
// the same seed give the same dabs, whatever the brush painted before.
void STV_SetBrushRandomSeed(PAINT_CANVAS* canvas, Brush* brush, unsigned seed);

// Both empty the list of tiles written during the current stroke.
void STV_BeginOneStroke(PAINT_CANVAS* canvas);
void STV_EndOneStroke(PAINT_CANVAS* canvas);

// Paints towards one stroke point. colour is 0x00BBGGRR; interval is the
// time since the previous point in seconds: above 5 starts a new stroke,
// negative ends the stroke.
void STV_StrokeTo(PAINT_CANVAS* canvas, Brush* brush, unsigned color, int x, int y,
                  float pressure, float interval);

// Tiles written since the last STV_ClearDirty, in column-then-row order.
int STV_GetDirtyCellCount(PAINT_CANVAS* canvas);
unsigned char* STV_GetDirtyCellInfo(PAINT_CANVAS* canvas, int n, int* x, int* y);
void STV_ClearDirty(PAINT_CANVAS* canvas);

// Tiles written since the stroke began.
int STV_GetStrokeDirtyCellCount(PAINT_CANVAS* canvas);
unsigned char* STV_GetStrokeDirtyCellInfo(PAINT_CANVAS* canvas, int n, int* x, int* y);

// History of the calls made on a canvas, one text line per call. Older
// lines wait in a private temporary file, so memory stays bounded. Saving
// reports -1 also when older lines could not be kept (no temporary file).
void STV_AddEventForSetBackGround(PAINT_CANVAS* canvas, const char* file);
int STV_SaveEvents(PAINT_CANVAS* canvas, const char* path);
int STV_GetEventCount(PAINT_CANVAS* canvas);
// Copies line n with its terminator into `destination`, which holds
// `capacity` bytes. 0 when the whole line fits; -1 for a bad line number or
// buffer, or when the line had to be cut to fit (the copy is terminated).
int STV_GetEvent(PAINT_CANVAS* canvas, int n, char* destination, int capacity);

}  // extern "C"
