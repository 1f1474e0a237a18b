#pragma once

// Lifecycle of a canvas document, its brush package and colour conversions.

#include "STVDTypes.h"

// A handle holding a canvas without a document; open it with STVD_OpenDatabase.
STVD_CONTEXT STVD_CreateContext();
// Opens (or creates) the document at path into the handle's canvas, with the
// view rectangle and the canvas size. 0, or -1 when the document cannot be
// opened (the reason is printed; the handle stays unopened).
int STVD_OpenDatabase(STVD_CONTEXT handle, const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                      int viewW, int viewH, int canvasW, int canvasH);
// A new handle whose canvas is opened on path in one step; null when the
// document cannot be opened.
STVD_CONTEXT STVD_OpenDatabaseAndTable2(const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                                        int viewW, int viewH, int canvasW, int canvasH);
// The same with a 1024 x 1024 canvas.
STVD_CONTEXT STVD_OpenDatabaseAndTable(const char* path, STVD_NOTIFY_CALLBACK callback, int viewX, int viewY,
                                       int viewW, int viewH);
// Deletes the canvas (layers, display textures, database connection after the
// writer has written everything queued) and frees the handle. The file stays.
void STVD_CloseDatabase(STVD_CONTEXT handle);
int STVD_GetCanvasSize(STVD_CONTEXT handle, int* width, int* height);

// Writes a consistent snapshot of the open document to path: waits until the
// writer has written everything queued, copies the file through SQLite's
// online backup, with what the file refused of the queue, into a temporary
// file beside path (beside the file it names when it is a symbolic link),
// flushes it to disk and renames it over that file, once it is whole by
// itself. 0, or -1 with path untouched and the reason in STVD_GetSaveError;
// what is not a regular file (a named pipe, a device), a read-only file and
// the open document's own files by any name (a hard link of its own is
// another name: it is replaced) are never replaced.
int STVD_SaveDocumentCopy(STVD_CONTEXT handle, const char* path);
// Why the handle's latest STVD_SaveDocumentCopy failed, in the system's
// words where it has them; "" after one that worked.
const char* STVD_GetSaveError(STVD_CONTEXT handle);
// Whether the open document's file refuses its changes (a full disk; they
// are kept and retried): 1 with the reason in text (size bytes, ended by a
// 0), or 0 while it takes them.
int STVD_GetWriteProblem(STVD_CONTEXT handle, char* text, int size);

// Opens and closes the brush package of the process (no handle).
void STVD_Init(const char* packagePath);
int STVD_Exit();

// In place, every value 0..1 (no handle).
void STVD_RGBtoHSVf(float* r, float* g, float* b);
void STVD_HSVtoRGBf(float* h, float* s, float* v);
