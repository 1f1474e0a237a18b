#pragma once

// Playback of a recorded document into a new one, event by event, and the
// hand-over to editing.

#include "STVDTypes.h"

// A playback handle writing into newPath and reading the events of
// recordedPath; the view rectangle is also the canvas size. The recorded file
// is read through a private copy and never written, whose structure is
// checked: a damaged one plays what can be read of it, and STVD_GetDamage
// says what cannot. Null, with a message, when it cannot be opened or holds
// no recorded history, or when newPath is the same file.
STVD_CONTEXT STVD_PB_OpenDatabaseAndTable2(const char* newPath, const char* recordedPath,
                                           STVD_NOTIFY_CALLBACK callback, int viewX, int viewY, int viewW,
                                           int viewH);
// The same with the view (-512, -512, 1024, 1024).
STVD_CONTEXT STVD_PB_OpenDatabaseAndTable(const char* newPath, const char* recordedPath,
                                          STVD_NOTIFY_CALLBACK callback);
// Once handed over for editing (STVD_PB_EnterEdit), the four calls that move
// the playback (next event, seek, next, play again) are refused: each returns
// -1 and changes nothing.

// Replays the next recorded event (true: stroke points one by one) and returns
// the new event index; -1 when all events are replayed.
int STVD_PB_PlayBackNextEvent(STVD_CONTEXT handle, bool pointByPoint);
// Replays quickly up to an event index; the index reached.
int STVD_PB_PlayBackSeekTo(STVD_CONTEXT handle, int eventIndex);
// Does nothing: 0.
int STVD_PB_PlayBackNext(STVD_CONTEXT handle, int unused);
// Starts again from the first event; the event index reached.
int STVD_PB_PlayAgain(STVD_CONTEXT handle);
int STVD_PB_GetMaxStroke(STVD_CONTEXT handle);
int STVD_PB_GetMaxEventIndex(STVD_CONTEXT handle);
// Writes the view rectangle, the brush entry name (brushName holds
// BRUSH_NAME_SIZE bytes) and its five values, ends a stroke left open and
// turns the selection operation off; returns the same handle, which from then
// on is an ordinary canvas on the new document and plays back no more. path
// is not used.
STVD_CONTEXT STVD_PB_EnterEdit(STVD_CONTEXT handle, const char* path, int* x, int* y, int* w, int* h,
                               char* brushName, float* brushValues);
// Deletes the playback canvas and frees the handle; the new document stays,
// the private copy of the recorded one goes.
void STVD_PB_Close_Database(STVD_CONTEXT handle);
