// Temporary definitions of the interface functions not built yet: each reports
// failure (-1, null or nothing) and prints nothing. Each goes when it is built.

#include <cstring>

#include "STVD.h"

int STVD_LayerText_SetText(STVD_CONTEXT, int, const char*) { return -1; }
int STVD_LayerText_GetText(STVD_CONTEXT, int, char*, int) { return -1; }
int STVD_LayerText_SetFont(STVD_CONTEXT, int, const char*, int, int) { return -1; }
int STVD_LayerText_GetFont(STVD_CONTEXT, int, char*, int&, int&) { return -1; }
int STVD_LayerText_SetDrawingTextFormat(STVD_CONTEXT, int, DRAWING_TEXT_FORMAT*, bool) { return -1; }
DRAWING_TEXT_FORMAT STVD_LayerText_GetDrawingTextFormat(STVD_CONTEXT, int) {
    DRAWING_TEXT_FORMAT none;
    memset(&none, 0, sizeof(none));
    return none;
}
int STVD_LayerText_SetShowBezier(STVD_CONTEXT, int, bool) { return -1; }

STVD_CONTEXT STVD_PB_OpenDatabaseAndTable2(const char*, const char*, STVD_NOTIFY_CALLBACK, int, int, int, int) {
    return nullptr;
}
STVD_CONTEXT STVD_PB_OpenDatabaseAndTable(const char*, const char*, STVD_NOTIFY_CALLBACK) { return nullptr; }
int STVD_PB_PlayBackNextEvent(STVD_CONTEXT, bool) { return -1; }
int STVD_PB_PlayBackSeekTo(STVD_CONTEXT, int) { return -1; }
int STVD_PB_PlayBackNext(STVD_CONTEXT, int) { return -1; }
int STVD_PB_PlayAgain(STVD_CONTEXT) { return -1; }
int STVD_PB_GetMaxStroke(STVD_CONTEXT) { return -1; }
int STVD_PB_GetMaxEventIndex(STVD_CONTEXT) { return -1; }
STVD_CONTEXT STVD_PB_EnterEdit(STVD_CONTEXT, const char*, int*, int*, int*, int*, char*, float*) { return nullptr; }
void STVD_PB_Close_Database(STVD_CONTEXT) {}
