#pragma once

// The small types that cross the canvas document's function interface.
//
// Results: 0 success, -1 failure or no such layer, -2 a layer of the wrong
// type, -3 an empty text in a conversion. Creators return a handle (or a
// brush) or null. Every function takes a handle from one of the creators
// first, unless it says otherwise, and runs on the main (GL) thread, except
// STVD_PaintLayer_CopyToContinuousMemory, which a worker thread may call.

#include "LKPoint.h"
#include "LayerInfo.h"
#include "StvRect.h"

// The canvas handle: opaque, passed back unchanged, freed by
// STVD_CloseDatabase (or STVD_PB_Close_Database for a playback handle).
typedef void* STVD_CONTEXT;

// Called with (code, value) pairs; the result is ignored. (0, 2) and (0, 100)
// come from a layer's refresh thread, so the callback must not touch GL or
// the canvas:
//   0, 2    a layer's refresh queue is full and its thread waits for a drain
//   0, 100  a layer's refresh thread has queued all its cells
//   2, 2    (main thread) a layer's refresh reached the display completely
//   1, 0    (main thread) the canvas frame buffers were or must be redrawn
typedef int (*STVD_NOTIFY_CALLBACK)(int code, int value);

// A brush handed over from playback to editing: settings 0 to 4, then the
// package entry name.
const int BRUSH_NAME_SIZE = 512;
struct BRUSH_INFO {
    float fValues[5];
    char szName[BRUSH_NAME_SIZE];
};

// What a document holds that cannot be read. The document opens with the
// rest, and the user is told.
struct STVD_DAMAGE {
    int lostCells = 0;   // cell rows: damaged pixels, numbers out of range, or no readable layer
    int lostRows = 0;    // layer and event rows with numbers out of range
    int fileFaults = 0;  // faults of the file's structure found by its check, or 1 when
                         // its tables could not be read to the end
};
